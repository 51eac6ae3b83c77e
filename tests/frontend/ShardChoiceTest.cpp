// The shard choice: the preferred shard, the sorts, SelectShard with its mends and the request
// that reaches the scripted shard over the loopback, and the shard list packet that fills the
// records and opens the screen (a greyed entry, the servers-down box, a short packet).
#include "frontend/ShardChoice.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/FileManager.h"
#include "app/HWProfile.h"
#include "frontend/MainMenu.h"
#include "gumps/FontManager.h"
#include "gumps/mouse.h"
#include "net/NetTestSupport.h"
#include "net/PacketManager.h"
#include "support/GumpFixture.h"
#include "support/TempInstall.h"

namespace {

using namespace nettest;

// One row of test data with two uses: fillList turns it straight into a record, serverListPacket
// into wire bytes. The nameless case differs between them. fillList drops the index, load and zone
// of a null name, while the packet still carries them behind 32 zero bytes.
struct Server {
    const char* name;  // null: nameless
    uint16_t index;
    uint8_t full;
    int8_t zone;
};

// Replaces the global list without going through the packet handler. A nameless server still gets
// a default entry, so positions in ServerListInfo.Entries match positions in the argument.
void fillList(const std::vector<Server>& servers) {
    ServerListInfo.Entries.clear();
    for (const Server& s : servers) {
        ServerListEntry e;
        if (s.name) {
            e.Name = s.name;
            e.Index = s.index;
            e.PercentFull = s.full;
            e.TimeZone = s.zone;
            // The distance is the zone's absolute value, as if the client sat in zone 0: zones -3
            // and 3 both give 3. The negation runs in int, so even -128 becomes 128 and fits the
            // byte.
            e.ZoneDistance = uint8_t(s.zone < 0 ? -s.zone : s.zone);
        }
        ServerListInfo.Entries.push_back(e);
    }
}

// Copies the texts in display order, so a test can compare a whole ordering at once and a failure
// prints both lists.
std::vector<std::string> rowNames(const CScrollChoiceGump& list) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.entries.count; ++i) names.push_back(list.entries.texts[i]);
    return names;
}

// The shard list packet as the protocol lays it out, written field by field here.
std::vector<uint8_t> serverListPacket(uint8_t key, uint16_t count, const std::vector<Server>& servers) {
    // The two zeros after the packet id are the length, filled in at the end. The count comes from
    // its own argument, not from servers.size(), so a test can announce more entries than it sends
    // or put a value in the high byte.
    std::vector<uint8_t> b = {0xA8, 0, 0, key, uint8_t(count >> 8), uint8_t(count)};
    for (const Server& s : servers) {
        b.push_back(uint8_t(s.index >> 8));
        b.push_back(uint8_t(s.index));
        const size_t n = s.name ? std::strlen(s.name) : 0;
        // The name field is exactly 32 bytes, zero padded. A name of 32 characters or more would
        // fill it with no terminator. With index, load, zone and address an entry takes 2 + 32 + 1
        // + 1 + 4 = 40 bytes.
        for (size_t i = 0; i < 32; ++i) b.push_back(i < n ? uint8_t(s.name[i]) : 0);
        b.push_back(s.full);
        b.push_back(uint8_t(s.zone));
        for (uint8_t a : {127, 0, 0, 1}) b.push_back(a);
    }
    // The length covers the whole packet, header included, high byte first, so it can be written
    // only once every entry is in. Four entries give 6 + 4 * 40 = 166, stored as 00 A6.
    b[1] = uint8_t(b.size() >> 8);
    b[2] = uint8_t(b.size());
    return b;
}

class ShardChoiceTest : public ConnectionTest {
protected:
    // The temporary install has to exist before the file manager starts again, which is why the
    // shutdown and startup follow it. The settings, options and login records are globals, so they
    // are reset here to keep one test's choice from deciding the next one's preferred shard.
    void SetUp() override {
        ConnectionTest::SetUp();
        install = std::make_unique<kvtest::TempInstall>(false);
        FileManager::shutdown();
        FileManager::startup();
        ResetConfigSettings();
        ResetConfigOptions();
        ResetLoginRecords();
    }
    // Gumps go first, while the records and files they may use still stand. Closing an unchosen
    // shard screen can open the main menu, so this is not a passive step. The install is removed
    // only after the file manager has shut down, and the base class finishes last.
    void TearDown() override {
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
        ResetLoginRecords();
        ResetConfigSettings();
        FileManager::shutdown();
        install.reset();
        ConnectionTest::TearDown();
    }
    // Reads the saved directive back from the configuration rather than from Config, so a test
    // sees what was stored. The buffer holds any 32-bit number with its sign, and "(none)" tells a
    // missing directive from a stored 0.
    static std::string lastServerLine() {
        char value[16] = "";
        return getKVCfgDirective(CFG_LastServerID, value, sizeof value) ? value : "(none)";
    }
    std::unique_ptr<kvtest::TempInstall> install;
};

TEST_F(ShardChoiceTest, ThePreferredShardIsTheLastOneWhenANamedEntryHasItsIndex) {
    struct Case {
        const char* what;
        int32_t lastServer;
        int32_t index;
        const char* name;
    };
    // The third case guards the name check. The nameless entry has index 0, so a lookup by index
    // alone would accept a last server of 0 and prefer a shard with no name.
    const Case cases[] = {
        {"listed and named", 7, 7, "Moss"},
        {"not listed", 9, 3, "Fern"},
        {"listed only as a nameless entry's zero", 0, 3, "Fern"},
    };
    fillList({{"Fern", 3, 10, 0}, {nullptr, 0, 0, 0}, {"Moss", 7, 20, 1}});
    for (const Case& c : cases) {
        // Has to be set before Attach, since the preferred shard is checked straight after it.
        Config.lastServerID = c.lastServer;
        auto* screen = new CShardChoiceGump;
        screen->Attach(nullptr);
        EXPECT_EQ(screen->preferredIndex, c.index) << c.what;
        EXPECT_EQ(screen->currentIndex, c.index) << c.what;
        EXPECT_EQ(screen->preferredName, c.name) << c.what;
        EXPECT_TRUE(CGumpManager::inputFocusGump.is(screen)) << c.what;
        // Replaced by a new list, the screen goes without the list's way back to the menu.
        ReplaceShardWindow();
        EXPECT_FALSE(CGumpManager::inputFocusGump) << c.what;
        EXPECT_FALSE(ShardScreen) << c.what;
        EXPECT_FALSE(MainMenu) << c.what;
    }
    // Closed unchosen, the list brings the main menu back, whose panel takes the focus.
    auto* screen = new CShardChoiceGump;
    screen->Attach(nullptr);
    screen->Close();
    EXPECT_FALSE(ShardScreen);
    ASSERT_TRUE(AccountPanel);
    ASSERT_TRUE(CGumpManager::inputFocusGump);
    // The focus sits on a child of the account panel, not on the panel itself, hence the
    // comparison with the parent.
    EXPECT_EQ(CGumpManager::inputFocusGump->parent, AccountPanel.get());
}

TEST_F(ShardChoiceTest, TheSortsRestartFromThePacketOrderAndPassOverZoneFifty) {
    struct Case {
        const char* what;
        std::vector<Server> servers;
        ShardSortKey key;
        std::vector<std::string> order;
    };
    // The second case pins a selection sort with swaps. From A20 B10 C20 D10, B swaps with A to
    // give B A C D, then D swaps with A to give B D C A. C and A tie, so C stays ahead. A stable
    // sort would give B D A C and fail. In the fourth case the loads 90, 10, 50 are out of order,
    // yet nothing moves because every zone is fifty.
    const Case cases[] = {
        {"load, least loaded first",
         {{"A", 1, 50, 3}, {"B", 2, 10, 1}, {"C", 3, 30, 2}},
         ShardSortKey::Load,
         {"B", "C", "A"}},
        {"load, each step takes the lowest position of the order its swaps left",
         {{"A", 1, 20, 0}, {"B", 2, 10, 0}, {"C", 3, 20, 0}, {"D", 4, 10, 0}},
         ShardSortKey::Load,
         {"B", "D", "C", "A"}},
        {"time zone, zone fifty goes behind",
         {{"A", 1, 0, 50}, {"B", 2, 0, 4}, {"C", 3, 0, 1}},
         ShardSortKey::TimeZone,
         {"C", "B", "A"}},
        {"every zone fifty keeps its order",
         {{"A", 1, 90, 50}, {"B", 2, 10, 50}, {"C", 3, 50, 50}},
         ShardSortKey::Load,
         {"A", "B", "C"}},
        {"a nameless entry lists as unknown",
         {{"A", 1, 40, 0}, {nullptr, 0, 0, 0}},
         ShardSortKey::Load,
         {"Unknown Server", "A"}},
    };
    for (const Case& c : cases) {
        fillList(c.servers);
        auto* screen = new CShardChoiceGump;
        screen->Attach(nullptr);
        // The second press must give the same order again, so a sort that reversed its direction
        // on a repeated press would fail here.
        for (int press = 0; press < 2; ++press) {
            SortShardList(*screen->GetList(), c.key);
            EXPECT_EQ(rowNames(*screen->GetList()), c.order) << c.what << ", press " << press + 1;
        }
        // The sort's marker stands at the shard Enter would play; the others stay unset.
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(screen->GetList()->markers[m], m == int(c.key) ? screen->currentIndex : -1) << c.what;
        screen->Close();
    }
    // Empties the call record, so the count below covers only what the ping sort does.
    CallRecord::take();
    fillList({{"A", 1, 0, 0}});
    // A broadcast address refuses the probes at once: the ping ends on the manual clock.
    ServerListInfo.Entries[0].Address = 0xFFFFFFFFu;
    auto* screen = new CShardChoiceGump;
    screen->Attach(nullptr);
    SortShardList(*screen->GetList(), ShardSortKey::Ping);
    const std::vector<std::string> notes = CallRecord::take();
    EXPECT_EQ(countOf(notes, "CApp::PingServers"), 1) << "the ping sort pings first";
}

TEST_F(ShardChoiceTest, SelectShardRemembersTheShardAndRetiresTheScreen) {
    struct Case {
        const char* what;
        int32_t index;
        const char* shardName;
        bool withEntry;
    };
    // The middle two cases both end with an empty name but by different ways: index 0 finds an
    // entry that has no name, index 99 finds no entry. Either way the index is still remembered
    // and stored.
    const Case cases[] = {
        {"a named entry", 7, "Moss", true},
        {"the nameless entry's index", 0, "", true},
        {"an index no entry has", 99, "", true},
        {"no connection entry to rename", 7, "Moss", false},
    };
    fillList({{"Fern", 3, 10, 0}, {nullptr, 0, 0, 0}, {"Moss", 7, 20, 1}});
    for (const Case& c : cases) {
        ServerConnections::clear();
        // The global pointer is cleared along with the list, so no case starts with a pointer to
        // the previous case's connection.
        CApp::gameConnection = nullptr;
        if (c.withEntry) addConnection("old name", true);
        // A known old name, so that a case expecting an empty name fails if SelectShard leaves the
        // field untouched.
        CopyLoginText(LoginSession.ShardName, "before");
        auto* screen = new CShardChoiceGump;
        screen->Attach(nullptr);
        // The reference turns false once the gump is retired, so the test can ask about the screen
        // without touching the raw pointer after SelectShard.
        const GumpRef ref(screen);
        screen->SelectShard(c.index);
        EXPECT_STREQ(LoginSession.ShardName, c.shardName) << c.what;
        EXPECT_EQ(lastServerLine(), std::to_string(c.index)) << c.what;
        EXPECT_EQ(NewCharacter.ShardIndex, c.index) << c.what;
        EXPECT_FALSE(ref) << c.what << ": the screen is retired";
        if (c.withEntry) EXPECT_EQ(ServerConnections::at(0)->name, c.shardName) << c.what;
        else EXPECT_EQ(ServerConnections::count(), 0) << c.what;
        CGumpManager::FreeRetired();
    }
}

TEST_F(ShardChoiceTest, NextSendsThePreferredServersIndexToTheLoginServer) {
    shard::ScriptedShard server;
    ASSERT_TRUE(server.listen());
    // Index 0x0107 at position 1: the request carries the index, not the position.
    server.start(script(shardKeyStep(kKeysA) + "accept\nseed " + seedHex(kOwnAddress) +
                        "\nexpect 0xA0 5000 A00107\n"));
    CClientSock* connection = addConnection("", true);
    ASSERT_TRUE(connection->Connect(kLoopback, server.port()));
    fillList({{"Fern", 3, 10, 0}, {"Moss", 0x0107, 20, 1}});
    // Makes Moss the preferred shard, so Next has something other than the first entry to send.
    // Both bytes of 0x0107 are non-zero, so the expected A0 01 07 also proves the byte order.
    Config.lastServerID = 0x0107;
    auto* screen = new CShardChoiceGump;
    screen->Attach(nullptr);
    screen->nextButton->HandleLButtonDown(1, 1);
    screen->nextButton->HandleLButtonUp(1, 1);
    EXPECT_TRUE(pollUntil([&] { return server.done(); }));
    EXPECT_TRUE(server.finish()) << server.failure();
    EXPECT_STREQ(LoginSession.ShardName, "Moss");
    // Chosen: the list waits for the relay rather than going back to the main menu.
    EXPECT_FALSE(ShardScreen);
    ASSERT_NE(CGumpManager::OpenWaitingGumpText(), nullptr);
    EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "Connecting... ");
    EXPECT_FALSE(MainMenu);
    // The login connection must outlive the choice, because the relay is still to arrive on it.
    EXPECT_TRUE(connection->isOpen());
}

TEST_F(ShardChoiceTest, AClickedRowOrASortButtonOfTheScreensListReachesTheShardChoice) {
    addConnection("old name", true);
    fillList({{"Fern", 3, 40, 2}, {"Moss", 7, 10, 1}, {"Reed", 0x81, 20, 0}});
    auto* screen = new CShardChoiceGump;
    screen->Attach(nullptr);
    CScrollChoiceGump* list = screen->GetList();
    AddShardRows(*list, {0, 1, 2});
    list->RedrawList();
    EXPECT_EQ(list->parent, screen);
    EXPECT_EQ(list->sortHeader, 1);
    // Reed's index byte 0x81 has its top bit set, so AddShardRows greys the row and stores 256 -
    // 129 = 127 as its id. The sort further down lists the same entry under its plain index, 0x81.
    EXPECT_EQ(list->entries.ids[2], 256 - 0x81);
    EXPECT_EQ(list->entries.hues[2], 995);

    // The load button (the second) orders by load and marks the current shard, Fern.
    CButtonGump* sortButtons[3] = {};
    int found = 0;
    // The sort buttons are picked out by tooltip number, in the list's child order. The bound on
    // found keeps the array from overflowing.
    for (CGump* c = list->firstChild; c; c = c->next)
        if (c->IsButtonGump() && c->tooltipNumber >= 100058 && found < 3) sortButtons[found++] = static_cast<CButtonGump*>(c);
    ASSERT_EQ(found, 3);
    EXPECT_EQ(sortButtons[1]->tooltipNumber, 100059);
    sortButtons[1]->HandleLButtonDown(1, 1);
    sortButtons[1]->HandleLButtonUp(1, 1);
    EXPECT_EQ(rowNames(*list), (std::vector<std::string>{"Moss", "Reed", "Fern"}));
    // 3 is Fern's index. Fern now stands in the third row, so the marker follows the shard and not
    // its position.
    EXPECT_EQ(list->markers[1], 3);
    EXPECT_EQ(list->entries.ids[1], 0x81) << "a sort lists every entry by its index";

    // A press on the second row chooses Reed on the first idle; the screen goes after the
    // dispatch. Rows are as high as the list font's "Aq".
    ASSERT_TRUE(kvtest::LoadSampleBitmapFonts());
    int32_t rowX = 0, rowY = 0;
    // The point is in the list's own coordinates, which is what its handlers take when called
    // directly, without the mouse manager.
    ASSERT_TRUE(kvtest::ChoiceRowPoint(*list, 1, rowX, rowY));
    const GumpRef ref(screen);
    {
        // While this scope is open, retired gumps stay allocated. The choice retires the screen
        // that owns the list whose handler is running, so freeing it at once would pull the list
        // from under its own code.
        GumpCodeScope dispatch;
        list->HandleLButtonDown(rowX, rowY);
        list->HandleMouseIdle();
        EXPECT_FALSE(ref);
        EXPECT_GT(CGumpManager::RetiredCount(), 0);
    }
    CGumpManager::FreeRetired();
    EXPECT_EQ(NewCharacter.ShardIndex, 0x81);
    EXPECT_STREQ(LoginSession.ShardName, "Reed");
    EXPECT_EQ(ServerConnections::at(0)->name, "Reed");
    EXPECT_EQ(lastServerLine(), std::to_string(0x81));
    ASSERT_NE(CGumpManager::OpenWaitingGumpText(), nullptr);
    EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "Connecting... ");
    // The fixture's TearDown does not shut the fonts down, so a test that loads them does it
    // itself.
    FontManager::shutdown();
}

// Through the mouse manager as the main loop drives it: a quick click gives the press and the
// release in one message drain, before the frame's idle call; a held press gets the idle call
// first. Either chooses the row's shard once; a press below the last row chooses nothing.
TEST_F(ShardChoiceTest, ARowClickedThroughTheMouseManagerChoosesItsShard) {
    ASSERT_TRUE(kvtest::LoadSampleBitmapFonts());
    struct Case {
        const char* what;
        int row;
        bool idleBeforeRelease;
        int32_t chosen;  // -1: none
    };
    // The list has two rows, so row 5 gives a point below the last one. The expected values are
    // shard indexes, not rows: row 1 is Moss with index 7.
    const Case cases[] = {
        {"a quick click on the second row", 1, false, 7},
        {"a press held over a frame on the first row", 0, true, 3},
        {"a quick click below the last row", 5, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServerConnections::clear();
        CApp::gameConnection = nullptr;
        addConnection("old name", true);
        fillList({{"Fern", 3, 40, 2}, {"Moss", 7, 10, 1}});
        // No shard in the list has index -1, so the value survives only if nothing was chosen.
        NewCharacter.ShardIndex = -1;
        auto* screen = new CShardChoiceGump;
        screen->Attach(nullptr);
        CScrollChoiceGump* list = screen->GetList();
        AddShardRows(*list, {0, 1});
        list->RedrawList();
        int32_t x = 0, y = 0;
        ASSERT_TRUE(kvtest::ChoiceRowPoint(*list, c.row, x, y));
        x += 100;
        // The mouse manager takes screen coordinates, while ChoiceRowPoint gave the list's own, so
        // the point is converted after it has been moved sideways within the row.
        list->GumpToScreenCoords(x, y);
        const GumpRef ref(screen);
        MouseManager::OnMouseMove(x, y);
        MouseManager::OnLButtonDown(x, y);
        EXPECT_EQ(MouseManager::GetCapture(), list);
        if (c.idleBeforeRelease) MouseManager::Update();
        MouseManager::OnLButtonUp(x, y);
        // For the quick click this is the first idle call after the press, so the choice has to
        // survive the release that came before it. For the held press it is the second, and must
        // not disturb the choice already made.
        MouseManager::Update();
        EXPECT_EQ(MouseManager::GetCapture(), nullptr);
        EXPECT_EQ(NewCharacter.ShardIndex, c.chosen);
        EXPECT_EQ(bool(ref), c.chosen < 0) << "the screen goes with a choice only";
        if (c.chosen >= 0) {
            ASSERT_NE(CGumpManager::OpenWaitingGumpText(), nullptr);
            EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "Connecting... ");
            EXPECT_STREQ(LoginSession.ShardName, c.chosen == 7 ? "Moss" : "Fern");
        }
        // Closes whatever the case left open: the connecting box after a choice, or the shard
        // screen itself when nothing was chosen.
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
    }
    FontManager::shutdown();
}

TEST_F(ShardChoiceTest, ASecondShardListReplacesTheOpenScreenAndKeepsTheConnection) {
    CClientSock* connection = addConnection("", true);
    // A bare, unconnected socket gives the connection a real descriptor, so the later isOpen check
    // has something to lose if replacing the screen closed it.
    connection->socket = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(connection->socket, 0);
    LoginSession.LoginPending = true;
    for (const char* name : {"First", "Second"}) {
        const std::vector<uint8_t> bytes = serverListPacket(1, 1, {{name, 2, 0, 0}});
        ASSERT_EQ(connection->AcceptReceived(bytes.data(), bytes.size()), bytes.size());
        connection->ProcessInput();
        // Frees the first screen once the second list has replaced it, so the checks below would
        // meet a stale reference if ShardScreen still pointed there.
        CGumpManager::FreeRetired();
    }
    ASSERT_TRUE(ShardScreen);
    EXPECT_STREQ(static_cast<CShardChoiceGump*>(ShardScreen.get())->GetList()->entries.texts[0], "Second");
    EXPECT_TRUE(connection->isOpen());
    EXPECT_TRUE(LoginSession.LoginPending);
    EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr) << "no connecting box for a list nobody chose";
}

TEST_F(ShardChoiceTest, TheShardListFillsTheRecordsAndOpensTheScreenInZoneOrder) {
    CClientSock* connection = addConnection("", true);
    // With the client in zone 0 each distance equals the zone sent, which makes the row order
    // predictable: 0 for the nameless entry, 0 for Home, 1 for Near and 6 for the far shard.
    HWProfile::timeZoneHours = 0;
    LoginSession.LoginPending = true;
    // The menu is opened first so that there is an account panel for the list to hide, which the
    // last check looks at.
    OpenMainMenu();
    const std::vector<Server> servers = {
        {"Far Away Shard Name Too Long", 2, 30, 6}, {nullptr, 9, 99, 3}, {"Near", 0x85, 10, 1}, {"Home", 4, 70, 0}};
    // The count 0x0104 is 260 if read whole, but only four entries follow. The screen opens
    // because just the low byte, 4, is used.
    const std::vector<uint8_t> bytes = serverListPacket(0x5A, 0x0104, servers);
    ASSERT_EQ(connection->AcceptReceived(bytes.data(), bytes.size()), bytes.size());
    connection->ProcessInput();

    EXPECT_EQ(LoginSession.NextLoginKey, 0x5A);
    ASSERT_EQ(ServerListInfo.Count(), 4) << "the low byte of the count";
    // The 28 characters sent are cut to the first 15, and the fifteenth is the space after
    // "Shard".
    EXPECT_STREQ(ServerListInfo.Entries[0].Name.c_str(), "Far Away Shard ");
    EXPECT_EQ(ServerListInfo.Entries[0].Address, 0x7F000001u);
    EXPECT_TRUE(ServerListInfo.Entries[1].Name.empty());
    // The packet carried index 9, load 99 and zone 3 for this entry, so the zeros show that those
    // fields were skipped, not that they were sent as zero.
    EXPECT_EQ(ServerListInfo.Entries[1].Index, 0) << "a nameless entry keeps zeros";
    EXPECT_EQ(ServerListInfo.Entries[1].PercentFull, 0);
    EXPECT_EQ(ServerListInfo.Entries[0].ZoneDistance, 6);
    ASSERT_TRUE(ShardScreen);
    const auto* screen = static_cast<CShardChoiceGump*>(ShardScreen.get());
    const ChoiceEntries& rows = screen->GetList()->entries;
    ASSERT_EQ(rows.count, 4);
    // The nameless entry's zero distance ties with Home's and comes first by position.
    EXPECT_STREQ(rows.texts[0], "Unknown Server");
    EXPECT_STREQ(rows.texts[1], "Home");
    EXPECT_EQ(rows.ids[1], 4);
    EXPECT_EQ(rows.hues[1], 0);
    EXPECT_STREQ(rows.texts[2], "Near");
    EXPECT_EQ(rows.ids[2], 256 - 0x85) << "a low index byte with its top bit set";
    EXPECT_EQ(rows.hues[2], 995) << "greyed";
    EXPECT_STREQ(rows.texts[3], "Far Away Shard ");
    EXPECT_EQ(AccountPanel->visible, 0);
}

TEST_F(ShardChoiceTest, AnEmptyOrShortListOpensNoScreen) {
    CClientSock* connection = addConnection("", true);
    // An existing record, so that both packets can be shown to leave the old list alone.
    fillList({{"Kept", 1, 0, 0}});
    // A count whose low byte is 0: the servers are down, the list stays.
    std::vector<uint8_t> empty = serverListPacket(1, 0x0100, {});
    ASSERT_EQ(connection->AcceptReceived(empty.data(), empty.size()), empty.size());
    connection->ProcessInput();
    ASSERT_NE(CGumpManager::OpenWaitingGumpText(), nullptr);
    EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(),
                 "The Kestravel Online servers are currently down.  Please try again in a few moments.");
    EXPECT_EQ(ServerListInfo.Count(), 1);
    EXPECT_FALSE(ShardScreen);
    EXPECT_FALSE(LoginSession.LoginPending);

    // Three entries announced, two sent: refused whole.
    CClientSock* second = addConnection("", true);
    // The length field matches the 86 bytes really sent, so the packet arrives complete. Only the
    // count is wrong: three entries would need 6 + 3 * 40 = 126 bytes.
    std::vector<uint8_t> shortList = serverListPacket(1, 3, {{"A", 1, 0, 0}, {"B", 2, 0, 0}});
    ASSERT_EQ(second->AcceptReceived(shortList.data(), shortList.size()), shortList.size());
    second->ProcessInput();
    EXPECT_FALSE(ShardScreen);
    ASSERT_EQ(ServerListInfo.Count(), 1);
    EXPECT_STREQ(ServerListInfo.Entries[0].Name.c_str(), "Kept");
}

TEST_F(ShardChoiceTest, BackRetiresTheScreenFromItsOwnButtonAndOpensAFreshMenu) {
    CClientSock* connection = addConnection("", true);
    connection->socket = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(connection->socket, 0);
    LoginSession.LoginPending = true;
    fillList({{"Fern", 3, 10, 0}});
    OpenMainMenu();
    // Keeps hold of the first menu, because MainMenu itself will name the new one. The old
    // reference going false while MainMenu is set proves a fresh menu was built rather than the
    // hidden one shown again.
    const GumpRef oldMenu = MainMenu;
    auto* screen = new CShardChoiceGump;
    screen->Attach(nullptr);
    const GumpRef ref(screen);
    {
        GumpCodeScope dispatch;  // the button's press is under way
        screen->backButton->HandleLButtonDown(1, 1);
        screen->backButton->HandleLButtonUp(1, 1);
        EXPECT_FALSE(ref);
        EXPECT_GT(CGumpManager::RetiredCount(), 0) << "nothing is freed while the press runs";
    }
    // The dispatch scope has ended, so the screen and the button whose press retired it can now be
    // freed.
    CGumpManager::FreeRetired();
    EXPECT_EQ(CGumpManager::RetiredCount(), 0);
    EXPECT_FALSE(ShardScreen);
    EXPECT_FALSE(oldMenu);
    EXPECT_TRUE(MainMenu);
    EXPECT_TRUE(AccountPanel);
    // The list went unchosen: the connection is dropped and the login step is over.
    EXPECT_FALSE(connection->isOpen());
    EXPECT_FALSE(LoginSession.LoginPending);
}

}  // namespace
