// The party manifest and the party chat window: the manifest's buttons by value and party state
// (the barks, the speech line, the requests on a real game connection), the kick that clears
// every slot of a serial, the leader controls of a fresh player, the cut names and the loot
// overlay drawn into the frames, and the chat window's opening, lines and layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/DisplayOptions.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "gumps/Controls.h"
#include "gumps/Desktop.h"
#include "gumps/FontManager.h"
#include "gumps/InputWindow.h"
#include "gumps/Journal.h"
#include "gumps/UnicodeFonts.h"
#include "net/ClientSock.h"
#include "support/GumpFixture.h"
#include "support/ReviewPng.h"
#include "support/ShardCodec.h"
#include "windows/FightingGump.h"
#include "windows/PartyGump.h"
#include "windows/PartyList.h"
#include "world/BackBuffer.h"

namespace {

using kvtest::GumpWorld;
using Bytes = std::vector<uint8_t>;

// The serials differ in their third byte, so the expected packets show at once whose serial was
// sent: MIRELA is 00 00 20 00.
constexpr uint32_t PLAYER = 0x00001000, MIRELA = 0x00002000, BORIN = 0x00003000;
// SetUp() fills the whole row of the manifest's text hue with this colour, so text can be counted
// by comparing pixels with one value.
constexpr uint16_t TEXT_COLOUR = 0x7FE0;
constexpr int32_t SLOT_W = 240, SLOT_H = 20;
constexpr int32_t ADD_W = 20;  // art 4008
// Sizes of the arts that frame the chat window. They are all different, so a layout that used the
// wrong one would put its parts in the wrong place and fail.
constexpr int32_t H2700 = 6, W2701 = 5, W252 = 15, GRIP = 10;

// Each entry is an art number, a width and a height. The sizes of 202 and 203, 10 and 12 wide,
// enter into the manifest's own width, and those of 2700-2703 and 250-256 into the chat window's
// layout.
std::vector<GumpWorld::Art> arts() {
    std::vector<GumpWorld::Art> a;
    for (int i = 0; i <= 8; ++i) a.push_back({2600 + i, 16, 16});
    a.push_back({1141, SLOT_W, SLOT_H});
    a.push_back({202, 10, 20});
    a.push_back({203, 12, 20});
    for (int art : {4002, 4009}) a.push_back({art, 16, 16});
    for (int art : {4008, 4010}) a.push_back({art, ADD_W, ADD_W});
    for (int art : {4014, 4015, 4016, 4017, 4018, 4019, 4029, 4030, 4031}) a.push_back({art, 18, 18});
    for (int art : {241, 243, 247, 248, 249}) a.push_back({art, 60, 24});
    a.push_back({2700, 20, H2700});
    a.push_back({2701, W2701, 20});
    for (int art = 250; art <= 256; ++art) a.push_back({art, W252, 16});
    a.push_back({2703, GRIP, GRIP});
    return a;
}

class PartyGumpTest : public ::testing::Test {
protected:
    // The fonts must be written before LoadUnicodeFont() reads them. The party list and the bark
    // lines are global, so they are emptied here as well as changed by the tests.
    void SetUp() override {
        world = std::make_unique<GumpWorld>(arts());
        ASSERT_TRUE(kvtest::LoadSampleBitmapFonts());
        // The party speech line and the chat lines show in the unicode font.
        std::u16string codes;
        // Solid glyphs for the printable characters 33-126. The space is left out, so it draws no
        // solid block.
        for (char16_t c = 33; c < 127; ++c) codes += c;
        ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), codes));
        LoadUnicodeFont();
        // Hue numbers start at 1, so the row is the number minus 1. With all its entries equal, a
        // text has the same colour whatever shade its glyphs are drawn in.
        for (uint16_t& c : HueManager::Table()[PartyGump::TEXT_HUE - 1].colors) c = TEXT_COLOUR;
        CApp::gameConnection = &connection;
        CApp::playerSerial = PLAYER;
        CApp::partyHue = 63;
        CApp::targeting = 0;
        PartyList::Reset();
        ClearSystemBarkLines();
    }
    // Closing the windows only retires them, and FreeRetired() then deletes them while the arts
    // and fonts still exist. The speech line is deleted here because the tell test leaves its last
    // one behind.
    void TearDown() override {
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
        delete CApp::inputWindow;
        CApp::inputWindow = nullptr;
        CApp::gameConnection = nullptr;
        CApp::playerSerial = 0;
        CApp::targeting = 0;
        PartyList::Reset();
        DisplayOptions::setUnicodeSpeech(false);
        UnloadUnicodeFonts();
        world.reset();
        HueManager::shutdown();
    }
    // Splits what the connection holds into packets and empties the buffer, so each call gives the
    // packets sent since the last one.
    std::vector<Bytes> sent() {
        size_t taken = 0;
        std::vector<Bytes> out = shard::splitPackets(connection.sendBuffer, &taken);
        connection.sendBuffer.clear();
        return out;
    }
    // The party packet that removes a member: id BF, length 10, subcommand 6, action 2, then the
    // serial with its highest byte first. A kick and leaving the party use the same form; they
    // differ in whose serial it names.
    static Bytes removal(uint32_t serial) {
        return {0xBF, 0, 10, 0, 6, 2, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8),
                uint8_t(serial)};
    }
    // Gives an empty string when there was no bark, so a table row can ask for silence with "".
    static std::string lastBark() {
        const auto& lines = SystemBarkLines();
        return lines.empty() ? std::string() : lines.back().text;
    }
    // The window drawn into the screen once (the frames render their texts at every draw).
    // The screen as drawn is returned.
    static Bitmap16 drawOnce(const char* png = nullptr) {
        uint16_t* screen = BackBuffer::pixels();
        std::fill(screen, screen + BackBuffer::size(), uint16_t(0));
        CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
        if (png) kvtest::writeReviewPng555(png, screen, 640, 480, 640);
        // The copy is taken before the second DrawAllGumps() call, so the returned picture is that
        // of the first pass.
        Bitmap16 shown(640, 480);
        std::copy(screen, screen + 640 * 480, shown.pixels.begin());
        CGumpManager::DrawAllGumps(KVRect{}, 1);
        return shown;
    }

    std::unique_ptr<GumpWorld> world;
    CClientSock connection;
};

// Counts within x0 to x1 - 1 and y0 to y1 - 1. The area is cut to the bitmap, so a window partly
// off the picture can be probed too.
int countLit(const Bitmap16& b, int x0, int y0, int x1, int y1, uint16_t colour) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, int(b.height)); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, int(b.width)); ++x)
            if (b.pixels[size_t(y) * b.width + size_t(x)] == colour) ++n;
    return n;
}

// Returns -1 when the colour isn't there, which is why callers also check that the result isn't
// left of the text's start.
int rightmostLit(const Bitmap16& b, int y0, int y1, uint16_t colour) {
    int right = -1;
    for (int y = y0; y < std::min(y1, int(b.height)); ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.pixels[size_t(y) * b.width + size_t(x)] == colour) right = std::max(right, x);
    return right;
}

// Measures with the font that draws the text, so the probed areas follow the sample font and need
// no fixed widths.
int textWidth(int font, const char* text) {
    int w = 0, h = 0, baseline = 0;
    FontManager::CalcInfo(font, text, &w, &h, &baseline);
    return w;
}

// Looks at the window's direct children and sorts the values, so the order in which buttons were
// made doesn't matter. The lists it is compared with must be in ascending order.
std::vector<int32_t> buttonValues(const CGump& window) {
    std::vector<int32_t> values;
    for (const CGump* c = window.firstChild; c; c = c->next)
        if (c->IsButtonGump()) values.push_back(static_cast<const CButtonGump*>(c)->value);
    std::sort(values.begin(), values.end());
    return values;
}

enum class Party { None, NotLeader, Leader };

// None and Leader both rely on Reset() leaving the player as leader, so just NotLeader sets the
// flag. The player is in slot 0 when leading and in slot 1 otherwise, with Mirela in the other
// slot.
void makeParty(Party p) {
    PartyList::Reset();
    auto& m = PartyList::members();
    if (p == Party::NotLeader) {
        m[0] = {MIRELA, "Mirela"};
        m[1] = {PLAYER, "Aldric"};
        PartyList::isLeader = false;
    } else if (p == Party::Leader) {
        m[0] = {PLAYER, "Aldric"};
        m[1] = {MIRELA, "Mirela"};
    }
}

TEST_F(PartyGumpTest, ButtonsAnswerByValueAndPartyState) {
    // Both are party packets, BF with subcommand 6. Adding is action 1 with a zero serial, 10
    // bytes; the loot setting is action 6 with one byte for the choice, 7 bytes.
    const Bytes add{0xBF, 0, 10, 0, 6, 1, 0, 0, 0, 0};
    const Bytes lootOff{0xBF, 0, 7, 0, 6, 6, 0};
    struct Case {
        const char* name;
        Party party;
        int32_t value;
        bool targeting;
        bool toggleLoot;
        const char* bark;
        std::vector<Bytes> packets;
        bool closes;
    };
    const char* EMPTY = "There is no one in that party slot.";
    const char* NOT_LEADER = "You are not the party leader. You shouldn't have this button.";
    const char* NO_PARTY = "You are not in a party.";
    // A button's value is its base plus the slot, so KICK + 1 with a leading player means Mirela.
    // An empty bark or packet list means that none may appear. Slot buttons answer for an empty
    // slot with the bark alone, and the add button does nothing while a target cursor is up.
    const std::vector<Case> cases = {
        {"tell an empty slot", Party::None, PartyGump::TELL + 2, false, false, EMPTY, {}, false},
        {"kick an empty slot", Party::Leader, PartyGump::KICK + 4, false, false, EMPTY, {}, false},
        {"kick while not leading", Party::NotLeader, PartyGump::KICK + 0, false, false, NOT_LEADER, {}, false},
        {"kick a member", Party::Leader, PartyGump::KICK + 1, false, false, "", {removal(MIRELA)}, false},
        {"message outside a party", Party::None, PartyGump::MESSAGE, false, false, NO_PARTY, {}, false},
        {"leave outside a party", Party::None, PartyGump::LEAVE, false, false, NO_PARTY, {}, false},
        {"leave a party", Party::NotLeader, PartyGump::LEAVE, false, false, "", {removal(PLAYER)}, false},
        {"add with no party", Party::None, PartyGump::ADD_MEMBER, false, false, "", {add}, false},
        {"add while a target cursor is up", Party::Leader, PartyGump::ADD_MEMBER, true, false, "", {}, false},
        {"OK unchanged in a party", Party::Leader, PartyGump::OK, false, false, "", {}, true},
        {"OK changed in a party", Party::NotLeader, PartyGump::OK, false, true, "", {lootOff}, true},
        {"OK changed outside a party", Party::None, PartyGump::OK, false, true, "", {}, true},
        {"OK unchanged outside a party", Party::None, PartyGump::OK, false, false, "", {}, true},
        {"cancel", Party::Leader, PartyGump::CANCEL, false, true, "", {}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        makeParty(k.party);
        ClearSystemBarkLines();
        CApp::targeting = k.targeting ? 1 : 0;
        PartyGump* window = OpenPartyGump();
        // OK compares the toggle with the value remembered at opening and sends the loot packet
        // only when the two differ and there is a party. Each row must therefore start from loot
        // allowed.
        ASSERT_EQ(window->lootAtOpen, 1);
        if (k.toggleLoot) {
            window->lootToggle->HandleLButtonDown(2, 2);
            window->lootToggle->HandleLButtonUp(2, 2);
            ASSERT_EQ(window->lootToggle->checked, 0);
        }
        // The reference goes empty when the window closes, so the test can ask about the window
        // without touching a deleted one.
        const GumpRef handle(window);
        window->HandleButtonPress(k.value);
        EXPECT_EQ(lastBark(), k.bark);
        if (*k.bark) {
            EXPECT_EQ(SystemBarkLines().back().hue, 0);
            EXPECT_EQ(SystemBarkLines().back().font, 3);
        }
        EXPECT_EQ(sent(), k.packets);
        EXPECT_EQ(!handle, k.closes);
        if (k.value == PartyGump::OK) {
            // The choice is stored on OK even outside a party, where no packet goes out.
            EXPECT_EQ(PartyList::canLoot, !k.toggleLoot) << "the toggle is kept";
        }
        // OK and Cancel have already closed the window. It is closed here for the other buttons,
        // so the next row opens a new manifest and doesn't get this one back.
        if (handle) window->Close();
        CGumpManager::FreeRetired();
    }
}

TEST_F(PartyGumpTest, AKickClearsEverySlotOfThatSerial) {
    makeParty(Party::Leader);
    auto& m = PartyList::members();
    // Mirela now stands in slots 1 and 4. Kicking slot 4 must send one packet and clear both
    // slots, while the player in slot 0 and Borin in slot 5 stay.
    m[4] = {MIRELA, "Mirela"};
    m[5] = {BORIN, "Borin"};
    PartyGump* window = OpenPartyGump();
    window->HandleButtonPress(PartyGump::KICK + 4);
    EXPECT_EQ(sent(), std::vector<Bytes>{removal(MIRELA)});
    EXPECT_FALSE(PartyList::Find(MIRELA));
    EXPECT_TRUE(m[1].name.empty());
    EXPECT_EQ(m[0].serial, PLAYER);
    EXPECT_EQ(m[5].serial, BORIN);
}

TEST_F(PartyGumpTest, AFreshPlayerSeesTheLeaderControls) {
    PartyGump* window = OpenPartyGump();
    // Ten tell and ten kick buttons and five more make 25. The list is written in ascending order
    // because buttonValues() sorts what it finds.
    std::vector<int32_t> leader;
    for (int i = 0; i < 10; ++i) leader.push_back(PartyGump::TELL + i);
    for (int i = 0; i < 10; ++i) leader.push_back(PartyGump::KICK + i);
    leader.insert(leader.end(), {PartyGump::ADD_MEMBER, PartyGump::MESSAGE, PartyGump::LEAVE, PartyGump::CANCEL,
                                 PartyGump::OK});
    EXPECT_EQ(buttonValues(*window), leader);
    EXPECT_EQ(OpenPartyGump(), window) << "one manifest";

    // The handler's calls when the role goes and comes back.
    window->DeleteEntries();
    window->DeleteLeaderButton();
    // A plain member loses the ten kick buttons and the add button, which leaves 14.
    std::vector<int32_t> member;
    for (int i = 0; i < 10; ++i) member.push_back(PartyGump::TELL + i);
    member.insert(member.end(), {PartyGump::MESSAGE, PartyGump::LEAVE, PartyGump::CANCEL, PartyGump::OK});
    EXPECT_EQ(buttonValues(*window), member);
    window->RebuildEntries();
    window->CreateLeaderButton();
    // The second pair of calls checks that making the controls twice doesn't leave duplicates,
    // which would show up as repeated values.
    window->RebuildEntries();
    window->CreateLeaderButton();
    EXPECT_EQ(buttonValues(*window), leader) << "made again, not twice";

    // Drawn: the leader's texts ("Disband the party" at (w + 80, 360)).
    drawOnce("party_manifest_leader.png");
    const Bitmap16& f = *window->frame(0);
    const int disband = textWidth(2, "Disband the party");
    // The text starts 80 right of the 20 pixels of the button art, at x = 100. The row below is
    // probed over the same width, so finding some text colour there is enough.
    EXPECT_GT(countLit(f, ADD_W + 80, 360, ADD_W + 80 + disband, 385, TEXT_COLOUR), 0);
    EXPECT_GT(countLit(f, ADD_W + 80, 385, ADD_W + 80 + disband, 405, TEXT_COLOUR), 0) << "Add New Member";
}

TEST_F(PartyGumpTest, TellPutsTheSlotNumberIntoTheSpeechLineInPartyMode) {
    for (bool unicode : {false, true}) {
        SCOPED_TRACE(unicode ? "UTF-16" : "8-bit");
        DisplayOptions::setUnicodeSpeech(unicode);
        delete CApp::inputWindow;
        CApp::inputWindow = new CInputWindow;
        CInputWindow& line = *CApp::inputWindow;
        // Set beforehand to show that the tell button clears it; a new speech line might have it
        // clear already.
        line.skipNextChar = 1;
        makeParty(Party::Leader);
        PartyList::members()[2] = {BORIN, "Borin"};
        PartyGump* window = OpenPartyGump();
        window->HandleButtonPress(PartyGump::TELL + 2);
        // Slots count from 0 and the speech line from 1, so the button for slot 2 writes "3 ".
        EXPECT_EQ(std::u16string(line.text, size_t(line.length)), u"3 ");
        EXPECT_EQ(line.unicode, unicode);
        EXPECT_EQ(line.mode(), CInputWindow::PARTY);
        EXPECT_EQ(line.skipNextChar, 0);
        EXPECT_NE(line.shownLine().find(u"3 "), std::u16string::npos) << "the prompt is shown again";
        window->HandleButtonPress(PartyGump::MESSAGE);
        // The message button replaces the text instead of adding to it: the slot number is gone
        // and just the space is left.
        EXPECT_EQ(std::u16string(line.text, size_t(line.length)), u" ");
        EXPECT_TRUE(sent().empty());
        window->Close();
    }
}

TEST_F(PartyGumpTest, NeitherWindowIsSavedWithTheDesktop) {
    makeParty(Party::Leader);
    // The bytes of an empty desktop are the measure. The two party windows must leave them
    // unchanged, and the fighting window at the end proves that a saved window would have changed
    // them.
    const std::string none = CGumpManager::DesktopBytes();
    ASSERT_NE(OpenPartyGump(), nullptr);
    ASSERT_NE(OpenPartyChat(), nullptr);
    EXPECT_EQ(CGumpManager::DesktopBytes(), none);
    // A window the desktop keeps does show in the same bytes.
    auto* fighting = new CFightingGump(12, 34);
    fighting->Attach(nullptr);
    EXPECT_NE(CGumpManager::DesktopBytes(), none);
}

TEST_F(PartyGumpTest, TheManifestIsSizedByItsEdgeArtsAndCentred) {
    // 455 and the edge arts' 10 and 12; centred on the 640 x 480 screen, the background at its
    // top left.
    PartyGump* window = OpenPartyGump();
    EXPECT_EQ(window->width, 455 + 10 + 12);
    EXPECT_EQ(window->height, 480);
    // 455 + 10 + 12 is 477, and the 163 pixels left over put the window at x = 81.
    EXPECT_EQ(window->x, (640 - 477) / 2);
    EXPECT_EQ(window->y, 0);
    const Bitmap16 shown = drawOnce("party_manifest_placed.png");
    const Bitmap16& f = *window->frame(0);
    EXPECT_NE(f.pixels[0], 0) << "the background's corner";
    EXPECT_NE(f.pixels[size_t(479) * f.width + 449], 0) << "its far corner";
    // The window is wider than its background, which ends at column 449. Column 452 has to stay
    // empty.
    EXPECT_EQ(f.pixels[size_t(240) * f.width + 452], 0) << "nothing past its 450 pixels";
    EXPECT_EQ(shown.pixels[size_t(window->y) * 640 + size_t(window->x)], f.pixels[0]);
}

TEST_F(PartyGumpTest, ALongNameIsCutToThirtyCharacters) {
    // The last letter is the 31st and differs from the one before it, so cutting one character too
    // many or too few changes the picture.
    const std::string name31 = "Bartholomew of the Seven Hillsx";
    ASSERT_EQ(name31.size(), 31u);
    // The slot drawn for a name, as a copy of the slot's rows.
    auto slotPixels = [&](const std::string& name, const char* png) {
        PartyList::Reset();
        PartyList::members()[0] = {MIRELA, name};
        PartyGump* window = OpenPartyGump();
        drawOnce(png);
        const Bitmap16& f = *window->frame(0);
        // Takes rows 50-69 of frame 0, where slot 0 is drawn, over the full width. The copy is
        // needed because the window is closed and freed before the pictures are compared.
        std::vector<uint16_t> rows(f.pixels.begin() + 50 * f.width, f.pixels.begin() + (50 + SLOT_H) * f.width);
        window->Close();
        CGumpManager::FreeRetired();
        return rows;
    };
    const auto cut = slotPixels(name31, "party_manifest_long_name.png");
    EXPECT_EQ(cut, slotPixels(name31.substr(0, 30), nullptr)) << "the 31st character is not drawn";
    // Without this check, a name cut shorter than 30 would pass the one above.
    EXPECT_NE(cut, slotPixels(name31.substr(0, 29), nullptr)) << "the 30th is";
    std::vector<uint16_t> lit(cut);
    // Makes sure that text was drawn at all; empty strips would be equal as well.
    EXPECT_GT(std::count(lit.begin(), lit.end(), TEXT_COLOUR), 0);
}

TEST_F(PartyGumpTest, TheLootTextIsSwappedInTheOverlay) {
    PartyGump* window = OpenPartyGump();
    drawOnce("party_manifest_loot_on.png");
    const Bitmap16& overlay = *window->frame(1);
    const int left = ADD_W + 80;
    const int can = textWidth(2, "Party can loot me"), cannot = textWidth(2, "Party CANNOT loot me");
    // The two texts are told apart by where they end, so the test means nothing unless the second
    // is the longer one.
    ASSERT_LT(can, cannot);
    EXPECT_EQ(countLit(*window->frame(0), left, 334, 450, 355, TEXT_COLOUR), 0) << "not in frame 0";
    int right = rightmostLit(overlay, 334, 355, TEXT_COLOUR);
    // The last lit column must lie inside the shorter text: at or after its start and before its
    // measured end.
    EXPECT_GE(right, left);
    EXPECT_LT(right, left + can);
    EXPECT_EQ(countLit(overlay, 0, 0, overlay.width, 334, TEXT_COLOUR), 0) << "the overlay holds the loot text alone";

    window->lootToggle->HandleLButtonDown(2, 2);
    window->lootToggle->HandleLButtonUp(2, 2);
    drawOnce();
    right = rightmostLit(overlay, 334, 355, TEXT_COLOUR);
    // A last column past the shorter text shows the longer one. The overlay bitmap is the same one
    // as before, drawn anew.
    EXPECT_GE(right, left + can) << "the longer text, the shorter one gone";
    EXPECT_LT(right, left + cannot);
    // On the screen at the next draw, over frame 0.
    const Bitmap16 shown = drawOnce("party_manifest_loot_off.png");
    // On the screen the text must end at the same column as in the overlay, moved by the window's
    // own position.
    EXPECT_EQ(rightmostLit(shown, window->y + 334, window->y + 355, TEXT_COLOUR), window->x + right);
    EXPECT_GT(countLit(shown, window->x + left, window->y + 334, window->x + left + cannot, window->y + 355,
                       TEXT_COLOUR),
              0);

    // A new member list clears the overlay; the next draw puts the text back.
    PartyList::Clear();
    // The overlay is emptied by Clear() itself, before anything is drawn. The text comes back only
    // with the next draw.
    EXPECT_EQ(countLit(overlay, 0, 0, overlay.width, overlay.height, TEXT_COLOUR), 0);
    drawOnce();
    EXPECT_GT(countLit(overlay, 0, 0, overlay.width, overlay.height, TEXT_COLOUR), 0);
}

TEST_F(PartyGumpTest, TheChatOpensOnlyInAPartyAndAddsLinesInThePartyHue) {
    // Outside a party the call gives null and makes no window. Inside one, a second call returns
    // the window that is already open.
    EXPECT_EQ(OpenPartyChat(), nullptr);
    EXPECT_EQ(PartyChatGump::Find(), nullptr);
    EXPECT_EQ(CGumpManager::Front(), nullptr) << "nothing made";
    makeParty(Party::NotLeader);
    PartyChatGump* chat = OpenPartyChat();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(OpenPartyChat(), chat);
    EXPECT_TRUE(CGumpManager::partyChatGump.is(chat));
    EXPECT_EQ(chat->x, 1);
    EXPECT_EQ(chat->y, 1);
    chat->AddMessage(u"[Mirela]: hello");
    const auto& lines = chat->textBox->lines();
    // The window starts with its heading line, so one added message makes two. Both lines take
    // CApp::partyHue, which SetUp() sets to 63.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.front().text, u"Party Chat");
    EXPECT_EQ(lines.back().text, u"[Mirela]: hello");
    for (const auto& l : lines) {
        EXPECT_EQ(l.colour, 63);
        EXPECT_EQ(l.first, -1);
        EXPECT_EQ(l.last, -1);
    }
    // A release of the right button inside the window closes it, and the search then finds none.
    chat->HandleRButtonUp(5, 5);
    EXPECT_EQ(PartyChatGump::Find(), nullptr);
}

TEST_F(PartyGumpTest, TheChatLaysItsPartsOutForItsSize) {
    makeParty(Party::Leader);
    PartyChatGump* chat = OpenPartyChat();
    ASSERT_NE(chat, nullptr);
    struct Size {
        int32_t w, h;
        const char* png;
    };
    for (const Size& s : {Size{200, 100, "party_chat_200x100.png"}, Size{320, 240, "party_chat_320x240.png"}}) {
        SCOPED_TRACE(s.png);
        chat->Resize(s.w, s.h, 0);
        // The height between the top and bottom borders: 100 - 2 * 6 = 88 for the small size and
        // 228 for the large one.
        const int32_t inner = s.h - 2 * H2700;
        // The positions are compared as lists, so a failure prints all values of a part together.
        // The extra parentheses keep the macro from splitting its arguments at the commas in the
        // braces.
        EXPECT_EQ((std::vector<int32_t>{chat->borders[1]->x, chat->borders[1]->y, chat->borders[1]->width}),
                  (std::vector<int32_t>{0, s.h - H2700, s.w}));
        EXPECT_EQ((std::vector<int32_t>{chat->borders[3]->x, chat->borders[3]->y, chat->borders[3]->height}),
                  (std::vector<int32_t>{s.w - W2701, H2700, inner}));
        EXPECT_EQ((std::vector<int32_t>{chat->scrollBar->x, chat->scrollBar->y, chat->scrollBar->height}),
                  (std::vector<int32_t>{W2701, H2700, inner}));
        // The text box gets what the side borders and the scroll bar leave. At 200 wide it starts
        // at 5 + 15 = 20 and is 200 - 10 - 15 = 175 wide.
        EXPECT_EQ((std::vector<int32_t>{chat->textBox->x, chat->textBox->y, chat->textBox->width, chat->textBox->height}),
                  (std::vector<int32_t>{W2701 + W252, H2700, s.w - 2 * W2701 - W252, inner}));
        // The grip sits in the lower right corner inside the borders: at 200 x 100 that is x = 200
        // - 10 - 5 = 185 and y = 100 - 10 - 6 = 84.
        EXPECT_EQ((std::vector<int32_t>{chat->grip->x, chat->grip->y}),
                  (std::vector<int32_t>{s.w - GRIP - W2701, s.h - GRIP - H2700}));
        const Bitmap16 screen = drawOnce(s.png);
        // Probes on the screen: the bottom border's last column, the right border, the grip.
        auto at = [&](int32_t x, int32_t y) { return screen.pixels[size_t(chat->y + y) * 640 + size_t(chat->x + x)]; };
        // Worked out by the rule that colours the fixture's arts from their numbers, so it must
        // stay in step with that rule. For 2700 the sum wraps in 16 bits and, with the top bit
        // cleared, gives 0x0A5D.
        const uint16_t border = uint16_t(0x0421 + 2700 * 37) & 0x7FFF;
        const uint16_t side = uint16_t(0x0421 + 2701 * 37) & 0x7FFF;
        const uint16_t grip = uint16_t(0x0421 + 2703 * 37) & 0x7FFF;
        // The corner belongs to the bottom border, which runs the full width; the right border
        // ends above it and is probed at half height.
        EXPECT_EQ(at(s.w - 1, s.h - 1), border);
        EXPECT_EQ(at(s.w - 1, s.h / 2), side);
        EXPECT_EQ(at(s.w - W2701 - 1, s.h - H2700 - 1), grip);
        EXPECT_EQ(at(s.w, s.h / 2), 0) << "nothing past the right edge";
    }
}

}  // namespace
