// The staff help queue: the queue size lines, the call's page (ages, facets, types, offline,
// the empty queue), the viewer made once and reused, the move to another shard, a long name and
// a short text, markup in a caller's text, the staff menu's items as bytes on the wire, the
// caller's figure redrawn and unhighlighted when a call is done, the menu by mouse and by its
// letters, the escalation note's keys and its packet, and the viewer, menu and note at probe
// pixels (PNG files for review).
#include "chat/HelpQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Random.h"
#include "app/ServerConnection.h"
#include "app/multcli.h"
#include "chat/EscalateGump.h"
#include "gumps/HTMLBox.h"
#include "gumps/Journal.h"
#include "gumps/PopupMenu.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "support/ShardCodec.h"
#include "world/BackBuffer.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/MobileDrawing.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

using shard::Bytes;

// These serials appear in decimal in the expected staff commands: OWN is #256, TAMSIN #259.
constexpr uint32_t OWN = 0x00000100;
constexpr uint32_t TAMSIN = 0x00000103;

// A colour computed from the art number, so a probed pixel tells which art was drawn there. Art
// 3000 gives 1057 + 111000 = 112057, which is 46521 in 16 bits and 0x35B9 after the mask. The
// probe tests need this to equal the colour GumpWorld paints the art in, so the two must change
// together.
uint16_t artColour(int art) {
    const uint16_t c = uint16_t(0x0421 + art * 37) & 0x7FFF;
    return c ? c : 1;
}

std::vector<kvtest::GumpWorld::Art> arts() {
    std::vector<kvtest::GumpWorld::Art> a;
    // The nine pieces from 3000 on go row by row: widths 6, 4, 6 across and heights 5, 4, 5 down.
    // The pixel probes of the viewer start at x 6 and y 5, just inside the first corner piece.
    const int w[9] = {6, 4, 6, 6, 4, 6, 6, 4, 6}, h[9] = {5, 5, 5, 4, 4, 4, 5, 5, 5};
    for (int i = 0; i < 9; ++i) a.push_back({3000 + i, w[i], h[i]});
    for (int art : {250, 251}) a.push_back({art, 12, 10});
    for (int art : {252, 253}) a.push_back({art, 12, 11});
    a.push_back({254, 12, 8});
    a.push_back({256, 12, 7});
    a.push_back({2080, 300, 40});
    a.push_back({2081, 284, 30});
    a.push_back({2082, 284, 24});
    a.push_back({2083, 300, 36});
    for (int art : {2093, 2094, 2095}) a.push_back({art, 16, 14});
    for (int art = 2071; art <= 2076; ++art) a.push_back({art, 40, 22});
    a.push_back({2516, 70, 40});
    a.push_back({31, 14, 16});
    for (int art : {92, 93, 94}) a.push_back({art, 6, 8});
    return a;
}

// A 0xC3 as the server writes it (numbers big-endian, the text's units little-endian); the
// text length field may claim more units than follow.
struct Call {
    // The defaults describe an ordinary call: an online caller on the same shard, map 0, type 0.
    // Tests change just the fields they are about. The negative z shows how signed values travel.
    uint32_t id = 77, inParentheses = 5, afterName = 9, serial = TAMSIN;
    std::string name = "Old Tamsin";
    uint16_t value16 = 0;
    std::string shard = "Kestravel Test";
    uint32_t age = 45;
    uint16_t map = 0;
    uint32_t x = 1500, y = 1600;
    int32_t z = -5;
    uint32_t volume = 3, rank = 2, further = 0, type = 0;
    uint8_t sameShard = 1;
    std::string language = "ENU";
    std::u16string text = u"I am stuck";
    int claimedUnits = -1;  // the text's length field; -1: the text's own length
};

// Keeps the low 16 bits and drops the rest, which put32 uses to write its lower half.
void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}

// Seven bytes stand before the call's id: the packet id, the two length bytes and four zeros. Four
// numbers follow, so the name's length byte is at 23 and the name starts at 24.
Bytes entryPacket(const Call& c) {
    Bytes b = {0xC3, 0, 0, 0, 0, 0, 0};
    put32(b, c.id);
    put32(b, c.inParentheses);
    put32(b, c.afterName);
    put32(b, c.serial);
    // The lengths of name and shard are single bytes, so a test string must stay within 255
    // letters to be described correctly.
    b.push_back(uint8_t(c.name.size()));
    b.insert(b.end(), c.name.begin(), c.name.end());
    put16(b, c.value16);
    b.push_back(uint8_t(c.shard.size()));
    b.insert(b.end(), c.shard.begin(), c.shard.end());
    put32(b, c.age);
    put16(b, c.map);
    // The cast keeps z's bits: -5 travels as 0xFFFFFFFB.
    for (uint32_t v : {c.x, c.y, uint32_t(c.z), c.volume, c.rank, c.further}) put32(b, v);
    put32(b, c.type);
    b.push_back(c.sameShard);
    b.insert(b.end(), c.language.begin(), c.language.end());
    // A claimed count of 0 or more replaces the true one while the text itself stays the same,
    // which makes a packet that promises more than it holds.
    put16(b, c.claimedUnits < 0 ? uint32_t(c.text.size()) : uint32_t(c.claimedUnits));
    for (char16_t u : c.text) {
        b.push_back(uint8_t(u));
        b.push_back(uint8_t(u >> 8));
    }
    // The length field counts what was really written, even when claimedUnits says otherwise.
    b[1] = uint8_t(b.size() >> 8);
    b[2] = uint8_t(b.size());
    return b;
}

void feedEntry(Bytes b) {
    PacketView view(b.data(), b.size());
    HandleGMQueueEntry(view);
}

void feedCount(uint32_t n) {
    // The two length bytes stay 0; the size handed to the view is what bounds the reading.
    Bytes b = {0xCB, 0, 0};
    put32(b, n);
    PacketView view(b.data(), b.size());
    HandleGMQueueCount(view);
}

// Empty when no line was shown, so a test can compare with "" to say that nothing was reported.
std::string lastLine() { return SystemBarkLines().empty() ? std::string() : SystemBarkLines().back().text; }

// Keeps the low byte of each unit, which is enough for the ASCII texts used here.
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// What went out on the game connection, each packet as "speech: text" or "0x12 type: text"
// (taken).
std::vector<std::string> sent() {
    // Works on the connection's buffer itself and clears it at the end, so each call returns what
    // went out since the last one.
    std::vector<uint8_t>& b = CApp::gameConnection->sendBuffer;
    std::vector<std::string> out;
    for (const Bytes& p : shard::splitPackets(b)) {
        if (p[0] == 0xAD) {
            std::string s;
            // The speech text starts at byte 12 in big-endian units and ends at a 0 unit or at the
            // packet's end.
            for (size_t i = 12; i + 1 < p.size() && (p[i] | p[i + 1]); i += 2) s += char(p[i] << 8 | p[i + 1]);
            out.push_back("speech: " + s);
        } else if (p[0] == 0x12 && p.size() > 4) {
            char head[16];
            std::snprintf(head, sizeof head, "0x12 %02X: ", p[3]);
            // The text is read up to its 0 byte, so this suits commands that end with one. The
            // escalation note's binary packet is checked through sentBytes instead.
            out.push_back(head + std::string(reinterpret_cast<const char*>(p.data() + 4)));
        } else {
            out.push_back("other");
        }
    }
    b.clear();
    return out;
}

// Takes the same buffer as sent() and also clears it, so a test can look at one batch through one
// of the two, not both.
Bytes sentBytes() {
    std::vector<uint8_t>& b = CApp::gameConnection->sendBuffer;
    Bytes out(b.begin(), b.end());
    b.clear();
    return out;
}

// Gumps that are no longer open are passed over, so a note that has just been closed is not
// reported.
CEscalateGump* openNote() {
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (g->IsEscalateGump() && g->IsOpen()) return static_cast<CEscalateGump*>(g);
    return nullptr;
}

// Returns null once the menu has closed. Tests call it again after each input instead of keeping
// the pointer.
CPopupMenuGump* openMenu() {
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (auto* m = dynamic_cast<CPopupMenuGump*>(g); m && m->IsOpen()) return m;
    return nullptr;
}

class HelpQueueTest : public ::testing::Test {
protected:
    // The sample installation comes first because the fonts are written into its folder and loaded
    // from there. The resets clear state shared between tests: the viewer's last position and
    // size, the current call and the system lines.
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(arts());
        std::u16string codes;
        // The printable ASCII codes, 32 to 126.
        for (char16_t c = 32; c < 127; ++c) codes += c;
        ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), codes));
        LoadUnicodeFont();
        GraphicManager::setUse565(false);
        ResetHTMLBoxShared();
        ResetHelpQueue();
        ClearSystemBarkLines();
        InGame = 1;
        // The test owns this connection and TearDown deletes it. A test that hands it to another
        // owner must put a new one in its place.
        CApp::gameConnection = new CClientSock;
        CApp::playerSerial = OWN;
    }
    // The mouse capture is released and the gumps are shut down while the connection still exists;
    // the installation goes last, after the fonts are unloaded.
    void TearDown() override {
        MouseManager::ReleaseCapture();
        CGumpManager::shutdown();
        ResetHelpQueue();
        // Clears the entries before the delete below, since an entry may own a connection of its
        // own.
        ServerConnections::clear();
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        CApp::playerSerial = 0;
        InGame = 0;
        ClearSystemBarkLines();
        UnloadUnicodeFonts();
        ResetHTMLBoxShared();
        world.reset();
    }
    // A call shown in the viewer, what went out before it dropped.
    void showCall(const Call& c = Call{}) {
        // Feeds the call and drops whatever it sent, so the next sent() holds the output of the
        // action under test alone.
        feedEntry(entryPacket(c));
        sent();
    }
    static void save(const CGump* g, const std::string& name) {
        const Bitmap16* b = g->frame(0);
        kvtest::writeReviewPng555(name, b->data(), b->width, b->height, b->width);
    }
    // Reads frame 0 row by row without a range check, so x and y must lie inside the gump.
    static uint16_t px(const CGump* g, int32_t x, int32_t y) {
        const Bitmap16* b = g->frame(0);
        return b->pixels[size_t(y) * b->width + size_t(x)];
    }
    std::unique_ptr<kvtest::GumpWorld> world;
};

// ---- The queue size and the page ----

TEST_F(HelpQueueTest, TheQueueCountLines) {
    // A count of 1 switches both the verb and the noun to the singular; 0 takes the plural like 2.
    const struct {
        uint32_t n;
        const char* line;
    } cases[] = {
        {0, "There are currently 0 calls in the global queue that you can answer."},
        {1, "There is currently 1 call in the global queue that you can answer."},
        {2, "There are currently 2 calls in the global queue that you can answer."},
    };
    for (const auto& c : cases) {
        feedCount(c.n);
        ASSERT_FALSE(SystemBarkLines().empty());
        EXPECT_EQ(lastLine(), c.line);
        EXPECT_EQ(SystemBarkLines().back().hue, 33);
        EXPECT_EQ(SystemBarkLines().back().font, 3);
    }
}

TEST_F(HelpQueueTest, TheWholePageOfACall) {
    Call c;
    // 3725 seconds are 3600 + 2 * 60 + 5, so hours, minutes and seconds all appear.
    c.age = 3725;
    showCall(c);
    EXPECT_EQ(narrow(HelpCallPage(CurrentHelpCall())),
              "Customer: Old Tamsin 9 (5) <BR>"
              "Coords: Kestravel Test (1500,1600,-5) map Ostvale<BR>"
              "ID: 77  Rank: 2  Volume: 3<BR>"
              "Type: STUCK<BR>"
              "Call Time: 1h 2m 5s<BR>"
              "<BR>[ENU] I am stuck");
    ASSERT_NE(HelpQueueViewer(), nullptr);
    // The square brackets around the language and the page's own line breaks must not produce
    // links.
    EXPECT_EQ(HelpQueueViewer()->document()->links.size(), 0u);
}

TEST_F(HelpQueueTest, PageLinesOverAgesFacetsTypesAndOffline) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing.
        void (*change)(Call&);
        const char* line;
    };
    // A larger unit begins only above its limit: 60 seconds still read "60s" and 3600 read "60m
    // 0s". Serial 0xFFFFFFFF means the caller is offline. Types 5 and 8 show that the known types
    // are not one unbroken range.
    const Case cases[] = {
        {"an hour and more", [](Call& c) { c.age = 3725; }, "Call Time: 1h 2m 5s<BR>"},
        {"seconds only", [](Call& c) { c.age = 45; }, "Call Time: 45s<BR>"},
        {"exactly an hour", [](Call& c) { c.age = 3600; }, "Call Time: 60m 0s<BR>"},
        {"exactly a minute", [](Call& c) { c.age = 60; }, "Call Time: 60s<BR>"},
        {"map 1", [](Call& c) { c.map = 1; }, "map Corvane<BR>"},
        {"map 2", [](Call& c) { c.map = 2; }, "map Quessary<BR>"},
        {"map 7", [](Call& c) { c.map = 7; }, "map Unkown<BR>"},
        {"offline", [](Call& c) { c.serial = 0xFFFFFFFFu; }, "Customer: Old Tamsin 9 (5) Offline<BR>"},
        {"type 1", [](Call& c) { c.type = 1; }, "Type: OTHER<BR>"},
        {"type 2", [](Call& c) { c.type = 2; }, "Type: HARASSMENT<BR>"},
        {"type 3", [](Call& c) { c.type = 3; }, "Type: ADVICE<BR>"},
        {"type 4", [](Call& c) { c.type = 4; }, "Type: TRANSFER<BR>"},
        {"type 8", [](Call& c) { c.type = 8; }, "Type: HELPME<BR>"},
        {"type 5", [](Call& c) { c.type = 5; }, "Type: UNKNOWN<BR>"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh call for each row, so a change does not carry over into the next.
        Call c;
        k.change(c);
        showCall(c);
        // Searches for one line and leaves the rest of the page unchecked; the test before this
        // one compares a whole page.
        EXPECT_NE(narrow(HelpCallPage(CurrentHelpCall())).find(k.line), std::string::npos)
            << narrow(HelpCallPage(CurrentHelpCall()));
    }
}

TEST_F(HelpQueueTest, AnEmptyQueueOnlyShowsItsLine) {
    Call c;
    // This id means that there is no call. The remaining fields are filled in as usual but must
    // have no effect: no viewer, no highlight, nothing sent.
    c.id = 0xFFFFFFFFu;
    feedEntry(entryPacket(c));
    EXPECT_EQ(lastLine(), "There is nothing in the queue available to you at this time.");
    EXPECT_EQ(HelpQueueViewer(), nullptr);
    EXPECT_EQ(StaffSelectedSerial, 0u);
    EXPECT_TRUE(sent().empty());
}

TEST_F(HelpQueueTest, TheViewerIsMadeOnceThenReused) {
    // The new viewer takes its place and size from these shared values. They are set before the
    // first call, because a viewer that already exists is reused.
    HTMLBoxLastPosition = {30, 40};
    HTMLBoxLastSize = {250, 150};
    showCall();
    HTMLBox* first = HelpQueueViewer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->flags, 8194u);
    EXPECT_EQ(first->parent, nullptr);
    EXPECT_EQ(first->x, 30);
    EXPECT_EQ(first->y, 40);
    EXPECT_EQ(first->width, 250);
    EXPECT_EQ(first->height, 150);
    EXPECT_TRUE(first->movable && first->resizable && first->staffMenu);
    EXPECT_EQ(StaffSelectedSerial, TAMSIN);
    Call second;
    second.id = 78;
    second.text = u"second";
    showCall(second);
    // Compares the pointer as well as the content: the second call must replace the page inside
    // the same gump.
    EXPECT_EQ(HelpQueueViewer(), first);
    EXPECT_EQ(CurrentHelpCall().callId, 78u);
    int viewers = 0;
    // Counts over the manager's whole list, which would also reveal a second viewer that
    // HelpQueueViewer does not return.
    for (CGump* g = CGumpManager::Front(); g; g = g->next) viewers += dynamic_cast<HTMLBox*>(g) != nullptr;
    EXPECT_EQ(viewers, 1);
    EXPECT_NE(narrow(first->document()->runs.back().text).find("second"), std::string::npos);
}

TEST_F(HelpQueueTest, ACallFromAnotherShard) {
    // Adds an entry to the connection list. With game set the entry takes over
    // CApp::gameConnection itself; otherwise it gets a connection of its own.
    auto entry = [](const std::string& name, bool game) {
        auto e = std::make_unique<ServerConnection>();
        e->name = name;
        if (game) {
            // From here on the entry owns the game connection, and clearing the list deletes it.
            e->connection.reset(CApp::gameConnection);
        } else {
            e->connection = std::make_unique<CClientSock>();
        }
        ServerConnections::add(std::move(e));
    };
    // The game connection's entry is the "Kestravel Test" shard's; "Farholm" has an entry.
    entry("Kestravel Test", true);
    entry("Farholm", false);
    struct Case {
        const char* name;
        std::string shard;
        uint8_t sameShard;
        bool highlighted;
        bool teleports;
        std::string line;
    };
    // The flag decides first: with sameShard 1 even a call named "Farholm" counts as local. With 0
    // the names are compared without regard to case, then an entry for the other shard is looked
    // up.
    const Case cases[] = {
        {"the same shard by the flag", "Farholm", 1, true, false, ""},
        {"the same shard by its name in another case", "KESTRAVEL test", 0, true, false, ""},
        {"another shard with a connection", "farholm", 0, false, true, ""},
        {"another shard without one", "Nowhere", 0, false, false, "You are not connected to Nowhere!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A serial that no call carries, so an untouched highlight can be told from a cleared one.
        StaffSelectedSerial = 0x555;
        ClearSystemBarkLines();
        Call call;
        call.shard = c.shard;
        call.sameShard = c.sameShard;
        Random::Seed(1234);
        // Draws the two numbers in advance, y first, then seeds again so the handler gets the same
        // pair. The handler's order of draws is part of what is checked: swapping them would swap
        // the offsets.
        const int yDraw = Random::Next(), xDraw = Random::Next();
        Random::Seed(1234);
        feedEntry(entryPacket(call));
        EXPECT_EQ(StaffSelectedSerial, c.highlighted ? TAMSIN : 0x555u);
        const std::vector<std::string> out = sent();
        if (c.teleports) {
            char want[64];
            // The target is 6000 and 2000 plus remainders of division by 15. The call's own 1500,
            // 1600 do not appear in it.
            std::snprintf(want, sizeof want, "speech: =tp (%d %d) f", 6000 + xDraw % 15, 2000 + yDraw % 15);
            EXPECT_EQ(out, std::vector<std::string>{want});
        } else {
            EXPECT_TRUE(out.empty());
        }
        EXPECT_EQ(lastLine(), c.line);
    }
    // Clearing the list deletes the game connection that its entry had taken over. A new one must
    // follow at once, or TearDown would delete the old one a second time.
    ServerConnections::clear();
    CApp::gameConnection = new CClientSock;
}

TEST_F(HelpQueueTest, ALongNameIsCutAndTheFieldsAfterItStillRead) {
    Call c;
    // The stored name keeps 29 of the 40 letters and the shard 63 of the 70. Reading must still
    // step over the full lengths sent, or x, the language and the text would come from the wrong
    // bytes.
    c.name = std::string(40, 'n');
    c.shard = std::string(70, 's');
    c.x = 4321;
    showCall(c);
    EXPECT_EQ(CurrentHelpCall().name, std::string(29, 'n'));
    EXPECT_EQ(CurrentHelpCall().shard, std::string(63, 's'));
    EXPECT_EQ(CurrentHelpCall().x, 4321u);
    EXPECT_EQ(CurrentHelpCall().language, "ENU");
    EXPECT_EQ(CurrentHelpCall().text, u"I am stuck");
}

TEST_F(HelpQueueTest, ATextLengthPastTheEndIsCutToWhatIsThere) {
    Call c;
    c.text = u"abc";
    // The packet claims 500 units but holds 3; the text ends with the data and the call is shown
    // all the same.
    c.claimedUnits = 500;
    showCall(c);
    ASSERT_NE(HelpQueueViewer(), nullptr);
    EXPECT_EQ(CurrentHelpCall().text, u"abc");
}

TEST_F(HelpQueueTest, APacketShortOfItsFixedFieldsIsDropped) {
    Bytes b = entryPacket(Call{});
    // The shard name starts at byte 37 after the ten letters of "Old Tamsin", so 40 bytes leave 3
    // of its 14 letters.
    b.resize(40);  // inside the shard name
    b[1] = 0;
    b[2] = 40;
    feedEntry(b);
    // The packet must be dropped before anything is shown or highlighted.
    EXPECT_EQ(HelpQueueViewer(), nullptr);
    EXPECT_EQ(StaffSelectedSerial, 0u);
}

TEST_F(HelpQueueTest, MarkupInACallersFieldsIsShownAsText) {
    Call c;
    c.name = "Eve<BR>Customer: x";
    c.text = u"<A HREF=\"http://x\">x</A>\\";
    showCall(c);
    HTMLDocument* d = HelpQueueViewer()->document();
    ASSERT_NE(d, nullptr);
    // No link means that the caller's A tag was not taken as markup.
    EXPECT_EQ(d->links.size(), 0u);
    std::string shown;
    // The text may be spread over several runs, so they are joined before searching.
    for (const HTMLRun& r : d->runs) shown += narrow(r.text);
    EXPECT_NE(shown.find("<A HREF="), std::string::npos) << shown;
    // The tag in the name appears as letters with a backslash in front of the bracket, not as a
    // line break. A caller therefore cannot add a "Customer:" line of their own to the page.
    EXPECT_NE(shown.find("Eve\\<BR>Customer: x"), std::string::npos) << shown;
}

TEST_F(HelpQueueTest, AClickOnTheViewerWhileTargetingAnswersWithTheCaller) {
    (new CMobile(TAMSIN, 400, 0))->PlaceInWorld(PackXY(101, 100), 0);
    // Targeting is switched on with a callback that does nothing; what counts is the packet sent
    // by the press.
    CApp::targeting = 1;
    CApp::targetCallback = [](CDrawItem*) {};
    EXPECT_EQ(HelpQueueCallSerial(), 0u) << "no call shown";
    showCall();
    EXPECT_EQ(HelpQueueCallSerial(), TAMSIN);
    HelpQueueViewer()->HandleLButtonDown(20, 20);
    // Stays empty when no 0x6C packet went out, and the size check below then fails before any
    // byte is read.
    Bytes out;
    for (const Bytes& p : shard::splitPackets(sentBytes()))
        if (p[0] == 0x6C) out = p;
    // Target mode is ended before the ASSERT, which leaves the test on failure and would otherwise
    // let these globals leak into the next one.
    CApp::targeting = 0;
    CApp::targetCallback = nullptr;
    ASSERT_GE(out.size(), 11u) << "a target answer";
    // The serial stands big-endian in bytes 7 to 10 of the answer.
    EXPECT_EQ((uint32_t(out[7]) << 24) | (uint32_t(out[8]) << 16) | (uint32_t(out[9]) << 8) | out[10], TAMSIN);
    // An offline caller gives no serial.
    Call offline;
    offline.serial = 0xFFFFFFFFu;
    showCall(offline);
    EXPECT_EQ(HelpQueueCallSerial(), 0u);
}

// ---- The staff menu's items ----

TEST_F(HelpQueueTest, MenuItemsOnTheWire) {
    // Each row gives a menu id, the caller's serial and what must follow. In the three Done rows
    // the number after "DB" is the id less 23: 32 gives 9 and 35 gives 12. The scene's z of -5 is
    // written unsigned, as 4294967291. Following a caller with serial 0 turns into following
    // oneself, #256, the same line that stops a follow.
    struct Case {
        const char* name;
        int id;
        uint32_t serial;
        std::vector<std::string> out;
        bool viewerGoes;
        bool highlightGoes;
        bool note;
    };
    const Case cases[] = {
        {"Close", 1, TAMSIN, {}, true, false, false},
        {"Find Player", 20, TAMSIN, {"speech: =go #259"}, false, false, false},
        {"Goto Scene", 21, TAMSIN, {"speech: =tp (1500 1600 4294967291) i"}, false, false, false},
        {"Transfer", 5, TAMSIN, {"speech: =tr #259"}, false, false, false},
        {"Jail", 3, TAMSIN, {"speech: =ip #259"}, false, false, false},
        {"See Skills", 38, TAMSIN, {"speech: =ss 259"}, false, false, false},
        {"Follow", 39, TAMSIN, {"speech: =fl #259"}, false, false, false},
        {"Follow with serial 0", 39, 0, {"speech: =fl #256"}, false, false, false},
        {"Stop Follow", 40, TAMSIN, {"speech: =fl #256"}, false, false, false},
        {"Valid Counselor Call", 23, TAMSIN,
         {"speech: =fl #256", "0x12 6B: vislist 0", "0x12 DB: 0"}, true, true, false},
        {"Macroer - Busted", 32, TAMSIN, {"speech: =fl #256", "0x12 6B: vislist 0", "0x12 DB: 9"}, true, true, false},
        {"Unreachable Corpse", 35, TAMSIN,
         {"speech: =fl #256", "0x12 6B: vislist 0", "0x12 DB: 12"}, true, true, false},
        {"Escalate", 37, TAMSIN, {"speech: =fl #256"}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Call call;
        call.serial = c.serial;
        // Shown anew for each row, since a Close or Done row has removed the viewer.
        showCall(call);
        ASSERT_NE(HelpQueueViewer(), nullptr);
        // Set by hand so that every row starts with a highlight, also the one whose caller has
        // serial 0.
        StaffSelectedSerial = TAMSIN;
        HelpQueueMenuChoice(c.id);
        EXPECT_EQ(sent(), c.out);
        EXPECT_EQ(HelpQueueViewer() == nullptr, c.viewerGoes);
        EXPECT_EQ(StaffSelectedSerial == 0, c.highlightGoes);
        CEscalateGump* note = openNote();
        EXPECT_EQ(note != nullptr, c.note);
        if (note) {
            // Escalate follows the same numbering as the Done items: id 37 less 23 is 14. The note
            // keeps the code until OK sends it.
            EXPECT_EQ(note->closingCode, 14);
            EXPECT_EQ(note->viewer.get(), HelpQueueViewer());
            // Closed here, or openNote would find it again in a later row.
            note->Close();
        }
    }
}

// A Done item marks the highlighted caller's figure for redrawing where it stands in the view
// (its bounds less the view offset) and ends the highlight; Close and Escalate keep both, and
// a highlighted serial with no object in the world is only forgotten.
TEST_F(HelpQueueTest, DoneRedrawsTheHighlightedCallerAndEndsTheHighlight) {
    CMobile* tamsin = new CMobile(TAMSIN, 400, 0);
    tamsin->PlaceInWorld(PackXY(100, 100), 0);
    ASSERT_TRUE(tamsin->inList);
    // An offset other than zero, so that world and view coordinates differ and a missing
    // subtraction is noticed.
    constexpr int32_t VX = 1000, VY = 2000;
    DrawManager::SetViewOffset(VX, VY);
    // Less the offset of 1000, 2000, these bounds give 200, 30 to 240, 90, the rectangle the test
    // looks for.
    tamsin->setBounds(KVRect{VX + 200, VY + 30, VX + 240, VY + 90});
    const KVRect figure{200, 30, 240, 90};
    struct Case {
        const char* name;
        int id;
        uint32_t highlighted;
        bool redrawn;
        uint32_t after;
    };
    // Both Done items with the caller in the world redraw and clear. Serial 0x999 belongs to no
    // object, so there is nothing to redraw, yet the highlight still goes.
    const Case cases[] = {
        {"Valid Counselor Call", 23, TAMSIN, true, 0},
        {"Lag", 27, TAMSIN, true, 0},
        {"Done with nothing highlighted", 23, 0, false, 0},
        {"Done with the caller out of the world", 23, 0x999, false, 0},
        {"Close", 1, TAMSIN, false, TAMSIN},
        {"Escalate", 37, TAMSIN, false, TAMSIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showCall();
        // Comes after showCall, which highlights the caller itself and would overwrite the row's
        // value.
        StaffSelectedSerial = c.highlighted;
        // A frame's list, empty and not a full redraw, that takes each rectangle marked.
        DirtyRectList::setFullRedraw(false);
        DirtyRectList::clear();
        HelpQueueMenuChoice(c.id);
        const std::vector<KVRect> dirty = DirtyRectList::snapshot();
        // Looks for the exact rectangle, as the choice may mark others too, such as the place of a
        // closing viewer.
        EXPECT_EQ(std::find(dirty.begin(), dirty.end(), figure) != dirty.end(), c.redrawn);
        EXPECT_EQ(StaffSelectedSerial, c.after);
        if (CEscalateGump* note = openNote()) note->Close();
        sent();
    }
    // The view offset is shared state and has to go back to zero for the tests that follow.
    DrawManager::SetViewOffset(0, 0);
    StaffSelectedSerial = 0;
}

TEST_F(HelpQueueTest, GotoSceneIsGreyedAndSilentOffTheThreeMaps) {
    // 2 is the last map allowed and 3 the first refused.
    for (uint16_t map : {uint16_t(0), uint16_t(2), uint16_t(3), uint16_t(7)}) {
        SCOPED_TRACE(map);
        Call c;
        c.map = map;
        c.z = 4;
        showCall(c);
        EXPECT_EQ(HelpQueueMenuItemEnabled(HQ_GOTO_SCENE), map <= 2);
        // The choice is made directly, past the greyed menu row, so the item itself must also
        // refuse the other maps.
        HelpQueueMenuChoice(HQ_GOTO_SCENE);
        const std::vector<std::string> want =
            map <= 2 ? std::vector<std::string>{"speech: =tp (1500 1600 4) i"} : std::vector<std::string>{};
        EXPECT_EQ(sent(), want);
    }
}

// ---- The popup menu ----

TEST_F(HelpQueueTest, TheMenuByItsLetters) {
    struct Case {
        const char* name;
        std::u16string keys;
        std::vector<std::string> out;
        bool open;
    };
    // A letter either opens a submenu or chooses an item: d opens Done, then v or o chooses in it.
    // Case does not matter, a letter of no item leaves the menu open, and Escape closes the whole
    // menu even from inside a submenu.
    const Case cases[] = {
        {"Done, Valid Counselor Call", u"dv", {"speech: =fl #256", "0x12 6B: vislist 0", "0x12 DB: 0"}, false},
        {"upper case: Player, Jail", u"PJ", {"speech: =ip #259"}, false},
        {"Done, Improper Housing by its inner letter", u"do", {"speech: =fl #256", "0x12 6B: vislist 0", "0x12 DB: 10"},
         false},
        {"Close", u"c", {}, false},
        {"a letter of no item", u"z", {}, true},
        {"Escape", u"\x1b", {}, false},
        {"Escape from inside the submenu", u"d\x1b", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showCall();
        ShowHelpQueueStaffMenu(HelpQueueViewer(), 100, 100);
        ASSERT_NE(openMenu(), nullptr);
        EXPECT_TRUE(CGumpManager::inputFocusGump.is(openMenu()));
        // The menu is looked up again for each key, because a key may have closed it.
        for (char16_t k : c.keys)
            if (CPopupMenuGump* m = openMenu()) m->HandleKey(k);
        EXPECT_EQ(sent(), c.out);
        EXPECT_EQ(openMenu() != nullptr, c.open);
        // Ends a menu that is still open with 0, which must send nothing.
        if (CPopupMenuGump* m = openMenu()) m->Finish(0);
        EXPECT_TRUE(sent().empty());
    }
}

TEST_F(HelpQueueTest, TheMenuByMouse) {
    showCall();
    HTMLBox* viewer = HelpQueueViewer();
    // A right press on the viewer opens the menu at the pointer.
    int32_t vx = 20, vy = 20;
    // Turns the two values in place from the viewer's coordinates into screen coordinates, which
    // MouseManager works with.
    viewer->GumpToScreenCoords(vx, vy);
    MouseManager::OnRButtonDown(vx, vy);
    MouseManager::OnRButtonUp(vx, vy);
    CPopupMenuGump* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->x, vx);
    EXPECT_EQ(menu->y, vy);
    // Clicks the middle of a row. RowRect is relative to the menu, so the menu's own position is
    // added. The level is looked up at each click, as opening a submenu adds one.
    auto click = [&](size_t level, int row) {
        const KVRect r = menu->RowRect(menu->levels()[level], row);
        const int32_t sx = menu->x + (r.left + r.right) / 2, sy = menu->y + (r.top + r.bottom) / 2;
        MouseManager::OnLButtonDown(sx, sy);
        MouseManager::OnLButtonUp(sx, sy);
    };
    // "&Done" is the third row; its submenu opens beside it.
    click(0, 2);
    ASSERT_EQ(menu->levels().size(), 2u);
    // The submenu overlaps its parent by one pixel.
    EXPECT_EQ(menu->levels()[1].rect.left, menu->levels()[0].rect.right - 1);
    EXPECT_TRUE(sent().empty());
    save(menu, "HelpQueueStaffMenu.png");
    // A pixel of the highlighted "&Done" row, of the frame and of the submenu's background.
    const KVRect done = menu->RowRect(menu->levels()[0], 2);
    EXPECT_EQ(px(menu, done.left + 1, done.top + 1), CPopupMenuGump::BAR);
    EXPECT_EQ(px(menu, 0, 0), CPopupMenuGump::EDGE);
    const KVRect sub = menu->levels()[1].rect;
    // Three pixels in from the right edge and the top, a spot showing the plain background.
    EXPECT_EQ(px(menu, sub.right - 3, sub.top + 3), CPopupMenuGump::BACK);
    // "&Valid Counselor Call" is its first row.
    click(1, 0);
    EXPECT_EQ(sent(), (std::vector<std::string>{"speech: =fl #256", "0x12 6B: vislist 0", "0x12 DB: 0"}));
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_EQ(HelpQueueViewer(), nullptr);
    // The finished menu must have given up the mouse capture, or later presses would still go to
    // it.
    EXPECT_EQ(MouseManager::GetCapture(), nullptr);

    // A press outside the menu chooses nothing.
    showCall();
    ShowHelpQueueStaffMenu(HelpQueueViewer(), 200, 200);
    ASSERT_NE(openMenu(), nullptr);
    // Far from the menu at 200, 200: the press closes it without a choice and leaves the viewer
    // alone.
    MouseManager::OnLButtonDown(5, 470);
    MouseManager::OnLButtonUp(5, 470);
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_TRUE(sent().empty());
    EXPECT_NE(HelpQueueViewer(), nullptr);
}

TEST_F(HelpQueueTest, MenuLabelsTheirLettersAndTheGreyedItem) {
    // Starts at -2, which is neither a position nor the -1 for a label without a letter.
    int key = -2;
    EXPECT_EQ(PopupMenuLabel("Improper H&ousing", &key), u"Improper Housing");
    // The position counts in the label without its &: nine units of "Improper ", then H at 9 and o
    // at 10.
    EXPECT_EQ(key, 10);
    EXPECT_EQ(PopupMenuLabel("Goto Scene", &key), u"Goto Scene");
    EXPECT_EQ(key, -1);
    Call c;
    c.map = 5;
    showCall(c);
    ShowHelpQueueStaffMenu(HelpQueueViewer(), 50, 50);
    CPopupMenuGump* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    menu->HandleKey(u'p');
    ASSERT_EQ(menu->levels().size(), 2u);
    // A greyed item stays in the list at index 1; it is disabled, not removed.
    EXPECT_FALSE((*menu->levels()[1].items)[1].enabled);
    // Down from "&Find Player" passes over the greyed "Goto Scene" to "&Transfer".
    menu->HandleKey(0xE028);
    // A single Down has moved from the first item to the third, so Enter sends the Transfer
    // command.
    menu->HandleKey(13);
    EXPECT_EQ(sent(), std::vector<std::string>{"speech: =tr #259"});
}

// ---- The escalation note ----

TEST_F(HelpQueueTest, TheNotesKeys) {
    struct Case {
        const char* name;
        std::vector<int32_t> keys;
        std::u16string note;
        int32_t caret;
    };
    // Navigation keys have codes from 0xE000 up, which keeps them apart from characters;
    // Backspace, Tab and Enter come as their control codes.
    const int32_t BS = 8, TAB = 9, ENTER = 13, HOME = 0xE024, END = 0xE023, LEFT = 0xE025, RIGHT = 0xE027,
                  UP = 0xE026, DOWN = 0xE028, DEL = 0xE02E;
    // The caret is the number of units in front of it. In "end after left", LEFT puts it at 1 in
    // "ac", b makes "abc", END moves it to 3 and d ends at 4. In a note of one line, UP goes to
    // its start and DOWN to its end. Enter is stored as a carriage return, while Tab and code 3
    // are ignored.
    const Case cases[] = {
        {"typing", {'a', 'b', 'c'}, u"abc", 3},
        {"backspace", {'a', 'b', BS}, u"a", 1},
        {"backspace at the start", {HOME, BS}, u"", 0},
        {"tab is ignored", {'a', TAB, 'b'}, u"ab", 2},
        {"enter is inserted", {'a', ENTER, 'b'}, u"a\rb", 3},
        {"home then insert", {'b', 'c', HOME, 'a'}, u"abc", 1},
        {"up then insert", {'b', UP, 'a'}, u"ab", 1},
        {"end after left", {'a', 'c', LEFT, 'b', END, 'd'}, u"abcd", 4},
        {"down after home", {'a', HOME, DOWN, 'b'}, u"ab", 2},
        {"left at the start stays", {LEFT, LEFT, 'x'}, u"x", 1},
        {"right at the end stays", {'a', RIGHT, 'b'}, u"ab", 2},
        {"delete at the caret", {'a', 'b', HOME, DEL}, u"b", 0},
        {"delete at the end", {'a', DEL}, u"a", 1},
        {"a control code", {3, 'a'}, u"a", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* note = new CEscalateGump(14, nullptr);
        // A press and release on the paper starts editing and takes the input focus; a new note
        // does not accept keys before that.
        note->HandleLButtonDown(100, 100);
        note->HandleLButtonUp(100, 100);
        ASSERT_TRUE(note->editing);
        ASSERT_TRUE(CGumpManager::inputFocusGump.is(note));
        for (int32_t k : c.keys) note->HandleKey(k);
        EXPECT_EQ(note->note, c.note);
        EXPECT_EQ(note->caret, c.caret);
        note->Close();
    }
}

TEST_F(HelpQueueTest, EscapeEndsEditingAndKeysThenDoNothing) {
    auto* note = new CEscalateGump(14, nullptr);
    note->HandleLButtonDown(100, 100);
    note->HandleLButtonUp(100, 100);
    note->HandleKey('a');
    // Escape ends the editing but neither closes the note nor loses its text.
    note->HandleKey(27);
    EXPECT_FALSE(note->editing);
    EXPECT_FALSE(CGumpManager::inputFocusGump.is(note));
    // Sent straight to the note although it no longer has the focus, so it is the note itself that
    // must refuse the key.
    note->HandleKey('b');
    EXPECT_EQ(note->note, u"a");
}

TEST_F(HelpQueueTest, TheNoteHoldsAtMost255Units) {
    auto* note = new CEscalateGump(14, nullptr);
    note->HandleLButtonDown(100, 100);
    note->HandleLButtonUp(100, 100);
    // The filling letters are all small, so a capital Z found later could only come from the key
    // beyond the limit.
    for (int i = 0; i < 255; ++i) note->HandleKey('a' + i % 26);
    ASSERT_EQ(note->note.size(), 255u);
    note->HandleKey('Z');
    note->HandleKey(13);
    EXPECT_EQ(note->note.size(), 255u);
    EXPECT_EQ(note->note.find(u'Z'), std::u16string::npos);
    // The overflow scrolled the note so its end stays in view.
    EXPECT_GT(note->scroll, 0);
}

TEST_F(HelpQueueTest, OkSendsTheNoteAndClosesTheViewer) {
    showCall();
    HelpQueueMenuChoice(HQ_ESCALATE);
    // Also empties the buffer, so the bytes compared at the end belong to the note's packet alone.
    EXPECT_EQ(sent(), std::vector<std::string>{"speech: =fl #256"});
    CEscalateGump* note = openNote();
    ASSERT_NE(note, nullptr);
    // 170 and 90 centre a 300 x 300 gump on a 640 x 480 screen.
    EXPECT_EQ(note->x, 170);
    EXPECT_EQ(note->y, 90);
    EXPECT_EQ(note->width, 300);
    EXPECT_EQ(note->height, 300);
    note->HandleLButtonDown(100, 100);
    note->HandleLButtonUp(100, 100);
    // The last letter lies outside ASCII, which shows that the note travels in whole units.
    for (char16_t k : std::u16string(u"Hi\u00e9")) note->HandleKey(k);
    save(note, "HelpQueueEscalateNote.png");
    // The scroll's top art, the prompt's ink and the separator bar at probe points.
    EXPECT_EQ(px(note, 150, 15), artColour(2080));
    // True if any pixel of the area has the colour; the right and bottom limits are not included.
    // A search leaves room for the exact shape and place of the letters.
    auto found = [&](int32_t left, int32_t right, int32_t top, int32_t bottom, uint16_t colour) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                if (px(note, x, y) == colour) return true;
        return false;
    };
    EXPECT_TRUE(found(90, 230, 60, 80, CEscalateGump::TEXT_COLOUR));
    // A search one pixel wide, at x 100: the separator has to cross this very column.
    EXPECT_TRUE(found(100, 101, 80, 200, artColour(93)));
    // The note's own line and the caret, left of the prompt's column.
    EXPECT_TRUE(found(40, 89, 100, 230, CEscalateGump::TEXT_COLOUR));
    note->HandleButtonPress(CEscalateGump::OK_VALUE);
    // 0x000F is the length of 15 and 0xEF the type. The closing code follows as the text "14" with
    // its 0, then 0x0006, the note's size in bytes, and its three units in little-endian order,
    // unlike the length fields.
    const Bytes want = {0x12, 0x00, 0x0F, 0xEF, '1', '4', 0x00, 0x00, 0x06, 'H', 0, 'i', 0, 0xE9, 0};
    EXPECT_EQ(sentBytes(), want);
    EXPECT_EQ(openNote(), nullptr);
    EXPECT_EQ(HelpQueueViewer(), nullptr);
}

TEST_F(HelpQueueTest, CancelOnlyClosesTheNote) {
    showCall();
    HelpQueueMenuChoice(HQ_ESCALATE);
    // Drops the line that Escalate sent on opening the note, so that Cancel's silence can be
    // checked.
    sent();
    CEscalateGump* note = openNote();
    ASSERT_NE(note, nullptr);
    note->HandleButtonPress(CEscalateGump::CANCEL_VALUE);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(openNote(), nullptr);
    // The call stays on screen, so staff can still choose another item for it.
    EXPECT_NE(HelpQueueViewer(), nullptr);
}

TEST_F(HelpQueueTest, TheViewerAtProbePixels) {
    showCall();
    HTMLBox* viewer = HelpQueueViewer();
    save(viewer, "HelpQueueViewer.png");
    // The corner pixel belongs to the first of the nine frame pieces.
    EXPECT_EQ(px(viewer, 0, 0), artColour(3000));
    // Some ink of the first line inside the frame.
    bool ink = false;
    // Ink is a pixel that differs from the one at 150, 120, taken as plain page. The search begins
    // past the 6 wide and 5 high corner piece, so the frame cannot pass for text.
    for (int32_t x = 6; x < 120 && !ink; ++x)
        for (int32_t y = 5; y < 23 && !ink; ++y) ink = px(viewer, x, y) != px(viewer, 150, 120);
    EXPECT_TRUE(ink);
}

}  // namespace
