// The graphic manager: colours and tables, the ring copies, the gameplay size, the start-up
// files, server-sent art, the death fade and the full-screen back end.
#include "world/GraphicManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DisplayLinks.h"
#include "app/DisplayOptions.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "support/FatalRecorder.h"
#include "support/Pixels.h"
#include "support/TempInstall.h"
#include "world/BackBuffer.h"

namespace {

// This is a reference to the recorder's own list, so clearing it here empties what recordFatal has
// gathered.
std::vector<std::string>& g_fatals = kvtest::recordedFatals();
using kvtest::recordFatal;

// Runs each test on the headless platform. The graphic manager, back buffer, links and options are
// reached through static calls, so their state would pass from one test to the next if reset() did
// not run on both sides.
class GraphicManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        // With this hook in place a fatal report becomes an entry in g_fatals and the test goes
        // on, so tests can count fatals or require none.
        KVReport::setFatalHook(recordFatal);
        g_fatals.clear();
        reset();
    }
    // The manager's state is let go while the file manager and the platform still run; the
    // platform started first and stops last.
    void TearDown() override {
        reset();
        FileManager::shutdown();
        KVReport::resetForTest();
        KVReport::setFatalHook(nullptr);
        kvp::stop();
    }
    static void reset() {
        GraphicManager::shutdown();
        ResetBackBufferForTest();
        ResetDisplayLinks();
        DisplayOptions::reset();
    }
    static std::string log() { return kvtest::readFile(KVReport::currentFileName()); }
};

TEST_F(GraphicManagerTest, ColoursGreyFormsAndDarkening) {
    // Each 8-bit channel loses its low three bits: 8 becomes 1, giving 1 << 10 = 0x0400, while 7
    // becomes 0. In the last row 15 becomes 1 in green and 250 becomes 31 in blue.
    EXPECT_EQ(GraphicManager::MakeColor(255, 255, 255), 0x7FFF);
    EXPECT_EQ(GraphicManager::MakeColor(8, 0, 0), 0x0400);
    EXPECT_EQ(GraphicManager::MakeColor(7, 7, 7), 0);
    EXPECT_EQ(GraphicManager::MakeColor(0, 15, 250), (1 << 5) | 31);
    GraphicManager::setUse565(true);
    EXPECT_EQ(GraphicManager::MakeColor(255, 0, 0), 0x7C00) << "the packing stays 5-5-5 with use565";
    GraphicManager::setUse565(false);

    GraphicManager::startup();  // no data files: the grey table is built all the same
    struct Grey {
        uint16_t pixel, grey;
    };
    // A grey holds one level in all three fields, which is level x 0x421. Full red gives 20 (20 x
    // 0x421 = 0x5294), full blue 6 and full green 4. These add up to 30, yet white must give 31,
    // so a table summed from separately rounded channels would fail here.
    for (Grey g : {Grey{0, 0}, Grey{0x7FFF, 0x7FFF}, Grey{0x7C00, 0x5294}, Grey{0x001F, 6 * 0x421}, Grey{0x03E0, 4 * 0x421}})
        EXPECT_EQ(GraphicManager::GreyTable[g.pixel], g.grey) << std::hex << g.pixel;

    struct Dark {
        bool use565;
        uint16_t before, after;
    };
    // One pass takes one level off each channel and stops at 0: 0x7FFF (31, 31, 31) becomes 0x7BDE
    // (30, 30, 30). In 5-6-5 green moves by its upper five bits and loses the lowest, so 63
    // becomes 60, and a green of 1 (0x0020) becomes 0.
    for (Dark d : {Dark{false, 0, 0}, Dark{false, 0x0421, 0}, Dark{false, 0x7FFF, 0x7BDE}, Dark{false, 0x7C00, 0x7800},
                   Dark{true, 0, 0}, Dark{true, 0xFFFF, 0xF79E}, Dark{true, 0x0841, 0}, Dark{true, 0x0020, 0}}) {
        GraphicManager::setUse565(d.use565);
        // The third pixel is a sentinel just past the count of 2.
        uint16_t p[3] = {d.before, d.before, 0x1234};
        DarkenPixels(p, 2);
        EXPECT_EQ(p[0], d.after) << (d.use565 ? "565 " : "555 ") << std::hex << d.before;
        EXPECT_EQ(p[1], d.after);
        EXPECT_EQ(p[2], 0x1234) << "only count pixels";
    }
}

// The pairwise widening against the one-pixel formula, every value in both halves of a word
// and as the odd last pixel; the plain copy moves the same pixels unchanged.
TEST_F(GraphicManagerTest, TheWideningCopyMatchesTheOnePixelFormulaForAllValues) {
    const int W = 256;
    // The ring copies take their row length from screenWidth: after that many pixels the target
    // moves on to the next surface row, pitch pixels after the last row's start.
    GraphicManager::screenWidth = W;
    std::vector<uint16_t> back(65536 + 1);
    for (uint32_t i = 0; i < back.size(); ++i) back[i] = uint16_t(i * 0x9E37u >> 0);
    for (uint32_t v = 0; v < 65536; ++v) back[v] = uint16_t(v);
    // With this extra pixel the count of 65537 is odd, so the last pixel has no partner in the
    // pairwise copy.
    back[65536] = 0x7FFF;
    // A pitch wider than the row shows a mix-up of the two: pixel 256 must land at 261, with 256
    // to 260 left as the gap.
    const int pitch = W + 5;
    for (int count : {65536, 65537}) {
        // 65537 pixels reach into a 257th row; the division and the 2 give 258. The 0xAAAA fill
        // marks what was never written.
        std::vector<uint16_t> surface(size_t(pitch) * (65537 / W + 2), 0xAAAA);
        CopyRingToSurface565(surface.data(), back.data(), 0, 0, pitch, count);
        int wrong = 0;
        for (int i = 0; i < count; ++i) {
            const uint16_t got = surface[size_t(i / W) * pitch + size_t(i % W)];
            // Every mismatch is counted, but only the first five are printed.
            if (got != kvtest::widen555To565(back[size_t(i)]) && wrong++ < 5)
                ADD_FAILURE() << "pixel " << std::hex << back[size_t(i)] << " became " << got;
        }
        EXPECT_EQ(wrong, 0) << count;
        EXPECT_EQ(surface[W], 0xAAAA) << "the pitch gap is left alone";
    }
    // Green 31 widens to 62, not 63: the added low green bit stays 0.
    EXPECT_EQ(kvtest::widen555To565(0x7FFF), 0xFFDF);
    // Odd start offsets (both pieces of a run start mid-row).
    std::vector<uint16_t> surface(size_t(pitch) * 4, 0);
    // The target starts three pixels before the end of its row, so 253 to 255 take three pixels
    // and the other seven continue at 261, the start of the next surface row. The source is read
    // straight on from 7.
    CopyRingToSurface(surface.data(), back.data(), W - 3, 7, pitch, 10);
    for (int i = 0; i < 10; ++i) {
        const int at = W - 3 + i;
        EXPECT_EQ(surface[size_t(at / W) * pitch + size_t(at % W)], back[size_t(7 + i)]);
    }
}

TEST_F(GraphicManagerTest, GameplaySizesOtherThanTheTwoGiveAWarningAnd640x480) {
    struct Case {
        int w, h, gotW, gotH;
    };
    // Width and height are judged as a pair: 800x480 is refused though each number belongs to an
    // accepted size.
    for (Case c : {Case{800, 600, 800, 600}, Case{640, 480, 640, 480}, Case{1024, 768, 640, 480}, Case{800, 480, 640, 480},
                   Case{-1, 0, 640, 480}}) {
        // Starting from 800x600 proves that a refused size really sets 640x480; otherwise a call
        // that merely kept the old size could pass.
        GraphicManager::setGameplayWindowPixelWidthAndHeight(800, 600);
        GraphicManager::setGameplayWindowPixelWidthAndHeight(c.w, c.h);
        EXPECT_EQ(GraphicManager::getGameplayWindowPixelWidth(), c.gotW) << c.w << "x" << c.h;
        EXPECT_EQ(GraphicManager::getGameplayWindowPixelHeight(), c.gotH);
        EXPECT_EQ(GraphicManager::getGameplayWindowCenterX(), c.gotW / 2);
        EXPECT_EQ(GraphicManager::getGameplayWindowCenterY(), c.gotH / 2);
    }
    EXPECT_TRUE(g_fatals.empty());
    EXPECT_NE(log().find("Currently only supports 640x480 & 800x600."), std::string::npos);
}

TEST_F(GraphicManagerTest, AnimationInfoFromTheFileWithCountsOfZeroOrBelowStoredAsOne) {
    kvtest::TempInstall install;
    FileManager::startup();
    GraphicManager::startup();
    EXPECT_EQ(GraphicManager::AnimInfoTable[0].walkFrames, 4) << "no file: every body {4, 2}";
    EXPECT_EQ(GraphicManager::AnimInfoTable[999].runFrames, 2);
    EXPECT_NE(log().find("GraphicManager::startup: begin.\n"), std::string::npos);
    // Both managers go down so that the second start-up reads the files written below instead of
    // keeping the first run's tables.
    GraphicManager::shutdown();
    FileManager::shutdown();

    // Each body has two bytes, the walking count and then the running count. They are read as
    // signed, so 127 is kept while -2 counts as below zero.
    std::string bytes;
    bytes += char(6);
    bytes += char(3);       // body 0
    bytes += char(0);
    bytes += char(-2);      // body 1
    bytes += char(127);
    bytes += char(1);       // body 2
    bytes += char(5);       // body 3: the file ends after its walking count
    // Only the first and last of the 768 bytes are set, so a short or shifted read shows up.
    std::string palette(768, '\0');
    palette[0] = 10;
    palette[767] = 20;
    ASSERT_TRUE(kvtest::TempInstall::put(install.hdPath(), "animinfo.mul", bytes));
    ASSERT_TRUE(kvtest::TempInstall::put(install.hdPath(), "palette.mul", palette));
    FileManager::startup();
    GraphicManager::startup();
    struct Body {
        int body, walk, run;
    };
    // Once the file exists, a count it doesn't reach becomes 1, not the 4 and 2 used when there is
    // no file. Body 3 keeps its walking count of 5 and gets 1 for running; bodies 4 and up get 1
    // for both.
    for (Body b : {Body{0, 6, 3}, Body{1, 1, 1}, Body{2, 127, 1}, Body{3, 5, 1}, Body{4, 1, 1}, Body{999, 1, 1}}) {
        EXPECT_EQ(GraphicManager::AnimInfoTable[b.body].walkFrames, b.walk) << b.body;
        EXPECT_EQ(GraphicManager::AnimInfoTable[b.body].runFrames, b.run) << b.body;
    }
    EXPECT_EQ(GraphicManager::Palette[0], 10);
    EXPECT_EQ(GraphicManager::Palette[767], 20);
}

struct StoredArt {
    int index, length;
    uint32_t extra;
    bool hasData;
};
// The link lambdas capture nothing, so what they record has to live at namespace scope.
std::vector<StoredArt> g_stored;
std::vector<int> g_refreshed;

TEST_F(GraphicManagerTest, ServerArtIsStoredWithItsOwnLengthOnlyWhenItFitsWhatArrived) {
    g_stored.clear();
    g_refreshed.clear();
    Links().storeArt = [](int index, const uint8_t* data, int length, uint32_t extra) {
        g_stored.push_back({index, length, extra, data != nullptr});
    };
    Links().refreshArt = [](int index) { g_refreshed.push_back(index); };
    // An item record: first word 20, height 4 at byte 6, so 20 + 8 + 8 = 36 bytes.
    std::vector<uint8_t> item(40, 0);
    item[0] = 20;
    item[6] = 4;
    std::vector<uint8_t> land(2048, 1);
    std::vector<uint8_t> bogus(40, 0);
    // This is the top byte of a little-endian 32-bit first word, 0x7F000000, so the length check
    // has to hold close to the limit of a signed int.
    bogus[3] = 0x7F;  // claims two billion bytes

    struct Case {
        const char* name;
        const uint8_t* data;
        int index, length;
        int storedLength;  // -1: nothing stored
    };
    // The index decides how the record is measured: those from 0x4000 up are items, 0x10 is land.
    // A 40-byte item is stored as 36, dropping the four spare bytes, and 35 is one too few. Null
    // data is accepted only with the length -1, which stores an empty record; null with a length
    // of 40 is refused.
    const std::vector<Case> cases = {
        {"item record", item.data(), 0x4005, 40, 36},
        {"item record of exactly its length", item.data(), 0x4005, 36, 36},
        {"item record cut short", item.data(), 0x4005, 35, -1},
        {"header that claims more than arrived", bogus.data(), 0x5000, 40, -1},
        {"too short for a header", item.data(), 0x4000, 7, -1},
        {"land tile", land.data(), 0x10, 2048, 2048},
        {"land tile cut short", land.data(), 0x10, 2000, -1},
        {"empty record", nullptr, 0x4100, -1, 0},
        {"index above 65535", item.data(), 65536, 40, -1},
        {"index below 0", item.data(), -1, 40, -1},
        {"no data", nullptr, 0x4005, 40, -1},
    };
    for (const Case& c : cases) {
        g_stored.clear();
        g_refreshed.clear();
        GraphicManager::UpdateArt(c.data, c.index, c.length, 77);
        // A refused record must leave the old art alone and must not trigger a refresh either.
        if (c.storedLength < 0) {
            EXPECT_TRUE(g_stored.empty()) << c.name;
            EXPECT_TRUE(g_refreshed.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(g_stored.size(), 1u) << c.name;
        EXPECT_EQ(g_stored[0].index, c.index) << c.name;
        EXPECT_EQ(g_stored[0].length, c.storedLength) << c.name;
        EXPECT_EQ(g_stored[0].extra, 77u) << c.name;
        EXPECT_EQ(g_stored[0].hasData, c.data != nullptr) << c.name;
        EXPECT_EQ(g_refreshed, std::vector<int>{c.index}) << c.name;
    }
    EXPECT_TRUE(kvp::headless::boxes().empty()) << "bad art never shows a message box";
}

// The test's loop sets frame before each draw, and the links read it to note on which frame they
// were called.
struct Fade {
    int frame = 0;
    std::vector<int> textAt, replyAt;
    int gumpPasses = 0, inputLines = 0, worldPasses = 0;
};
Fade g_fade;

TEST_F(GraphicManagerTest, TheDeathFadeShowsItsTextOnTheFifteenthFrameAndAnswersOnceAfterTheThirtyFirst) {
    g_fade = Fade();
    GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
    GraphicManager::screenWidth = 704;
    GraphicManager::screenHeight = 520;
    ASSERT_TRUE(RecreateBackBuffer());
    DirtyRectList::clear();
    // Creating the back buffer leaves a full redraw pending. It is cleared so that the one seen on
    // frame 31 can only come from the end of the fade.
    DirtyRectList::setFullRedraw(false);
    // The buffer has 704 x 520 = 366080 pixels and the start is 365476, so 604 remain before the
    // end; a 640-pixel run from there continues at the front.
    BackBuffer::setRingStart(704 * 519 + 100);  // the window's rows cross the end of the buffer
    BackBuffer::fill(0x7FFF);
    Links().gameConnection = [] { return true; };
    Links().showDeathText = [] { g_fade.textAt.push_back(g_fade.frame); };
    Links().sendDeathReply = [] { g_fade.replyAt.push_back(g_fade.frame); };
    Links().drawAllGumps = [](const KVRect& area, int present) {
        EXPECT_EQ(area, (KVRect{0, 0, 704, 520}));
        EXPECT_EQ(present, 1);
        ++g_fade.gumpPasses;
    };
    Links().redrawInputLine = [] { ++g_fade.inputLines; };
    Links().drawWorldInRect = [](const KVRect&) { ++g_fade.worldPasses; };

    GraphicManager::DeathFadeStep = 1;
    // The first point is the gameplay window's last pixel, the second lies to its right. Both
    // indices are worked out once, so they hold only while the ring start stays put.
    const int32_t inside = BackBuffer::viewIndex(639, 479), outside = BackBuffer::viewIndex(650, 479);
    for (g_fade.frame = 1; g_fade.frame <= 40; ++g_fade.frame) {
        GraphicManager::DrawFrame();
        if (g_fade.frame < 31) {
            // The fade darkens the same pixels again each frame, one level at a time: 30 after
            // frame 1, 1 after frame 30.
            const int c = 31 - g_fade.frame;
            EXPECT_EQ(BackBuffer::pixels()[inside], uint16_t((c << 10) | (c << 5) | c)) << g_fade.frame;
            EXPECT_EQ(BackBuffer::pixels()[outside], 0x7FFF) << "outside the gameplay window";
        }
        if (g_fade.frame == 31) {
            EXPECT_TRUE(DirtyRectList::fullRedraw()) << "the fade ends with a full redraw";
            // The drawing links in this test only count, so this 0 comes from the frame code's own
            // clearing.
            EXPECT_EQ(BackBuffer::pixels()[outside], 0);
        }
    }
    // The loop runs on to frame 40, so a second text or reply would add an entry and fail here.
    EXPECT_EQ(g_fade.textAt, std::vector<int>{15});
    EXPECT_EQ(g_fade.replyAt, std::vector<int>{31});
    EXPECT_EQ(GraphicManager::DeathFadeStep, 0);
    EXPECT_EQ(g_fade.gumpPasses, 40);
    EXPECT_EQ(g_fade.inputLines, 40);
    // Gumps and the input line are drawn on all 40 frames but the world only once: a world pass
    // during the fade would overwrite the darkening built up in the buffer.
    EXPECT_EQ(g_fade.worldPasses, 1) << "the full redraw after the fade";

    // Without a game connection nothing is drawn.
    Links().gameConnection = [] { return false; };
    GraphicManager::DrawFrame();
    EXPECT_EQ(g_fade.gumpPasses, 40);
}

// Full screen on the headless display: the mode, the back buffer size, the refusals and the
// roll-back.
TEST_F(GraphicManagerTest, FullScreenTakesTheConfiguredModeInTheWorldAndRefusesModesTooSmall) {
    kvp::WindowDesc d;
    d.className = "Kestravel Online";
    ASSERT_TRUE(kvp::backend().window().create(d));
    // Static, so that the lambda can read it without a capture.
    static bool inWorld = false;
    Links().inWorld = [] { return inWorld; };
    struct Case {
        const char* name;
        bool inWorld;
        int gw, gh;
        const char* res;
        std::vector<std::pair<int, int>> modes;
        bool ok;
        int W, H;
    };
    // In the world the configured resolution is asked for, at the front end the gameplay size; the
    // gameplay size also stands in for a text that can't be read or a resolution that is too
    // small. The mode need not match exactly: 20000x20000 satisfies 640x480, but its back buffer
    // can't be made, so the old 704x520 comes back.
    const std::vector<Case> cases = {
        {"in the world", true, 640, 480, "1024x768", {{640, 480}, {800, 600}, {1024, 768}}, true, 1024, 768},
        {"at the front end", false, 800, 600, "1024x768", {{640, 480}, {800, 600}, {1024, 768}}, true, 800, 600},
        {"front end, 640x480", false, 640, 480, "1024x768", {{640, 480}, {800, 600}, {1024, 768}}, true, 640, 480},
        {"a mode smaller than the gameplay window", true, 800, 600, "320x240", {{640, 480}, {800, 600}}, true, 800, 600},
        {"no mode large enough", true, 800, 600, "800x600", {{640, 480}}, false, 704, 520},
        {"a mode with no back buffer", false, 640, 480, "640x480", {{20000, 20000}}, false, 704, 520},
        {"a bad resolution text", true, 640, 480, "huge", {{640, 480}, {1024, 768}}, true, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        inWorld = c.inWorld;
        // reset() has just cleared the links, so this one is set again for each case.
        Links().inWorld = [] { return inWorld; };
        GraphicManager::setGameplayWindowPixelWidthAndHeight(c.gw, c.gh);
        GraphicManager::screenWidth = 704;
        GraphicManager::screenHeight = 520;
        // A non-zero corner tells the outcomes apart: success moves the game area to 0, failure
        // leaves it at 12.
        GraphicManager::gameAreaX = 12;
        GraphicManager::gameAreaY = 8;
        ASSERT_TRUE(RecreateBackBuffer());
        DisplayOptions::setFullScreenRes(c.res);
        kvp::headless::setDisplayModes(c.modes);
        // The recorded boxes pile up over the cases, so each case compares with the count before
        // its own switch.
        const size_t boxes = kvp::headless::boxes().size();
        EXPECT_EQ(CreateFullScreenSurface(), c.ok);
        const std::vector<kvp::headless::RecordedBox> shown = kvp::headless::boxes();
        ASSERT_EQ(shown.size(), boxes + (c.ok ? 0 : 1)) << "a failed switch says so";
        if (!c.ok) {
            EXPECT_EQ(shown.back().text, "Failed to create primary surface.");
            EXPECT_EQ(shown.back().caption, "Note!");
        }
        EXPECT_EQ(GraphicManager::isFullScreen(), c.ok);
        EXPECT_EQ(kvp::headless::fullScreen(), c.ok);
        EXPECT_EQ(GraphicManager::screenWidth, c.W);
        EXPECT_EQ(GraphicManager::screenHeight, c.H);
        EXPECT_EQ(BackBuffer::width(), c.W);
        EXPECT_EQ(BackBuffer::height(), c.H);
        EXPECT_EQ(GraphicManager::gameAreaX, c.ok ? 0 : 12);
        EXPECT_TRUE(GraphicManager::isSurface565() == c.ok);
        // Also called after a failed switch, where it must leave both the manager and the platform
        // windowed.
        ReleaseDirectDraw();
        EXPECT_FALSE(GraphicManager::isFullScreen());
        EXPECT_FALSE(kvp::headless::fullScreen());
    }
    EXPECT_TRUE(g_fatals.empty());
    kvp::backend().window().destroy();
}

TEST_F(GraphicManagerTest, AFailedResizeKeepsTheOldBackBufferAndAFailedFirstOneIsFatal) {
    // 32768 x 32768 is 2^30 pixels, or 2^31 bytes at two bytes each, one more than a signed 32-bit
    // size can hold. With no earlier buffer to fall back on, the failure is fatal.
    GraphicManager::screenWidth = 1 << 15;
    GraphicManager::screenHeight = 1 << 15;
    EXPECT_FALSE(RecreateBackBuffer());
    EXPECT_EQ(g_fatals.size(), 1u);
    EXPECT_FALSE(BackBuffer::exists());
    // Emptied so that the later check speaks only for the second failure.
    g_fatals.clear();

    GraphicManager::screenWidth = 640;
    GraphicManager::screenHeight = 480;
    ASSERT_TRUE(RecreateBackBuffer());
    EXPECT_GE(GraphicManager::scratchBufferSize(), 640 * 480 * 2);
    EXPECT_TRUE(DirtyRectList::fullRedraw());
    GraphicManager::screenWidth = 1 << 15;
    GraphicManager::screenHeight = 1 << 15;
    EXPECT_FALSE(RecreateBackBuffer());
    EXPECT_TRUE(g_fatals.empty());
    EXPECT_EQ(BackBuffer::width(), 640);
    // The size fields must go back along with the kept buffer: they give the row length for the
    // ring copies, and a mismatch would index outside it.
    EXPECT_EQ(GraphicManager::screenWidth, 640);
    EXPECT_EQ(GraphicManager::screenHeight, 480);
}

}  // namespace
