// Runs kvclient on the sdl back end on a private X server over the sample installation and
// moves the X pointer into its window through XTest. With the cursor timer on the X server
// shows the pointer art as the pointer's image (read through XFixes) with its hot spot; with
// "Mouse=slow" the frames carry the art, drawn at the pointer minus the hot spot.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Process.h"
#include "support/ClientInstall.h"
#include "support/EnvScope.h"
#include "support/ReviewPng.h"
#include "support/SampleCursors.h"
#include "support/TempDir.h"
#include "support/XDesktop.h"
#include "support/Xvfb.h"

namespace {

// The pointer art shown at (320, 40) of the 640 x 480 window: the first screen is the main
// menu, which asks for the normal pointer (kind 17), at peace its form 40.
constexpr int POINTER_ART = 24691;
constexpr int POINTER_X = 320, POINTER_Y = 40;

// A 5-5-5 colour as 8-bit components.
void components(uint16_t p, int& r, int& g, int& b) {
    r = ((p >> 10) & 0x1F) * 255 / 31;
    g = ((p >> 5) & 0x1F) * 255 / 31;
    b = (p & 0x1F) * 255 / 31;
}

// Whether an 0xRRGGBB pixel shows the colour, within the rounding of 16-bit pixels.
bool shows(uint32_t rgb, uint16_t colour) {
    int r, g, b;
    components(colour, r, g, b);
    return std::abs(int((rgb >> 16) & 0xFF) - r) <= 8 && std::abs(int((rgb >> 8) & 0xFF) - g) <= 8 &&
           std::abs(int(rgb & 0xFF) - b) <= 8;
}

bool waitFor(const std::function<bool()>& done, int ms = 10000) {
    for (int i = 0; i < ms / 50; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// The client in a window on a desktop of its own; config lines are added to the sample's.
class ClientOnDesktop {
public:
    explicit ClientOnDesktop(const std::string& config) {
        if (!m_x.running()) {
            m_problem = "no X server for the sdl back end: " + m_x.problem();
            return;
        }
        EXPECT_TRUE(kvtest::WriteClientInstall(m_iso));
        if (!config.empty()) {
            EXPECT_TRUE(kvtest::writeFile(m_iso.file("hd") + "/kv.cfg", config));
        }
        m_env.set("DISPLAY", m_x.display());
        m_env.set("KV_PLATFORM", "sdl");
        m_env.set("SDL_VIDEODRIVER", "x11");
        m_env.set("SDL_RENDER_DRIVER", "software");
        m_env.set("ASAN_OPTIONS", "detect_leaks=0");
        m_desk = std::make_unique<kvtest::XDesktop>(m_x.display());
        if (!m_desk->ok() || !m_desk->startWindowManager()) {
            m_problem = m_desk->problem();
            return;
        }
        m_pid = kvp::launchProcess(KV_CLIENT_BINARY, {});
        EXPECT_GT(m_pid, 0);
    }
    ~ClientOnDesktop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);  // the sdl back end turns it into a close of the window
            kvp::waitProcess(m_pid);
        }
    }
    const std::string& problem() const { return m_problem; }
    std::string report() const { return kvtest::readFile(m_iso.file("KVReport0.log")); }
    kvtest::XDesktop& desk() { return *m_desk; }
    // Moves the pointer to (POINTER_X, POINTER_Y) of the window at (wx, wy), away and back again
    // so that the client sees a move each time, until done holds (up to 10 s).
    bool pointAtUntil(int wx, int wy, const std::function<bool()>& done) {
        int step = 0;
        return waitFor([&] {
            m_desk->movePointer(wx + POINTER_X, wy + POINTER_Y + (step++ & 1));
            m_desk->movePointer(wx + POINTER_X, wy + POINTER_Y);
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
            return done();
        });
    }
    // The window's client area once it is mapped at 640 x 480.
    bool window(int& x, int& y) {
        int w = 0, h = 0;
        return waitFor([&] { return m_desk->findWindow("Kestravel Online", x, y, w, h) && w == 640 && h == 480; });
    }

private:
    kvtest::Xvfb m_x;
    kvtest::IsolatedProcess m_iso;
    kvtest::EnvScope m_env;
    std::unique_ptr<kvtest::XDesktop> m_desk;
    int m_pid = -1;
    std::string m_problem;
};

TEST(CursorClient, TheXPointerShowsThePointerArtWithTheCursorTimer) {
    ClientOnDesktop client("");
    if (!client.problem().empty()) GTEST_SKIP() << client.problem();
    int wx = 0, wy = 0;
    ASSERT_TRUE(client.window(wx, wy));
    int hx = 0, hy = 0;
    const kvtest::ArtPicture art = kvtest::drawSampleCursor(POINTER_ART, hx, hy);
    // The pixels of the X pointer's image that differ from the art (each opaque art pixel shown
    // opaque in its colour, each other one transparent), or -1 when the sizes differ.
    kvtest::XDesktop::CursorImage image;
    auto wrongPixels = [&] {
        if (image.width != art.width || image.height != art.height) return -1;
        int wrong = 0;
        for (int y = 0; y < art.height; ++y)
            for (int x = 0; x < art.width; ++x) {
                const uint32_t p = image.argb[size_t(y) * size_t(art.width) + size_t(x)];
                const bool opaque = art.isOpaque(x, y) && art.at(x, y) != 0;
                if (opaque ? (p >> 24 != 0xFF || !shows(p & 0xFFFFFF, art.at(x, y))) : p >> 24 != 0) ++wrong;
            }
        return wrong;
    };
    const bool shown = client.pointAtUntil(wx, wy, [&] { return client.desk().cursorImage(image) && wrongPixels() == 0; });
    EXPECT_TRUE(shown) << "the X pointer is " << image.width << "x" << image.height << " with " << wrongPixels()
                       << " pixels unlike the art";
    EXPECT_EQ(image.hotX, hx);
    EXPECT_EQ(image.hotY, hy);
}

TEST(CursorClient, TheFramesCarryThePointerArtWithMouseSlow) {
    ClientOnDesktop client("Mouse=slow\n");
    if (!client.problem().empty()) GTEST_SKIP() << client.problem();
    int wx = 0, wy = 0;
    ASSERT_TRUE(client.window(wx, wy));
    int hx = 0, hy = 0;
    const kvtest::ArtPicture art = kvtest::drawSampleCursor(POINTER_ART, hx, hy);
    const int px = POINTER_X, py = POINTER_Y;
    std::vector<uint32_t> shot;
    auto matches = [&] {
        if (!client.desk().grab(wx + px - hx, wy + py - hy, art.width, art.height, shot)) return false;
        for (int y = 0; y < art.height; ++y)
            for (int x = 0; x < art.width; ++x)
                if (art.isOpaque(x, y) && art.at(x, y) && !shows(shot[size_t(y) * size_t(art.width) + size_t(x)], art.at(x, y)))
                    return false;
        return true;
    };
    const bool drawn = client.pointAtUntil(wx, wy, matches);
    std::vector<uint32_t> whole;
    if (client.desk().grab(wx, wy, 640, 480, whole)) {
        std::vector<uint16_t> frame(whole.size());
        for (size_t i = 0; i < whole.size(); ++i)
            frame[i] = uint16_t(((whole[i] >> 19) & 0x1F) << 10 | ((whole[i] >> 11) & 0x1F) << 5 | ((whole[i] >> 3) & 0x1F));
        kvtest::writeReviewPng555("cursor_client_mouse_slow.png", frame.data(), 640, 480, 640);
    }
    EXPECT_TRUE(drawn) << "the frame does not show the pointer art at the pointer minus its hot spot\n"
                       << client.report();
}

}  // namespace

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
