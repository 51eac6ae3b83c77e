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

}  // namespace

#else
TEST(SdlEventsTest, NeedsTheSdlBackEnd) { GTEST_SKIP() << "built without the sdl back end"; }
#endif
