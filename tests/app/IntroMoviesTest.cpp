// The intro movie driver on the headless back end: which movies play (none, the in-house
// movie, the MPEG, both, a minimised or hidden window), the state it restores (the playing
// flag, the software cursor, the music switch), the abort check's black fill and the events
// that stop a movie; then the browser launch: the addresses that are opened and refused, the
// exact arguments the opener gets, and the box when there is no opener.
#include "app/IntroMovies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "app/MainWindow.h"
#include "audio/MusicManager.h"
#include "gumps/mouse.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Headless.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "support/EnvScope.h"
#include "support/MovieWriter.h"
#include "support/MpegWriter.h"
#include "support/ReviewPng.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"

namespace {

// Each chunk is one frame, so movie(20) run to its end makes 20 presents, plus those of the abort
// check.
std::vector<kvtest::MovieChunk> movie(int frames) {
    std::vector<kvtest::MovieChunk> chunks;
    for (int i = 0; i < frames; ++i) chunks.push_back({"pMPK", kvtest::MovieFrameBody(3, 320, 240)});
    return chunks;
}

// A 64 x 48 MPEG of three grey pictures.
std::string smallMpeg() {
    // The folder is local to this call, so the caller gets the bytes of the file and not its path.
    kvtest::TempDir dir;
    kvtest::MpegContent c;
    c.width = 64;
    c.height = 48;
    c.frames = 3;
    c.rgb.assign(64 * 48 * 3, 128);
    std::string reason;
    // An ASSERT needs a function that returns void, so a failure here is recorded and the call
    // goes on.
    EXPECT_TRUE(kvtest::WriteMpeg(dir.file("small.mpg"), c, reason)) << reason;
    return kvtest::readFile(dir.file("small.mpg"));
}

// Every test starts with the headless platform running, a fresh report log, an installation, a
// visible 800 x 600 window, the software cursor on and calls being recorded. The platform starts
// first and stops last, because the window is created and destroyed through its back end.
class IntroMoviesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
        install = std::make_unique<kvtest::TestInstall>(process);
        kvp::WindowDesc desc;
        desc.className = MAIN_WINDOW_CLASS;
        desc.width = 800;
        desc.height = 600;
        ASSERT_TRUE(kvp::backend().window().create(desc));
        kvp::backend().window().show(true);
        MouseManager::EnableSoftwareCursor(1);
        CallRecord::enable(true);
    }
    void TearDown() override {
        CallRecord::enable(false);
        MusicManager::SetMusicOn(false);
        kvp::backend().window().destroy();
        install.reset();
        KVReport::resetForTest();
        kvp::stop();
    }
    // Adds a file to the installation's music folder, which is made on demand because a test may
    // have removed it. The stream is a temporary, so the file is closed and complete when the
    // statement ends, before a movie is opened from it.
    void put(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string folder = install->hd() + "/music";
        std::system(("mkdir -p '" + folder + "'").c_str());
        std::ofstream(folder + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                   std::streamsize(bytes.size()));
    }
    static std::string log() {
        std::ifstream in(KVReport::currentFileName());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The installation is built from this object, so it is declared first and therefore destroyed
    // last.
    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install;
};

TEST_F(IntroMoviesTest, WhichMoviesPlayAndWhatIsRestored) {
    struct Case {
        const char* name;
        bool wve, mpg, minimised, hidden, musicOn;
        size_t presents;     // 20 frames and the abort check's first black fill; 3 MPEG pictures
    };
    const Case cases[] = {
        {"none", false, false, false, false, true, 0},
        {"in-house movie", true, false, false, false, true, 21},
        {"MPEG only", false, true, false, false, false, 3},
        {"both", true, true, false, false, true, 24},
        {"minimised", true, true, true, false, true, 0},
        {"hidden", true, false, false, true, false, 0},
    };
    const std::string mpeg = smallMpeg();
    // The presents of the two movies add up: 21 for the in-house one and 3 for the MPEG make the
    // 24 of "both".
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases share one installation. Without this, "MPEG only" would still find the
        // intro.wve of the case before it and play both.
        std::system(("rm -rf '" + install->hd() + "/music'").c_str());
        if (k.wve) put("intro.wve", kvtest::WriteMovie(movie(20)));
        // This upper-case name and the intro.mpg of the next test must both be found.
        if (k.mpg) put("INTRO.MPG", {mpeg.begin(), mpeg.end()});
        kvp::headless::minimiseWindow(k.minimised);
        kvp::backend().window().show(!k.hidden);
        // The records are cleared after the window state is set, so only presents from here on are
        // counted.
        kvp::headless::clearRecords();
        MusicManager::SetMusicOn(k.musicOn);
        PlayIntroMovies();
        EXPECT_EQ(kvp::headless::frameCount(), k.presents);
        EXPECT_EQ(MoviePlaying, 0);
        EXPECT_TRUE(MouseManager::IsSoftwareCursorEnabled());
        // The switch must come back to what it was, on or off, and not simply be turned on after
        // the movies.
        EXPECT_EQ(MusicManager::IsMusicOn(), k.musicOn);
        KVReport::resetForTest();
        KVReport::startup();
        kvp::headless::minimiseWindow(false);
        kvp::Event e;
        // A Restore event stops a movie, so whatever the window changes may have queued is removed
        // before the next case plays.
        while (kvp::backend().events().peek(e)) {
        }
    }
}

TEST_F(IntroMoviesTest, ALargeMpegShowsItsCentreAtTheTopLeft) {
    const kvtest::MpegContent c = kvtest::FramedPicture(4);
    std::string reason;
    const std::string path = process.dir().file("big.mpg");
    ASSERT_TRUE(kvtest::WriteMpeg(path, c, reason)) << reason;
    const std::string bytes = kvtest::readFile(path);
    put("intro.mpg", {bytes.begin(), bytes.end()});
    kvp::headless::clearRecords();
    const uint32_t start = kvp::backend().clock().tickCount();
    PlayIntroMovies();
    EXPECT_EQ(kvp::headless::frameCount(), 4u);
    EXPECT_GE(kvp::backend().clock().tickCount() - start, 80u);   // the pictures waited for their times
    const kvp::headless::Frame f = kvp::headless::lastFrame();
    ASSERT_EQ(f.width, 800);
    kvtest::writeReviewPng555("intro_mpeg_800x600.png", f.pixels.data(), 800, 600, 800);
    // 5-5-5 pixels: blue, green, black.
    auto colour = [&](int x, int y) {
        // Red is taken without a mask, so a pixel with bit 15 set gives at least 32 and falls
        // through to '?'. The limits 4 and 24 of 31 allow for the loss of MPEG coding, while black
        // outside the picture has to be exactly 0.
        const uint16_t p = f.pixels[size_t(y) * 800 + size_t(x)];
        const int r = p >> 10, g = (p >> 5) & 31, b = p & 31;
        if (r < 4 && g < 4 && b > 24) return 'b';
        if (r < 4 && g > 24 && b < 4) return 'g';
        if (p == 0) return '0';
        return '?';
    };
    // The first three points lie in the top left 640 x 480 of the frame; the last two lie to the
    // right of that area and below it, where the 800 x 600 window stays black.
    EXPECT_EQ(colour(8, 8), 'b');
    EXPECT_EQ(colour(40, 40), 'g');
    EXPECT_EQ(colour(630, 470), 'g');
    EXPECT_EQ(colour(700, 300), '0');
    EXPECT_EQ(colour(300, 550), '0');
}

TEST_F(IntroMoviesTest, TheAbortCheckFillsBlackAndStopsAtKeysButtonsAndRestore) {
    struct Case {
        const char* name;
        kvp::Event event;
        bool stops;
        int fills;   // black fills beyond the first
    };
    auto ev = [](kvp::EventType t, uint8_t button = 0) {
        kvp::Event e;
        e.type = t;
        e.button = button;
        e.virtualKey = t == kvp::EventType::KeyDown ? kvp::vk::Escape : 0;
        return e;
    };
    const Case cases[] = {
        {"key", ev(kvp::EventType::KeyDown), true, 0},
        {"left button", ev(kvp::EventType::MouseDown, kvp::MouseLeft), true, 0},
        {"right button", ev(kvp::EventType::MouseDown, kvp::MouseRight), true, 0},
        {"restore", ev(kvp::EventType::Restore), true, 0},
        {"middle button", ev(kvp::EventType::MouseDown, kvp::MouseMiddle), false, 0},
        {"paint", ev(kvp::EventType::Paint), false, 1},
        {"mouse move", ev(kvp::EventType::MouseMove), false, 0},
    };
    put("intro.wve", kvtest::WriteMovie(movie(20)));
    // The queue is not emptied between cases, so each stopping event must be used up by its own
    // movie. One left behind would end the "middle button" run at 2 presents and not 21.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        kvp::headless::clearRecords();
        // The event is queued before the movie starts, so it is already waiting at the first abort
        // check.
        kvp::headless::inject(k.event);
        PlayIntroMovies();
        const std::vector<kvp::headless::Frame> frames = kvp::headless::frames();
        // A stopped movie has shown its first frame and the black fill, which makes 2. One that
        // runs on makes 20 + 1, and "paint" asks for one more fill, which makes 22.
        ASSERT_EQ(frames.size(), k.stops ? 2u : size_t(21 + k.fills));
        // The first present is the movie's first frame; the abort check's fill follows.
        for (const kvp::headless::Frame& f : {frames[1], frames.back()}) {
            EXPECT_EQ(f.width, 800);
            EXPECT_EQ(f.height, 600);
        }
        // The fill has to cover the whole window, not just the movie's area.
        for (uint16_t p : frames[1].pixels) ASSERT_EQ(p, 0);
    }
}

TEST_F(IntroMoviesTest, QuitDuringTheMovieStopsItAndReachesTheMainLoop) {
    put("intro.wve", kvtest::WriteMovie(movie(20)));
    // The 3 is the exit code, which has to come through the movie unchanged.
    kvp::headless::requestQuit(3);
    PlayIntroMovies();
    EXPECT_EQ(kvp::headless::frameCount(), 2u);
    kvp::Event e;
    // The movie may stop at Quit but must leave it to be read again; if it were swallowed here,
    // the main loop would go on running.
    ASSERT_TRUE(kvp::backend().events().peek(e));
    EXPECT_EQ(e.type, kvp::EventType::Quit);
    EXPECT_EQ(e.code, 3u);
}

TEST_F(IntroMoviesTest, OnlyWebAddressesWithAHostAreOpenable) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"http://www.example.com/", true},
        {"HTTPS://example.com", true},
        {"https://user@example.com:8080/a?b#c", true},
        {"http://example.com/a b\"c'd", true},   // one argument: quotes and blanks stay in it
        {"http://", false},
        {"http:///path", false},
        {"https://user@/x", false},
        {"http://:80/", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"example.com", false},
        {"http://example.com/\nsecond", false},
        {"http://exa\tmple.com", false},
        {"http://example.com/\x7f", false},
        {"", false},
    };
    for (const Case& k : cases) EXPECT_EQ(IsOpenableUrl(k.url), k.ok) << k.url;
    // A null address is answered with false and not read.
    EXPECT_FALSE(IsOpenableUrl(nullptr));
}

TEST_F(IntroMoviesTest, TheOpenerGetsTheAddressAsItsOneArgument) {
    kvtest::TempDir bin;
    const std::string record = bin.file("args");
    {
        // The inner block closes the script before it is run, as Linux refuses to execute a file
        // that is still open for writing. The script prints each argument in its own brackets, so
        // an address split at its blank would give two lines and fail the comparison.
        std::ofstream script(bin.file("xdg-open"));
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" << record << "'\n";
    }
    std::system(("chmod +x '" + bin.file("xdg-open") + "'").c_str());
    kvtest::EnvScope path;
    const char* oldPath = std::getenv("PATH");
    // The folder stands first so that its xdg-open is found before an installed one. The new value
    // is put together before PATH changes, because the pointer from getenv may not survive the
    // change.
    path.set("PATH", bin.path() + ":" + (oldPath ? oldPath : "/usr/bin:/bin"));
    const char* url = "http://example.com/a b\"c';$(x)";
    ASSERT_EQ(OpenURLInBrowser(url), 1);
    std::string got;
    // The opener is a separate process and may write after the call has returned, so the file is
    // polled for up to 500 x 10 ms, or 5 seconds.
    for (int i = 0; i < 500 && got.empty(); ++i) {
        std::ifstream in(record);
        // With a null character as the delimiter, getline takes the whole file, line ends
        // included.
        std::getline(in, got, '\0');
        if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(got, std::string("[") + url + "]\n");

    // A refused address starts nothing and shows no box.
    CallRecord::take();
    // With the old record gone, a file that appears again can only come from a new launch; the
    // wait below gives such a launch time to write.
    std::remove(record.c_str());
    EXPECT_EQ(OpenURLInBrowser("file:///etc/passwd"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::ifstream(record).good());
    EXPECT_TRUE(CallRecord::take().empty());
}

TEST_F(IntroMoviesTest, NoOpenerShowsWebBrowserNotFound) {
    kvtest::TempDir empty;
    kvtest::EnvScope path;
    path.set("PATH", empty.path());
    // Emptying the record first lets the comparison below demand exactly one call, the one that
    // opens the box.
    CallRecord::take();
    EXPECT_EQ(OpenURLInBrowser("https://example.com/"), 0);
    EXPECT_EQ(CallRecord::take(), std::vector<std::string>{"CGumpManager::OpenWaitingGump"});
    EXPECT_NE(log().find("Web browser not found!"), std::string::npos);
}

}  // namespace
