// The data patches a server reached through the direct server address ("EditServer") sends:
// tile data groups (0x41), art images (0x42), multis (0x92) and skill entries (0x94) are
// written into the installed files and the tables in memory; without that address they change
// nothing. Seven more ids of the family (0x3E, 0x3F, 0x40, 0x43, 0x44, 0x45, 0x57) are read and
// change nothing. A packet whose fields do not fit what it claims is dropped with a report.
// Each handler notes its call, so the dispatch can be followed.
#include <cstdint>
#include <vector>

#include "app/ByteOrder.h"
#include "app/CallRecord.h"
#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "app/config.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "world/GraphicManager.h"
#include "world/MravoDenager.h"
#include "world/TileData.h"
#include "world/objects.h"

namespace {

// Where each packet's own data starts.
constexpr size_t TILE_GROUP_AT = 7, ART_IMAGE_AT = 15, MULTI_RECORDS_AT = 11, SKILL_ENTRY_AT = 8;
constexpr uint32_t NO_IMAGE = 0xFFFFFFFFu;
constexpr size_t MULTI_RECORD_SIZE = 12;
constexpr int32_t TILE_GROUPS = 1024;

// The tile data group the server sent (big-endian fields) in the file's order: the header
// and, per record, the multi-byte fields turned; names stay as they are.
std::vector<uint8_t> tileGroupInFileOrder(const uint8_t* wire, bool land) {
    const int32_t size = land ? TileData::LAND_GROUP_SIZE : TileData::ITEM_GROUP_SIZE;
    std::vector<uint8_t> group(wire, wire + size);
    auto turn32 = [&](size_t at) { ByteOrder::writeLE32(&group[at], ByteOrder::readBE32(wire + at)); };
    auto turn16 = [&](size_t at) { ByteOrder::writeLE16(&group[at], ByteOrder::readBE16(wire + at)); };
    turn32(0);
    const size_t rowSize = size_t(land ? TileData::LAND_ROW_SIZE : TileData::ITEM_ROW_SIZE);
    for (int32_t r = 0; r < TileData::GROUP_ROWS; ++r) {
        const size_t row = size_t(TileData::GROUP_HEADER) + size_t(r) * rowSize;
        turn32(row);  // flags
        if (land) {
            turn16(row + 4);  // texture
        } else {
            turn32(row + 6);  // after two single bytes, the 32-bit value and three 16-bit ones
            turn16(row + 10);
            turn16(row + 12);
            turn16(row + 14);
        }
    }
    return group;
}

}  // namespace

namespace PacketManager {

// 0x3E: eight version values; nothing changes.
void HandlePatchVersions(PacketView& packet) {
    CallRecord::note("PacketManager::HandlePatchVersions");
    size_t offset = 0;
    uint32_t value = 0;
    for (int i = 0; i < 9; ++i) Packet_GetLong(packet, offset, value);
    Packet_DroppedShort(packet, "HandlePatchVersions");
}

// 0x3F: statics records of a block; nothing changes.
void HandlePatchStatics(PacketView& packet) {
    CallRecord::note("PacketManager::HandlePatchStatics");
    size_t offset = 0;
    uint32_t block = 0, count = 0, extra = 0;
    Packet_GetLong(packet, offset, block);
    Packet_GetLong(packet, offset, count);
    Packet_GetLong(packet, offset, extra);
    if (Packet_DroppedShort(packet, "HandlePatchStatics")) return;
    const size_t room = packet.length() - packet.headerSize() - offset;
    if (count > room / 7) KVReport::warning("PacketManager::HandlePatchStatics: %u records claimed, room for %u.\n",
                                            unsigned(count), unsigned(room / 7));
}

// 0x40: the 64 cells of a map block; nothing changes.
void HandlePatchMapBlock(PacketView& packet) {
    CallRecord::note("PacketManager::HandlePatchMapBlock");
    size_t offset = 0;
    uint32_t block = 0, extra = 0;
    Packet_GetLong(packet, offset, block);
    Packet_GetBytes(packet, offset, 64 * 3);
    Packet_GetLong(packet, offset, extra);
    Packet_DroppedShort(packet, "HandlePatchMapBlock");
}

// 0x41: one group of the tile data, land (0-511) or items (512-1023).
void HandlePatchTileData(PacketView& packet) {
    CallRecord::note("PacketManager::HandlePatchTileData");
    size_t offset = 0;
    uint32_t group = 0;
    Packet_GetLong(packet, offset, group);
    if (Packet_DroppedShort(packet, "HandlePatchTileData") || !DirectServerConfigured()) return;
    const bool land = int32_t(group) >= 0 && int32_t(group) < TileData::FIRST_ITEM_GROUP;
    const size_t expected = TILE_GROUP_AT + size_t(land ? TileData::LAND_GROUP_SIZE : TileData::ITEM_GROUP_SIZE);
    if (group >= uint32_t(TILE_GROUPS) || packet.length() != expected) {
        KVReport::warning("PacketManager::HandlePatchTileData: group %u in %u bytes is dropped.\n", unsigned(group),
                          unsigned(packet.length()));
        return;
    }
    const std::vector<uint8_t> bytes = tileGroupInFileOrder(packet.data() + TILE_GROUP_AT, land);
    if (land) CObjectManager::SetLandTileData(int32_t(group), bytes.data(), bytes.size());
    else CObjectManager::SetItemTileData(int32_t(group), bytes.data(), bytes.size());
}

// 0x42: one art image (land below 0x4000, items above), or its removal (marker -1).
void HandlePatchArt(PacketView& packet) {
    CallRecord::note("PacketManager::HandlePatchArt");
    size_t offset = 0;
    uint32_t index = 0, extra = 0, marker = 0;
    Packet_GetLong(packet, offset, index);
    Packet_GetLong(packet, offset, extra);
    Packet_GetLong(packet, offset, marker);
    if (Packet_DroppedShort(packet, "HandlePatchArt") || !DirectServerConfigured()) return;
    // An index past 31 bits reaches the store as -1, which it refuses with its message. The
    // store also refuses an image that does not lie wholly in what came: a land image is 2048
    // bytes, an item image gives its size in its own header.
    const int art = index > 0x7FFFFFFFu ? -1 : int(index);
    if (marker == NO_IMAGE) GraphicManager::UpdateArt(nullptr, art, -1, extra);
    else GraphicManager::UpdateArt(packet.data() + ART_IMAGE_AT, art, int(packet.length() - ART_IMAGE_AT), extra);
}

// 0x43, 0x44 and 0x45: read, nothing changes.
void HandleDataPatch43(PacketView& packet) {
    CallRecord::note("PacketManager::HandleDataPatch43");
    size_t offset = 0;
    uint32_t a = 0, b = 0;
    Packet_GetLong(packet, offset, a);
    Packet_GetLong(packet, offset, b);
    Packet_GetBytes(packet, offset, 544);
    Packet_DroppedShort(packet, "HandleDataPatch43");
}

void HandleDataPatch44(PacketView& packet) {
    CallRecord::note("PacketManager::HandleDataPatch44");
    size_t offset = 0;
    uint32_t a = 0, b = 0;
    Packet_GetLong(packet, offset, a);
    Packet_GetLong(packet, offset, b);
    Packet_GetBytes(packet, offset, 8 * 88);
    Packet_DroppedShort(packet, "HandleDataPatch44");
}

void HandleDataPatch45(PacketView& packet) {
    CallRecord::note("PacketManager::HandleDataPatch45");
    size_t offset = 0;
    uint32_t a = 0;
    Packet_GetLong(packet, offset, a);
    Packet_DroppedShort(packet, "HandleDataPatch45");
}

// 0x57: a region record; read, nothing changes, whatever the direct server address.
void HandlePatchRegion(PacketView& packet) {
    CallRecord::note("PacketManager::HandlePatchRegion");
    size_t offset = 0;
    uint32_t value = 0;
    uint16_t half = 0;
    uint8_t byte = 0;
    Packet_GetBytes(packet, offset, 40);
    Packet_GetLong(packet, offset, value);
    for (int i = 0; i < 6; ++i) Packet_GetShort(packet, offset, half);
    Packet_GetLong(packet, offset, value);
    Packet_GetBytes(packet, offset, 40);
    for (int i = 0; i < 3; ++i) Packet_GetShort(packet, offset, half);
    Packet_GetByte(packet, offset, byte);
    Packet_GetShort(packet, offset, half);
    Packet_DroppedShort(packet, "HandlePatchRegion");
}

// 0x92: a multi's component records, stored as a new version of its entry.
void HandlePatchMulti(PacketView& packet) {
    CallRecord::note("PacketManager::HandlePatchMulti");
    size_t offset = 0;
    uint32_t index = 0, extra = 0;
    Packet_GetLong(packet, offset, index);
    Packet_GetLong(packet, offset, extra);
    if (Packet_DroppedShort(packet, "HandlePatchMulti") || !DirectServerConfigured()) return;
    const size_t area = packet.length() - MULTI_RECORDS_AT;
    if (area % MULTI_RECORD_SIZE != 0) {
        KVReport::warning("PacketManager::HandlePatchMulti: multi %u has %u bytes of records, not whole ones; dropped.\n",
                          unsigned(index), unsigned(area));
        return;
    }
    const std::vector<uint8_t> records =
        MravoDenager::ConvertNetworkComponents(packet.data() + MULTI_RECORDS_AT, area);
    CDHDCache::AddVersionedItem(CVersionedItem{DATAFILE_MULTIIDX, DATAFILE_MULTI, int32_t(index), int32_t(extra),
                                               records.data(), int32_t(records.size())});
}

// 0x94: a skill entry as the skills file holds it, stored as sent.
void HandlePatchSkill(PacketView& packet) {
    CallRecord::note("PacketManager::HandlePatchSkill");
    size_t offset = 0;
    uint8_t index = 0;
    uint32_t extra = 0;
    Packet_GetByte(packet, offset, index);
    Packet_GetLong(packet, offset, extra);
    if (Packet_DroppedShort(packet, "HandlePatchSkill") || !DirectServerConfigured()) return;
    CDHDCache::AddVersionedItem(CVersionedItem{DATAFILE_SKILLSIDX, DATAFILE_SKILLS, int32_t(index), int32_t(extra),
                                               packet.data() + SKILL_ENTRY_AT,
                                               int32_t(packet.length() - SKILL_ENTRY_AT)});
}

}  // namespace PacketManager
