// The sdl back end's present on a private X server: a test pattern of each 16-bit format is
// read back from the window's back buffer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Platform.h"
#include "platform/Window.h"
#include "platform/Display.h"
#include "support/SdlDesktop.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"

#if KV_HAVE_SDL
#include "../../platform/src/sdl/SdlBackend.h"

// The X and GL libraries keep allocations until the process ends, some from libraries that are
// unloaded by then: leak checks cannot tell them apart in this program.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// Whether an 8-bit channel carries the given 5- or 6-bit value in its top bits (the low bits
// depend on how the renderer widens the channel).
bool channelIs(uint32_t channel8, uint32_t value, int bits) { return (channel8 >> (8 - bits)) == value; }

TEST(SdlPresentTest, PatternsOfBothFormatsArriveInTheWindow) {
    kvtest::Xvfb x;
    if (!x.running()) GTEST_SKIP() << "no X server for the sdl back end: " << x.problem();
    kvtest::IsolatedProcess iso;
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    ASSERT_TRUE(kvp::start("sdl"));
    EXPECT_GE(kvp::backend().display().desktopDepth(), 24);

    const int w = 64, h = 48;
    kvp::WindowDesc d;
    d.className = "Present Test";
    d.title = "Present Test";
    d.width = w;
    d.height = h;
    ASSERT_TRUE(kvp::backend().window().create(d));
    kvp::backend().window().show(true);
    EXPECT_EQ(kvp::backend().window().title(), "Present Test");

    for (kvp::PixelFormat format : {kvp::PixelFormat::RGB555, kvp::PixelFormat::RGB565}) {
        bool is565 = format == kvp::PixelFormat::RGB565;
        const int pitch = w + 3;
        std::vector<uint16_t> buf(size_t(pitch) * h, 0xFFFF);
        for (int y = 0; y < h; ++y)
            for (int px = 0; px < w; ++px) {
                uint32_t r = uint32_t(px) & 31, g = uint32_t(y) & (is565 ? 63 : 31), b = uint32_t(px + y) & 31;
                buf[size_t(y * pitch + px)] = uint16_t(is565 ? (r << 11) | (g << 5) | b : (r << 10) | (g << 5) | b);
            }
        ASSERT_TRUE(kvp::backend().display().present(buf.data(), w, h, pitch, format));
        std::vector<uint32_t> argb;
        int ow = 0, oh = 0;
        ASSERT_TRUE(kvp::sdl::readBackFrame(argb, ow, oh));
        ASSERT_EQ(ow, w);
        ASSERT_EQ(oh, h);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int px = 0; px < w; ++px) {
                uint32_t r = uint32_t(px) & 31, g = uint32_t(y) & (is565 ? 63 : 31), b = uint32_t(px + y) & 31;
                uint32_t got = argb[size_t(y * w + px)];
                bool ok = channelIs((got >> 16) & 0xFF, r, 5) && channelIs((got >> 8) & 0xFF, g, is565 ? 6 : 5) &&
                          channelIs(got & 0xFF, b, 5);
                if (!ok && wrong++ < 3)
                    ADD_FAILURE() << (is565 ? "565" : "555") << " pixel " << px << "," << y << ": " << std::hex << got
                                  << " for r " << r << " g " << g << " b " << b;
            }
        EXPECT_EQ(wrong, 0);
    }
    kvp::backend().window().destroy();
    kvp::stop();
}

// With no render driver named, the window draws with SDL's software renderer; a driver named
// through SDL's hint is taken instead.
TEST(SdlPresentTest, TheSoftwareRendererIsTheDefaultAndTheHintOverridesIt) {
    kvtest::SdlDesktop on(nullptr);
    if (!on.problem().empty()) GTEST_SKIP() << on.problem();
    struct Case {
        const char* hint;
        const char* renderer;
    } cases[] = {{nullptr, "software"}, {"opengl", "opengl"}, {"software", "software"}};
    for (const Case& c : cases) {
        if (c.hint) setenv("SDL_RENDER_DRIVER", c.hint, 1);
        else unsetenv("SDL_RENDER_DRIVER");
        ASSERT_TRUE(kvp::start("sdl"));
        kvp::WindowDesc d;
        d.className = "Renderer Test";
        d.title = "Renderer Test";
        d.width = 64;
        d.height = 48;
        ASSERT_TRUE(kvp::backend().window().create(d));
        EXPECT_EQ(kvp::sdl::rendererName(), c.renderer) << (c.hint ? c.hint : "no hint");
        std::vector<uint16_t> frame(64 * 48, 0x7C00);
        EXPECT_TRUE(kvp::backend().display().present(frame.data(), 64, 48, 64, kvp::PixelFormat::RGB555));
        kvp::stop();
    }
    unsetenv("SDL_RENDER_DRIVER");
}

}  // namespace
#endif
