// The player's movement as the server commands it (0x20, 0x21, 0x22, 0x97, 0x38) and the
// server's target cursor (0x6C, 0x99, 0xB4) with its two answers.
#include "net/TargetPackets.h"

#include <vector>

#include "app/ByteOrder.h"
#include "app/KVReport.h"
#include "app/multcli.h"
#include "gumps/InputControls.h"
#include "gumps/WeatherManager.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "net/HandlerChecks.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "windows/PlayWindows.h"
#include "windows/TargetGump.h"
#include "world/CObj.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/MultiPreview.h"
#include "world/WalkManager.h"
#include "world/objects.h"

namespace {

// The reply types of the target answer.
constexpr uint8_t kReplyObject = 0;
constexpr uint8_t kReplyPlace = 1;
// 0xB4's entries: five 16-bit values each, from payload offset 13 (packet byte 16).
constexpr size_t kListEntryValues = 5;

void SendReply(uint8_t type, uint32_t serial, uint16_t x, uint16_t y, uint16_t z, uint16_t graphic) {
    uint8_t bytes[19];
    PacketBuffer reply(bytes);
    Packet_Begin(reply, 0x6C);
    Packet_PutByte(reply, type);
    Packet_PutLong(reply, CApp::targetCursorId);
    Packet_PutByte(reply, CApp::targetFlags);
    Packet_PutLong(reply, serial);
    Packet_PutShort(reply, x);
    Packet_PutShort(reply, y);
    Packet_PutShort(reply, z);
    Packet_PutShort(reply, graphic);
    CClientSock::SendPacket(CApp::gameConnection, reply);
    CApp::CancelTargeting();
    CApp::targetFlags = 0;
}

// The cursor's type and id (payload bytes 0-4 of 0x6C and 0x99); the answer goes to the
// target sender.
bool BeginCursor(PacketView& packet, size_t& offset, const char* name) {
    uint8_t type = 0;
    uint32_t cursorId = 0;
    Packet_GetByte(packet, offset, type);
    Packet_GetLong(packet, offset, cursorId);
    if (Packet_DroppedShort(packet, name)) return false;
    CApp::BeginTargeting();
    CApp::targetType = type;
    CApp::targetCursorId = cursorId;
    CApp::targetCallback = PacketManager::SendTargetObject;
    return true;
}

}  // namespace

namespace PacketManager {

// 0x20: the server placed the player. Another serial is ignored.
void HandlePlayerUpdate(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    uint16_t body = 0, hue = 0, x = 0, y = 0, area = 0;
    uint8_t unused = 0, flags = 0, direction = 0, z = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetShort(packet, offset, body);
    Packet_GetByte(packet, offset, unused);
    Packet_GetShort(packet, offset, hue);
    Packet_GetByte(packet, offset, flags);
    Packet_GetShort(packet, offset, x);
    Packet_GetShort(packet, offset, y);
    Packet_GetShort(packet, offset, area);
    Packet_GetByte(packet, offset, direction);
    Packet_GetByte(packet, offset, z);
    if (Packet_DroppedShort(packet, "HandlePlayerUpdate")) return;
    CPlayerMobile* player = CObjectManager::Player();
    if (!player || serial != player->serial()) return;
    if (!IsMobileDirection(direction, "HandlePlayerUpdate")) return;

    // The bank box's window closes: the player left the bank.
    if (CGump* window = CGumpManager::BankBoxGump()) window->Close();
    WalkManager::State().blocked = 0;
    const int32_t pz = int8_t(z);
    MapManager::SetCenter(int16_t(x), int16_t(y), pz, area);

    // Placed again (through the store, so its cell index follows) with the new body and facing.
    const int32_t entryHue = player->SetGraphic(body, 0);
    player->lightId = direction;
    player->PlaceInWorld(PackXY(int16_t(x), int16_t(y)), pz);
    player->drawZ = WalkManager::ComputePlayerDrawZ();

    const uint16_t normal = NormalizeHue(hue);
    const uint8_t oldFlags = player->statusFlags;
    player->statusFlags = flags;
    player->hue = normal;
    player->drawHue = entryHue >= 0 && hue == 0 ? uint16_t(entryHue) : normal;

    WalkManager::ResetToPosition(-1, -1, -1, -1);
    WeatherManager::Stop();
    if (flags != oldFlags) RedrawStatusBarsOf(player);
    WalkManager::State().resyncSent = 0;
}

// 0x21: the step was refused; the player stands where the server says, facing its way.
void HandleWalkReject(PacketView& packet) {
    size_t offset = 0;
    uint8_t sequence = 0, direction = 0, z = 0;
    uint16_t x = 0, y = 0;
    Packet_GetByte(packet, offset, sequence);
    Packet_GetShort(packet, offset, x);
    Packet_GetShort(packet, offset, y);
    Packet_GetByte(packet, offset, direction);
    Packet_GetByte(packet, offset, z);
    if (Packet_DroppedShort(packet, "HandleWalkReject")) return;
    WalkManager::ResetToPosition(sequence, int16_t(x), int16_t(y), int8_t(z));
    CPlayerMobile* player = CObjectManager::Player();
    if (player && IsMobileDirection(direction, "HandleWalkReject")) player->lightId = direction;
}

// 0x22: the step was accepted; the notoriety goes to the player when there is one.
void HandleWalkAck(PacketView& packet) {
    size_t offset = 0;
    uint8_t sequence = 0, notoriety = 0;
    Packet_GetByte(packet, offset, sequence);
    Packet_GetByte(packet, offset, notoriety);
    if (Packet_DroppedShort(packet, "HandleWalkAck")) return;
    if (CPlayerMobile* player = CObjectManager::Player()) player->SetNotoriety(notoriety);
    WalkManager::OnWalkAck(sequence);
}

// 0x97: one step the server makes the player take.
void HandleForcedStep(PacketView& packet) {
    size_t offset = 0;
    uint8_t direction = 0;
    Packet_GetByte(packet, offset, direction);
    if (Packet_DroppedShort(packet, "HandleForcedStep")) return;
    WalkManager::ForcedStep(direction);
}

// 0x38: the server asks the player to walk to a place.
void HandlePathfind(PacketView& packet) {
    size_t offset = 0;
    uint16_t x = 0, y = 0, z = 0;
    Packet_GetShort(packet, offset, x);
    Packet_GetShort(packet, offset, y);
    Packet_GetShort(packet, offset, z);
    if (Packet_DroppedShort(packet, "HandlePathfind")) return;
    WalkManager::PathfindTo(x, y, z);
}

// 0x6C: a target cursor; a second one replaces the stored id, type and flags.
void HandleTargetCursor(PacketView& packet) {
    size_t offset = 0;
    uint8_t flags = 0;
    size_t flagsAt = 5;
    Packet_GetByte(packet, flagsAt, flags);
    if (!BeginCursor(packet, offset, "HandleTargetCursor")) return;
    CApp::targetFlags = flags;
}

// 0x99: a target cursor with a multi at it; the flags stay as they are.
void HandleMultiTarget(PacketView& packet) {
    size_t offset = 17;
    uint16_t multiId = 0, ox = 0, oy = 0, oz = 0;
    Packet_GetShort(packet, offset, multiId);
    Packet_GetShort(packet, offset, ox);
    Packet_GetShort(packet, offset, oy);
    Packet_GetShort(packet, offset, oz);
    offset = 0;
    if (!BeginCursor(packet, offset, "HandleMultiTarget")) return;
    if (MultiPreview) MultiPreview->LoadMulti(multiId, int16_t(ox), int16_t(oy), int16_t(oz));
}

// 0xB4: a target cursor with a list of items at it. The entries stop at the packet's end.
void HandleObjectListTarget(PacketView& packet) {
    size_t offset = 0;
    uint16_t cx = 0, cy = 0, cz = 0, count = 0;
    size_t fieldsAt = 5;
    Packet_GetShort(packet, fieldsAt, cx);
    Packet_GetShort(packet, fieldsAt, cy);
    Packet_GetShort(packet, fieldsAt, cz);
    Packet_GetShort(packet, fieldsAt, count);
    if (!BeginCursor(packet, offset, "HandleObjectListTarget")) return;

    const size_t room = (packet.length() - packet.headerSize() - fieldsAt) / (2 * kListEntryValues);
    size_t n = count;
    if (n > room) {
        KVReport::warning("HandleObjectListTarget: %u entries announced, %u present; the rest are not read.\n",
                 unsigned(count), unsigned(room));
        n = room;
    }
    // The preview takes 32-bit records; each 16-bit value is widened (signed for x, y, z).
    std::vector<uint8_t> records(n * CMultiPreview::OBJECT_RECORD_SIZE);
    uint8_t* out = records.data();
    for (size_t i = 0; i < n; ++i)
        for (size_t v = 0; v < kListEntryValues; ++v) {
            uint16_t value = 0;
            Packet_GetShort(packet, fieldsAt, value);
            const uint32_t wide = v >= 2 ? uint32_t(int32_t(int16_t(value))) : value;
            ByteOrder::writeBE32(out, wide);
            out += 4;
        }
    if (MultiPreview)
        MultiPreview->LoadObjectList(int32_t(n), records.data(), records.size(), int16_t(cx), int16_t(cy),
                                     int16_t(cz));
}

void SendTargetObject(CDrawItem* object) {
    if (!object) return;
    LastTarget& last = CApp::lastTarget;
    if (object->IsMapTile()) {
        last.kind = 2;
        last.x = object->x;
        last.y = object->y;
        last.z = object->z;
        SendReply(kReplyPlace, 0, uint16_t(object->x), uint16_t(object->y), uint16_t(object->z), 0);
        return;
    }
    const CObj* obj = object->IsObject() ? static_cast<const CObj*>(object) : nullptr;
    const uint16_t graphic = obj ? obj->graphic : 0;
    if (const CItemObj* item = obj && obj->IsDynamic() ? dynamic_cast<const CItemObj*>(obj) : nullptr) {
        if (!item->IsPlayer()) {
            if (item->IsMobile() && item->serial() != last.serial)
                CTargetGump::OpenSelected(const_cast<CMobile*>(static_cast<const CMobile*>(item)));
            last.kind = 1;
            last.serial = item->serial();
        }
        SendReply(kReplyObject, item->serial(), uint16_t(item->x), uint16_t(item->y), uint16_t(item->z), graphic);
        return;
    }
    last.kind = 3;
    last.x = object->x;
    last.y = object->y;
    last.z = object->z;
    last.graphic = graphic;
    SendReply(kReplyPlace, 0, uint16_t(object->x), uint16_t(object->y), uint16_t(object->z), graphic);
}

// The cancel also ends a player-select field's wait for its name.
void SendTargetCancel() {
    SendReply(kReplyObject, 0, 0xFFFF, 0xFFFF, 0, 0);
    StopPlayerSelectWait();
}

}  // namespace PacketManager
