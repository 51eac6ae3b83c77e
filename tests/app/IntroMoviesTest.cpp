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
#include "platform/Events.h"
#include "platform/Headless.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "support/EnvScope.h"
#include "support/MovieWriter.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"

namespace {

std::vector<kvtest::MovieChunk> movie(int frames) {
    std::vector<kvtest::MovieChunk> chunks;
    for (int i = 0; i < frames; ++i) chunks.push_back({"pMPK", kvtest::MovieFrameBody(3, 320, 240)});
    return chunks;
}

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

    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install;
};

TEST_F(IntroMoviesTest, WhichMoviesPlayAndWhatIsRestored) {
    struct Case {
        const char* name;
        bool wve, mpg, minimised, hidden, musicOn;
        size_t presents;     // 20 frames and the abort check's first black fill
        bool mpegLine;
    };
    const Case cases[] = {
        {"none", false, false, false, false, true, 0, false},
        {"in-house movie", true, false, false, false, true, 21, false},
        {"MPEG only", false, true, false, false, false, 0, true},
        {"both", true, true, false, false, true, 21, true},
        {"minimised", true, true, true, false, true, 0, false},
        {"hidden", true, false, false, true, false, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::system(("rm -rf '" + install->hd() + "/music'").c_str());
        if (k.wve) put("intro.wve", kvtest::WriteMovie(movie(20)));
        if (k.mpg) put("INTRO.MPG", {0, 0, 1, 0xBA});
        kvp::headless::minimiseWindow(k.minimised);
        kvp::backend().window().show(!k.hidden);
        kvp::headless::clearRecords();
        MusicManager::SetMusicOn(k.musicOn);
        PlayIntroMovies();
        EXPECT_EQ(kvp::headless::frameCount(), k.presents);
        EXPECT_EQ(MoviePlaying, 0);
        EXPECT_TRUE(MouseManager::IsSoftwareCursorEnabled());
        EXPECT_EQ(MusicManager::IsMusicOn(), k.musicOn);
        EXPECT_EQ(log().find("intro.mpg' is not played") != std::string::npos ||
                      log().find("INTRO.MPG' is not played") != std::string::npos,
                  k.mpegLine);
        KVReport::resetForTest();
        KVReport::startup();
        kvp::headless::minimiseWindow(false);
        kvp::Event e;
        while (kvp::backend().events().peek(e)) {
        }
    }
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
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        kvp::headless::clearRecords();
        kvp::headless::inject(k.event);
        PlayIntroMovies();
        const std::vector<kvp::headless::Frame> frames = kvp::headless::frames();
        ASSERT_EQ(frames.size(), k.stops ? 2u : size_t(21 + k.fills));
        // The first present is the movie's first frame; the abort check's fill follows.
        for (const kvp::headless::Frame& f : {frames[1], frames.back()}) {
            EXPECT_EQ(f.width, 800);
            EXPECT_EQ(f.height, 600);
        }
        for (uint16_t p : frames[1].pixels) ASSERT_EQ(p, 0);
    }
}

TEST_F(IntroMoviesTest, QuitDuringTheMovieStopsItAndReachesTheMainLoop) {
    put("intro.wve", kvtest::WriteMovie(movie(20)));
    kvp::headless::requestQuit(3);
    PlayIntroMovies();
    EXPECT_EQ(kvp::headless::frameCount(), 2u);
    kvp::Event e;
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
    EXPECT_FALSE(IsOpenableUrl(nullptr));
}

TEST_F(IntroMoviesTest, TheOpenerGetsTheAddressAsItsOneArgument) {
    kvtest::TempDir bin;
    const std::string record = bin.file("args");
    {
        std::ofstream script(bin.file("xdg-open"));
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" << record << "'\n";
    }
    std::system(("chmod +x '" + bin.file("xdg-open") + "'").c_str());
    kvtest::EnvScope path;
    const char* oldPath = std::getenv("PATH");
    path.set("PATH", bin.path() + ":" + (oldPath ? oldPath : "/usr/bin:/bin"));
    const char* url = "http://example.com/a b\"c';$(x)";
    ASSERT_EQ(OpenURLInBrowser(url), 1);
    std::string got;
    for (int i = 0; i < 500 && got.empty(); ++i) {
        std::ifstream in(record);
        std::getline(in, got, '\0');
        if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(got, std::string("[") + url + "]\n");

    // A refused address starts nothing and shows no box.
    CallRecord::take();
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
    CallRecord::take();
    EXPECT_EQ(OpenURLInBrowser("https://example.com/"), 0);
    EXPECT_EQ(CallRecord::take(), std::vector<std::string>{"CGumpManager::OpenWaitingGump"});
    EXPECT_NE(log().find("Web browser not found!"), std::string::npos);
}

}  // namespace
