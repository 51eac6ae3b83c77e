// The world object handlers: items on the ground, mobiles with what they wear, container
// contents, worn items, corpse layers, objects that leave, the answer to a pick-up, animations,
// the highlight set and the name a player-select field asked for. Each decodes its packet,
// checks every count and index against what the packet holds and the tables take, and acts on
// the object store.
#include <algorithm>
#include <cstring>
#include <set>

#include "app/ByteOrder.h"
#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/KVReport.h"
#include "app/ServerConnection.h"
#include "app/multcli.h"
#include "gumps/InputControls.h"
#include "gumps/Journal.h"
#include "gumps/Sequence.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "net/HandlerChecks.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "windows/PartyList.h"
#include "windows/PlayWindows.h"
#include "windows/Spellbook.h"
#include "windows/TargetGump.h"
#include "world/CObj.h"
#include "world/Mobiles.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace {

// The packet fields that carry a flag in their top bits.
constexpr uint32_t kSerialHasAmount = 0x80000000u;
constexpr uint16_t kGraphicHasExtra = 0x8000;
constexpr uint16_t kXHasDirection = 0x8000;
constexpr uint16_t kYHasHue = 0x8000;
constexpr uint16_t kYHasFlags = 0x4000;
// A status flag: the mobile is hidden.
constexpr uint8_t kHiddenFlag = 0x80;
// The mount layer, and the layers a party member keeps while out of range.
constexpr int32_t kMountLayer = 25;
// 0x3C and 0x25 records: 19 bytes from payload offset 2 (0x3C) or 0 (0x25).
constexpr size_t kContainerRecordSize = 19;
// 0x89 entries: a layer byte and a serial, at most 40; the corpse's table holds layers 1-26.
constexpr size_t kCorpseEntrySize = 5;
constexpr int kCorpseEntries = 40;
constexpr int kCorpseLastLayer = 26;
// The corpse graphic a refused pick-up rebuilds as a corpse.
constexpr uint16_t kCorpseGraphic = 0x2006;

// The gump ids 0x24 treats apart: the spellbook, the paperdoll and the vendor window (each
// with the container step), the radar (by serial) and the two plain windows.
constexpr uint16_t kSpellbookWindow = 0xFFFF;
constexpr uint16_t kPaperdollWindow = 10;
constexpr uint16_t kVendorWindow = 48;
constexpr uint16_t kRadarArt = 5010;
constexpr uint16_t kPlainWindow = 500;

// The pick-up refusal texts by reason; 5 and above show none.
constexpr const char* kRefusalTexts[] = {
    "You can not pick that up.",
    "That is too far away.",
    "That is out of sight.",
    "That item does not belong to you.  You'll have to steal it.",
    "You are already holding an item.",
};

// The status bars of the player are redrawn when its flags change; the player leaves its draw
// list for the change so that it is drawn again.
void StorePlayerFlags(CPlayerMobile* player, uint8_t flags) {
    const uint8_t old = player->statusFlags;
    if (player->inList) {
        player->RemoveFromDrawList();
        player->statusFlags = flags;
        player->AddToDrawList();
    } else {
        player->statusFlags = flags;
    }
    if (flags != old) RedrawStatusBarsOf(player);
}

// Hue and display hue of a new or re-worn item: the art translation's hue for hue 0.
void SetHues(CObj* obj, uint16_t hue) {
    obj->hue = NormalizeHue(hue);
    const int32_t entryHue = ArtTranslationHue(obj->graphic);
    obj->drawHue = entryHue >= 0 && hue == 0 ? uint16_t(entryHue) : obj->hue;
}

// A worn item made for a serial the store does not know.
CItemObj* NewWornItem(uint32_t serial, uint16_t graphic, int8_t frame) {
    if (IsContainerTile(graphic)) return new CContainerObj(serial, graphic, frame, true);
    return NewDynamicObj(serial, graphic, frame);
}

// The layer a worn item goes to: outside the mobile's table it is refused.
bool IsLayer(int32_t layer, const char* name) {
    if (layer >= 0 && layer < CContainerObj::EQUIPMENT_LAYERS) return true;
    KVReport::warning("%s: layer %d is outside the equipment table; refused.\n", name, int(layer));
    return false;
}

// Puts the item on the mobile: the mobile leaves its draw list for the change and comes back.
// An item that would hold its wearer is refused (EquipOn reports it) and released when new.
void WearOn(CContainerObj* mobile, CItemObj* item, int32_t layer, bool isNew) {
    const bool listed = mobile->inList;
    if (listed) mobile->RemoveFromDrawList();
    if (!item->EquipOn(mobile, layer) && isNew) item->Release();
    if (listed && !mobile->notPlaced) mobile->AddToDrawList();
}

// The server shows the object again: it is in range, placed and listed anew. One that had left
// the world (a party member gone out of range) is placed back at its own position, so that its
// flag, the placed list and the cell index agree; a carried one stays with its holder.
void ShowAgain(CItemObj* obj) {
    obj->active = 1;
    if (obj->owner) return;
    if (obj->notPlaced) obj->PlaceInWorld(PackXY(obj->x, obj->y), obj->z);
    else obj->AddToDrawList();
}

// While the saved desktop's windows come back, each window this packet opened takes its saved
// place.
void PlaceIfRestoring(uint32_t serial, CGump* containerWindow, CGump* spellbookWindow) {
    if (CGumpManager::IsDesktopQueueFinished() || (!containerWindow && !spellbookWindow)) return;
    CGumpManager::PlaceRestoredGump(serial, containerWindow, spellbookWindow);
}

// The id of the spellbook window a container's window link names; 0 when it names none.
uint32_t OpenSpellbookWindow(const CObj* obj) {
    const uint32_t window = static_cast<const CContainerObj*>(obj)->containerWindow;
    return window && WorldLink().isSpellbookWindow(window) ? window : 0;
}

void SendStatusRequest(uint32_t serial) {
    uint8_t bytes[10];
    PacketBuffer request(bytes);
    PacketManager::BuildStatusRequest(request, 4, serial);
    CClientSock::SendPacket(CApp::gameConnection, request);
}

void SendClick(uint32_t serial) {
    uint8_t bytes[5];
    PacketBuffer click(bytes);
    PacketManager::BuildClickObject(click, serial);
    CClientSock::SendPacket(CApp::gameConnection, click);
}

// The fields 0x77 and 0x78 share: serial, body, place, facing, hue, flags and notoriety.
void ReadMobileFields(PacketView& packet, size_t& offset, ObjectInfo& info, uint8_t& notoriety) {
    uint16_t x = 0, y = 0;
    uint8_t z = 0;
    Packet_GetLong(packet, offset, info.serial);
    Packet_GetShort(packet, offset, info.graphic);
    Packet_GetShort(packet, offset, x);
    Packet_GetShort(packet, offset, y);
    Packet_GetByte(packet, offset, z);
    Packet_GetByte(packet, offset, info.direction);
    Packet_GetShort(packet, offset, info.hue);
    Packet_GetByte(packet, offset, info.statusFlags);
    Packet_GetByte(packet, offset, notoriety);
    info.x = int16_t(x);
    info.y = int16_t(y);
    info.z = int8_t(z);
}

// Reads one 19-byte container record at the view's offset.
ContainerItemInfo ReadContainerRecord(PacketView& packet, size_t& offset) {
    ContainerItemInfo info;
    uint8_t frame = 0;
    uint16_t x = 0, y = 0;
    Packet_GetLong(packet, offset, info.serial);
    Packet_GetShort(packet, offset, info.graphic);
    Packet_GetByte(packet, offset, frame);
    Packet_GetShort(packet, offset, info.amount);
    Packet_GetShort(packet, offset, x);
    Packet_GetShort(packet, offset, y);
    Packet_GetLong(packet, offset, info.containerSerial);
    Packet_GetShort(packet, offset, info.hue);
    info.frameOffset = int8_t(frame);
    info.x = int16_t(x);
    info.y = int16_t(y);
    return info;
}

// The drag gump goes with the pick-up it showed.
void CloseDragGumps() {
    for (CGump* g = CGumpManager::Front(); g;) {
        CGump* following = g->next;
        if (g->IsDragGump()) g->Close();
        g = following;
    }
}

// The connection entry the packet came on: the one being polled, else the game connection's.
ServerConnection* DeliveringEntry() {
    if (ServerConnection* entry = ServerConnections::current()) return entry;
    return ServerConnections::entryOf(CApp::gameConnection);
}

}  // namespace

namespace PacketManager {

// 0x1A: an item on the ground; the optional fields follow only when their flag bit is set.
void HandleWorldItem(PacketView& packet) {
    size_t offset = 0;
    ObjectInfo info;
    uint16_t x = 0, y = 0;
    uint8_t frame = 0, z = 0;
    Packet_GetLong(packet, offset, info.serial);
    Packet_GetShort(packet, offset, info.graphic);
    if (info.graphic & kGraphicHasExtra) Packet_GetByte(packet, offset, frame);
    info.amount = 1;
    if (info.serial & kSerialHasAmount) Packet_GetShort(packet, offset, info.amount);
    Packet_GetShort(packet, offset, x);
    Packet_GetShort(packet, offset, y);
    if (x & kXHasDirection) Packet_GetByte(packet, offset, info.direction);
    Packet_GetByte(packet, offset, z);
    if (y & kYHasHue) Packet_GetShort(packet, offset, info.hue);
    if (y & kYHasFlags) Packet_GetByte(packet, offset, info.statusFlags);
    if (Packet_DroppedShort(packet, "HandleWorldItem")) return;
    info.serial &= ~kSerialHasAmount;
    info.graphic &= uint16_t(~kGraphicHasExtra);
    info.frameOffset = int8_t(frame);
    info.x = x & 0x7FFF;
    info.y = y & 0x3FFF;
    info.z = int8_t(z);
    const CPlayerMobile* player = CObjectManager::Player();
    if (player && info.serial == player->serial()) return;
    CObjectManager::HandleMove(info);
}

// 0x1D: an object leaves. A party member stays known for the party list; a dying mobile stays
// until its corpse takes over.
void HandleDeleteObject(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    Packet_GetLong(packet, offset, serial);
    if (Packet_DroppedShort(packet, "HandleDeleteObject")) return;
    CItemObj* obj = CObjectManager::FindObject(serial);
    CPlayerMobile* player = CObjectManager::Player();
    if (!obj || obj == player) return;
    if (obj->IsMobile() && CObjectManager::IsDeathLinked(0, serial)) return;
    if (player && player->Equipment(0) == obj) CObjectManager::ClearPickUpPending();
    if (serial == CApp::lastTarget.serial)
        for (int kind = 1; kind <= 3; ++kind) CTargetGump::CloseKind(kind);
    if (PartyList::Find(serial)) {
        obj->RemoveFromWorld();
        obj->active = 0;
        if (obj->IsMobile()) {
            auto* mobile = static_cast<CMobile*>(obj);
            for (int32_t l = 1; l <= kMountLayer; ++l)
                if (CItemObj* worn = mobile->Equipment(l)) worn->Release();
        }
        return;
    }
    CObjectManager::SaveOverheadTexts(obj);
    obj->Release();
}

// 0x77: a mobile moves. For the player only the status flags are taken.
void HandleMobileMoving(PacketView& packet) {
    size_t offset = 0;
    ObjectInfo info;
    uint8_t notoriety = 0;
    ReadMobileFields(packet, offset, info, notoriety);
    if (Packet_DroppedShort(packet, "HandleMobileMoving")) return;
    CItemObj* obj = CObjectManager::FindObject(info.serial);
    if (!obj) return;
    if (!IsMobileDirection(info.direction, "HandleMobileMoving")) return;
    if (obj->IsMobile()) static_cast<CMobile*>(obj)->SetNotoriety(notoriety);
    if (obj->IsPlayer()) {
        StorePlayerFlags(static_cast<CPlayerMobile*>(obj), info.statusFlags);
        return;
    }
    ShowAgain(obj);
    info.amount = 0;
    CObjectManager::HandleMove(info);
}

// 0x78: a mobile comes into view with what it wears; the list ends at serial 0 or at the
// packet's end.
void HandleMobileIncoming(PacketView& packet) {
    size_t offset = 0;
    ObjectInfo info;
    uint8_t notoriety = 0;
    ReadMobileFields(packet, offset, info, notoriety);
    if (Packet_DroppedShort(packet, "HandleMobileIncoming")) return;
    if (!IsMobileDirection(info.direction, "HandleMobileIncoming")) return;
    const bool known = CObjectManager::FindObject(info.serial) != nullptr;
    CPlayerMobile* player = CObjectManager::Player();
    const bool isPlayer = player && info.serial == player->serial();
    if (isPlayer) StorePlayerFlags(player, info.statusFlags);
    else CObjectManager::HandleMove(info);

    CItemObj* found = CObjectManager::FindObject(info.serial);
    CMobile* mobile = found && found->IsMobile() ? static_cast<CMobile*>(found) : nullptr;
    if (mobile) {
        if (mobile->inList) mobile->RemoveFromDrawList();
        mobile->SetNotoriety(notoriety);
    }

    // The worn items, each 7 bytes, or 9 with a hue.
    const size_t end = packet.length() - packet.headerSize();
    for (;;) {
        if (offset == end) break;
        uint32_t itemSerial = 0;
        uint16_t graphic = 0, hue = 0;
        uint8_t layer = 0;
        Packet_GetLong(packet, offset, itemSerial);
        if (itemSerial == 0 && !packet.isShort()) break;
        Packet_GetShort(packet, offset, graphic);
        Packet_GetByte(packet, offset, layer);
        if (graphic & kGraphicHasExtra) Packet_GetShort(packet, offset, hue);
        if (packet.isShort()) {
            KVReport::warning("HandleMobileIncoming: the equipment list runs past the packet's end; the rest is "
                              "not read.\n");
            break;
        }
        graphic &= uint16_t(~kGraphicHasExtra);
        if (!mobile || !IsLayer(layer, "HandleMobileIncoming")) continue;
        CItemObj* item = CObjectManager::FindObject(itemSerial);
        const bool isNew = item == nullptr;
        if (item == mobile) {
            KVReport::warning("HandleMobileIncoming: 0x%08x cannot wear itself; refused.\n", itemSerial);
            continue;
        }
        if (item && item->IsPlayer()) {
            KVReport::warning("HandleMobileIncoming: the player 0x%08x is never an item; refused.\n", itemSerial);
            continue;
        }
        if (item) item->RemoveFromWorld();
        else item = NewWornItem(itemSerial, graphic, 0);
        SetHues(item, hue);
        if (!item->EquipOn(mobile, layer) && isNew) item->Release();
    }

    if (mobile) {
        mobile->active = 1;
        CGump* bar = CGumpManager::FindGumpForObject(mobile, 0, 0, CGumpManager::Front(), 1);
        ShowAgain(mobile);
        // A mobile that was carried as another's mount stands on its own again.
        if (CObj* carrier = mobile->owner; carrier && !mobile->Equipment(kMountLayer)) {
            if (carrier->IsMobile()) static_cast<CMobile*>(carrier)->mounted = 0;
            mobile->RemoveFromWorld();
            mobile->PlaceInWorld(PackXY(mobile->x, mobile->y), mobile->z);
        }
        if (bar) SendStatusRequest(mobile->serial());
    }
    if (player && !player->Equipment(kMountLayer)) player->mounted = 0;

    if (Option(BoolOption::ShowIncomingNames) && !known && !(info.statusFlags & kHiddenFlag) && info.graphic != 0 &&
        !isPlayer)
        SendClick(info.serial);
}

// 0x24: a window by its gump id, for an object or for none.
void HandleOpenContainer(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    uint16_t gumpId = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetShort(packet, offset, gumpId);
    if (Packet_DroppedShort(packet, "HandleOpenContainer")) return;
    if (serial == 0xFFFFFFFFu) {
        PlaceIfRestoring(serial, CGumpManager::OpenGump(nullptr, gumpId, nullptr, 0, 0), nullptr);
        return;
    }
    switch (gumpId) {
    case kRadarArt:
    case kRadarArt + 1:
        // The radar opens for serial 1 and closes for serial 0.
        if (serial == 1) {
            CGumpManager::OpenGump(nullptr, gumpId, nullptr, 0, 0);
        } else if (serial == 0) {
            if (CGump* radar = CGumpManager::radarGump.get()) radar->Close();
        }
        return;
    default: break;
    }
    CPlayerMobile* player = CObjectManager::Player();
    CObj* obj = player && serial == player->serial() ? player : CObjectManager::FindObject(serial);
    if (!obj) return;
    switch (gumpId) {
    case kSpellbookWindow: {
        if (!obj->IsContainer()) return;
        // An open book is found by the container's window link and shows its pages anew.
        if (const uint32_t open = OpenSpellbookWindow(obj)) {
            WorldLink().redrawSpellbook(open);
            return;
        }
        auto* book = new CSpellbookGump(-1, -1, obj);
        book->Attach(nullptr);
        PlaceIfRestoring(serial, nullptr, book);
        return;
    }
    case kPaperdollWindow:
    case kVendorWindow:
        // The container step's window is the one placed.
        CGumpManager::OpenGump(obj, gumpId, nullptr, 0, 0);
        if (obj->IsContainer())
            PlaceIfRestoring(serial, CGumpManager::OpenGump(obj, gumpId, nullptr, 1, 0), nullptr);
        return;
    case kPlainWindow:
    case kPlainWindow + 1:
        PlaceIfRestoring(serial, CGumpManager::OpenGump(obj, gumpId, nullptr, 0, 0), nullptr);
        return;
    default:
        if (obj->IsContainer())
            PlaceIfRestoring(serial, CGumpManager::OpenGump(obj, gumpId, nullptr, 1, 0), nullptr);
        return;
    }
}

// 0x25: one item into a container.
void HandleContainerItem(PacketView& packet) {
    size_t offset = 0;
    const ContainerItemInfo info = ReadContainerRecord(packet, offset);
    if (Packet_DroppedShort(packet, "HandleContainerItem")) return;
    CObjectManager::SetContentsListFlag(false);
    CObjectManager::AddToContainer(info);
}

// 0x3C: a container's contents; the records stop at the packet's end.
void HandleContainerContents(PacketView& packet) {
    size_t offset = 0;
    uint16_t count = 0;
    Packet_GetShort(packet, offset, count);
    if (Packet_DroppedShort(packet, "HandleContainerContents")) return;
    const size_t room = (packet.length() - packet.headerSize() - offset) / kContainerRecordSize;
    size_t n = count;
    if (n > room) {
        KVReport::warning("HandleContainerContents: %u records announced, %u present; the rest are not read.\n",
                          unsigned(count), unsigned(room));
        n = room;
    }
    if (n == 0) return;

    CObjectManager::SetContentsListFlag(true);
    size_t first = offset;
    const ContainerItemInfo head = ReadContainerRecord(packet, first);
    CItemObj* container = CObjectManager::FindObject(head.containerSerial);
    if (container && container->IsContainer()) {
        // A vendor's stock is refilled: the vendor window goes first.
        if (CObj* holder = container->owner; holder && holder->IsMobile())
            if (CGump* shop = CGumpManager::FindGumpForObject(holder, 0, 1, CGumpManager::Front(), 0))
                shop->Close();
        container->DeleteContents();
    }
    uint32_t lastContainer = 0;
    for (size_t i = 0; i < n; ++i) {
        const ContainerItemInfo info = ReadContainerRecord(packet, offset);
        CObjectManager::AddToContainer(info);
        lastContainer = info.containerSerial;
    }
    CObjectManager::SetContentsListFlag(false);

    CItemObj* last = CObjectManager::FindObject(lastContainer);
    if (!last || !last->IsContainer()) return;
    if (last->IsSpellbook()) {
        if (const uint32_t book = OpenSpellbookWindow(last)) WorldLink().redrawSpellbook(book);
        return;
    }
    CGump* window = CGumpManager::FindGumpForObject(last, 0, 0, CGumpManager::Front(), 0);
    if (!window) return;
    WorldLink().redrawContainerContents(lastContainer, KVRect{0, 0, window->width - 1, window->height - 1});
}

// 0x2E: an item worn by a mobile. On the player an existing item takes the new graphic; on
// another mobile it keeps its own.
void HandleEquipItem(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0, mobileSerial = 0;
    uint16_t graphic = 0, hue = 0;
    uint8_t frame = 0, layer = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetShort(packet, offset, graphic);
    Packet_GetByte(packet, offset, frame);
    Packet_GetByte(packet, offset, layer);
    Packet_GetLong(packet, offset, mobileSerial);
    Packet_GetShort(packet, offset, hue);
    if (Packet_DroppedShort(packet, "HandleEquipItem")) return;
    if (!IsLayer(layer, "HandleEquipItem")) return;
    CPlayerMobile* player = CObjectManager::Player();
    const bool onPlayer = player && mobileSerial == player->serial();
    CItemObj* wearer = onPlayer ? player : CObjectManager::FindObject(mobileSerial);
    if (!wearer || !wearer->IsContainer()) return;
    CItemObj* item = CObjectManager::FindObject(serial);
    if (item == wearer) {
        KVReport::warning("HandleEquipItem: 0x%08x cannot wear itself; refused.\n", serial);
        return;
    }
    if (item && item->IsPlayer()) {
        KVReport::warning("HandleEquipItem: the player 0x%08x is never an item; refused.\n", serial);
        return;
    }
    const bool isNew = item == nullptr;
    if (item) {
        item->RemoveFromWorld();
        if (onPlayer) {
            item->SetGraphic(graphic, 0);
            item->frameOffset = int8_t(frame);
        }
    } else {
        item = NewWornItem(serial, graphic, int8_t(frame));
    }
    SetHues(item, hue);
    WearOn(static_cast<CContainerObj*>(wearer), item, layer, isNew);
}

// 0x89: the serials of what a corpse wears, by layer; at most 40 entries, ended by layer 0.
void HandleCorpseEquipment(PacketView& packet) {
    size_t offset = 0;
    uint32_t corpseSerial = 0;
    Packet_GetLong(packet, offset, corpseSerial);
    if (Packet_DroppedShort(packet, "HandleCorpseEquipment")) return;
    CItemObj* found = CObjectManager::FindObject(corpseSerial);
    CCorpse* corpse = found && found->IsCorpse() ? static_cast<CCorpse*>(found) : nullptr;
    for (int i = 0; i < kCorpseEntries; ++i) {
        if (offset == packet.length() - packet.headerSize()) break;
        uint8_t layer = 0;
        uint32_t serial = 0;
        Packet_GetByte(packet, offset, layer);
        if (layer == 0 && !packet.isShort()) break;
        Packet_GetLong(packet, offset, serial);
        if (packet.isShort()) {
            KVReport::warning("HandleCorpseEquipment: an entry runs past the packet's end; the rest is not read.\n");
            break;
        }
        if (corpse && layer >= 1 && layer <= kCorpseLastLayer) corpse->layers[layer] = serial;
    }
}

// 0xC4: the highlight set of the connection that sent it.
void HandleObjectHighlight(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    uint8_t on = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetByte(packet, offset, on);
    if (Packet_DroppedShort(packet, "HandleObjectHighlight")) return;
    ServerConnection* entry = DeliveringEntry();
    if (!entry) return;
    std::set<uint32_t>& set = entry->highlighted;
    if (serial == 0xFFFFFFFFu) {
        for (uint32_t s : set) CDrawItem::Invalidate(CObjectManager::FindObject(s));
        set.clear();
        return;
    }
    CItemObj* obj = CObjectManager::FindObject(serial);
    if (!obj) return;
    if (on) set.insert(serial);
    else set.erase(serial);
    CDrawItem::Invalidate(obj);
}

// 0x27: the server refused the pick-up; the object is rebuilt where it was, found again by
// the serials of its wearer or container.
void HandlePickUpRejected(PacketView& packet) {
    size_t offset = 0;
    uint8_t reason = 0;
    Packet_GetByte(packet, offset, reason);
    if (Packet_DroppedShort(packet, "HandlePickUpRejected")) return;
    const PickUpRecord& r = CObjectManager::LastPickUp();
    CItemObj* wearer = r.wearer ? CObjectManager::FindObject(r.wearer) : nullptr;
    CItemObj* container = r.container ? CObjectManager::FindObject(r.container) : nullptr;
    const bool gone = (r.wearer && (!wearer || !wearer->IsContainer())) ||
                      (r.container && (!container || !container->IsContainer()));
    if (r.serial && !gone && !CObjectManager::FindObject(r.serial)) {
        CItemObj* item = nullptr;
        if (r.graphic == kCorpseGraphic) item = new CCorpse(r.serial, r.graphic);
        else if (IsMapItemTile(r.graphic)) item = new CMapObj(r.serial, r.graphic, r.frameOffset, true);
        else if (IsContainerTile(r.graphic)) item = new CContainerObj(r.serial, r.graphic, r.frameOffset, true);
        else item = NewDynamicObj(r.serial, r.graphic, r.frameOffset);
        item->hue = NormalizeHue(r.hue);
        item->drawHue = NormalizeHue(r.drawHue);
        item->amount = r.amount;
        item->statusFlags = r.statusFlags;
        if (wearer) {
            if (!IsLayer(r.layer, "HandlePickUpRejected")) item->Release();
            else WearOn(static_cast<CContainerObj*>(wearer), item, r.layer, true);
        } else if (container) {
            if (!item->PutInContainer(static_cast<CContainerObj*>(container), r.packedXY, r.z)) item->Release();
        } else {
            item->PlaceInWorld(r.packedXY, r.z);
        }
    } else if (gone) {
        KVReport::warning("HandlePickUpRejected: the holder of 0x%08x left meanwhile; it is not rebuilt.\n", r.serial);
    }
    CloseDragGumps();
    CObjectManager::ClearPickUpPending();
    if (reason < sizeof kRefusalTexts / sizeof kRefusalTexts[0]) ShowSystemBark(0, 3, kRefusalTexts[reason]);
}

// 0x28 and 0x29: the drop ended.
void HandleEndDragWithPoint(PacketView& packet) {
    size_t offset = 0;
    uint16_t a = 0, b = 0;
    Packet_GetShort(packet, offset, a);
    Packet_GetShort(packet, offset, b);
    if (Packet_DroppedShort(packet, "HandleEndDragWithPoint")) return;
    CObjectManager::ClearPickUpPending();
}

void HandleEndDrag(PacketView&) { CObjectManager::ClearPickUpPending(); }

// 0x6E: a mobile plays an action, or a recording sequence keeps it.
void HandleAnimation(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    uint16_t action = 0, frames = 0, repeats = 0;
    uint8_t backward = 0, repeat = 0, delay = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetShort(packet, offset, action);
    Packet_GetShort(packet, offset, frames);
    Packet_GetShort(packet, offset, repeats);
    Packet_GetByte(packet, offset, backward);
    Packet_GetByte(packet, offset, repeat);
    Packet_GetByte(packet, offset, delay);
    if (Packet_DroppedShort(packet, "HandleAnimation")) return;
    CItemObj* obj = CObjectManager::FindObject(serial);
    if (!obj || !obj->IsMobile()) return;
    // While a sequence records, the action is kept: the mobile, then its six values.
    if (CSequence* recording = Sequences::Recording()) {
        uint8_t record[16];
        ByteOrder::writeLE32(record, serial);
        const uint16_t values[6] = {action, frames, delay, repeats, backward, repeat};
        for (int i = 0; i < 6; ++i) ByteOrder::writeLE16(record + 4 + 2 * i, values[i]);
        recording->Add(CSequence::MOBILE_ACTION, record, sizeof record);
        return;
    }
    static_cast<CMobile*>(obj)->SetAnimation(action, frames, delay, repeats, backward != 0, repeat != 0);
}

// 0xAF: a mobile dies into a corpse.
void HandleDeathAnimation(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0, corpse = 0, kind = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetLong(packet, offset, corpse);
    Packet_GetLong(packet, offset, kind);
    if (Packet_DroppedShort(packet, "HandleDeathAnimation")) return;
    CItemObj* obj = CObjectManager::FindObject(serial);
    if (!obj || !obj->IsMobile() || obj->IsPlayer()) return;
    static_cast<CMobile*>(obj)->PlayDeathAnim(corpse, kind == 0 ? 1 : 0);
}

// 0x98: the name a player-select field asked for; it ends at its 0 byte, or at the packet's end.
void HandleMobileName(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    Packet_GetLong(packet, offset, serial);
    if (Packet_DroppedShort(packet, "HandleMobileName")) return;
    CInputControlGump* field = NameWaitingField();
    if (!field) return;
    const size_t room = packet.length() - packet.headerSize() - offset;
    const char* text = reinterpret_cast<const char*>(Packet_GetBytes(packet, offset, room));
    size_t length = text ? strnlen(text, room) : 0;
    if (length == room)
        KVReport::warning("HandleMobileName: the name runs to the packet's end without its 0 byte.\n");
    // The field cuts the name to its maximum.
    char name[CInputControlGump::MAX_CHARS + 1] = {};
    length = std::min<size_t>(length, CInputControlGump::MAX_CHARS);
    if (length) std::memcpy(name, text, length);
    field->SetText(name);
    field->Redraw();
    StopNameWait();
}

}  // namespace PacketManager
