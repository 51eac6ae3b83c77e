/*
 * Holds the land and item tile tables in memory, fills them from the tile data file and replaces
 * single groups of rows while the program runs. ReadTileData hands the file's bytes to LoadImage,
 * which parses row by row into the shared tables. The two Set functions write the group to the
 * file first, then overwrite the same rows in memory and refresh what was drawn or listed from the
 * old values. Readers go through Item and Land, and GetTileName builds display names from an item
 * row.
 */
#include "world/TileData.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/ByteOrder.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "world/CObj.h"
#include "world/objects.h"
#include "world/thelightthingie.h"

namespace TileData {

namespace {

// Both tables, allocated on first use and kept until exit; the spare rows answer ids outside
// the tables and are emptied before every answer.
struct Tables {
    std::array<ItemTileRow, ROWS> items{};
    std::array<LandTileRow, ROWS> land{};
};

Tables& tables() {
    static Tables* t = new Tables;
    return *t;
}

ItemTileRow g_noItem;
LandTileRow g_noLand;

// Reads exactly NAME_SIZE bytes. A name that fills the whole field has no terminator of its own,
// so the extra byte supplies it; GetTileName relies on that when it scans for the end.
void copyName(char (&out)[NAME_SIZE + 1], const uint8_t* p) {
    std::memcpy(out, p, NAME_SIZE);
    out[NAME_SIZE] = 0;
}

}  // namespace

// The reference names the row itself, not a copy: a later group update or Clear changes what it
// shows. Ids outside the table all share one spare row.
const ItemTileRow& Item(int32_t id) {
    if (id < 0 || id >= ROWS) {
        g_noItem = ItemTileRow{};
        return g_noItem;
    }
    return tables().items[size_t(id)];
}

const LandTileRow& Land(int32_t id) {
    if (id < 0 || id >= ROWS) {
        g_noLand = LandTileRow{};
        return g_noLand;
    }
    return tables().land[size_t(id)];
}

// Gives null for an id outside the table rather than the spare row, so a caller cannot write into
// the row shared by all bad ids.
ItemTileRow* MutableItem(int32_t id) { return id >= 0 && id < ROWS ? &tables().items[size_t(id)] : nullptr; }

LandTileRow* MutableLand(int32_t id) { return id >= 0 && id < ROWS ? &tables().land[size_t(id)] : nullptr; }

LandTileRow ParseLandRow(const uint8_t* p) {
    LandTileRow row;
    row.flags = ByteOrder::readLE32(p);
    row.texture = ByteOrder::readLE16(p + 4);
    copyName(row.name, p + 6);
    return row;
}

// The fields are packed, with 32-bit values at offsets such as 6, so each is read by its byte
// offset instead of laying a struct over the bytes. The caller must have checked that a whole row
// is there.
ItemTileRow ParseItemRow(const uint8_t* p) {
    ItemTileRow row;
    row.flags = ByteOrder::readLE32(p);
    row.weight = p[4];
    row.quality = p[5];
    row.value = ByteOrder::readLE32(p + 6);
    row.animation = ByteOrder::readLE16(p + 10);
    row.value2 = ByteOrder::readLE16(p + 12);
    row.value3 = ByteOrder::readLE16(p + 14);
    row.height = p[16];
    copyName(row.name, p + 17);
    return row;
}

void LoadImage(const uint8_t* bytes, size_t length) {
    Tables& t = tables();
    // Row r of a table lies after the headers of its own and every earlier group.
    for (int32_t r = 0; r < ROWS; ++r) {
        // The first row of the second group has r / GROUP_ROWS + 1 = 2, so two headers are counted
        // before it.
        const size_t at = size_t(r / GROUP_ROWS + 1) * GROUP_HEADER + size_t(r) * LAND_ROW_SIZE;
        // A row cut off by the end is not parsed. Rows not reached keep their former values, and
        // stopping here leaves the item table untouched as well.
        if (at + LAND_ROW_SIZE > length) return;
        t.land[size_t(r)] = ParseLandRow(bytes + at);
    }
    for (int32_t r = 0; r < ROWS; ++r) {
        const size_t at = size_t(ITEM_AREA) + size_t(r / GROUP_ROWS + 1) * GROUP_HEADER + size_t(r) * ITEM_ROW_SIZE;
        if (at + ITEM_ROW_SIZE > length) return;
        t.items[size_t(r)] = ParseItemRow(bytes + at);
    }
}

void Clear() {
    Tables& t = tables();
    t.items.fill(ItemTileRow{});
    t.land.fill(LandTileRow{});
}

}  // namespace TileData

// ---- The file and the server's updates ----

namespace CObjectManager {

namespace {

// Writes one group at its offset in one write; false, with a report, when the file cannot be
// opened or written.
bool writeGroup(long offset, const uint8_t* bytes, size_t length) {
    // Mode "r+b" updates an existing file in place; a mode that truncates would lose every other
    // group.
    std::FILE* f = FileManager::open(TileData::FILE_NAME, "r+b");
    if (!f) {
        KVReport::error("CObjectManager::SetItemTileData: cannot open '%s'.\n", TileData::FILE_NAME);
        return false;
    }
    // The write runs only after a successful seek, otherwise the group would land at the wrong
    // offset.
    const bool ok = FileManager::seek(f, offset, SEEK_SET) == 0 && FileManager::write(bytes, 1, length, f) == length;
    FileManager::close(f);
    if (!ok) KVReport::error("CObjectManager::SetItemTileData: cannot write '%s'.\n", TileData::FILE_NAME);
    return ok;
}

// The light and animated lists built again from the placed objects, in list order.
void rebuildLightAndAnimatedLists() {
    WorldLists& l = Lists();
    while (CObj* o = l.light.head) {
        l.light.remove(o);
        // Cleared along with the removal, because the loop below lists only objects whose flag is
        // 0.
        o->inLightList = 0;
        thelightthingie::InvalidateLight(o);
    }
    while (CObj* o = l.anim.head) l.anim.remove(o);
    // Each match is pushed to the front, so placed objects A, B, C end up listed as C, B, A.
    for (CObj* o = l.placed.head; o; o = o->placed.next) {
        if (TileData::Item(o->graphic).flags & TileFlag::ANIMATED) l.anim.pushFront(o);
        if (IsLightSourceTile(o->TileId()) && !o->inLightList) {
            l.light.pushFront(o);
            o->inLightList = 1;
            thelightthingie::InvalidateLight(o);
        }
    }
}

}  // namespace

void ReadTileData() {
    std::FILE* f = FileManager::open(TileData::FILE_NAME, "rb");
    if (!f) {
        KVReport::error("CObjectManager::SetItemTileData: cannot open '%s'.\n", TileData::FILE_NAME);
        return;
    }
    const long size = FileManager::getOpenFileSize(f);
    // A negative size becomes 0 and anything past FILE_SIZE is ignored.
    std::vector<uint8_t> bytes(size_t(std::clamp<long>(size, 0, TileData::FILE_SIZE)));
    const size_t got = bytes.empty() ? 0 : FileManager::read(bytes.data(), 1, bytes.size(), f);
    FileManager::close(f);
    // Passes the count really read, not the buffer size; after a short read the zeroed tail would
    // otherwise be parsed as empty rows.
    TileData::LoadImage(bytes.data(), got);
}

bool SetItemTileData(int32_t group, const uint8_t* bytes, size_t length) {
    // Item groups are numbered from FIRST_ITEM_GROUP, and the length must be exactly one group,
    // header included. The unchecked MutableItem result below depends on this range test.
    if (group < TileData::FIRST_ITEM_GROUP || group >= TileData::FIRST_ITEM_GROUP + TileData::LAND_GROUPS ||
        !bytes || length != size_t(TileData::ITEM_GROUP_SIZE)) {
        KVReport::warning("CObjectManager::SetItemTileData: refused group %d of %u bytes.\n", group, unsigned(length));
        return false;
    }
    const int32_t n = group - TileData::FIRST_ITEM_GROUP;
    // A failed write returns before any row in memory changes.
    if (!writeGroup(long(TileData::ITEM_AREA) + long(n) * TileData::ITEM_GROUP_SIZE, bytes, length)) return false;

    bool rebuild = false;
    for (int32_t r = 0; r < TileData::GROUP_ROWS; ++r) {
        const int32_t id = n * TileData::GROUP_ROWS + r;
        ItemTileRow& row = *TileData::MutableItem(id);
        const ItemTileRow next =
            TileData::ParseItemRow(bytes + TileData::GROUP_HEADER + size_t(r) * TileData::ITEM_ROW_SIZE);
        // The exclusive or keeps the bits that differ, so gaining or losing either flag counts.
        // The rebuild waits until after the loop, so it runs once and sees every new row.
        if ((row.flags ^ next.flags) & (TileFlag::LIGHT_SOURCE | TileFlag::ANIMATED)) rebuild = true;
        const bool redraw = row.flags != next.flags || row.value2 != next.value2;
        row = next;
        // Listed again once the row holds its new flags, so that the draw key follows them.
        if (redraw) DrawMap_RefreshItemArt(id);
    }
    if (rebuild) rebuildLightAndAnimatedLists();
    return true;
}

bool SetLandTileData(int32_t group, const uint8_t* bytes, size_t length) {
    if (group < 0 || group >= TileData::LAND_GROUPS || !bytes || length != size_t(TileData::LAND_GROUP_SIZE)) {
        KVReport::warning("CObjectManager::SetLandTileData: refused group %d of %u bytes.\n", group, unsigned(length));
        return false;
    }
    if (!writeGroup(long(group) * TileData::LAND_GROUP_SIZE, bytes, length)) return false;
    for (int32_t r = 0; r < TileData::GROUP_ROWS; ++r) {
        const int32_t id = group * TileData::GROUP_ROWS + r;
        LandTileRow& row = *TileData::MutableLand(id);
        const LandTileRow next =
            TileData::ParseLandRow(bytes + TileData::GROUP_HEADER + size_t(r) * TileData::LAND_ROW_SIZE);
        // Compared before the row is overwritten. A change of flags or name alone refreshes no
        // art.
        const bool retextured = row.texture != next.texture;
        row = next;
        if (retextured) DrawMap_RefreshLandArt(id);
    }
    return true;
}

// With the name "loa%ves/f% of bread", the plural is "loaves of bread" and the singular "loaf of
// bread", preceded by "a " when the flags select that article. Plurals get no article.
std::string GetTileName(int32_t id, bool plural) {
    const ItemTileRow& row = TileData::Item(id);
    std::string out;
    if (!plural) {
        switch (row.flags & TileFlag::ARTICLE_MASK) {
            case TileFlag::ARTICLE_A: out = "a "; break;
            case TileFlag::ARTICLE_AN: out = "an "; break;
            case TileFlag::ARTICLE_MASK: out = "the "; break;
            default: break;
        }
    }
    // Markup "%plural/singular%": the plural copies what stands before the slash, the
    // singular what follows it (nothing without a slash). A markup left open runs to the end.
    const std::string_view name(row.name);
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '%') {
            out += name[i];
            continue;
        }
        size_t close = name.find('%', i + 1);
        if (close == std::string_view::npos) close = name.size();
        const std::string_view markup = name.substr(i + 1, close - i - 1);
        const size_t slash = markup.find('/');
        if (plural) {
            // Without a slash the count is npos and the whole markup is taken: "arrow%s%" gives
            // "arrows" here and "arrow" in the singular.
            out += markup.substr(0, slash);
        } else if (slash != std::string_view::npos) {
            out += markup.substr(slash + 1);
        }
        // The loop's own increment then steps past the closing percent sign, or ends the loop when
        // the markup was left open.
        i = close;
    }
    return out;
}

}  // namespace CObjectManager
