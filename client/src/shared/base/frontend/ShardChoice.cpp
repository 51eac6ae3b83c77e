/*
 * Builds the shard screen, carries out the choice and fills the shard lists from ServerListInfo.
 * The constructor settles on a preferred shard. Enter and the pick button then go by currentIndex,
 * the next button by preferredIndex, and all three end in SelectShard, which stores the choice,
 * sends the request and closes the window. ShardScreen is the state shared by the free functions
 * here: they act on the window it names and stop when it is empty. The sorts work on positions in
 * the server list, while the rows and the choice work on server indexes.
 */
#include "frontend/ShardChoice.h"

#include <cstdio>
#include <cstring>

#include "app/ServerConnection.h"
#include "app/config.h"
#include "app/multcli.h"
#include "frontend/LoginRecords.h"
#include "frontend/MainMenu.h"
#include "gumps/FontManager.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"

GumpRef ShardScreen;

namespace {

constexpr int LIST_FONT = 9, TITLE_HUE = 1153;

// Looks up by server index, not by position in the list. The pointer leads into
// ServerListInfo.Entries, so it must not be kept across a change of that list.
const ServerListEntry* entryWithIndex(int32_t index) {
    for (const ServerListEntry& e : ServerListInfo.Entries)
        if (e.Index == index) return &e;
    return nullptr;
}

}  // namespace

// ---- The screen ----

CShardChoiceGump::CShardChoiceGump() : CGump(0, 0, nullptr, nullptr, 1, 640, 480) {
    nameTag = "ShardChoice gump";
    // The last played shard when a named entry has its index, else the first entry.
    const auto& entries = ServerListInfo.Entries;
    // With no entries the index is 0, which entryWithIndex will not find, so preferredName stays
    // empty.
    preferredIndex = entries.empty() ? 0 : entries.front().Index;
    for (const ServerListEntry& e : entries)
        if (e.Index == Config.lastServerID && !e.Name.empty()) {
            preferredIndex = e.Index;
            break;
        }
    currentIndex = preferredIndex;
    if (const ServerListEntry* e = entryWithIndex(preferredIndex)) preferredName = e->Name.c_str();

    // The list chooses through SelectShard (no target field) and carries the sort header.
    list = new CScrollChoiceGump(this, 3500, 150, 90, 400, 316, nullptr, 1, 0);
    list->Attach(this);
    auto* decoration = new CButtonGump(150, 390, this, CButtonGump::PUSH, 0, nullptr, 1417, 1417, 0);
    decoration->hoverArt = 1417;
    decoration->Attach(this);
    const GumpRef self(this);
    // The callback keeps a GumpRef instead of the bare pointer and tests what it finds at the
    // click. Unlike Enter, this button does nothing for a missing or nameless entry.
    pickButton = AddScreenButton(this, 160, 400, 5608, 5610, 5609, 100015, [self] {
        auto* s = static_cast<CShardChoiceGump*>(self.get());
        const ServerListEntry* e = s ? entryWithIndex(s->currentIndex) : nullptr;
        if (e && !e->Name.empty()) s->SelectShard(s->currentIndex);
    });
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(height)));
    // These labels are painted once into the frame bitmap. The shard name shown is therefore the
    // preferred one and does not follow later changes of currentIndex.
    if (Bitmap16* face = frame(0)) {
        DrawScreenLabel(*face, 240, 418, 160, 30, 9, TITLE_HUE, preferredName.c_str());
        DrawScreenLabel(*face, 230, 60, 300, 30, 9, TITLE_HUE, "Select which shard to play on:");
    }
    nextButton = AddScreenButton(this, 610, 445, 5540, 5542, 5541, 100019, [self] {
        if (auto* s = static_cast<CShardChoiceGump*>(self.get())) s->SelectShard(s->preferredIndex);
    });
    backButton = AddScreenButton(this, 586, 445, 5537, 5539, 5538, 100018, ShardChoiceBack);
    CGumpManager::SetInputFocus(this);
    ShardScreen = this;
}

// The comparison by id leaves ShardScreen alone when it already names another window.
CShardChoiceGump::~CShardChoiceGump() {
    if (ShardScreen.id() == id()) ShardScreen.reset();
}

void CShardChoiceGump::CloseSteps() {
    if (CGumpManager::inputFocusGump.is(this)) CGumpManager::ReleaseInputFocus();
    if (ShardScreen.is(this)) ShardScreen.reset();
    CGump::CloseSteps();
}

// The test runs on converted copies of the point. For the 640 by 480 frame it accepts x from 0 to
// 839 and y from 0 to 629.
bool CShardChoiceGump::IsPointInside(int32_t px, int32_t py) {
    int32_t lx = px, ly = py;
    ScreenToGumpCoords(lx, ly);
    return lx >= 0 && ly >= 0 && lx < width + 200 && ly < height + 150;
}

// An index that no entry has, or a nameless entry, gives the empty shard name.
void CShardChoiceGump::SelectShard(int32_t index) {
    const ServerListEntry* chosen = entryWithIndex(index);
    CopyLoginText(LoginSession.ShardName, chosen ? chosen->Name.c_str() : "");
    char value[16];
    std::snprintf(value, sizeof value, "%d", int(index));
    // The index is saved before the request goes out, so it is remembered even when there is no
    // connection to send on.
    saveConfigDirective(CFG_LastServerID, value);
    if (ServerConnections::count() > 0) ServerConnections::at(0)->name = LoginSession.ShardName;
    uint8_t bytes[8];
    PacketBuffer request(bytes);
    PacketManager::BuildSelectServer(request, uint16_t(index));
    if (CApp::gameConnection) CClientSock::SendPacket(CApp::gameConnection, request);
    NewCharacter.ShardIndex = index;
    // The window goes as chosen: its list shows the connecting box rather than the main menu.
    CGump* window = ShardScreen.get();
    if (!window) return;
    // The window is either the screen, whose list holds the flag, or a plain list that holds it
    // itself, so at most one of the two casts succeeds. The flag must be cleared before Close,
    // which acts on it.
    if (auto* screen = dynamic_cast<CShardChoiceGump*>(window)) screen->list->pending = 0;
    if (auto* plain = dynamic_cast<CScrollChoiceGump*>(window)) plain->pending = 0;
    window->Close();
}

void ReplaceShardWindow() {
    CGump* window = ShardScreen.get();
    if (!window) return;
    // Without its header the list's closing neither goes back to the main menu nor waits.
    if (auto* screen = dynamic_cast<CShardChoiceGump*>(window)) screen->list->sortHeader = 0;
    // The reset after Close matters for the plain list, since CShardChoiceGump::CloseSteps clears
    // the reference only for the screen.
    window->Close();
    ShardScreen.reset();
}

// Clearing ShardScreen makes a second call return early, so one window opens the main menu only
// once.
void ShardChoiceBack() {
    CGump* screen = ShardScreen.get();
    if (!screen) return;
    screen->Close();
    ShardScreen.reset();
    OpenMainMenu();
}

// ---- The sorts ----

std::vector<int32_t> ShardSortOrder(ShardSortKey key) {
    const auto& entries = ServerListInfo.Entries;
    const int32_t count = int32_t(entries.size());
    auto keyOf = [&](int32_t at) -> int32_t {
        const ServerListEntry& e = entries[size_t(at)];
        switch (key) {
        case ShardSortKey::TimeZone: return e.ZoneDistance;
        case ShardSortKey::Load: return e.PercentFull;
        case ShardSortKey::Ping: return e.PingTime;
        }
        return 0;
    };
    std::vector<int32_t> order(entries.size());
    for (int32_t i = 0; i < count; ++i) order[size_t(i)] = i;
    // Selection sort: the first smallest key of the rest comes to position i, skipping entries
    // whose time-zone byte is 50.
    for (int32_t i = 0; i + 1 < count; ++i) {
        // Here best is a place in order, not in the server list; -1 means that no sortable entry
        // has been met yet.
        int32_t best = -1;
        for (int32_t j = i; j < count; ++j) {
            const int32_t at = order[size_t(j)];
            if (entries[size_t(at)].TimeZone == 50) continue;
            if (best < 0 || keyOf(at) < keyOf(order[size_t(best)])) best = j;
        }
        // Pings of 80, 20 and 50 give the order 1, 0, 2 after the first pass and 1, 2, 0 after the
        // second. When only entries of time-zone byte 50 remain, best stays -1 and nothing moves.
        if (best >= 0 && best != i) std::swap(order[size_t(i)], order[size_t(best)]);
    }
    return order;
}

void SortShardList(CScrollChoiceGump& list, ShardSortKey key) {
    // The ping has to come before the order is worked out, because the sort reads PingTime as it
    // stands at that moment.
    if (key == ShardSortKey::Ping) CApp::PingServers();
    const std::vector<int32_t> order = ShardSortOrder(key);
    list.Clear();
    for (int32_t at : order) {
        const ServerListEntry& e = ServerListInfo.Entries[size_t(at)];
        list.AddEntry(e.Index, e.Name.empty() ? "Unknown Server" : e.Name.c_str(), 0);
    }
    // The marker stands at the list's current selection: the shard Enter and the pick button
    // play (none for a list outside the screen).
    const auto* screen = dynamic_cast<const CShardChoiceGump*>(list.parent);
    list.markers[int(key)] = screen ? screen->currentIndex : -1;
    list.RedrawList();
}

void AddShardRows(CChoiceListGump& list, const std::vector<int32_t>& order) {
    for (int32_t at : order) {
        // Positions outside the server list are skipped, so an order made for a longer list does
        // no harm here.
        if (at < 0 || size_t(at) >= ServerListInfo.Entries.size()) continue;
        const ServerListEntry& e = ServerListInfo.Entries[size_t(at)];
        const uint8_t low = uint8_t(e.Index & 0xFF);
        const bool greyed = (low & 0x80) != 0;
        // Index 254 has the low byte 254, so it is listed as 2 in hue 995; index 5 stays 5 in hue
        // 0.
        list.AddEntry(greyed ? 256 - low : e.Index, e.Name.empty() ? "Unknown Server" : e.Name.c_str(),
                      greyed ? 995 : 0);
    }
}
