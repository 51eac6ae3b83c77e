// Multis: structures of many item graphics that the server names by one item whose graphic,
// 0x4000 and above, carries the multi id. Their records ("multi.idx" and "multi.mul", 12 bytes
// each: graphic u16, x, y and z offsets s16, flags u32, little-endian) give the item's own
// graphic first and then the components, the records with flags 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/CObj.h"

// The components of one multi item, owned by it.
class MultiComponentList {
public:
    struct Node {
        ObjHandle component;
        int16_t dx = 0;
        int16_t dy = 0;
        int16_t dz = 0;
    };

    explicit MultiComponentList(int32_t id) : multiId(id) {}
    ~MultiComponentList() { Clear(); }
    MultiComponentList(const MultiComponentList&) = delete;
    MultiComponentList& operator=(const MultiComponentList&) = delete;

    // Each component leaves the world when placed and is placed again at the position plus its
    // offsets; placed becomes 1.
    void PlaceComponents(uint32_t packedXY, int32_t pz);
    // Unless keep is set the components are released; the nodes go in either case.
    void Clear();
    void SetKeepComponents(bool keep) { keepComponents = keep; }
    void Append(CObj* component, int16_t dx, int16_t dy, int16_t dz);
    const std::vector<Node>& nodes() const { return m_nodes; }

    int32_t multiId = -1;
    bool keepComponents = false;
    int32_t extent = 0;
    bool placed = false;

private:
    std::vector<Node> m_nodes;
};

namespace MravoDenager {

constexpr int32_t RECORD_SIZE = 12;

// Logs "MravoDenager::startup: begin.\n".
void startup();
// Builds the item's component list from the multi's records; false when the multi has no
// whole record.
bool BuildComponents(int32_t multiId, CItemObj* item);
// The same from the multi's record bytes.
bool BuildComponentsFrom(int32_t multiId, const uint8_t* bytes, int32_t length, CItemObj* item);
// Moves the item and its components to the position unless they already stand there.
void PlaceMulti(CItemObj* item, int32_t x, int32_t y, int32_t z, int32_t multiId);
// The whole records of the server's bytes (big-endian) in the files' order (little-endian);
// a cut record at the end is dropped.
std::vector<uint8_t> ConvertNetworkComponents(const uint8_t* bytes, size_t length);

}  // namespace MravoDenager
