// The placement preview: a multi, or a list of items, shown as translucent pieces at the map
// cell under the pointer while the server waits for the player to choose a place. Made at
// start-up with no set and inactive, shut down and deleted by the clean-up after the main loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CMultiPreview {
public:
    struct Entry {
        int32_t dx = 0;
        int32_t dy = 0;
        int32_t dz = 0;
        uint16_t graphic = 0;
    };
    struct PreviewSet {
        std::string kind;  // "multi" or "objlist"
        std::vector<Entry> entries;
    };
    // Object-list records: graphic, an unused value, x, y and z, 32-bit big-endian each.
    static constexpr size_t OBJECT_RECORD_SIZE = 20;

    // No set, inactive.
    void Init();
    void Shutdown();
    // Every record of the multi, offset by (ox, oy, oz); false when the multi has none.
    bool LoadMulti(int32_t multiId, int32_t ox, int32_t oy, int32_t oz);
    // The same from the multi's record bytes.
    bool LoadMultiRecords(const uint8_t* bytes, int32_t length, int32_t ox, int32_t oy, int32_t oz);
    // The whole records of the bytes, at most count of them.
    void LoadObjectList(int32_t count, const uint8_t* records, size_t length, int32_t ox, int32_t oy, int32_t oz);
    // A piece for every entry at (x, y) plus its offsets, each on its own cell's surface.
    void Show(int32_t x, int32_t y);
    // Deletes every piece.
    void Hide();
    // Drops the set: inactive. False.
    bool Clear();
    bool isActive() const { return m_active; }
    const std::optional<PreviewSet>& set() const { return m_set; }

private:
    std::optional<PreviewSet> m_set;
    bool m_active = false;
};

// The one preview, null outside the run.
extern CMultiPreview* MultiPreview;

// The frame's preview links: a set shows at the cell under the pointer and goes again.
void PlacePreviewAtPointer();
void RemovePreview();
bool PreviewActive();
