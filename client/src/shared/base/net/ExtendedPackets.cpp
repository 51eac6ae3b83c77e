// 0xBF, the extended command: walk keys, the facet, the property popup, the closing of a
// server-described gump, a help e-mail form and the party. Every field is read through the
// packet view, so nothing is read past the packet and the packet itself is never written.
#include <algorithm>
#include <memory>
#include <string>

#include "app/ByteOrder.h"
#include "app/CodePage.h"
#include "app/KVReport.h"
#include "app/ServerConnection.h"
#include "app/multcli.h"
#include "chat/Compose.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "net/SpeechPackets.h"
#include "windows/ItemPropGump.h"
#include "windows/PartyGump.h"
#include "windows/PartyList.h"
#include "windows/PlayWindows.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

constexpr uint16_t SUB_WALK_KEYS = 1, SUB_WALK_KEY = 2, SUB_HELP_EMAIL = 3, SUB_CLOSE_GUMP = 4, SUB_PARTY = 6,
                   SUB_FACET = 8, SUB_PROPERTIES = 16;
constexpr int WALK_KEY_SLOTS = CPlayerMobile::WALK_KEY_SLOTS;
// The help e-mail's three fixed fields and the body's limit, in characters.
constexpr size_t HELP_FIELD_SIZE = 32;
constexpr size_t HELP_BODY_LIMIT = 119;
// A party message is read up to its 0 unit, this many units or the packet's end.
constexpr size_t PARTY_TEXT_UNITS = 2048;
constexpr uint8_t STATUS_REQUEST_BAR = 4;
constexpr uint16_t PARTY_FONT = 3;
// The ends of a property list, and a raw text.
constexpr uint32_t PROPERTY_END = 0xFFFFFFFFu, PROPERTY_END_NO_LIST = 0xFFFFFFFCu, PROPERTY_RAW_TEXT = 0xFFFFFFFDu;

// The entry of the connection the packet came on, and whether that is the game connection
// (a packet handled outside a poll pass counts as the game connection's).
ServerConnection* deliveringEntry(bool& game) {
    ServerConnection* entry = ServerConnections::current();
    game = !entry || entry->connection.get() == CApp::gameConnection;
    return entry;
}

// The bytes from the payload offset to the end of the packet (none past it).
size_t remainingFrom(const PacketView& packet, size_t offset) {
    const size_t at = packet.headerSize() + offset;
    return at < packet.length() ? packet.length() - at : 0;
}

// 8-bit text of at most limit bytes at the payload offset, up to its 0 byte or the packet's
// end, widened through the system code page.
std::u16string widenedField(PacketView& packet, size_t offset, size_t limit) {
    const size_t n = std::min(limit, remainingFrom(packet, offset));
    const uint8_t* bytes = Packet_GetBytes(packet, offset, n);
    std::u16string out;
    for (size_t i = 0; bytes && i < n && bytes[i] != 0; ++i) out.push_back(CodePage::ToUnicode(bytes[i]));
    return out;
}

std::u16string widened(const std::string& text) {
    std::u16string out;
    for (char c : text) out.push_back(CodePage::ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

void sendStatusRequest(uint32_t serial) {
    if (!CApp::gameConnection) return;
    uint8_t bytes[10];
    PacketBuffer packet(bytes);
    PacketManager::BuildStatusRequest(packet, STATUS_REQUEST_BAR, serial);
    CClientSock::SendPacket(CApp::gameConnection, packet);
}

CMobile* mobileOf(uint32_t serial) {
    CItemObj* obj = CObjectManager::FindObject(serial);
    return obj && obj->IsMobile() ? static_cast<CMobile*>(obj) : nullptr;
}

CGump* statusBarOf(CObj* mobile) {
    return mobile ? CGumpManager::FindGumpForObject(mobile, 0, 0, CGumpManager::Front(), 1) : nullptr;
}

void closeStatusBarOf(uint32_t serial) {
    if (CGump* bar = statusBarOf(mobileOf(serial))) bar->Close();
}

// Reads up to count member serials from the payload offset into the entries from 0: at most
// ten, and only those the packet holds. The number stored.
int readMembers(PacketView& packet, size_t offset, uint8_t count, const char* name) {
    const size_t held = remainingFrom(packet, offset) / 4;
    if (count > held) KVReport::warning("%s: %u members named, %zu in the packet.\n", name, unsigned(count), held);
    const int n = int(std::min<size_t>({count, held, size_t(PartyList::MEMBER_COUNT)}));
    for (int i = 0; i < n; ++i) Packet_GetLong(packet, offset, PartyList::members()[size_t(i)].serial);
    return n;
}

// A party bar for a member without one: placed in two columns of five, attached at top level.
void openPartyBar(CMobile* mobile, int index) {
    auto* bar = new CStatusGump(mobile, 1);
    bar->x = index < 5 ? 0 : bar->minimisedWidth;
    bar->y = (index % 5) * bar->minimisedHeight;
    bar->Attach(nullptr);
    bar->MoveBy(0, 0, 1);
}

void updatePartyWindow(bool leader) {
    PartyGump* window = PartyGump::Find();
    if (!window) return;
    if (leader) {
        window->RebuildEntries();
        window->CreateLeaderButton();
    } else {
        window->DeleteEntries();
        window->DeleteLeaderButton();
    }
}

void partyMemberList(PacketView& packet) {
    size_t offset = 3;
    uint8_t count = 0;
    Packet_GetByte(packet, offset, count);
    if (Packet_DroppedShort(packet, "PacketManager::HandlePartyCommand")) return;
    PartyList::Clear();
    const int n = readMembers(packet, offset, count, "PacketManager::HandlePartyCommand");
    auto& members = PartyList::members();
    for (int i = 0; i < n; ++i) {
        CMobile* mobile = mobileOf(members[size_t(i)].serial);
        if (CGump* bar = statusBarOf(mobile)) static_cast<CStatusGump*>(bar)->CreatePartyButtons();
        else if (mobile) openPartyBar(mobile, i);
        else members[size_t(i)].name = "<Not Online>";
    }
    for (int i = 0; i < n; ++i) sendStatusRequest(members[size_t(i)].serial);
    PartyList::isLeader = CApp::playerSerial == members[0].serial;
    updatePartyWindow(PartyList::isLeader);
}

void partyMemberRemoved(PacketView& packet) {
    size_t offset = 3;
    uint8_t count = 0;
    uint32_t removed = 0;
    Packet_GetByte(packet, offset, count);
    Packet_GetLong(packet, offset, removed);
    if (Packet_DroppedShort(packet, "PacketManager::HandlePartyCommand")) return;
    auto& members = PartyList::members();
    const bool partyGoesOn = removed != members[0].serial && removed != CApp::playerSerial;
    PartyList::Clear();
    const int n = readMembers(packet, offset, count, "PacketManager::HandlePartyCommand");
    if (partyGoesOn) {
        closeStatusBarOf(removed);
        for (int i = 0; i < n; ++i) sendStatusRequest(members[size_t(i)].serial);
        PartyList::isLeader = CApp::playerSerial == members[0].serial;
        return;
    }
    // The party is over for the player: every listed member's bar closes.
    for (int i = 0; i < n; ++i) closeStatusBarOf(members[size_t(i)].serial);
    PartyList::Clear();
    PartyList::isLeader = true;
    updatePartyWindow(true);
}

void partyMessage(PacketView& packet) {
    size_t offset = 3;
    uint32_t sender = 0;
    Packet_GetLong(packet, offset, sender);
    if (Packet_DroppedShort(packet, "PacketManager::HandlePartyCommand")) return;
    const size_t units = std::min(PARTY_TEXT_UNITS, remainingFrom(packet, offset) / 2);
    const uint8_t* bytes = Packet_GetBytes(packet, offset, units * 2);
    std::u16string text;
    for (size_t i = 0; bytes && i < units; ++i) {
        const char16_t unit = char16_t(ByteOrder::readBE16(bytes + 2 * i));
        if (unit == 0) break;
        text.push_back(unit);
    }
    int index = 0;
    std::u16string line;
    if (sender != 0 && PartyList::Find(sender, &index))
        line = u"[" + widened(PartyList::members()[size_t(index)].name) + u"]: ";
    line += text;
    if (PartyChatGump* chat = PartyChatGump::Find()) chat->AddMessage(line);
    ShowUnicodeSystemBark(uint16_t(CApp::partyHue), PARTY_FONT, line.c_str(), "ENU");
}

void partyInvitation(PacketView& packet) {
    size_t offset = 3;
    uint32_t inviter = 0;
    Packet_GetLong(packet, offset, inviter);
    if (Packet_DroppedShort(packet, "PacketManager::HandlePartyCommand")) return;
    PartyList::inviter = inviter;
    PartyList::invitationPending = true;
}

void walkKeys(PacketView& packet) {
    size_t offset = 2;
    uint32_t keys[WALK_KEY_SLOTS] = {};
    for (uint32_t& key : keys) Packet_GetLong(packet, offset, key);
    if (Packet_DroppedShort(packet, "PacketManager::HandleExtended")) return;
    bool game = false;
    ServerConnection* entry = deliveringEntry(game);
    for (int i = 0; i < WALK_KEY_SLOTS; ++i) {
        if (!game) ByteOrder::writeLE32(entry->savedPlayerBlock + 4 * i, keys[i]);
        else if (CApp::playerObject) CApp::playerObject->SetWalkKey(keys[i], i);
    }
}

void walkKey(PacketView& packet) {
    size_t offset = 2;
    uint32_t key = 0;
    Packet_GetLong(packet, offset, key);
    if (Packet_DroppedShort(packet, "PacketManager::HandleExtended")) return;
    bool game = false;
    deliveringEntry(game);
    if (!game) return;
    if (CApp::playerObject) {
        CApp::playerObject->AddWalkKey(key);
        return;
    }
    ServerConnection* entry = ServerConnections::entryOf(CApp::gameConnection);
    if (!entry) return;
    for (int i = 0; i < WALK_KEY_SLOTS; ++i) {
        uint8_t* slot = entry->savedPlayerBlock + 4 * i;
        if (ByteOrder::readLE32(slot) == 0) {
            ByteOrder::writeLE32(slot, key);
            return;
        }
    }
}

// The server's help e-mail fills a new message for the player to send or cancel; the sender
// is the player's own, never a field of the packet.
void helpEmail(PacketView& packet) {
    if (remainingFrom(packet, 2) < 3 * HELP_FIELD_SIZE) {
        KVReport::warning("PacketManager::HandleExtended: a help e-mail shorter than its fields; dropped.\n");
        return;
    }
    PreparedMessage message;
    message.recipientAddress = widenedField(packet, 2, HELP_FIELD_SIZE);
    message.recipientText = widenedField(packet, 2 + HELP_FIELD_SIZE, HELP_FIELD_SIZE);
    message.subject = widenedField(packet, 2 + 2 * HELP_FIELD_SIZE, HELP_FIELD_SIZE);
    message.body = widenedField(packet, 2 + 3 * HELP_FIELD_SIZE, HELP_BODY_LIMIT);
    message.title = u"Help Email";
    OpenPreparedMessage(message);
}

void closeGenericGump(PacketView& packet) {
    size_t offset = 2;
    uint32_t type = 0, button = 0;
    Packet_GetLong(packet, offset, type);
    Packet_GetLong(packet, offset, button);
    if (Packet_DroppedShort(packet, "PacketManager::HandleExtended")) return;
    CGumpManager::CloseGenericGump(int32_t(type), int32_t(button));
}

void facet(PacketView& packet) {
    size_t offset = 2;
    uint8_t number = 0;
    Packet_GetByte(packet, offset, number);
    if (Packet_DroppedShort(packet, "PacketManager::HandleExtended")) return;
    bool game = false;
    ServerConnection* entry = deliveringEntry(game);
    if (!game) entry->savedFacet = number;
    // Another connection's facet leaves the current one, so the map stays as it is.
    MapManager::SetFacet(game ? number : MapManager::facet());
}

// The property entries from the payload offset up to an end entry or the packet's end, given
// to the popup (none: read and skipped).
void properties(PacketView& packet) {
    size_t offset = 2;
    uint32_t serial = 0, title = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetLong(packet, offset, title);
    if (Packet_DroppedShort(packet, "PacketManager::HandleExtended")) return;
    CItemObj* obj = CObjectManager::FindObject(serial);
    CItemPropGump* popup = nullptr;
    if (obj && CGumpManager::isStarted()) popup = new CItemPropGump(title, CGumpManager::GetContainerGumpOf(obj), obj);
    for (;;) {
        uint32_t first = 0;
        if (!Packet_GetLong(packet, offset, first)) {
            KVReport::warning("PacketManager::HandleExtended: property list %08X without its end.\n", serial);
            break;
        }
        if (first == PROPERTY_END) break;
        if (first == PROPERTY_END_NO_LIST) {
            if (popup) popup->expandable = 0;
            break;
        }
        uint16_t value = 0;
        if (!Packet_GetShort(packet, offset, value)) {
            KVReport::warning("PacketManager::HandleExtended: property list %08X cut in an entry.\n", serial);
            break;
        }
        if (first != PROPERTY_RAW_TEXT) {
            if (popup) popup->AddProperty(first, value);
            continue;
        }
        const size_t n = std::min<size_t>(value, remainingFrom(packet, offset));
        if (n < value) KVReport::warning("PacketManager::HandleExtended: a raw text cut to the %zu bytes there.\n", n);
        const uint8_t* text = Packet_GetBytes(packet, offset, n);
        if (popup) popup->SetText(reinterpret_cast<const char*>(text), int32_t(n));
    }
    if (popup) popup->Build();
}

}  // namespace

namespace PacketManager {

void HandleExtended(PacketView& packet) {
    size_t offset = 0;
    uint16_t sub = 0;
    Packet_GetShort(packet, offset, sub);
    if (Packet_DroppedShort(packet, "PacketManager::HandleExtended")) return;
    switch (sub) {
        case SUB_WALK_KEYS: walkKeys(packet); break;
        case SUB_WALK_KEY: walkKey(packet); break;
        case SUB_HELP_EMAIL: helpEmail(packet); break;
        case SUB_CLOSE_GUMP: closeGenericGump(packet); break;
        case SUB_PARTY: HandlePartyCommand(packet); break;
        case SUB_FACET: facet(packet); break;
        case SUB_PROPERTIES: properties(packet); break;
        default: break;
    }
}

void HandlePartyCommand(PacketView& packet) {
    size_t offset = 2;
    uint8_t code = 0;
    Packet_GetByte(packet, offset, code);
    if (Packet_DroppedShort(packet, "PacketManager::HandlePartyCommand")) return;
    switch (code) {
        case 1: partyMemberList(packet); break;
        case 2: partyMemberRemoved(packet); break;
        case 3:
        case 4:
        case 5: partyMessage(packet); break;
        case 7: partyInvitation(packet); break;
        default: break;
    }
}

}  // namespace PacketManager
