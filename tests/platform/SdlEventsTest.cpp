// The sdl back end's event translation, fed with SDL events pushed into its queue (SDL's dummy
// video driver: no display needed).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/Events.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "support/TempDir.h"

#if KV_HAVE_SDL
#include <SDL.h>

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

class SdlEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (!kvp::start("sdl")) GTEST_SKIP() << "the sdl back end cannot start with the dummy driver";
    }
    void TearDown() override { kvp::stop(); }

    std::vector<kvp::Event> drain() {
        std::vector<kvp::Event> got;
        kvp::Event e;
        while (kvp::backend().events().peek(e)) got.push_back(e);
        return got;
    }

    kvtest::IsolatedProcess iso_;
};

void pushText(const std::string& bytes) {
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = SDL_TEXTINPUT;
    ASSERT_LT(bytes.size(), sizeof(ev.text.text));
    std::memcpy(ev.text.text, bytes.data(), bytes.size());
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
}

// Text input gives UTF-16 characters; invalid bytes (stray continuations, truncated and
// overlong sequences, encoded surrogates, values past U+10FFFF) give none.
TEST_F(SdlEventsTest, TextInputDecodesUtf8AndDropsInvalidSequences) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string units;
    } cases[] = {
        {"ASCII and two- and three-byte forms", "a\xC3\xA9\xE2\x82\xAC", u"a\u00E9\u20AC"},
        {"four bytes become a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"a stray continuation byte", "a\x80" "b", u"ab"},
        {"a truncated sequence before ASCII", "\xE2\x82" "c", u"c"},
        {"an overlong slash", "\xC0\xAF", u""},
        {"an overlong three-byte slash", "\xE0\x80\xAF", u""},
        {"an overlong DEL", "\xC1\xBF", u""},
        {"an overlong four-byte form", "\xF0\x82\x82\xAC", u""},
        {"an encoded surrogate", "\xED\xA0\x80", u""},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u""},
    };
    for (const Case& c : cases) {
        pushText(c.bytes);
        std::u16string got;
        for (const kvp::Event& e : drain())
            if (e.type == kvp::EventType::Char) got += e.character;
        EXPECT_EQ(got, c.units) << c.what;
    }
}

// The cursor timer reads the cursor position on its own thread while the main thread
// translates mouse moves: every position it sees is one the mouse was at.
TEST_F(SdlEventsTest, CursorPositionReadFromAnotherThreadIsNeverTorn) {
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            int x = 0, y = 0;
            kvp::backend().window().cursorPosition(x, y);
            if (y != -x) torn.fetch_add(1);
        }
    });
    for (int round = 0; round < 200 && torn.load() == 0; ++round) {
        for (int i = 1; i <= 200; ++i) {
            SDL_Event ev;
            SDL_zero(ev);
            ev.type = SDL_MOUSEMOTION;
            ev.motion.x = round * 1000 + i;
            ev.motion.y = -(round * 1000 + i);
            SDL_PushEvent(&ev);
        }
        drain();
    }
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    int x = 0, y = 0;
    kvp::backend().window().cursorPosition(x, y);
    EXPECT_EQ(x, 199 * 1000 + 200);
    EXPECT_EQ(y, -x);
}

void pushKey(SDL_Scancode sc, SDL_Keycode sym, bool down, uint16_t mod) {
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = sc;
    ev.key.keysym.sym = sym;
    ev.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
}

void pushMotion(int x, int y) {
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = x;
    ev.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
}

std::u16string typed(const std::vector<kvp::Event>& events, bool system) {
    std::u16string got;
    for (const kvp::Event& e : events)
        if (e.type == kvp::EventType::Char && e.systemKey == system) got += e.character;
    return got;
}

// Characters typed with Alt held are system characters (Alt+Enter's 13, Alt+A's 'a'), with
// either Alt key while it types what the key types alone; a right Alt that composes another
// character is AltGr and types. Ctrl with Enter, Backspace and the bracket keys gives the
// system's control characters, and F10 is a system key.
TEST_F(SdlEventsTest, AltMakesSystemCharactersAndCtrlTheControlCharacters) {
    pushKey(SDL_SCANCODE_LALT, SDLK_LALT, true, KMOD_LALT);
    pushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true, KMOD_LALT);
    pushKey(SDL_SCANCODE_A, SDLK_a, true, KMOD_LALT);
    pushText("a");
    pushKey(SDL_SCANCODE_LALT, SDLK_LALT, false, 0);
    std::vector<kvp::Event> alt = drain();
    EXPECT_EQ(typed(alt, true), u"\ra");
    EXPECT_EQ(typed(alt, false), u"");

    pushKey(SDL_SCANCODE_RALT, SDLK_RALT, true, KMOD_RALT);
    pushKey(SDL_SCANCODE_A, SDLK_a, true, KMOD_RALT);
    pushText("a");  // a right Alt that is a plain Alt
    pushKey(SDL_SCANCODE_Q, SDLK_q, true, KMOD_RALT);
    pushText("@");  // AltGr+Q on a German layout
    pushKey(SDL_SCANCODE_RALT, SDLK_RALT, false, 0);
    std::vector<kvp::Event> right = drain();
    EXPECT_EQ(typed(right, true), u"a");
    EXPECT_EQ(typed(right, false), u"@");

    struct Case {
        SDL_Scancode sc;
        SDL_Keycode sym;
        char16_t character;
    } ctrl[] = {
        {SDL_SCANCODE_RETURN, SDLK_RETURN, 10},         {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 127},
        {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, 27}, {SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, 28},
        {SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, 29}, {SDL_SCANCODE_C, SDLK_c, 3},
    };
    pushKey(SDL_SCANCODE_LCTRL, SDLK_LCTRL, true, KMOD_LCTRL);
    drain();
    for (const Case& c : ctrl) {
        pushKey(c.sc, c.sym, true, KMOD_LCTRL);
        pushKey(c.sc, c.sym, false, KMOD_LCTRL);
        EXPECT_EQ(typed(drain(), false), std::u16string(1, c.character)) << SDL_GetScancodeName(c.sc);
    }
    pushKey(SDL_SCANCODE_LCTRL, SDLK_LCTRL, false, 0);
    pushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true, 0);
    pushKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true, 0);
    EXPECT_EQ(typed(drain(), false), u"\r\b");

    pushKey(SDL_SCANCODE_F10, SDLK_F10, true, 0);
    pushKey(SDL_SCANCODE_F9, SDLK_F9, true, 0);
    std::vector<kvp::Event> keys = drain();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_TRUE(keys[0].systemKey) << "F10";
    EXPECT_FALSE(keys[1].systemKey) << "F9";
}

// The key state read while an event is handled is that of the event: Ctrl pressed, C pressed,
// Ctrl released - Ctrl reads down while C's press is handled, though SDL queued all three.
TEST_F(SdlEventsTest, KeyStateIsThatOfTheEventBeingHandled) {
    kvp::WindowService& w = kvp::backend().window();
    pushKey(SDL_SCANCODE_LCTRL, SDLK_LCTRL, true, KMOD_LCTRL);
    pushKey(SDL_SCANCODE_C, SDLK_c, true, KMOD_LCTRL);
    pushKey(SDL_SCANCODE_LCTRL, SDLK_LCTRL, false, 0);
    pushMotion(4, 5);
    pushKey(SDL_SCANCODE_A, SDLK_a, true, 0);
    bool sawC = false, sawMove = false;
    kvp::Event e;
    while (kvp::backend().events().peek(e)) {
        if (e.type == kvp::EventType::KeyDown && e.virtualKey == 'C') {
            sawC = true;
            EXPECT_TRUE(w.keyDown(kvp::vk::Control)) << "while C is handled";
        }
        if (e.type == kvp::EventType::MouseMove) {
            sawMove = true;
            EXPECT_FALSE(w.keyDown(kvp::vk::Control)) << "after Ctrl went up";
            EXPECT_EQ(e.modifiers & kvp::ModControl, 0);
            EXPECT_FALSE(w.keyDown('A')) << "A is pressed after the move";
        }
    }
    EXPECT_TRUE(sawC);
    EXPECT_TRUE(sawMove);
}

// When the pointer leaves the window it reads as outside the client area.
TEST_F(SdlEventsTest, ThePointerReadsAsOutsideOnceItLeavesTheWindow) {
    kvp::WindowDesc d;
    d.className = "Pointer Leave Test";
    d.title = "Pointer Leave Test";
    ASSERT_TRUE(kvp::backend().window().create(d));
    pushMotion(10, 12);
    drain();
    int x = 0, y = 0;
    kvp::backend().window().cursorPosition(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 12);
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_LEAVE;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
    drain();
    kvp::backend().window().cursorPosition(x, y);
    int w = 0, h = 0;
    kvp::backend().window().getClientSize(w, h);
    EXPECT_TRUE(x < 0 || y < 0 || x >= w || y >= h) << x << "," << y << " in " << w << "x" << h;
}

}  // namespace

#else
TEST(SdlEventsTest, NeedsTheSdlBackEnd) { GTEST_SKIP() << "built without the sdl back end"; }
#endif
