// The main window on the headless back end: the present of the ring, the sizing rule, the key
// steps with recording fakes, the accelerators and the display switch, closing, the system
// cursor, the title and the clipboard paste.
#include "app/MainWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DisplayLinks.h"
#include "app/DisplayOptions.h"
#include "app/KVReport.h"
#include "platform/Events.h"
#include "platform/Headless.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "support/ConfigScratch.h"
#include "support/Pixels.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"

namespace {

namespace vk = kvp::vk;

// The shared log of calls that reached the fakes, in order. It is global because the fakes are
// lambdas without captures, and the tests compare it whole, so an extra call, a missing call or a
// changed order all fail. pump() does not clear it; a test that wants to see just one step clears
// it first.
std::vector<std::string> g_calls;
void note(const std::string& s) { g_calls.push_back(s); }

// What the fakes answer when the window code asks about the game. They read g_fake at the moment
// of the call, so a test may change a field or assign a whole new state between events without
// installing the fakes again.
struct FakeState {
    bool inWorld = true;
    bool war = false;
    bool targeting = false;
    FocusKind focus = FocusKind::None;
    uint16_t macroKey = 0;  // the key that starts macro 3 (with no modifiers, or with Ctrl when macroCtrl)
    bool macroCtrl = false;
    bool speechLineTakes = false;
};
FakeState g_fake;

// Has to run after reset(), because reset() also resets the links these fakes are stored in. A
// test that calls reset() halfway through must call this again before it opens another window.
void installFakes() {
    DisplayLinks& l = Links();
    l.mouseButton = [](int b, bool down, int x, int y) {
        note("mouse " + std::to_string(b) + (down ? " down " : " up ") + std::to_string(x) + "," + std::to_string(y));
    };
    l.setCursorKind = [](int k) { note("cursor " + std::to_string(k)); };
    l.pollCursor = [] { note("poll"); };
    l.endCursorFrame = [] { note("endcursor"); };
    l.lockDisplay = [] { note("lock"); };
    l.unlockDisplay = [] { note("unlock"); };
    l.startCursorTimer = [] { note("timer"); };
    l.saveDesktop = [] { note("desktop"); };
    l.focus = [] { return g_fake.focus; };
    l.focusedGumpKey = [](int code) { note("gumpkey " + std::to_string(code)); };
    l.optionsKeyCaptured = [] { note("options"); };
    // Matches on the key and the exact modifiers, and leaves n alone when it fails. With macroKey
    // 'K' and macroCtrl set, Ctrl+K gives macro 3 while plain K, Ctrl+Alt+K and Ctrl+Shift+K give
    // none.
    l.findMacro = [](uint16_t v, bool ctrl, bool alt, bool shift, int& n) {
        if (v != g_fake.macroKey || ctrl != g_fake.macroCtrl || alt || shift) return false;
        n = 3;
        return true;
    };
    l.startMacro = [](int n) { note("macro " + std::to_string(n)); };
    // Notes the key before answering, so the log shows that the speech line was offered the key
    // whether or not it took it. Which of the two happened shows in the result of the key-down: 0
    // when taken, 1 when not.
    l.preTranslateKey = [](uint16_t v, uint32_t) {
        note("speech " + std::to_string(v));
        return g_fake.speechLineTakes;
    };
    l.handleChar = [](uint16_t c) { note("char " + std::to_string(c)); };
    l.setWarMode = [](int m) { note("war " + std::to_string(m)); };
    l.warMode = [] { return g_fake.war; };
    l.inWorld = [] { return g_fake.inWorld; };
    l.targeting = [] { return g_fake.targeting; };
    l.setQuiet = [] { note("quiet"); };
    l.accountName = [] { return "tamsin"; };
    l.accountLastName = [] { return "ardell"; };
}

class MainWindowTest : public ::testing::Test {
protected:
    // The fakes go in after reset() and the log is cleared after both, so nothing noted during the
    // setup reaches a test. A failed ASSERT here leaves SetUp early; the test body is then
    // skipped, but TearDown still runs.
    void SetUp() override {
        scratch = std::make_unique<kvtest::ConfigScratch>();  // the options are saved into it
        ASSERT_TRUE(scratch->put("kv.cfg", "SoundVol=3\r\n"));
        reset();
        installFakes();
        g_fake = FakeState();
        g_calls.clear();
        DisplayOptions::setMouseThread(false);
    }
    // The window is destroyed while the fakes are still linked, and the platform stops last. Note
    // the two resets: reset() clears the program's global state, scratch.reset() deletes the
    // scratch object the options were saved into.
    void TearDown() override {
        DestroyMainWindow();
        reset();
        scratch.reset();
        kvp::stop();
    }
    // The window, the graphics sizes, the back buffer, the links and the options are all global
    // state, so whatever one test leaves behind would reach the next. It is also called inside
    // tests that need a second fresh window.
    static void reset() {
        ResetMainWindowForTest();
        GraphicManager::shutdown();
        ResetBackBufferForTest();
        ResetDisplayLinks();
        DisplayOptions::reset();
    }
    // Pumps the events of the creation and then empties the log, so a test sees just the calls it
    // causes itself. The ASSERT returns from this helper alone: when creation fails, the calling
    // test is marked failed but runs on.
    void open() {
        ASSERT_TRUE(CreateMainWindow(1));
        pump();
        g_calls.clear();
    }
    // Hands every queued event to the window procedure; the results of key-downs are kept.
    // A Quit ends the pumping and is counted.
    void pump() {
        kvp::Event e;
        // The queue is asked again after each event, so events that are queued while another one
        // is handled are delivered in the same pump.
        while (kvp::backend().events().peek(e)) {
            if (e.type == kvp::EventType::Quit) {
                ++quits;
                continue;
            }
            // The result is not looked at, so an event that set off an accelerator still goes on
            // to the window procedure. The Alt+Enter test relies on this when it expects "speech
            // 13" after the switch.
            TranslateMainWindowAccelerator(e);  // as the message loop does
            const intptr_t r = MainWindowProc(e);
            if (e.type == kvp::EventType::KeyDown) keyResults.push_back(r);
        }
    }
    // Builds a bare key event. Injected as it is, a key-down has no character behind it, unlike
    // one from kvp::headless::key, so a test can decide what arrives between a key and its
    // character.
    static kvp::Event keyEvent(kvp::EventType type, uint16_t v, bool repeat = false) {
        kvp::Event e;
        e.type = type;
        e.virtualKey = v;
        e.keyData = kvp::makeKeyData(0x0F, false, false, repeat, type == kvp::EventType::KeyUp);
        return e;
    }
    std::unique_ptr<kvtest::ConfigScratch> scratch;
    int quits = 0;
    // The results pile up over several pumps in the order of the key-downs, so a test that checks
    // a single key clears them first.
    std::vector<intptr_t> keyResults;
};

using Calls = std::vector<std::string>;

// The ring shown on the screen: screen pixel j is ring pixel (d + j) mod (W x H) with
// d = R - W x ay - ax, in a window and in full screen, widened only for a 5-6-5 surface with
// "use565" off.
TEST_F(MainWindowTest, PresentShowsTheRingFromItsStartInEveryMode) {
    open();
    struct Ring {
        int W, H, r, ax, ay;
    };
    const std::vector<Ring> rings = {
        {640, 480, 0, 0, 0},             // d = 0: one plain copy
        {640, 480, 640 * 7, 0, 0},       // d on a row start (x0 = 0)
        {640, 480, 1000, 0, 0},          // the seam inside a row
        {704, 520, 30, 20, 3},           // d below 0 wraps
        {704, 520, 704 * 520 - 1, 5, 0}, // the last pixel first
        {800, 600, 123457, 100, 60},
    };
    struct Mode {
        const char* name;
        bool fullScreen, use565, gdi;
        kvp::PixelFormat surface;
        kvp::PixelFormat frame;
        bool widened;
    };
    // Widening needs four things at once: full screen, "use565" off, no window copy and a 5-6-5
    // surface. The rows around the widened one change one of these each, and their frames must
    // keep the pixels as they are in the ring.
    const std::vector<Mode> modes = {
        {"window 555", false, false, false, kvp::PixelFormat::RGB565, kvp::PixelFormat::RGB555, false},
        {"window 565", false, true, false, kvp::PixelFormat::RGB565, kvp::PixelFormat::RGB565, false},
        {"full screen widening", true, false, false, kvp::PixelFormat::RGB565, kvp::PixelFormat::RGB565, true},
        {"full screen 565 frames", true, true, false, kvp::PixelFormat::RGB565, kvp::PixelFormat::RGB565, false},
        {"full screen 555 surface", true, false, false, kvp::PixelFormat::RGB555, kvp::PixelFormat::RGB555, false},
        {"full screen through the window copy", true, false, true, kvp::PixelFormat::RGB565, kvp::PixelFormat::RGB555, false},
    };
    for (const Mode& m : modes)
        for (const Ring& rg : rings) {
            SCOPED_TRACE(::testing::Message() << m.name << ": " << rg.W << "x" << rg.H << " R " << rg.r << " at "
                                              << rg.ax << "," << rg.ay);
            GraphicManager::setUse565(m.use565);
            DisplayOptions::setGdiFullScreen(m.gdi);
            kvp::headless::setFullScreenFormat(m.surface);
            // The ring's size is the one display mode on offer, so the full screen surface has to
            // take it, even an odd one such as 704x520. The check of the back buffer's width below
            // confirms it before the ring is filled.
            kvp::headless::setDisplayModes({{rg.W, rg.H}});
            GraphicManager::setGameplayWindowPixelWidthAndHeight(rg.W >= 800 ? 800 : 640, rg.W >= 800 ? 600 : 480);
            if (m.fullScreen) {
                ASSERT_TRUE(CreateFullScreenSurface());
            } else {
                // A window has no display mode to take its size from, so the screen size is set by
                // hand first and the back buffer is then made again from it.
                GraphicManager::screenWidth = rg.W;
                GraphicManager::screenHeight = rg.H;
                ASSERT_TRUE(RecreateBackBuffer());
            }
            ASSERT_EQ(BackBuffer::width(), rg.W);
            GraphicManager::gameAreaX = rg.ax;
            GraphicManager::gameAreaY = rg.ay;
            BackBuffer::setRingStart(rg.r);
            std::vector<uint16_t> ring(size_t(rg.W) * rg.H);
            // The mask keeps the 15 bits of a 5-5-5 pixel, so the same ring content serves the
            // modes that copy pixels and the one that widens them.
            for (size_t i = 0; i < ring.size(); ++i) ring[i] = kvtest::pixelCode(uint32_t(i)) & 0x7FFF;
            std::copy(ring.begin(), ring.end(), BackBuffer::pixels());
            g_calls.clear();
            PresentFrame();
            EXPECT_EQ(g_calls, (Calls{"lock", "poll", "endcursor", "unlock"}));

            // Works out the start independently of the code under test. For the 704x520 ring with
            // R 30 at 20,3 it is 30 - 2112 - 20 = -2102, and adding the 366080 pixels of the ring
            // gives 363978, which is row 517, column 10. One addition is enough, as the offsets
            // used are smaller than a ring.
            int64_t d = int64_t(rg.r) - int64_t(rg.W) * rg.ay - rg.ax;
            if (d < 0) d += int64_t(rg.W) * rg.H;
            std::vector<uint16_t> want = kvtest::unrollRing(ring, int32_t(d));
            if (m.widened)
                for (uint16_t& p : want) p = kvtest::widen555To565(p);
            const kvp::headless::Frame f = kvp::headless::lastFrame();
            ASSERT_EQ(f.width, rg.W);
            ASSERT_EQ(f.height, rg.H);
            EXPECT_EQ(f.format, m.frame);
            EXPECT_EQ(f.fullScreen, m.fullScreen);
            // The result is -1 when the two pictures are equal, otherwise the index of the first
            // wrong pixel, which the message turns back into a column and a row.
            const long at = kvtest::firstDifference(f.pixels, want);
            EXPECT_EQ(at, -1) << "screen pixel " << at % rg.W << "," << at / rg.W;
            // Each full screen case gives its surface back, so the next pair of mode and ring
            // starts from the window again.
            if (m.fullScreen) ReleaseDirectDraw();
        }
    // Without a back buffer nothing is shown, and the lock is still released.
    ResetBackBufferForTest();
    const size_t frames = kvp::headless::frameCount();
    g_calls.clear();
    PresentFrame();
    EXPECT_EQ(kvp::headless::frameCount(), frames);
    EXPECT_EQ(g_calls, (Calls{"lock", "poll", "endcursor", "unlock"}));
}

// An idle frame (the same pixels, ring start and format as the screen shows) is not presented
// again; a changed pixel, a scroll, an expose, an activation, a resize and a display switch are.
TEST_F(MainWindowTest, OnlyFramesThatChangeTheScreenArePresented) {
    open();
    kvp::headless::setDisplayModes({{640, 480}});
    // Puts a first picture on the screen for the later presents to be compared with. Without it
    // the first "idle" would have nothing to match.
    PresentFrame();
    size_t frames = kvp::headless::frameCount();
    // Tells from the headless frame counter whether a frame really reached the screen. The counter
    // is stored again on each call, so every step is judged against the one just before it.
    auto presents = [&](const char* what) {
        PresentFrame();
        const size_t now = kvp::headless::frameCount();
        const bool shown = now != frames;
        frames = now;
        return shown ? std::string(what) + " presented" : std::string(what) + " skipped";
    };
    // One event serves three types: the active flag matters for Activate, and x and y carry the
    // new size for Resize. The pump delivers it before the next present is tried.
    auto event = [&](kvp::EventType type) {
        kvp::Event e;
        e.type = type;
        e.active = true;
        e.x = 640;
        e.y = 480;
        kvp::headless::inject(e);
        pump();
    };
    std::vector<std::string> got;
    got.push_back(presents("idle"));
    got.push_back(presents("idle again"));
    // Flipping bits guarantees a change whatever value the pixel had. The ring still starts at 0
    // here, so pixel 1234 of the ring is also pixel 1234 of the screen and the two can be compared
    // directly.
    BackBuffer::pixels()[1234] ^= 0x1F;
    got.push_back(presents("a changed pixel"));
    EXPECT_EQ(kvp::headless::lastFrame().pixels[1234], BackBuffer::pixels()[1234]);
    got.push_back(presents("after it"));
    // Moves the start by one row of 640 pixels. No pixel in the ring changes, so comparing the
    // pixels alone would miss this scroll.
    BackBuffer::setRingStart(640);
    got.push_back(presents("a scroll"));
    event(kvp::EventType::Expose);
    got.push_back(presents("an expose"));
    event(kvp::EventType::Activate);
    got.push_back(presents("an activation"));
    event(kvp::EventType::Resize);
    got.push_back(presents("a resize"));
    ASSERT_TRUE(EnterFullScreen());
    got.push_back(presents("full screen"));
    got.push_back(presents("idle in full screen"));
    ASSERT_TRUE(RestoreWindowedMode());
    got.push_back(presents("the window again"));
    EXPECT_EQ(got, (std::vector<std::string>{"idle skipped", "idle again skipped", "a changed pixel presented",
                                             "after it skipped", "a scroll presented", "an expose presented",
                                             "an activation presented", "a resize presented", "full screen presented",
                                             "idle in full screen skipped", "the window again presented"}));
}

// Each side is rounded up to a multiple of 4 and never falls below the gameplay window: 701x503
// becomes 704x504, and 600x400 becomes 640x480. With resizing off the drag is ignored and the
// gameplay size stays.
TEST_F(MainWindowTest, TheSizingRule) {
    struct Case {
        const char* name;
        int gw, gh;
        bool allow;
        int dragW, dragH;
        int W, H;
    };
    const std::vector<Case> cases = {
        {"dragged to 701x503", 640, 480, true, 701, 503, 704, 504},
        {"dragged below the gameplay window", 640, 480, true, 600, 400, 640, 480},
        {"a multiple of 4 stays", 640, 480, true, 1024, 768, 1024, 768},
        {"800x600 gameplay", 800, 600, true, 801, 599, 804, 600},
        {"resizing off", 640, 480, false, 900, 700, 640, 480},
        {"resizing off, 800x600", 800, 600, false, 700, 500, 800, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs its own window, since the gameplay size and the resize option are set
        // before the window is created. The old window goes first, while its state still exists.
        DestroyMainWindow();
        reset();
        installFakes();
        GraphicManager::setGameplayWindowPixelWidthAndHeight(c.gw, c.gh);
        DisplayOptions::setAllowWindowResize(c.allow);
        open();
        // Values chosen to show what a resize does to the view's corner. The -10 must come back as
        // 0 in every case; the 30 survives when resizing is allowed and becomes 0 when the window
        // is held at the gameplay size.
        GraphicManager::gameAreaX = -10;
        GraphicManager::gameAreaY = 30;
        kvp::headless::resizeWindow(c.dragW, c.dragH);
        pump();
        EXPECT_EQ(GraphicManager::screenWidth, c.W);
        EXPECT_EQ(GraphicManager::screenHeight, c.H);
        EXPECT_EQ(BackBuffer::width(), c.W);
        EXPECT_EQ(BackBuffer::height(), c.H);
        int w = 0, h = 0;
        kvp::backend().window().getClientSize(w, h);
        EXPECT_EQ(w, c.W) << "the window takes the size the rule allows";
        EXPECT_EQ(h, c.H);
        EXPECT_EQ(GraphicManager::gameAreaX, 0);
        EXPECT_EQ(GraphicManager::gameAreaY, c.allow ? 30 : 0);
        int rw = c.dragW, rh = c.dragH;
        if (c.allow) {
            // Calls the rule directly with the dragged size, which it changes in place, to check
            // that it agrees with what the window event led to.
            ApplySizingRule(rw, rh);
            EXPECT_EQ(rw, c.W);
            EXPECT_EQ(rh, c.H);
        }
    }
}

// The cases pin down the order of the steps. Tab changes war mode first and the key still goes on;
// then the options key field takes it, then a macro, then the focused gump or, with no focus, the
// speech line. A result of 0 means the key was used up, 1 that it was not. In the log "war -1" is
// the toggle, 1 switches war mode on and 0 off.
TEST_F(MainWindowTest, TheKeySteps) {
    struct Case {
        const char* name;
        FakeState state;
        bool holdTab;
        kvp::Event event;
        Calls calls;
        intptr_t result;  // for key-downs
    };
    using T = kvp::EventType;
    FakeState world;
    FakeState worldAtWar = world;
    worldAtWar.war = true;
    FakeState frontEnd = world;
    frontEnd.inWorld = false;
    FakeState gump = world;
    gump.focus = FocusKind::OtherGump;
    FakeState options = world;
    // The same key is also given a macro, so the case proves that the options key field comes
    // before the macros: "macro 3" must not appear.
    options.focus = FocusKind::OptionsKeyField;
    options.macroKey = vk::Tab;
    FakeState macroF5 = world;
    macroF5.macroKey = vk::F5;
    // A focus on an input control must not keep a macro key from working, so this state has both.
    macroF5.focus = FocusKind::InputControl;
    FakeState taking = world;
    taking.speechLineTakes = true;
    const std::vector<Case> cases = {
        {"Tab toggles war mode", world, false, keyEvent(T::KeyDown, vk::Tab), {"war -1", "speech 9"}, 1},
        {"a repeated Tab does not", world, false, keyEvent(T::KeyDown, vk::Tab, true), {"speech 9"}, 1},
        {"Tab held for combat", world, true, keyEvent(T::KeyDown, vk::Tab), {"war 1", "speech 9"}, 1},
        {"Tab held while at war", worldAtWar, true, keyEvent(T::KeyDown, vk::Tab), {"speech 9"}, 1},
        {"Tab released ends war mode", worldAtWar, true, keyEvent(T::KeyUp, vk::Tab), {"war 0"}, 0},
        {"Tab released, not held for combat", worldAtWar, false, keyEvent(T::KeyUp, vk::Tab), {}, 0},
        {"Tab at the front end", frontEnd, false, keyEvent(T::KeyDown, vk::Tab), {"speech 9"}, 1},
        {"the options key field takes any key first", options, false, keyEvent(T::KeyDown, vk::Tab),
         {"war -1", "options"}, 0},
        {"a macro key starts its macro", macroF5, false, keyEvent(T::KeyDown, vk::F5), {"macro 3"}, 0},
        {"navigation keys go to the focused gump", gump, false, keyEvent(T::KeyDown, vk::Home), {"gumpkey 57380"}, 0},
        {"Delete too", gump, false, keyEvent(T::KeyDown, vk::Delete), {"gumpkey 57390"}, 0},
        {"other keys do not", gump, false, keyEvent(T::KeyDown, 'A'), {}, 1},
        {"with no focus the speech line sees the key", world, false, keyEvent(T::KeyDown, vk::Up), {"speech 38"}, 1},
        {"and may take it", taking, false, keyEvent(T::KeyDown, vk::Up), {"speech 38"}, 0},
        {"Alt alone", gump, false, keyEvent(T::KeyDown, vk::Menu), {}, 0},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window stays open for all cases; what changes is the fakes' answers, the Tab option
        // and the two logs.
        g_fake = c.state;
        DisplayOptions::setHoldTabForCombat(c.holdTab);
        g_calls.clear();
        keyResults.clear();
        kvp::headless::inject(c.event);
        pump();
        EXPECT_EQ(g_calls, c.calls);
        if (c.event.type == T::KeyDown) {
            ASSERT_EQ(keyResults.size(), 1u);
            EXPECT_EQ(keyResults[0], c.result);
        }
    }
    // Keys pressed after the options case, such as F5 and Home, must not have replaced the
    // captured one, as the key field no longer had the focus.
    EXPECT_EQ(CapturedKeyCode, vk::Tab);
    EXPECT_NE(CapturedKeyData, 0u);
}

// The character of a macro key is not typed; nothing else is lost on the way.
TEST_F(MainWindowTest, AMacroKeyEatsOnlyItsOwnCharacter) {
    open();
    g_fake.macroKey = vk::Return;
    kvp::headless::key(vk::Return, true);  // key-down, then its character 13
    kvp::headless::key(vk::Return, false);
    kvp::headless::typeText(u"ok");
    pump();
    EXPECT_EQ(g_calls, (Calls{"macro 3", "char 111", "char 107"}));

    // A mouse event between the key and its character still arrives.
    g_calls.clear();
    // The key is injected without its character so that the mouse event can be put between them.
    // The "\r" typed after it is still the one swallowed, and the later "z" arrives as 122.
    kvp::headless::inject(keyEvent(kvp::EventType::KeyDown, vk::Return));
    kvp::headless::mouseButton(kvp::MouseLeft, false, 5, 6);
    kvp::headless::typeText(u"\r");
    kvp::headless::inject(keyEvent(kvp::EventType::KeyUp, vk::Return));
    kvp::headless::typeText(u"z");
    pump();
    EXPECT_EQ(g_calls, (Calls{"macro 3", "mouse 0 up 5,6", "char 122"}));

    // Ctrl and a letter: the control character goes with the key.
    g_calls.clear();
    // Pressing Ctrl by itself matches no macro and goes to the speech line as key 17. Ctrl+K then
    // starts the macro, and the "k" typed after the release must arrive, which shows that no
    // swallowing is left over.
    g_fake.macroKey = 'K';
    g_fake.macroCtrl = true;
    kvp::headless::key(vk::Control, true);
    kvp::headless::key('K', true);
    kvp::headless::key('K', false);
    kvp::headless::key(vk::Control, false);
    kvp::headless::typeText(u"k");
    pump();
    EXPECT_EQ(g_calls, (Calls{"speech 17", "macro 3", "char 107"}));
}

// Characters typed with Alt held are system characters and never reach the text input; with
// Ctrl and Alt together (AltGr) they type.
TEST_F(MainWindowTest, CharactersTypedWithAltNeverReachTheTextInput) {
    open();
    kvp::headless::key(vk::Menu, true);
    kvp::headless::typeText(u"a");
    // Backspace would bring a character of its own; with Alt alone held it must not arrive, just
    // like the "a" before it.
    kvp::headless::key(vk::Back, true);
    kvp::headless::key(vk::Control, true);
    kvp::headless::typeText(u"@");
    kvp::headless::key(vk::Control, false);
    kvp::headless::key(vk::Menu, false);
    kvp::headless::typeText(u"b");
    // Ctrl by itself does not hold characters back: Return arrives as 10, Backspace as 127 and the
    // Oem4 key as 27.
    kvp::headless::key(vk::Control, true);
    kvp::headless::key(vk::Return, true);
    kvp::headless::key(vk::Back, true);
    kvp::headless::key(vk::Oem4, true);
    kvp::headless::key(vk::Control, false);
    pump();
    Calls chars;
    // The key-downs also leave "speech" entries in the log, so just the characters are picked out
    // for the comparison.
    for (const std::string& c : g_calls)
        if (c.rfind("char ", 0) == 0) chars.push_back(c);
    EXPECT_EQ(chars, (Calls{"char 64", "char 98", "char 10", "char 127", "char 27"}));
}

TEST_F(MainWindowTest, AltEnterSwitchesToFullScreenAndBackAndCtrlShiftFTogglesFootsteps) {
    open();
    ASSERT_FALSE(IsFullScreenActive());
    const int saves = DisplayOptions::saveCount();
    kvp::headless::key(vk::Menu, true);
    kvp::headless::key(vk::Return, true);
    kvp::headless::key(vk::Return, false);
    kvp::headless::key(vk::Menu, false);
    pump();
    EXPECT_TRUE(IsFullScreenActive());
    EXPECT_TRUE(kvp::headless::fullScreen());
    EXPECT_TRUE(DisplayOptions::fullScreen());
    EXPECT_EQ(DisplayOptions::saveCount(), saves + 1);
    EXPECT_NE(scratch->get("kv.cfg").find("FullScreen=on"), std::string::npos) << scratch->get("kv.cfg");
    EXPECT_EQ(SavedWindowedWidth, 640);
    // The key still went through the key steps (to the speech line, with no focus).
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "speech 13"), g_calls.end());
    EXPECT_EQ(std::find(g_calls.begin(), g_calls.end(), "char 13"), g_calls.end()) << "the speech line is not sent";
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "lock"), g_calls.end()) << "the switch holds the display lock";

    // Moves the view away from the corner so that the check after the switch back shows it was
    // really put back to 0.
    GraphicManager::gameAreaX = 40;
    kvp::headless::key(vk::Menu, true);
    kvp::headless::key(vk::Return, true);
    kvp::headless::key(vk::Return, false);
    kvp::headless::key(vk::Menu, false);
    pump();
    EXPECT_FALSE(IsFullScreenActive());
    EXPECT_FALSE(kvp::headless::fullScreen());
    EXPECT_FALSE(DisplayOptions::fullScreen());
    EXPECT_EQ(GraphicManager::screenWidth, 640);
    EXPECT_EQ(BackBuffer::width(), 640);
    EXPECT_EQ(GraphicManager::gameAreaX, 0) << "a window of the gameplay size shows the view at its corner";
    int w = 0, h = 0;
    kvp::backend().window().getClientSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);

    const bool steps = DisplayOptions::footsteps();
    kvp::headless::key(vk::Control, true);
    kvp::headless::key(vk::Shift, true);
    kvp::headless::key('F', true);
    kvp::headless::key('F', false);
    kvp::headless::key(vk::Shift, false);
    kvp::headless::key(vk::Control, false);
    pump();
    EXPECT_EQ(DisplayOptions::footsteps(), !steps);

    // SetFullScreen switches only when the state differs, and starts the view afresh.
    SetFullScreen(false);
    EXPECT_FALSE(IsFullScreenActive());
    SetFullScreen(true);
    EXPECT_TRUE(IsFullScreenActive());
    EXPECT_EQ(GraphicManager::gameAreaX, 0);
    EXPECT_TRUE(DirtyRectList::fullRedraw());
    // Called twice on purpose: the first call leaves full screen, the second finds a window and
    // must change nothing.
    ExitFullScreenIfActive();
    EXPECT_FALSE(IsFullScreenActive());
    ExitFullScreenIfActive();
    EXPECT_FALSE(IsFullScreenActive());

    // No mode large enough: the window stays as it was.
    kvp::headless::setDisplayModes({{320, 240}});
    // The one mode offered, 320x240, is smaller than the gameplay window, so the switch fails. The
    // option must read off as well, or the saved setting would disagree with what is on the
    // screen.
    SetFullScreen(true);
    EXPECT_FALSE(IsFullScreenActive());
    EXPECT_FALSE(DisplayOptions::fullScreen());
    EXPECT_EQ(BackBuffer::width(), 640);
}

TEST_F(MainWindowTest, CreationTitlesShowsStartsTheTimerAndGoesFullScreenWhenAsked) {
    // Both options are read during the creation, so they have to be set before the window is made.
    DisplayOptions::setMouseThread(true);
    DisplayOptions::setFullScreen(true);
    kvp::headless::setDesktopSize(1280, 1024);
    ASSERT_TRUE(CreateMainWindow(1));
    EXPECT_EQ(kvp::backend().window().title(), "Kestravel Online - tamsin ardell");
    EXPECT_TRUE(kvp::headless::windowVisible());
    EXPECT_EQ(kvp::headless::windowClassName(), "Kestravel Online");
    EXPECT_TRUE(IsFullScreenActive());
    EXPECT_EQ(g_calls.front(), "timer");
    EXPECT_TRUE(BackBuffer::exists());

    SetMainWindowTitle(nullptr);
    EXPECT_EQ(kvp::backend().window().title(), "Kestravel Online");
    SetMainWindowTitle(std::string(600, 'x').c_str());
    // The limit of 500 covers the whole title, including the program's name in front.
    EXPECT_EQ(kvp::backend().window().title().size(), 500u);
    SetMainWindowTitle("%s%n");
    // The text is shown as given; percent signs in it are not treated as a format.
    EXPECT_EQ(kvp::backend().window().title(), "Kestravel Online - %s%n");
    // 8-bit text: the window shows it as UTF-8, and the limit counts characters, not bytes.
    SetMainWindowTitle("Ren\xE9" "e \x80");
    // The byte 80 becomes the euro sign, as in the Windows-1252 code page, and E9 becomes two
    // bytes of UTF-8. The literals are split because an "e" straight after a hex escape would be
    // read as part of it.
    EXPECT_EQ(kvp::backend().window().title(), "Kestravel Online - Ren\xC3\xA9" "e \xE2\x82\xAC");
    SetMainWindowTitle(std::string(600, '\xE9').c_str());
    EXPECT_EQ(kvp::backend().window().title(),
              "Kestravel Online - " + [] {
                  std::string s;
                  // The name and the dash take 19 characters, which leaves 481 for the text. In
                  // UTF-8 those are 962 bytes, so a limit that counted bytes would cut the title
                  // much earlier.
                  for (int i = 0; i < 500 - 19; ++i) s += "\xC3\xA9";
                  return s;
              }());

    SetMainWindowPos(30, 40, 700, 500);
    int x = 0, y = 0;
    GetMainWindowPos(x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    DestroyMainWindow();

    // A desktop smaller than 640x480 gives a smaller window.
    reset();
    installFakes();
    kvp::headless::setDesktopSize(600, 400);
    ASSERT_TRUE(CreateMainWindow(1));
    int w = 0, h = 0;
    kvp::backend().window().getClientSize(w, h);
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 400);
}

TEST_F(MainWindowTest, ClosingSavesTheDesktopAndEndsTheLoopExceptDuringTheDisplaySwitch) {
    open();
    // A close request during the switch is dropped, not kept for later: after the flag is cleared
    // a new request is needed, and it gives exactly one Quit.
    DisplaySwitchActive = 1;
    kvp::headless::requestClose();
    pump();
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(g_calls.empty());
    DisplaySwitchActive = 0;
    kvp::headless::requestClose();
    pump();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(g_calls, (Calls{"desktop", "quiet"}));
}

TEST_F(MainWindowTest, MouseButtonsCaptureTheMouseAndTheSystemCursorShowsOutsideTheGameArea) {
    open();
    g_fake.targeting = true;
    kvp::headless::mouseButton(kvp::MouseLeft, true, 100, 200);
    pump();
    EXPECT_TRUE(kvp::headless::mouseCaptured());
    EXPECT_FALSE(kvp::headless::systemCursorVisible()) << "inside the game area with the focus";
    // The release lies left of the window and still arrives with its negative position. It ends
    // the capture, and the middle button pressed after it neither starts a new one nor leaves an
    // entry in the log.
    kvp::headless::mouseButton(kvp::MouseLeft, false, -3, 200);
    kvp::headless::mouseButton(kvp::MouseMiddle, true, -3, 200);
    pump();
    EXPECT_FALSE(kvp::headless::mouseCaptured());
    kvp::headless::mouseButton(kvp::MouseRight, true, 700, 10);
    kvp::headless::mouseButton(kvp::MouseRight, false, 700, 10);
    kvp::headless::mouseMove(700, 10);
    pump();
    EXPECT_TRUE(kvp::headless::systemCursorVisible()) << "outside the game area in a window";
    EXPECT_EQ(g_calls, (Calls{"mouse 0 down 100,200", "mouse 0 up -3,200", "mouse 1 down 700,10", "mouse 1 up 700,10"}));
    kvp::headless::mouseMove(10, 10);
    // The pointer is back inside the game area, so if the system cursor still shows after the next
    // move, the lost focus is the reason.
    kvp::headless::activate(false);
    pump();
    kvp::headless::mouseMove(11, 10);
    pump();
    EXPECT_TRUE(kvp::headless::systemCursorVisible()) << "without the focus";
    g_calls.clear();
    kvp::headless::activate(true);
    kvp::headless::mouseMove(12, 10);
    pump();
    EXPECT_FALSE(kvp::headless::systemCursorVisible());
    EXPECT_EQ(g_calls, (Calls{"cursor 17"})) << "target mode's cursor on activation";
}

TEST_F(MainWindowTest, PasteFeedsTheClipboardWithTheLimitsOfTheFocus) {
    open();
    // Longer than the limits of both the speech line (240) and an input control (80), so one text
    // tests the two cuts.
    std::string line300(300, 'a');
    std::string withReturn = std::string(50, 'b') + "\r\n" + std::string(50, 'c');
    std::string unixLines = std::string(20, 'd') + "\n" + std::string(20, 'e');
    struct Case {
        const char* name;
        FocusKind focus;
        std::string text;
        std::u16string fed;
    };
    const std::vector<Case> cases = {
        {"speech line: 240", FocusKind::None, line300, std::u16string(240, u'a')},
        {"speech line stops at a return", FocusKind::None, withReturn, std::u16string(50, u'b')},
        {"input control: 80", FocusKind::InputControl, line300, std::u16string(80, u'a')},
        {"input control stops at a line end", FocusKind::InputControl, unixLines, std::u16string(20, u'd')},
        {"other gump: returns included", FocusKind::OtherGump, withReturn,
         std::u16string(50, u'b') + u"\r" + std::u16string(50, u'c')},
        {"other gump: 1000", FocusKind::OtherGump, std::string(1500, 'f'), std::u16string(1000, u'f')},
        {"UTF-8 is decoded", FocusKind::None, "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", u"caf\u00E9 \u20AC \U0001F600"},
        {"control characters are dropped", FocusKind::OtherGump, "a\bb\x1B" "c\td", u"abcd"},
        {"a bad byte becomes the replacement character", FocusKind::None, "x\xFFy", u"x\uFFFDy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_fake.focus = c.focus;
        kvp::headless::setClipboardText(c.text);
        g_calls.clear();
        PasteClipboardText();
        Calls want;
        // One call is expected for each UTF-16 unit, not for each character: U+1F600 lies beyond
        // 16 bits and so arrives as two calls, 55357 and 56832.
        for (char16_t ch : c.fed) want.push_back("char " + std::to_string(int(ch)));
        EXPECT_EQ(g_calls, want);
    }
}

}  // namespace
