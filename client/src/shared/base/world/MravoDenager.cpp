/*
 * Turns a multi's 12-byte records into a list of component objects hung on one item, and moves
 * that list with the item. Building creates the components but leaves the list marked as not
 * placed; PlaceMulti then sees the mark and puts them into the world. The components are held
 * through handles, so placing and clearing both pass over one that no longer resolves.
 */
#include "world/MravoDenager.h"

#include <algorithm>
#include <cstdlib>

#include "app/ByteOrder.h"
#include "app/DHDCache.h"
#include "app/KVReport.h"

// ---- MultiComponentList ----

void MultiComponentList::Append(CObj* component, int16_t dx, int16_t dy, int16_t dz) {
    m_nodes.push_back(Node{ObjHandle(component), dx, dy, dz});
}

void MultiComponentList::PlaceComponents(uint32_t packedXY, int32_t pz) {
    int32_t x, y;
    UnpackXY(packedXY, x, y);
    for (const Node& n : m_nodes) {
        CObj* c = n.component.get();
        if (!c) continue;
        // A component still in the world has to leave its old position before it is placed at the
        // new one.
        if (!c->notPlaced) c->RemoveFromWorld();
        c->PlaceInWorld(PackXY(x + n.dx, y + n.dy), pz + n.dz);
    }
    placed = true;
}

void MultiComponentList::Clear() {
    if (!keepComponents) {
        for (const Node& n : m_nodes) {
            if (CObj* c = n.component.get()) c->Release();
        }
    }
    m_nodes.clear();
    multiId = -1;
    placed = false;
}

namespace MravoDenager {

namespace {

struct Record {
    uint16_t graphic;
    int16_t dx, dy, dz;
    uint32_t flags;
};

Record readRecord(const uint8_t* p) {
    // The casts restore the sign of the offsets: bytes FF FF read as 65535 and become -1.
    return Record{ByteOrder::readLE16(p), int16_t(ByteOrder::readLE16(p + 2)), int16_t(ByteOrder::readLE16(p + 4)),
                  int16_t(ByteOrder::readLE16(p + 6)), ByteOrder::readLE32(p + 8)};
}

}  // namespace

void startup() { KVReport::message("MravoDenager::startup: begin.\n"); }

bool BuildComponents(int32_t multiId, CItemObj* item) {
    int32_t length = 0, extra = 0;
    const uint8_t* bytes = CDHDCache::GetCacheItem(DATAFILE_MULTIIDX, DATAFILE_MULTI, multiId, &length, &extra);
    return BuildComponentsFrom(multiId, bytes, length, item);
}

bool BuildComponentsFrom(int32_t multiId, const uint8_t* bytes, int32_t length, CItemObj* item) {
    const int32_t n = bytes && length > 0 ? length / RECORD_SIZE : 0;
    // Returning here leaves the item's graphic and any earlier list untouched. Integer division
    // drops a cut record: 30 bytes give 2 records, 11 give none.
    if (n == 0 || !item) return false;

    if (item->multi) item->multi->Clear();
    item->multi = std::make_unique<MultiComponentList>(multiId);
    MultiComponentList& list = *item->multi;
    list.placed = true;

    // Record 0 supplies just the graphic; its offsets and flags are not used, so the loop starts
    // at 1.
    item->SetGraphic(readRecord(bytes).graphic, item->serial());
    item->drawHue = 0;
    for (int32_t i = 1; i < n; ++i) {
        const Record r = readRecord(bytes + size_t(i) * RECORD_SIZE);
        if (r.flags != 1) continue;
        CObj* c = NewStaticObj(r.graphic);
        c->SetGraphic(r.graphic, r.graphic);
        c->drawHue = 0;
        c->SetMultiComponent();
        list.Append(c, r.dx, r.dy, r.dz);
        AddMultiComp(c);
        // The largest horizontal offset in either direction, height left out: (-3, 2) gives 3, and
        // a following (1, -5) raises it to 5.
        list.extent = std::max({list.extent, int32_t(std::abs(r.dx)), int32_t(std::abs(r.dy))});
    }
    list.placed = false;
    return true;
}

void PlaceMulti(CItemObj* item, int32_t x, int32_t y, int32_t z, int32_t multiId) {
    if (!item) return;
    // A list built for another multi must go first, or its components would stay behind under the
    // new id.
    if (item->multi && item->multi->multiId != multiId) {
        item->multi->Clear();
        item->multi.reset();
    }
    const uint32_t p = PackXY(x, y);
    if (!item->EnsureMultiComponents(multiId)) {
        // Without components the item still moves, alone.
        item->MoveTo(p, z);
        return;
    }
    if (!item->multi->placed || !item->inList || item->notPlaced || item->x != x || item->y != y || item->z != z) {
        item->MoveTo(p, z);
        item->PlaceMultiComponents(p, z);
    }
}

std::vector<uint8_t> ConvertNetworkComponents(const uint8_t* bytes, size_t length) {
    const size_t n = bytes ? length / RECORD_SIZE : 0;
    std::vector<uint8_t> out(n * RECORD_SIZE);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* in = bytes + i * RECORD_SIZE;
        uint8_t* o = out.data() + i * RECORD_SIZE;
        // Offsets are swapped as raw 16-bit patterns, so negative values survive: FF FE becomes FE
        // FF, still -2.
        for (int f = 0; f < 4; ++f) ByteOrder::writeLE16(o + 2 * f, ByteOrder::readBE16(in + 2 * f));
        ByteOrder::writeLE32(o + 8, ByteOrder::readBE32(in + 8));
    }
    return out;
}

}  // namespace MravoDenager
