// The sdl back end on a private X server with German and French keyboard layouts: keys pressed
// on the X keyboard come with the virtual key of what they type, and a scan code whose name is
// that key's name; Alt with a letter is a system character while AltGr compositions type.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/Events.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "support/SdlDesktop.h"

#if KV_HAVE_SDL

// The X libraries keep allocations until the process ends: leak checks cannot tell them apart.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

struct Press {
    std::vector<std::string> keys;  // X key names, pressed in order
    uint16_t vk;                    // the code of the last key's press
    std::u16string text;            // the characters it types
    bool system;                    // whether they are system characters
};

// Presses the keys and gathers the events they give (up to a second).
std::vector<kvp::Event> pressAndTake(kvtest::XDesktop& desk, const std::vector<std::string>& keys) {
    std::vector<kvp::Event> got;
    if (!desk.pressKeys(keys)) return got;
    size_t ups = 0;
    kvp::Event e;
    for (int i = 0; i < 50 && ups < keys.size(); ++i) {
        while (kvp::backend().events().peek(e)) {
            got.push_back(e);
            if (e.type == kvp::EventType::KeyUp) ++ups;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return got;
}

TEST(SdlKeyboardLayoutTest, KeysOfGermanAndFrenchLayoutsKeepTheirCodesAndNames) {
    const std::string setxkbmap = kvtest::findProgram("setxkbmap");
    if (setxkbmap.empty()) GTEST_SKIP() << "setxkbmap is not installed";
    kvtest::SdlDesktop on;
    if (!on.problem().empty()) GTEST_SKIP() << on.problem();

    struct Layout {
        const char* name;
        std::vector<Press> presses;
    } layouts[] = {
        {"de",
         {{{"z"}, 'Z', u"z", false},
          {{"y"}, 'Y', u"y", false},
          {{"Alt_L", "a"}, 'A', u"a", true},
          {{"ISO_Level3_Shift", "q"}, 'Q', u"@", false}}},
        {"fr",
         {{{"a"}, 'A', u"a", false},
          {{"q"}, 'Q', u"q", false},
          {{"z"}, 'Z', u"z", false},
          {{"w"}, 'W', u"w", false},
          {{"m"}, 'M', u"m", false},
          {{"comma"}, kvp::vk::OemComma, u",", false}}},
    };
    for (const Layout& layout : layouts) {
        const int pid = kvp::launchProcess(setxkbmap, {"-display", on.display(), layout.name});
        ASSERT_EQ(kvp::waitProcess(pid), 0) << layout.name;
        // A new connection for the key presses: an open one keeps the old layout's key map.
        kvtest::XDesktop keyboard(on.display());
        ASSERT_TRUE(keyboard.ok()) << keyboard.problem();
        ASSERT_TRUE(kvp::start("sdl"));
        kvp::WindowDesc d;
        d.className = "Keyboard Layout Test";
        d.title = "Keyboard Layout Test";
        d.width = 200;
        d.height = 150;
        ASSERT_TRUE(kvp::backend().window().create(d));
        kvp::backend().window().show(true);
        kvp::Event e;
        for (int i = 0; i < 100 && !kvp::backend().window().hasFocus(); ++i) {
            while (kvp::backend().events().peek(e)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(kvp::backend().window().hasFocus()) << layout.name;
        for (const Press& p : layout.presses) {
            const std::string what = std::string(layout.name) + " " + p.keys.back();
            std::vector<kvp::Event> got = pressAndTake(keyboard, p.keys);
            const kvp::Event* down = nullptr;
            std::u16string text;
            bool system = false;
            for (const kvp::Event& ev : got) {
                if (ev.type == kvp::EventType::KeyDown) down = &ev;
                if (ev.type == kvp::EventType::Char) {
                    text += ev.character;
                    system = ev.systemKey;
                }
            }
            ASSERT_NE(down, nullptr) << what;
            EXPECT_EQ(down->virtualKey, p.vk) << what;
            const std::string name = kvp::keyNameFromKeyData(down->keyData);
            EXPECT_EQ(name, kvp::vkName(p.vk)) << what;
            EXPECT_EQ(kvp::vkFromName(name), p.vk) << what;
            EXPECT_EQ(text, p.text) << what;
            EXPECT_EQ(system, p.system) << what;
        }
        kvp::stop();
    }
}

}  // namespace

#else
TEST(SdlKeyboardLayoutTest, NeedsTheSdlBackEnd) { GTEST_SKIP() << "built without the sdl back end"; }
#endif
