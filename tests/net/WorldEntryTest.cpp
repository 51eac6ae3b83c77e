// Entering the world on the real object store and connection list: the login confirm places
// the player, lets the kept login connection go and answers with the settings (as exact bytes,
// per setting); on another connection it only updates that entry. The login notices by code,
// the login complete at once or behind the open box's button, the server change and the two
// version answers; the login complete after each kind of restored desktop and display mode.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/MainWindow.h"
#include "app/MemoryManager.h"
#include "app/ServerConnection.h"
#include "app/config.h"
#include "app/multcli.h"
#include "frontend/CharSelectGump.h"
#include "frontend/LoginRecords.h"
#include "frontend/LoginState.h"
#include "gumps/BasicGumps.h"
#include "gumps/Journal.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "net/PacketManager.h"
#include "platform/Display.h"
#include "platform/Events.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "src/LanguageManager.h"
#include "windows/GameAreaEdgeGump.h"
#include "net/NetTestSupport.h"
#include "support/DesktopFile.h"
#include "support/ObjectWorld.h"
#include "support/StoreCheck.h"
#include "world/CObj.h"
#include "world/MapManager.h"
#include "world/objects.h"

namespace {

using Bytes = std::vector<uint8_t>;
// The four bytes 00 C0 FF EE all differ, so a serial written or read in the wrong byte order
// cannot pass by chance.
constexpr uint32_t PLAYER = 0x00C0FFEE;

using nettest::be16;
using nettest::be32;

// The login confirm as the protocol lays it out: 37 bytes.
Bytes loginConfirm(uint32_t serial, uint16_t body, int16_t x, int16_t y, int16_t z, uint8_t direction, uint8_t area,
                   const uint16_t (&rect)[4]) {
    // Offsets in the finished packet: id 0, serial 1, zeros 5, body 9, x 11, y 13, z 15, direction
    // 17, area 18, zeros 19, the rectangle 23 to 30, zeros up to 36.
    Bytes b{0x1B};
    be32(b, serial);
    be32(b, 0);
    be16(b, body);
    be16(b, uint16_t(x));
    be16(b, uint16_t(y));
    // A negative height goes out in two's complement: -3 becomes 0xFFFD, and the handler has to
    // read it back as signed.
    be16(b, uint16_t(z));
    b.push_back(direction);
    b.push_back(area);
    be32(b, 0);
    for (uint16_t v : rect) be16(b, v);
    b.resize(37, 0);
    return b;
}

// Calls the handler registered for the first byte directly, with no socket between, so its effects
// are there when this returns. The bytes must hold at least the id.
void handle(const Bytes& bytes) {
    PacketView view(bytes.data(), bytes.size());
    FindPacketHandler(bytes[0])(view);
}

// The text goes out with its terminating zero, and the length counts the three header bytes too: a
// text of 7 characters gives n = 8 and a length of 11.
Bytes versionPacket() {
    const size_t n = std::strlen(CApp::versionText) + 1;
    Bytes b{0xBD};
    be16(b, uint16_t(3 + n));
    b.insert(b.end(), CApp::versionText, CApp::versionText + n);
    return b;
}

// The entry made in SetUp is both the current connection and the one CApp::gameConnection points
// to. Tests that want a packet from another shard change the current one and leave the game
// connection alone.
class WorldEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::ObjectWorld>(kvtest::TileDataWriter{}, kvtest::DataSetWriter{});
        ServerConnections::clear();
        auto entry = std::make_unique<ServerConnection>();
        entry->name = "Greenhollow";
        entry->connection = std::make_unique<CClientSock>();
        CApp::gameConnection = entry->connection.get();
        // add() hands back a plain pointer to the entry the list now owns; it holds until
        // ServerConnections::clear() in TearDown.
        gameEntry = ServerConnections::add(std::move(entry));
        ServerConnections::setCurrent(gameEntry);
        saved = Config;
        // A fresh record starts with AtFrontEnd set, which the test of a confirm on another
        // connection relies on when it expects the flag unchanged.
        LoginSession = LoginSessionRecord();
        CApp::gameMode = 0;
        std::strcpy(CApp::name, "Wren");
        std::strcpy(LoginSession.ShardName, "Greenhollow");
        ClearSystemBarkLines();
        CGumpManager::shutdown();
        CharSelectGump::Delete();
    }
    void TearDown() override {
        // Whatever the handlers did, the object store agrees with itself (StoreCheck.h).
        EXPECT_EQ(kvtest::StoreFault(), "");
        // The tests write tips, messenger, resolution and window settings straight into the global
        // configuration, so the copy taken in SetUp is put back here.
        Config = saved;
        ResetConfigOptions();
        CharSelectGump::Delete();
        CGumpManager::shutdown();
        ServerConnections::clear();
        // The list owned the game connection and has just been cleared, so the pointer to it must
        // go as well.
        CApp::gameConnection = nullptr;
        CApp::gameMode = 0;
        CApp::gameScreen = 0;
        InGame = 0;
        CallRecord::enable(false);
        world.reset();
    }
    // Nothing is connected in these tests, so what a handler sends stays in the buffer. Emptying
    // it on each call makes the next call return just what was sent in between.
    static Bytes takeSent() {
        Bytes bytes = CApp::gameConnection->sendBuffer;
        CApp::gameConnection->sendBuffer.clear();
        return bytes;
    }
    // Text and hue must match on the same line; the right text in another hue does not count.
    static bool barked(const std::string& text, uint16_t hue) {
        for (const SystemBarkLine& line : SystemBarkLines())
            if (line.text == text && line.hue == hue) return true;
        return false;
    }

    std::unique_ptr<kvtest::ObjectWorld> world;
    ServerConnection* gameEntry = nullptr;
    ConfigSettings saved;
};

TEST_F(WorldEntryTest, TheLoginConfirmPlacesThePlayerAndLetsTheKeptLoginConnectionGo) {
    auto kept = std::make_unique<CClientSock>();
    // The address serves as a key for the registry of live objects below. It is not dereferenced,
    // since the object behind it is expected to be gone by then.
    const CClientSock* keptAddress = kept.get();
    ServerConnections::keepUntilLoginConfirm(std::move(kept));
    CGumpManager::OpenWaitingGump("Entering Veldmark...", nullptr, 0, 0, 0);
    CharSelectGump::Create();
    const uint16_t rect[4] = {0, 0, 6144, 4096};
    // The body is sent with its two top bits set: 0xC190 & 0x3FFF = 0x0190, the graphic expected
    // below. The height of -3 tests the signed reading.
    handle(loginConfirm(PLAYER, 0xC190, 1234, 567, -3, 2, 1, rect));
    // The check for the deletion comes after this call, so it holds whether the handler deletes
    // the kept connection at once or just retires it.
    ServerConnections::releaseRetired();

    EXPECT_FALSE(MemoryManager::isRegisteredLive(keptAddress)) << "the kept login connection is deleted";
    CPlayerMobile* player = CApp::playerObject;
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(CApp::playerSerial, PLAYER);
    EXPECT_EQ(player->serial(), PLAYER);
    EXPECT_EQ(player->graphic, 0x190) << "the body's low 14 bits";
    EXPECT_EQ(player->Direction(), 2);
    EXPECT_EQ(player->x, 1234);
    EXPECT_EQ(player->y, 567);
    EXPECT_EQ(player->z, -3);
    EXPECT_FALSE(player->notPlaced);
    EXPECT_EQ(MapManager::viewCenterX(), 1234);
    EXPECT_EQ(MapManager::viewCenterY(), 567);
    EXPECT_EQ(MapManager::areaNumber(), 1);
    EXPECT_EQ(std::vector<uint16_t>(MapManager::serverRect(), MapManager::serverRect() + 4),
              std::vector<uint16_t>(rect, rect + 4));
    EXPECT_EQ(gameEntry->savedSerial, PLAYER);
    EXPECT_EQ(gameEntry->savedX, 1234);
    EXPECT_EQ(gameEntry->savedZ, -3);
    EXPECT_FALSE(LoginSession.AtFrontEnd);
    EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr) << "the connecting box is gone";
    EXPECT_FALSE(CharSelectGump::Exists());
    EXPECT_EQ(CApp::gameMode, 1) << "the keep-alive runs from here";
    EXPECT_TRUE(barked("Login confirm on Greenhollow", 55));
    EXPECT_TRUE(barked("Welcome to Kestravel Online!", 0));
}

// The answers go out in their order; each setting adds or changes its packet.
TEST_F(WorldEntryTest, TheLoginConfirmAnswersFollowTheSettings) {
    struct Case {
        const char* what;
        bool tips;
        int lastTip;
        bool messenger;
        const char* resolution;
        uint32_t width, height;
    };
    // The last two rows expect 640 by 480: a text that is not exactly a width, an x and a height
    // is not used in part, so "800x600x2" does not count as 800 by 600.
    const Case cases[] = {
        {"tips on, messenger off", true, 12, false, "800x600", 800, 600},
        {"tips off, messenger on", false, 12, true, "1024x768", 1024, 768},
        {"an unparsable resolution", false, 0, false, "wide", 640, 480},
        {"a resolution with a tail", false, 0, false, "800x600x2", 640, 480},
    };
    // The user's code, its three letters unterminated (zeros where it is shorter).
    const char* text = LanguageManager::getUserLanguageCodeString();
    uint8_t code[3] = {0, 0, 0};
    // A null text leaves the three bytes zero, and a shorter code stops at its terminator.
    for (size_t i = 0; text && i < 3 && text[i]; ++i) code[i] = uint8_t(text[i]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Config.showTips = c.tips;
        Config.lastTip = c.lastTip;
        Option(RestartOption::EnableMessenger) = c.messenger;
        std::snprintf(Option(StringOption::FullScreenRes), 32, "%s", c.resolution);
        // Drops anything left from before, so that the comparison at the end of the round sees
        // this confirm's answers alone.
        takeSent();
        const uint16_t rect[4] = {};
        handle(loginConfirm(PLAYER, 0x190, 100, 100, 0, 0, 0, rect));

        Bytes expected;
        // With the last tip 12 the packet is A7 00 0C 01.
        if (c.tips) expected.insert(expected.end(), {0xA7, 0, uint8_t(c.lastTip), 1});
        if (c.messenger) {
            // The player's serial is sent twice in this packet, which makes it nine bytes long.
            expected.push_back(0xBB);
            be32(expected, PLAYER);
            be32(expected, PLAYER);
        }
        expected.insert(expected.end(), {0x34, 0xED, 0xED, 0xED, 0xED, 5});
        be32(expected, PLAYER);
        const Bytes version = versionPacket();
        expected.insert(expected.end(), version.begin(), version.end());
        // Length 13 is five bytes of header and subcommand plus two 32-bit numbers; 800 by 600
        // goes out as 00 00 03 20 and 00 00 02 58.
        expected.insert(expected.end(), {0xBF, 0, 13, 0, 5});
        be32(expected, c.width);
        be32(expected, c.height);
        // Length 8 is the same five bytes plus the three letters, with no terminator.
        expected.insert(expected.end(), {0xBF, 0, 8, 0, 11, code[0], code[1], code[2]});
        // The whole buffer is compared at once, so a missing packet, an extra one or a changed
        // order fails as surely as a wrong byte.
        EXPECT_EQ(takeSent(), expected);
    }
}

TEST_F(WorldEntryTest, ALoginConfirmOnAnotherConnectionOnlyUpdatesItsEntry) {
    auto extra = std::make_unique<ServerConnection>();
    extra->name = "Second Shard";
    extra->connection = std::make_unique<CClientSock>();
    ServerConnection* other = ServerConnections::add(std::move(extra));
    // Just the current connection changes; CApp::gameConnection still points to the entry from
    // SetUp, and that difference keeps the handler from placing a player.
    ServerConnections::setCurrent(other);
    const uint16_t rect[4] = {1, 2, 3, 4};
    handle(loginConfirm(0x77, 0x190, 50, 60, 7, 3, 2, rect));
    EXPECT_EQ(other->savedSerial, 0x77u);
    EXPECT_EQ(other->savedX, 50);
    EXPECT_EQ(other->savedY, 60);
    EXPECT_EQ(other->savedZ, 7);
    EXPECT_EQ(other->savedDirection, 3);
    EXPECT_EQ(other->savedFacet, 2);
    EXPECT_EQ(CApp::playerObject, nullptr);
    EXPECT_EQ(CApp::gameMode, 0);
    EXPECT_TRUE(LoginSession.AtFrontEnd);
    // takeSent() reads the game connection's buffer, so this says that no answer went out to the
    // game's own server.
    EXPECT_TRUE(takeSent().empty());
    EXPECT_TRUE(barked("Login confirm on Second Shard", 55));
}

TEST_F(WorldEntryTest, EachLoginNoticeCodeShowsItsText) {
    struct Case {
        uint8_t code;
        bool listOpen;
        const char* start;
        int closing;
    };
    // Code 0 has a text for the open character list and another one, which also closes, without
    // it. Code 1 appears with the list alone, because without it the program ends; the next test
    // covers that. The codes 3, 4, 8 and 255 share one text.
    const Case cases[] = {
        {0, true, "Incorrect password.", 0},
        {0, false, "You entered an incorrect password.  Closing...", 1},
        {1, true, "This character does not exist anymore.", 0},
        {2, false, "This character already exists.\nPlaying...", 0},
        {3, false, "The client could not attach to the game server.", 0},
        {4, true, "The client could not attach to the game server.", 0},
        {5, false, "Another character from this account is currently online", 0},
        {6, false, "An error has occurred in the synchronization", 0},
        {7, false, "You have been idle for too long.", 0},
        {8, false, "The client could not attach to the game server.", 0},
        {255, false, "The client could not attach to the game server.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        CharSelectGump::Delete();
        if (c.listOpen) CharSelectGump::Create();
        // A connecting box is open before each notice, so the text checks below also prove that
        // the notice took its place.
        CGumpManager::OpenWaitingGump("Entering Veldmark...", nullptr, 0, 0, 0);
        handle({0x53, c.code});
        auto* box = dynamic_cast<CWaitingGump*>(CGumpManager::waitingGump.get());
        ASSERT_NE(box, nullptr);
        // rfind with position 0 can match at the very start and nowhere else, so this is a test
        // for a prefix; the rest of the notice is free.
        EXPECT_EQ(box->text.rfind(c.start, 0), 0u) << box->text;
        EXPECT_EQ(box->closeAction, c.closing);
    }
}

TEST_F(WorldEntryTest, CharacterGoneRemovesItsRowOrEndsTheProgramAsAFailure) {
    CharSelectGump::Create();
    // The third argument is the row. Rows 0 and 2 are filled and row 1 stays empty, so the
    // selection later moves from 2 to 1 even though no character stands there.
    CharSelectGump::AddCharacter("Ash", "", 0);
    CharSelectGump::AddCharacter("Birch", "", 2);
    CharSelectGump::SetSelected(2);
    handle({0x53, 1});
    EXPECT_EQ(CharSelectGump::RowName(2), "");
    EXPECT_EQ(CharSelectGump::RowName(0), "Ash");
    EXPECT_EQ(CharSelectGump::Selected(), 1) << "the selection moves one up";
    CharSelectGump::SetSelected(0);
    handle({0x53, 1});
    EXPECT_EQ(CharSelectGump::Selected(), 0) << "not below 0";

    // Without the list the program ends, with code 1.
    CharSelectGump::Delete();
    // Clears the recorded message boxes, so that the single box expected below is the one from
    // this packet.
    kvp::headless::clearRecords();
    handle({0x53, 1});
    const std::vector<kvp::headless::RecordedBox> boxes = kvp::headless::boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Character does not exist.\n Closing...");
    EXPECT_EQ(boxes[0].caption, "Access Denied!");
    kvp::Event event;
    bool quit = false;
    // The loop runs until the queue is empty, so other events may stand before the quit event and
    // none is left over for a later test.
    while (kvp::backend().events().peek(event))
        if (event.type == kvp::EventType::Quit) {
            quit = true;
            EXPECT_EQ(event.code, 1u);
        }
    EXPECT_TRUE(quit);
}

TEST_F(WorldEntryTest, TheLoginCompleteWaitsForTheOpenBoxsButton) {
    CGumpManager::OpenWaitingGump("This character already exists.\nPlaying...", nullptr, 1, 0, 0);
    CallRecord::enable(true);
    handle({0x55});
    // The recorded call proves that the handler ran; the unchanged flags after it then mean that
    // it chose to wait.
    EXPECT_EQ(CallRecord::take(), std::vector<std::string>{"PacketManager::HandleLoginComplete"});
    EXPECT_FALSE(LoginSession.InWorld);
    EXPECT_EQ(CApp::gameScreen, 0);
    auto* box = dynamic_cast<CWaitingGump*>(CGumpManager::waitingGump.get());
    ASSERT_NE(box, nullptr);
    // The press finishes the held login complete before it returns: the flags are checked with no
    // further packet handled.
    box->PressFirstButton();
    EXPECT_TRUE(LoginSession.InWorld);
    EXPECT_EQ(InGame, 1);
    EXPECT_EQ(CApp::gameScreen, 1);
    EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr);

    // With no box the game screen comes up at once.
    LoginSession.InWorld = false;
    CApp::gameScreen = 0;
    handle({0x55});
    EXPECT_TRUE(LoginSession.InWorld);
    EXPECT_EQ(CApp::gameScreen, 1);
}

// The character's desktop file as the case has it: none, a status bar and a radar, or those
// behind a main-window record.
enum class DesktopKind { None, Windows, WindowsAndMainWindow };

// The folder is built from the account, the shard and the character name, and must agree with the
// "tester", "Greenhollow" and "Wren" set in the session, or the login complete finds no desktop.
void writeDesktop(const std::string& hd, DesktopKind kind) {
    const std::string folder = hd + "/Desktop/tester/Greenhollow/Wren";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/desktop.kvs";
    // The cases share one path, so the file of the case before is removed first; the kind None
    // depends on finding nothing there.
    std::filesystem::remove(path);
    if (kind == DesktopKind::None) return;
    kvtest::DesktopFileWriter file(PLAYER);
    file.statusBar(20, 300, 0).radar(440, 300, 1);
    if (kind == DesktopKind::WindowsAndMainWindow) file.mainWindow({0, 0, 30, 40, 640, 480}, 0);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk when the function returns.
    std::ofstream(path, std::ios::binary) << file.bytes();
}

// The login complete follows what the desktop restored and the display mode: a main-window
// record makes the game area's edges again and, in a window, fits the window to the game
// view where the record placed it; full screen with the option on is left and entered again with new edges; a desktop
// without a main-window record sizes the window to the desktop's work area less 30 pixels at
// the bottom and puts the status bar and radar it made beside the game view, unless the option
// is on.
TEST_F(WorldEntryTest, TheLoginCompleteFollowsTheRestoredDesktopAndTheDisplayMode) {
    struct Case {
        const char* what;
        DesktopKind desktop;
        bool fullScreen, option;
        bool edges;
        int width, height;  // the window's client size afterwards
        bool outsideMoved;
    };
    // 700 by 500 is the size set before each login complete, so in a window it means that the size
    // was left alone. The sizes of the two full screen rows are not compared.
    const Case cases[] = {
        {"no desktop, in a window", DesktopKind::None, false, false, false, 1024, 698, false},
        {"a main-window record, in a window", DesktopKind::WindowsAndMainWindow, false, false, true, 640, 480, false},
        {"windows only, in a window", DesktopKind::Windows, false, false, false, 1024, 698, true},
        {"windows only, the option on", DesktopKind::Windows, false, true, false, 700, 500, false},
        {"full screen with the option on", DesktopKind::Windows, true, true, true, 700, 500, false},
        {"full screen with the option off", DesktopKind::None, true, false, false, 700, 500, false},
    };
    kvp::headless::setDesktopSize(1024, 768);
    kvp::WindowDesc desc;
    desc.className = "kv world entry test";
    ASSERT_TRUE(kvp::backend().window().create(desc));
    // The window may be sized from here on, as after the play request.
    Config.allowWindowResize = true;
    std::strcpy(LoginSession.AccountName, "tester");
    // The player carries the serial the desktop file is written for.
    kvtest::ObjectWorld::AddPlayer(PLAYER);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Shutting the windows down and starting them again keeps the edges, status bar and radar
        // of one case from being found in the next.
        CGumpManager::shutdown();
        CGumpManager::startup();
        writeDesktop(world->hd(), c.desktop);
        if (kvp::backend().display().fullScreen()) kvp::backend().display().leaveFullScreen();
        kvp::backend().window().setClientSize(700, 500);
        // Full screen is entered before the option is set, so each case fixes the mode and the
        // option independently of each other.
        if (c.fullScreen) {
            ASSERT_TRUE(EnterFullScreen());
        }
        Option(BoolOption::FullScreen) = c.option ? 1 : 0;
        CallRecord::enable(true);

        PacketManager::OnLoginComplete();

        const std::vector<std::string> calls = CallRecord::take();
        EXPECT_EQ(nettest::countOf(calls, "CGumpManager::OpenDesktop"), 1);
        EXPECT_EQ(GameAreaEdgeGump::Strip(GameAreaEdgeGump::TOP) != nullptr, c.edges);
        EXPECT_EQ(GameAreaEdgeGump::Strip(GameAreaEdgeGump::RIGHT) != nullptr, c.edges);
        EXPECT_EQ(IsFullScreenActive(), c.fullScreen);
        int w = 0, h = 0;
        kvp::backend().window().getClientSize(w, h);
        if (!c.fullScreen) {
            EXPECT_EQ(w, c.width);
            EXPECT_EQ(h, c.height);
        }
        if (c.desktop == DesktopKind::WindowsAndMainWindow) {
            // Fitted to the game view where the record put it.
            int px = 0, py = 0;
            kvp::backend().window().getPosition(px, py);
            EXPECT_EQ(px, 30);
            EXPECT_EQ(py, 40);
        }
        const GumpRef outside[] = {CGumpManager::desktopStatusBar, CGumpManager::desktopRadar};
        for (const GumpRef& ref : outside) {
            // Both references must be set exactly when the file held the two windows; with no
            // desktop both are empty and the position check is skipped.
            ASSERT_EQ(bool(ref), c.desktop != DesktopKind::None);
            if (!ref) continue;
            const CGump* g = ref.get();
            // The file places the windows at 20,300 and 440,300. Both lie below the limits of 645
            // and 485, so a window left at its saved place counts as not moved.
            const bool moved = g->x >= 645 || g->y >= 485;
            EXPECT_EQ(moved, c.outsideMoved) << g->x << "," << g->y;
        }
        EXPECT_TRUE(LoginSession.InWorld);
        EXPECT_EQ(CApp::gameScreen, 1);
        // A case that ends in full screen goes back to a window before the next one starts.
        if (IsFullScreenActive()) RestoreWindowedMode();
    }
    kvp::backend().window().destroy();
}

TEST_F(WorldEntryTest, TheServerChangeMovesTheAreaAndKeepsTheCentre) {
    // The centre is set to 300,400 while the packet carries 9 for its three leading numbers, so a
    // handler that took its position from them would show.
    MapManager::SetCenter(300, 400, 5, 0);
    Bytes change{0x76};
    be16(change, 9);
    be16(change, 9);
    be16(change, 9);
    change.push_back(3);
    for (uint16_t v : {10, 20, 30, 40}) be16(change, v);
    // One id byte, three 16-bit numbers, the area and a rectangle of four 16-bit numbers: 1 + 6 +
    // 1 + 8 = 16.
    ASSERT_EQ(change.size(), 16u);
    handle(change);
    EXPECT_EQ(MapManager::areaNumber(), 3);
    EXPECT_EQ(MapManager::viewCenterX(), 300);
    EXPECT_EQ(MapManager::viewCenterY(), 400);
    EXPECT_EQ(std::vector<uint16_t>(MapManager::serverRect(), MapManager::serverRect() + 4),
              (std::vector<uint16_t>{10, 20, 30, 40}));
    EXPECT_EQ(CApp::gameMode, 1);
}

TEST_F(WorldEntryTest, TheVersionRequestsAnswerWithTheVersionText) {
    takeSent();
    handle({0xBD, 0, 3});
    EXPECT_EQ(takeSent(), versionPacket());
    // Length 7 is the header and a 32-bit value. The answer must return that value, 7, ahead of
    // the version text.
    handle({0xBE, 0, 7, 0, 0, 0, 7});
    Bytes expected{0xBE};
    const size_t n = std::strlen(CApp::versionText) + 1;
    be16(expected, uint16_t(7 + n));
    be32(expected, 7);
    expected.insert(expected.end(), CApp::versionText, CApp::versionText + n);
    EXPECT_EQ(takeSent(), expected);
    // Without its value no answer goes.
    handle({0xBE, 0, 5, 0, 7});
    EXPECT_TRUE(takeSent().empty());
}

}  // namespace
