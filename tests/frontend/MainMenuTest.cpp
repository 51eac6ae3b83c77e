// The main menu and the account panel: the saved password through the secret store (every mix
// of "RememberAcctPW", the Save Password box and a store that answers or not, with the
// configuration lines, the lock and what the next start puts in the field), Next's lit art,
// Escape, the failed connect and its box, and the menu's art in pixels.
#include "frontend/MainMenu.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/ServerConnection.h"
#include "app/config.h"
#include "app/multcli.h"
#include "frontend/LoginFields.h"
#include "frontend/LoginState.h"
#include "frontend/ShardChoice.h"
#include "app/hue.h"
#include "gumps/BasicGumps.h"
#include "gumps/FontManager.h"
#include "gumps/InputControls.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "platform/SecretStore.h"
#include "support/GumpFixture.h"
#include "support/HueFileWriter.h"
#include "support/SampleFonts.h"
#include "support/TempDir.h"
#include "support/ReviewPng.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"

namespace {

// A secret store that can be down; its entries outlive the store object (the next start).
struct FakeStoreState {
    // Read at the time of a call, so a test can take the store down or bring it back without
    // making a new one.
    bool up = true;
    std::map<std::string, std::string> entries;
};
// Kept outside FakeStore because start() resets the store; entries held in the object would be
// lost with it, and no password could be remembered across a start.
FakeStoreState g_store;

// Answers from g_store alone. Store, lookup and remove test the up flag before they touch the
// entries, so a store that is down neither reveals nor changes what it holds. An entry's key is
// the kind and the account joined by a slash, as in "AcctPassword/wanderer".
class FakeStore : public kvp::SecretStore {
public:
    const char* name() const override { return "fake"; }
    bool available() override { return g_store.up; }
    Result store(const std::string& kind, const std::string& account, const std::string& secret) override {
        if (!g_store.up) return Result::Unavailable;
        g_store.entries[kind + "/" + account] = secret;
        return Result::Ok;
    }
    // The caller's string is written on Ok alone; after Unavailable or NotFound it keeps its
    // former value.
    Result lookup(const std::string& kind, const std::string& account, std::string& secret) override {
        if (!g_store.up) return Result::Unavailable;
        auto it = g_store.entries.find(kind + "/" + account);
        if (it == g_store.entries.end()) return Result::NotFound;
        secret = it->second;
        return Result::Ok;
    }
    Result remove(const std::string& kind, const std::string& account) override {
        if (!g_store.up) return Result::Unavailable;
        // The map's erase returns the number of entries removed, so 0 means there was nothing
        // under this key and becomes NotFound.
        return g_store.entries.erase(kind + "/" + account) ? Result::Ok : Result::NotFound;
    }
};

// The art id, width and height of the pieces the menu, the panel and the lists draw. The tests
// refer to these ids, so a changed id here must be changed in their checks too.
const std::vector<kvtest::GumpWorld::Art> ARTS = {
    {3604, 32, 32}, {5500, 640, 4}, {5536, 120, 30}, {1418, 60, 40}, {5054, 8, 8}, {5055, 8, 8},
    {5056, 8, 8},   {5057, 8, 8},   {5058, 8, 8},    {5059, 8, 8},   {5060, 8, 8}, {5061, 8, 8},
    {5062, 8, 8},   {210, 14, 14},  {211, 14, 14},   {5540, 24, 24}, {5541, 24, 24}, {5542, 24, 24},
    {5519, 30, 20}, {1150, 20, 12}, {1153, 20, 12}, {3500, 8, 8},  {3501, 8, 8},  {3502, 8, 8},
    {3503, 8, 8},   {3504, 8, 8},   {3505, 8, 8},    {3506, 8, 8},   {3507, 8, 8},  {3508, 8, 8},
};

// A directive that cannot be read gives "(none)", which keeps a missing line distinct from one
// with an empty value.
std::string configValue(int directive) {
    char value[64] = "";
    return getKVCfgDirective(directive, value, sizeof value) ? std::string(value) : std::string("(none)");
}

// The sample bitmap fonts, and a hue table whose listed hues (index, base colour) count up from
// their bases.
bool LoadSampleFontsAndHues(const std::vector<std::pair<size_t, uint16_t>>& counting) {
    // The font files are read into memory while the temporary directory exists, which is until
    // this function returns. False means that the sample fonts could not be written.
    kvtest::TempDir fonts;
    if (!kvtest::WriteSampleFonts(fonts.path())) return false;
    const std::string fontBytes = kvtest::readFile(fonts.path() + "/fonts.mul");
    FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(fontBytes.data()), fontBytes.size());
    // Hue numbers start at 1 and records at 0, so hue 847 is record 846. With 1153 records the
    // last one is 1152, which is hue 1153.
    std::vector<kvtest::HueRecord> hues(1153);
    for (const auto& h : counting) hues[h.first] = kvtest::MakeCountingHue(h.second, "hue");
    const std::string hueFile = kvtest::MakeHueFile(hues);
    HueManager::LoadFromBytes(reinterpret_cast<const uint8_t*>(hueFile.data()), hueFile.size());
    return true;
}

// Gives a test an empty fake store, fresh configuration and login records, a world with the sample
// art, and no game connection. Call recording is on, so a test can count the calls its action
// makes by draining the notes first and taking them again afterwards.
class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_store = FakeStoreState{};
        // The factory is registered before the reset, so that the next request for a store builds
        // a FakeStore. It can run many times in one test, and the objects it makes share g_store.
        kvp::registerSecretStore("headless", [] { return std::unique_ptr<kvp::SecretStore>(new FakeStore); });
        kvp::resetSecretStore();
        world = std::make_unique<kvtest::GumpWorld>(ARTS);
        ResetConfigOptions();
        ResetConfigSettings();
        ResetLoginRecords();
        PasswordSaveLocked = false;
        // With no connection, a submit first has to connect to the login server. Tests that want
        // the login sent at once call openConnection().
        CApp::gameConnection = nullptr;
        CallRecord::enable(true);
    }
    void TearDown() override {
        CallRecord::enable(false);
        // Closed gumps are retired first and freed by the second call. Both happen before the
        // world is destroyed, so no gump outlives the art it was built with.
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        world.reset();
        // The fake's factory is taken out before the reset, so a store made after this test does
        // not come from it.
        kvp::registerSecretStore("headless", nullptr);
        kvp::resetSecretStore();
        PasswordSaveLocked = false;
        ResetLoginRecords();
    }
    // Null when there is no panel. The cast is unchecked and relies on AccountPanel holding a
    // CAcctLoginGump.
    static CAcctLoginGump* panel() { return static_cast<CAcctLoginGump*>(AccountPanel.get()); }
    // A game connection whose socket is open: the submit then sends the login at once.
    static void openConnection() {
        delete CApp::gameConnection;
        CApp::gameConnection = new CClientSock;
        // The socket has a valid descriptor but is connected to nothing, so these tests check that
        // the login is submitted and not that it arrives. A failed ASSERT leaves this helper, not
        // the test that called it.
        CApp::gameConnection->socket = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(CApp::gameConnection->socket, 0);
    }
    // A start of the program: the records as new, the configuration read again (which takes a
    // remembered password from the store), then the main menu.
    static void start() {
        // The order matters: the old gumps go before the records they show are reset, the store is
        // reset before the configuration is read, because that reading fetches the password, and
        // the menu comes last because its fields are filled from the result.
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
        ResetLoginRecords();
        PasswordSaveLocked = false;
        kvp::resetSecretStore();
        CApp::readConfig("kv.cfg", true);
        OpenMainMenu();
    }
    std::unique_ptr<kvtest::GumpWorld> world;
};

// A case plants an old password, starts the program, sets the box, submits a new password and
// starts again. The first start shows what was remembered, the checks after the submit show what
// was kept, and the second start shows what the player would find.
TEST_F(MainMenuTest, ThePasswordIsRememberedOnlyInTheStoreAndOnlyWhenAllowed) {
    struct Case {
        const char* what;
        bool rememberOn, tick, storeUp;
        // After the submit.
        const char* storedSecret;  // null: no entry
        const char* rememberLine;  // the "RememberAcctPW" value in the file
        bool locked;
        // At the next start.
        const char* prefill;
        bool toggleEnabled;
    };
    // The test itself writes "on" or "off", so "yes" or "no" in the file can only come from the
    // program. In the second case "old words" is filled in, the click unticks the box, and the
    // submit erases the entry, writes "no" and locks saving; the next start has an empty field and
    // a disabled box. With the store down the line stays "on", so the player's setting survives
    // the outage.
    const Case cases[] = {
        {"on, ticked, store up", true, true, true, "new words", "yes", false, "new words", true},
        {"on, unticked, store up", true, false, true, nullptr, "no", true, "", false},
        {"on, ticked, store down", true, true, false, nullptr, "on", true, "", false},
        {"on, unticked, store down", true, false, false, nullptr, "on", true, "", false},
        {"off, ticked, store up", false, true, true, nullptr, "off", true, "", false},
        {"off, unticked, store up", false, false, true, nullptr, "off", true, "", false},
        {"off, ticked, store down", false, true, false, nullptr, "off", true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_store = FakeStoreState{};
        // An old secret is planted in all cases, so a filled field proves a lookup and a missing
        // entry proves an erase.
        g_store.entries["AcctPassword/wanderer"] = "old words";
        g_store.up = c.storeUp;
        PasswordSaveLocked = false;
        ASSERT_TRUE(saveMainConfigDirective(CFG_AcctID, "wanderer"));
        ASSERT_TRUE(saveMainConfigDirective(CFG_RememberAcctPW, c.rememberOn ? "on" : "off"));
        start();
        CAcctLoginGump* p = panel();
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(LoginFieldText(p->nameField), "wanderer");
        // The box can be used only when the setting is on and the store answers; otherwise it is
        // disabled, unticked and the password field is empty, even though the old entry exists.
        const bool enabled = c.rememberOn && c.storeUp;
        EXPECT_EQ(p->saveToggle->disabled, enabled ? 0 : 1);
        EXPECT_EQ(p->saveToggle->checked, enabled ? 1 : 0);
        EXPECT_STREQ(LoginFieldText(p->passwordField), enabled ? "old words" : "");
        // Set the box as the case asks, by clicking it; a disabled box does not tick.
        if (bool(p->saveToggle->checked) != c.tick) {
            // A click is a press and a release, here at (1, 1), inside the 14 by 14 box.
            p->saveToggle->HandleLButtonDown(1, 1);
            p->saveToggle->HandleLButtonUp(1, 1);
        }
        EXPECT_EQ(p->saveToggle->checked, enabled && c.tick ? 1 : 0);

        SetLoginFieldText(p->passwordField, "new words");
        openConnection();
        // Drains the notes left by the start, so the count below covers the submit alone.
        CallRecord::take();
        p->Submit();
        const std::vector<std::string> notes = CallRecord::take();
        EXPECT_EQ(std::count(notes.begin(), notes.end(), "CApp::SendAccountLogin"), 1);
        // The account login's box is a login wait: closing it logs out to the main menu.
        const auto* box = dynamic_cast<const CWaitingGump*>(CGumpManager::waitingGump.get());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text, "Verifying Account... ");
        EXPECT_EQ(box->closeAction, 1);
        EXPECT_STREQ(LoginSession.AccountPassword, "new words");
        g_store.up = true;
        const auto entry = g_store.entries.find("AcctPassword/wanderer");
        // When the store is down and no secret is expected, the entry is left unchecked: a store
        // that does not answer cannot erase, so "old words" is still in the map.
        if (c.storedSecret) {
            ASSERT_NE(entry, g_store.entries.end());
            EXPECT_EQ(entry->second, c.storedSecret);
        } else if (c.storeUp) {
            EXPECT_EQ(entry, g_store.entries.end()) << "the saved password is erased";
        }
        EXPECT_EQ(configValue(CFG_RememberAcctPW), c.rememberLine);
        EXPECT_EQ(configValue(CFG_AcctID), "wanderer");
        EXPECT_EQ(configValue(CFG_GlobalQueue), "off");
        EXPECT_EQ(PasswordSaveLocked, c.locked);
        char stray[64] = "";
        EXPECT_FALSE(getKVCfgDirective(CFG_AcctPassword, stray, sizeof stray)) << "no password line";

        // The second start has to meet the store in the state the case names, or a case with the
        // store down would show a password in the field.
        g_store.up = c.storeUp;
        start();
        EXPECT_STREQ(LoginFieldText(panel()->passwordField), c.prefill);
        EXPECT_EQ(panel()->saveToggle->disabled, c.toggleEnabled ? 0 : 1);
    }
}

TEST_F(MainMenuTest, NextIsLitWhileBothFieldsHoldText) {
    OpenMainMenu();
    CAcctLoginGump* p = panel();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(LoginFieldActive(p->passwordField)) << "the password field starts active";
    EXPECT_TRUE(CGumpManager::inputFocusGump.is(p->passwordField));
    struct Case {
        const char *name, *password;
        int32_t art;
    };
    // The last case empties the password after both fields were full, so the art has to go back
    // from 5541 to 5540 and not just light up once.
    for (const Case& c : {Case{"", "", 5540}, Case{"wanderer", "", 5540}, Case{"", "pw", 5540},
                          Case{"wanderer", "pw", 5541}, Case{"wanderer", "", 5540}}) {
        SetLoginFieldText(p->nameField, c.name);
        SetLoginFieldText(p->passwordField, c.password);
        // Setting a text is not enough for this check; the button's art is compared after the
        // menu's Update.
        MainMenu->Update();
        EXPECT_EQ(p->nextButton->artId, c.art) << c.name << "/" << c.password;
    }
    // The active field and the manager's input focus must move together: one decides how the field
    // looks, the other where keys go.
    p->HandleTab();
    EXPECT_TRUE(LoginFieldActive(p->nameField));
    EXPECT_FALSE(LoginFieldActive(p->passwordField));
    EXPECT_TRUE(CGumpManager::inputFocusGump.is(p->nameField));
    p->HandleChildSelect(p->passwordField);
    EXPECT_TRUE(LoginFieldActive(p->passwordField));
    EXPECT_FALSE(LoginFieldActive(p->nameField));
}

TEST_F(MainMenuTest, EscapeRebuildsTheMenuWithTheAccountNameAndDropsWhatWasTyped) {
    std::strcpy(LoginSession.AccountName, "wanderer");
    LoginSession.LoginPending = true;
    LoginSession.ShowShardInTitle = true;
    OpenMainMenu();
    // These references turn false once their gumps are closed, which a raw pointer could not tell.
    const GumpRef oldMenu = MainMenu, oldPanel = AccountPanel;
    // Changes the field but not LoginSession.AccountName. The rebuilt panel is filled from the
    // record, so it shows "wanderer" again.
    SetLoginFieldText(panel()->nameField, "someone else");
    panel()->HandleEscape();
    EXPECT_FALSE(oldPanel);
    EXPECT_FALSE(oldMenu);
    ASSERT_TRUE(MainMenu);
    ASSERT_NE(panel(), nullptr);
    EXPECT_STREQ(LoginFieldText(panel()->nameField), "wanderer");
    EXPECT_STREQ(LoginSession.AccountName, "wanderer");
    EXPECT_FALSE(LoginSession.LoginPending);
    EXPECT_FALSE(LoginSession.ShowShardInTitle);
    CGumpManager::FreeRetired();
    EXPECT_EQ(CGumpManager::RetiredCount(), 0);
}

TEST_F(MainMenuTest, AFailedConnectShowsItsBoxAndClosingItShowsThePanelAgain) {
    OpenMainMenu();
    SetLoginFieldText(panel()->nameField, "wanderer");
    SetLoginFieldText(panel()->passwordField, "pw");
    CallRecord::take();
    // The fixture left no connection, so Enter leads to a connect attempt. That fails here, and no
    // account login may be sent.
    panel()->HandleEnter();
    const std::vector<std::string> notes = CallRecord::take();
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "CApp::ConnectToLoginServer"), 1);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "CApp::SendAccountLogin"), 0);
    ASSERT_NE(CGumpManager::OpenWaitingGumpText(), nullptr);
    EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(),
                 "Couldn't connect to Kestravel Online.  Please try again in a few moments.");
    // The panel is hidden and not closed, which is why the typed name is still there when it
    // returns.
    EXPECT_EQ(panel()->visible, 0);
    EXPECT_STREQ(LoginSession.AccountName, "wanderer");
    // Key 13 is Enter, which closes the box.
    static_cast<CWaitingGump*>(CGumpManager::waitingGump.get())->HandleKey(13);
    EXPECT_EQ(panel()->visible, 1);
    EXPECT_STREQ(LoginFieldText(panel()->nameField), "wanderer") << "the panel keeps its contents";
}

TEST_F(MainMenuTest, TheMenuShowsItsArtAtTheProbePixels) {
    OpenMainMenu();
    ASSERT_TRUE(MainMenu);
    uint16_t* screen = BackBuffer::pixels();
    // Blacks out the buffer, so a pixel left by an earlier drawing cannot satisfy a probe.
    std::fill(screen, screen + BackBuffer::size(), uint16_t(0));
    CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
    kvtest::writeReviewPng555("main_menu.png", screen, 640, 480, 640);
    // Rows are 640 pixels wide, so (300, 1) is element 940.
    auto px = [&](int32_t x, int32_t y) { return screen[y * 640 + x]; };
    struct Probe {
        const char* what;
        int32_t x, y, art;
    };
    const Probe probes[] = {
        {"the top bar", 300, 1, 5500},
        {"the corner art", 100, 20, 5536},
        {"the tiled ground", 300, 200, 3604},
        {"the logo", 290, 50, 1418},
        {"the panel frame's corner", 130, 290, 5054},
        {"the panel frame's bottom edge", 300, 440, 5061},
        {"the account site button", 20, 150, 5519},
        {"the save box", 330, 420, 210},
    };
    // The expected colour is the art's pixel (0, 0) whichever point is probed, so a new probe must
    // lie where the art shows that same colour.
    for (const Probe& p : probes) EXPECT_EQ(px(p.x, p.y), GetGumpArtPixel(p.art, 0, 0)) << p.what;
    CGumpManager::DrawAllGumps(KVRect{}, 1);
    EXPECT_EQ(GraphicManager::getGameplayWindowPixelWidth(), 640);
    EXPECT_FALSE(LoginSession.InWorld);
}

TEST_F(MainMenuTest, TheIntroReplayStartsOverWithAFreshConnectionAndMenu) {
    OpenMainMenu();
    openConnection();
    // Kept for comparing addresses and not read after the replay, which gives this connection up.
    CClientSock* old = CApp::gameConnection;
    LoginSession.InWorld = true;
    LoginSession.LoginPending = true;
    LoginSession.AtFrontEnd = false;
    LoginSession.ShowShardInTitle = true;
    const GumpRef oldMenu = MainMenu, oldPanel = AccountPanel;
    CallRecord::take();
    // The panel passed in is itself closed by this call, so the checks below go through the
    // references and the rebuilt globals.
    ReplayIntro(AccountPanel.get());
    EXPECT_FALSE(oldPanel);
    EXPECT_FALSE(oldMenu);
    ASSERT_TRUE(MainMenu);
    EXPECT_TRUE(AccountPanel);
    ASSERT_NE(CApp::gameConnection, nullptr);
    EXPECT_NE(CApp::gameConnection, old);
    EXPECT_FALSE(CApp::gameConnection->isOpen());
    EXPECT_FALSE(LoginSession.InWorld);
    EXPECT_FALSE(LoginSession.LoginPending);
    EXPECT_TRUE(LoginSession.AtFrontEnd);
    EXPECT_FALSE(LoginSession.ShowShardInTitle);
    // The main menu has no intro button; the panel has one.
    auto introButtons = [](const CGump* screen) {
        int n = 0;
        // Walks the screen's direct children; a button nested deeper would not be counted.
        for (const CGump* c = screen->firstChild; c; c = c->next)
            if (c->IsButtonGump() && c->artId == 5510) ++n;
        return n;
    };
    EXPECT_EQ(introButtons(MainMenu.get()), 0);
    EXPECT_EQ(introButtons(AccountPanel.get()), 1);
    CGumpManager::FreeRetired();
    ServerConnections::releaseRetired();
}

TEST_F(MainMenuTest, TheLabelsAndAGreyedShardShowInTheirHues) {
    // Hues 847, 902, 995 and 1153 count up from bases of their own.
    ASSERT_TRUE(LoadSampleFontsAndHues({{846, 0x0400}, {1152, 0x1000}, {901, 0x0800}, {994, 0x0C00}}));
    ASSERT_TRUE(FontManager::IsFontLoaded(2));
    ASSERT_TRUE(FontManager::IsFontLoaded(9));

    // Pixels of a hue in the rectangle (x, y, w, h) of the last pass (the menu makes the back
    // buffer anew).
    auto huedIn = [&](int32_t x, int32_t y, int32_t w, int32_t h, uint16_t base) {
        const uint16_t* screen = BackBuffer::pixels();
        int n = 0;
        // A hue covers 32 colours from its base, so base 0x0400 matches 0x0400 to 0x041F. The
        // bases used here are 0x0400 apart, so a pixel cannot count for two hues.
        for (int32_t r = y; r < y + h; ++r)
            for (int32_t c = x; c < x + w; ++c) n += screen[r * 640 + c] >= base && screen[r * 640 + c] < base + 32;
        return n;
    };
    auto draw = [&](const char* png) {
        uint16_t* screen = BackBuffer::pixels();
        std::fill(screen, screen + BackBuffer::size(), uint16_t(0));
        CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
        kvtest::writeReviewPng555(png, screen, 640, 480, 640);
    };

    // "RememberAcctPW" is off: the save label is in the locked hue.
    OpenMainMenu();
    draw("main_menu_labels.png");
    EXPECT_GT(huedIn(250, 303, 320, 30, 0x0400), 0) << "the title in 847";
    EXPECT_GT(huedIn(180, 343, 140, 30, 0x0400), 0) << "the name label in 847";
    EXPECT_GT(huedIn(348, 419, 200, 30, 0x0C00), 0) << "the locked save label in 995";
    // The same rectangle must hold nothing of hue 902; together with the line above, this shows
    // that the label has the locked hue and not the usual one.
    EXPECT_EQ(huedIn(348, 419, 200, 30, 0x0800), 0);
    CGumpManager::DrawAllGumps(KVRect{}, 1);

    // The shard list: the first row plain, the second greyed.
    ServerListInfo.Entries.resize(2);
    ServerListInfo.Entries[0].Name = "Home";
    ServerListInfo.Entries[1].Name = "Near";
    auto* shards = new CShardChoiceGump;
    shards->GetList()->AddEntry(4, "Home", 0);
    // The last argument is the row's hue. The 0 of "Home" means no hue of its own, and that row is
    // drawn in 902; this one is drawn in 995.
    shards->GetList()->AddEntry(123, "Near", 995);
    shards->GetList()->RedrawList();
    // The test does not delete the gump: once attached, it is among those TearDown closes.
    shards->Attach(nullptr);
    draw("shard_list_greyed.png");
    // Rows as high as the list font's "Aq", from the list area's top left corner.
    int fw = 0, rowH = 0, base = 0;
    FontManager::CalcInfo(CScrollChoiceGump::LIST_FONT, "Aq", &fw, &rowH, &base);
    ASSERT_GT(rowH, 0);
    // The gump's list frame starts at (150, 90), as the corner check below confirms, and the
    // list's own rectangle is measured from there.
    const int32_t left = 150 + shards->GetList()->list.left, top = 90 + shards->GetList()->list.top;
    EXPECT_EQ(huedIn(left, top, 200, rowH, 0x0C00), 0) << "the plain row";
    EXPECT_GT(huedIn(left, top, 200, rowH, 0x0800), 0) << "the plain row in 902";
    EXPECT_GT(huedIn(left, top + rowH, 200, rowH, 0x0C00), 0) << "the greyed row";
    EXPECT_EQ(huedIn(left, top + 2 * rowH, 200, rowH, 0x0C00), 0) << "no third row";
    EXPECT_EQ(BackBuffer::pixels()[90 * 640 + 150], GetGumpArtPixel(3500, 0, 0)) << "the list frame's corner";
    EXPECT_GT(huedIn(150, 366, 80, 30, 0x1000), 0) << "the \"Sort by:\" label in 1153";
    CGumpManager::DrawAllGumps(KVRect{}, 1);
    // This test loaded the fonts and hues itself and the fixture does not unload them, so it must
    // do so before it ends.
    FontManager::shutdown();
    HueManager::shutdown();
}

TEST_F(MainMenuTest, ARefusedLoginShowsItsBoxAndThePanelComesBack) {
    OpenMainMenu();
    SetLoginFieldText(panel()->nameField, "wanderer");
    panel()->visible = 0;  // hidden by the submit
    // The first byte is the packet's id and the second the reason; reason 1 selects the text about
    // the account being in use.
    const uint8_t refused[] = {0x82, 1};
    PacketView packet(refused, sizeof refused);
    CallRecord::take();
    PacketManager::HandleLoginRefused(packet);
    ASSERT_NE(CGumpManager::OpenWaitingGumpText(), nullptr);
    EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "Someone is already using this account.");
    auto* box = static_cast<CWaitingGump*>(CGumpManager::waitingGump.get());
    EXPECT_TRUE(box->ownerGump.is(panel())) << "the box belongs to the panel";
    // The panel is back while the box is still open. After a failed connect it stays hidden until
    // the box is closed.
    EXPECT_EQ(panel()->visible, 1);
    box->HandleKey(13);
    const std::vector<std::string> notes = CallRecord::take();
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "LogOutToMainMenu"), 0) << "reason 1 is no login wait";
    EXPECT_FALSE(CGumpManager::waitingGump);
    EXPECT_EQ(panel()->visible, 1);
    EXPECT_STREQ(LoginFieldText(panel()->nameField), "wanderer");
}

}  // namespace

namespace {

// Whether the field's picture is what it shows when redrawn now, and differs from its picture
// without the focus (the caret is the difference).
::testing::AssertionResult showsItsCaret(CGump* field) {
    auto* input = static_cast<CInputControlGump*>(field);
    // A copy, because Redraw replaces the frame's pixels. It is compared with two fresh pictures:
    // the focused one must be equal, which shows the caret was already there, and the unfocused
    // one must differ, which shows that the focus changes the picture.
    const std::vector<uint16_t> shown = input->frame(0)->pixels;
    if (!CGumpManager::inputFocusGump.is(field)) return ::testing::AssertionFailure() << "the field has no focus";
    input->Redraw();
    if (input->frame(0)->pixels != shown) return ::testing::AssertionFailure() << "the field was not redrawn active";
    CGumpManager::inputFocusGump.reset();
    input->Redraw();
    const bool differs = input->frame(0)->pixels != shown;
    // The focus is given back and the field redrawn before the result is judged, so the caller's
    // state is restored whether or not a caret was found.
    CGumpManager::inputFocusGump = GumpRef(field);
    input->Redraw();
    if (!differs) return ::testing::AssertionFailure() << "no caret drawn while focused";
    return ::testing::AssertionSuccess();
}

TEST_F(MainMenuTest, TheFocusedFieldShowsItsCaretAtOnceAndAfterARefusalBox) {
    ASSERT_TRUE(LoadSampleFontsAndHues({{846, 0x0400}, {901, 0x0800}}));
    ASSERT_TRUE(FontManager::IsFontLoaded(5));
    OpenMainMenu();
    EXPECT_TRUE(showsItsCaret(panel()->passwordField)) << "the panel as built";
    panel()->HandleTab();
    EXPECT_TRUE(showsItsCaret(panel()->nameField)) << "after Tab";
    // The second Tab returns to the password field, so that is the field in focus when the login
    // is submitted.
    panel()->HandleTab();
    // A refusal answers the login while the login wait is open; closing its box gives the
    // password field the focus back, with its caret.
    openConnection();
    panel()->Submit();
    ASSERT_NE(CGumpManager::waitingGump.get(), nullptr);
    const uint8_t refused[] = {0x82, 1};
    PacketView packet(refused, sizeof refused);
    PacketManager::HandleLoginRefused(packet);
    // Fetched again after the refusal, since the gump now open need not be the login wait seen
    // above.
    auto* box = static_cast<CWaitingGump*>(CGumpManager::waitingGump.get());
    ASSERT_NE(box, nullptr);
    box->HandleKey(13);
    // Frees the closed gumps first, so the caret check runs with the box really gone.
    CGumpManager::FreeRetired();
    EXPECT_TRUE(showsItsCaret(panel()->passwordField)) << "after the refusal box";
    FontManager::shutdown();
}

}  // namespace
