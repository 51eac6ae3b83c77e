// The credits screen: the reader of "credits.dat", the frame pacing, the scroll on the manual
// clock, the events that end it or change the song, and the pictures it leaves in the back
// buffer and on the screen.
#include "frontend/Credits.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/MainWindow.h"
#include "audio/MusicManager.h"
#include "gumps/Bitmap16.h"
#include "gumps/UnicodeFonts.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Headless.h"
#include "platform/Midi.h"
#include "platform/Platform.h"
#include "support/CreditsFileWriter.h"
#include "support/GumpFixture.h"
#include "support/MidiFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/ReviewPng.h"
#include "support/SampleCredits.h"
#include "support/SampleFonts.h"
#include "support/TempDir.h"
#include "world/BackBuffer.h"

namespace {

using kvtest::CreditsFileWriter;

// Writes small "credits.dat" files into a temporary world, loads them into a CreditsScroller and
// steps it frame by frame on a clock that moves when the code waits or a test sets it. Load turns
// the file into lines and a song list, Step takes events, waits or catches up, moves the text and
// draws, and Run does the whole from loading to the menu picture. The tests read the scroller's
// fields, the tick count, the event queue, the back buffer and the last presented frame. The solid
// fonts cover the letters listed here, so the picture tests can predict single pixels.
constexpr char16_t GLYPHS[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

class CreditsTest : public ::testing::Test {
protected:
    // The fonts are written into the world's folder before LoadUnicodeFont reads them, and both
    // full-screen pictures exist before a scroller draws. The tick starts at a fixed 1000, so
    // elapsed times can be compared exactly.
    void SetUp() override {
        world = std::make_unique<kvtest::GumpWorld>(std::vector<kvtest::GumpWorld::Art>{
            {CreditsScroller::BACKGROUND_ART, 640, 480}, {CreditsScroller::MENU_ART, 640, 480}});
        ASSERT_TRUE(kvtest::WriteSolidUnicodeFonts(world->hd(), GLYPHS));
        LoadUnicodeFont();
        kvp::headless::setTick(1000);
    }
    // The window goes before the fonts and the world that its pictures came from. The calls also
    // run after tests that created no window.
    void TearDown() override {
        DestroyMainWindow();
        ResetMainWindowForTest();
        UnloadUnicodeFonts();
        world.reset();
    }
    void writeCredits(const CreditsFileWriter& writer, const std::string& lineEnd = "\r\n") {
        // A fatal failure inside this helper leaves the helper alone; the calling test is marked
        // as failed but carries on with its next line.
        ASSERT_TRUE(writer.write(world->hd() + "/credits.dat", lineEnd));
    }
    // A scroller over the file's lines.
    std::unique_ptr<CreditsScroller> loaded(const CreditsFileWriter& writer) {
        writeCredits(writer);
        auto s = std::make_unique<CreditsScroller>();
        // The result is not looked at here; callers check the lines instead, and the tests that
        // care about the result call Load themselves.
        s->Load();
        return s;
    }
    static std::vector<int> songList(const CreditsScroller& s) {
        return std::vector<int>(s.songs.values, s.songs.values + s.songs.count);
    }
    static kvp::Event event(kvp::EventType type, uint8_t button = kvp::MouseLeft) {
        kvp::Event e;
        e.type = type;
        e.button = button;
        return e;
    }
    // It has the same event type as an ordinary key down, so the systemKey flag is what sets it
    // apart.
    static kvp::Event systemKey() {
        kvp::Event e = event(kvp::EventType::KeyDown);
        e.virtualKey = 0x79;  // F10
        e.systemKey = true;
        return e;
    }
    // Despite its name, peek takes the event off the queue: the quit test gets one event and then
    // finds none. It returns false when the queue is empty.
    static bool takeEvent(kvp::Event& e) { return kvp::backend().events().peek(e); }

    std::unique_ptr<kvtest::GumpWorld> world;
};

// ---- the reader ----

TEST_F(CreditsTest, DirectivesApplyToTheNextTextLineAndTheDefaultsToEveryLaterOne) {
    // Colours are expected in 15 bits, five for each part. #FF0000 gives 255 >> 3 = 31 in the top
    // part, 31 << 10 = 0x7C00; #00FF00 gives 31 << 5 = 0x03E0; decimal 255 is the same number as
    // #0000FF and gives 0x001F.
    struct Expected {
        std::u16string text;
        int32_t colour, font;
    };
    struct Case {
        const char* name;
        CreditsFileWriter file;
        std::vector<Expected> lines;
        std::vector<int> songs;
    };
    const int32_t grey = CreditsScroller::DEFAULT_COLOUR;
    // In the case of the unknown tokens, bogus is dropped, color takes #FF0000, Color does not
    // match and is dropped, its value is dropped as the next unknown token, song takes 7, and the
    // last song has no value and adds nothing. A line is a directive line when its first token is
    // exactly an exclamation mark, ended by a blank or an equals sign; with a letter or a second
    // mark joined to it the line is text.
    const std::vector<Case> cases = {
        {"colour for one line only",
         CreditsFileWriter().directives({{"color", "#FF0000"}}).line("Red").line("Grey"),
         {{u"Red", 0x7C00, 0}, {u"Grey", grey, 0}},
         {}},
        {"a decimal colour and a font",
         CreditsFileWriter().directives({{"color", "255"}, {"font", "2"}}).line("Blue").line("Plain"),
         {{u"Blue", 0x001F, 2}, {u"Plain", grey, 0}},
         {}},
        {"default colour and font hold until changed",
         CreditsFileWriter()
             .directives({{"defaultcolor", "#00FF00"}, {"defaultfont", "1"}})
             .line("A")
             .directives({{"color", "#0000FF"}, {"font", "2"}})
             .line("B")
             .line("C"),
         {{u"A", 0x03E0, 1}, {u"B", 0x001F, 2}, {u"C", 0x03E0, 1}},
         {}},
        {"empty lines are text lines and the directives between add none",
         CreditsFileWriter().line("A").line("").directives({{"song", "4"}}).line("B"),
         {{u"A", grey, 0}, {u"", grey, 0}, {u"B", grey, 0}},
         {4}},
        {"unknown tokens are passed over one at a time, keywords match by case",
         CreditsFileWriter()
             .line("! bogus color #FF0000 Color #00FF00 song 7 song")
             .line("A")
             .line("B"),
         {{u"A", 0x7C00, 0}, {u"B", grey, 0}},
         {7}},
        {"the first token ends at = and leading blanks are skipped",
         CreditsFileWriter().line("  !=color #FF0000").line("A").line("\t! song 3 song 9").line("B"),
         {{u"A", 0x7C00, 0}, {u"B", grey, 0}},
         {3, 9}},
        {"a first token other than ! is text",
         CreditsFileWriter().line("!color #FF0000").line("!! song 3"),
         {{u"!color #FF0000", grey, 0}, {u"!! song 3", grey, 0}},
         {}},
        {"8-bit text is in the system code page",
         CreditsFileWriter().line("Caf\xE9 \x80"),
         {{u"Caf\u00e9 \u20ac", grey, 0}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CreditsScroller> s = loaded(c.file);
        // A fatal check, because the loop below indexes the loaded lines by the expected count.
        ASSERT_EQ(s->lines.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            SCOPED_TRACE(i);
            // In the last case the bytes 0xE9 and 0x80 must come out as U+00E9 and U+20AC, which
            // is how code page 1252 maps them.
            EXPECT_EQ(std::u16string(s->lines[i].text.GetBuffer()), c.lines[i].text);
            EXPECT_EQ(s->lines[i].colour, c.lines[i].colour);
            EXPECT_EQ(s->lines[i].font, c.lines[i].font);
        }
        EXPECT_EQ(songList(*s), c.songs);
    }
}

TEST_F(CreditsTest, LinesAreMeasuredInTheirFontAndTheFontInUseIsKept) {
    // Font 2 is used by none of the lines, so finding it still set after the load shows that
    // measuring put it back.
    UnicodeSetFont(2);
    std::unique_ptr<CreditsScroller> s =
        loaded(CreditsFileWriter().line("AB").directives({{"font", "1"}}).line("ABCD").line(""));
    ASSERT_EQ(s->lines.size(), 3u);
    EXPECT_EQ(UnicodeGetFont(), 2);
    UnicodeSetFont(0);
    EXPECT_EQ(s->lines[0].width, UnicodeStringWidth(u"AB"));
    EXPECT_GT(s->lines[1].width, s->lines[0].width);
    EXPECT_EQ(s->lines[2].width, 0);
    // The empty line has width 0 but full height, so it takes up room in the scroll as a gap.
    for (const CreditsLine& l : s->lines) EXPECT_EQ(l.height, UNICODE_LINE_HEIGHT);
}

TEST_F(CreditsTest, NothingToShowRunsNothing) {
    // Directives alone, an empty file, no file: no line, and Run returns at once.
    for (const CreditsFileWriter& file :
         {CreditsFileWriter().directives({{"song", "3"}, {"defaultcolor", "#FFFFFF"}}).line("! font 1"),
          CreditsFileWriter()}) {
        writeCredits(file);
        CreditsScroller s;
        EXPECT_FALSE(s.Load());
        EXPECT_TRUE(s.lines.empty());
        const size_t frames = kvp::headless::frameCount();
        const uint32_t tick = kvp::backend().clock().tickCount();
        // Run reads the file itself, as the song tests show by calling it on a fresh scroller.
        // With no lines it must return before it waits or presents, so neither the tick nor the
        // frame count moves.
        s.Run();
        EXPECT_EQ(kvp::backend().clock().tickCount(), tick);
        EXPECT_EQ(kvp::headless::frameCount(), frames);
    }
    // The file of the last loop pass is still in the folder and must go before the case of no file
    // can be tried.
    std::remove((world->hd() + "/credits.dat").c_str());
    EXPECT_FALSE(CreditsScroller().Load());
}

TEST_F(CreditsTest, EveryLineEndReadsTheSameLines) {
    const CreditsFileWriter file = CreditsFileWriter().directives({{"color", "#FF0000"}}).line("A").line("").line("B");
    // The empty line is what makes this hard. With the end "\n\r" the text around it is A, LF, CR,
    // LF, CR, B, which has to be read as two pairs; taking the CR and LF in the middle as a pair
    // would make three ends and one line too many.
    for (const char* end : {"\r\n", "\n", "\r", "\n\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        writeCredits(file, end);
        CreditsScroller s;
        ASSERT_TRUE(s.Load());
        ASSERT_EQ(s.lines.size(), 3u);
        EXPECT_EQ(s.lines[0].colour, 0x7C00);
        EXPECT_EQ(s.lines[1].text.GetLength(), 0);
    }
}

// ---- the regulator ----

TEST(FrameRateRegulatorTest, SkipsWaitsAndTheDebtOfEachFrame) {
    // A negative debt is lateness in milliseconds. The frames to skip are the whole periods of 33
    // ms in it, and the remainder stays owed: -100 gives 3 skips, since 3 * 33 = 99, and leaves
    // -1. At -32 no whole period is owed, so nothing is skipped, although the regulator still
    // counts as late.
    struct Skip {
        int32_t debt, skips, rest;
    };
    for (const Skip& c : std::vector<Skip>{{-100, 3, -1}, {-66, 2, 0}, {-33, 1, 0}, {-32, 0, -32}, {-1, 0, -1}}) {
        FrameRateRegulator r;
        r.debt = c.debt;
        EXPECT_TRUE(r.Late());
        EXPECT_EQ(r.TakeSkips(), c.skips) << c.debt;
        EXPECT_EQ(r.debt, c.rest) << c.debt;
    }
    FrameRateRegulator r;
    EXPECT_EQ(r.framesPerSecond, 30);
    // The period is 1000 / 30 in whole milliseconds, so the fraction is dropped. A fresh regulator
    // is not late.
    EXPECT_EQ(r.period, 33);
    EXPECT_FALSE(r.Late());
    // A positive debt is time still to be waited. TakeWait hands it over and sets the debt to
    // zero, so it is not waited twice.
    r.debt = 21;
    EXPECT_FALSE(r.Late());
    EXPECT_EQ(r.TakeWait(), 21);
    EXPECT_EQ(r.debt, 0);

    struct Frame {
        uint32_t start, end;
        int32_t debt;
    };
    // A quick frame leaves the rest of its period, a slow one owes; the tick count may wrap.
    for (const Frame& c : std::vector<Frame>{{1000, 1010, 23}, {1000, 1033, 0}, {1000, 1100, -67},
                                            {0xFFFFFFF0u, 0x10u, 1}, {5, 5, 33}}) {
        // The debt grows by the period less the time taken. The frame from 0xFFFFFFF0 to 0x10 took
        // 0x20 = 32 ms in unsigned arithmetic, which leaves 1; one of 100 ms leaves 33 - 100 =
        // -67.
        FrameRateRegulator f;
        f.debt = 0;
        f.startTick = c.start;
        f.endTick = c.end;
        f.Account();
        EXPECT_EQ(f.debt, c.debt) << c.start << " " << c.end;
    }
    FrameRateRegulator f;
    // The new balance is added to the old debt and does not replace it: -5 + 33 - 10 = 18.
    f.debt = -5;
    f.startTick = 0;
    f.endTick = 10;
    f.Account();
    EXPECT_EQ(f.debt, 18);
}

// ---- the scroll ----

TEST_F(CreditsTest, TheFirstLineStartsAt510AndComesIntoViewAfter31FramesOnTheClock) {
    std::unique_ptr<CreditsScroller> s = loaded(CreditsFileWriter().line("ONE").line("TWO"));
    ASSERT_TRUE(CreateMainWindow(1));
    EXPECT_EQ(s->FirstLineY(), 510);
    // Drawing takes no time on the manual clock, so the ticks that pass from here on are the sum
    // of the waits. The first frame starts without a debt and does not wait, which leaves 30 waits
    // for 31 frames.
    const uint32_t start = kvp::backend().clock().tickCount();
    // The top of the first line stands at 480 minus the offset, and each frame on time adds 1 to
    // the offset. Thirty frames bring it from 510 to 480, which is still one row below the last
    // visible row, 479.
    for (int frame = 1; frame <= 30; ++frame) {
        s->Step();
        EXPECT_EQ(s->linesDrawn, 0) << frame;
    }
    EXPECT_EQ(s->FirstLineY(), 480);
    s->Step();
    EXPECT_EQ(s->FirstLineY(), 479);
    EXPECT_EQ(s->linesDrawn, 1);
    EXPECT_FALSE(s->done);
    // Each frame after the first waited what was left of its 33 ms period.
    EXPECT_EQ(kvp::backend().clock().tickCount() - start, 30u * 33u);
}

TEST_F(CreditsTest, ALateFrameMakesUpWhatItOwesWithoutWaiting) {
    std::unique_ptr<CreditsScroller> s = loaded(CreditsFileWriter().line("ONE"));
    // 70 ms of lateness hold two whole periods, so the frame moves 2 rows to catch up and 1 of its
    // own, 3 in all, and -70 + 66 = -4 stays owed.
    s->regulator.debt = -70;
    const uint32_t start = kvp::backend().clock().tickCount();
    s->Step();
    EXPECT_EQ(s->offset, CreditsScroller::START_OFFSET + 3);
    EXPECT_EQ(kvp::backend().clock().tickCount(), start);
    // What is left of the debt (-4) is still owed; the frame itself took no time here.
    EXPECT_EQ(s->regulator.debt, -4 + 33);
}

TEST_F(CreditsTest, ALineThatLeavesTheTopHandsTheTopEdgeToTheNextAndTheLastEndsTheRun) {
    std::unique_ptr<CreditsScroller> s =
        loaded(CreditsFileWriter().line("ONE").directives({{"font", "1"}}).line("TWO").line("THREE"));
    ASSERT_EQ(s->lines.size(), 3u);
    // One row before the line is gone. With a height of 18 the offset goes from 497 to 498, the
    // line's top is at -18 and its last row has left the screen; taking off the height gives 480,
    // which puts the next line at y 0.
    const int32_t h = s->lines[0].height;
    s->offset = h + 480 - 1;
    s->Step();
    EXPECT_EQ(s->firstLine, 1);
    EXPECT_EQ(s->offset, 480);
    EXPECT_EQ(s->FirstLineY(), 0);
    // Both remaining lines are drawn in the same frame in which the first one left, so there is no
    // gap in the picture.
    EXPECT_EQ(s->linesDrawn, 2);
    // With the last line there is no next one to hand the top edge to, so its leaving sets done,
    // and nothing is drawn.
    s->firstLine = 2;
    s->offset = s->lines[2].height + 480 - 1;
    s->Step();
    EXPECT_TRUE(s->done);
    EXPECT_EQ(s->linesDrawn, 0);
}

TEST_F(CreditsTest, LinesAreDrawnUntilOneWouldStartBelowTheScreen) {
    CreditsFileWriter file;
    // Forty lines of 18 rows make 720, more than the 480 of the screen, so it is the screen's
    // lower edge that stops the drawing and not the end of the list.
    for (int i = 0; i < 40; ++i) file.line("LINE");
    std::unique_ptr<CreditsScroller> s = loaded(file);
    s->offset = 480 - 1;  // the first line at the top edge after the next frame
    s->Step();
    EXPECT_EQ(s->FirstLineY(), 0);
    // Lines at 0, 18, ... 468 start on the screen; the one at 486 does not.
    EXPECT_EQ(s->linesDrawn, 27);
}

// ---- events ----

TEST_F(CreditsTest, AKeyOrAClickEndsTheRunOtherEventsDoNot) {
    struct Case {
        const char* name;
        kvp::Event event;
        bool ends;
    };
    // Both the press and the release of the left and right buttons end the run. The move, key up
    // and character events carry the left button as their default, so the button alone must not be
    // taken for a click.
    const std::vector<Case> cases = {
        {"key down", event(kvp::EventType::KeyDown), true},
        {"left down", event(kvp::EventType::MouseDown, kvp::MouseLeft), true},
        {"left up", event(kvp::EventType::MouseUp, kvp::MouseLeft), true},
        {"right down", event(kvp::EventType::MouseDown, kvp::MouseRight), true},
        {"right up", event(kvp::EventType::MouseUp, kvp::MouseRight), true},
        {"middle down", event(kvp::EventType::MouseDown, kvp::MouseMiddle), false},
        {"mouse move", event(kvp::EventType::MouseMove), false},
        {"key up", event(kvp::EventType::KeyUp), false},
        {"system key down", systemKey(), false},
        {"character", event(kvp::EventType::Char), false},
        {"expose", event(kvp::EventType::Expose), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CreditsScroller> s = loaded(CreditsFileWriter().line("ONE"));
        // The event is queued before the step, which looks at the queue before it moves the text.
        kvp::headless::inject(c.event);
        s->Step();
        EXPECT_EQ(s->done, c.ends);
        // An ended run neither moves nor draws.
        EXPECT_EQ(s->offset, CreditsScroller::START_OFFSET + (c.ends ? 0 : 1));
        // The step takes the event off the queue whether or not it ends the run, so nothing is
        // left for a later reader.
        kvp::Event rest;
        EXPECT_FALSE(takeEvent(rest));
    }
}

TEST_F(CreditsTest, ClosingTheWindowEndsTheProgramNormallyAndAQuitReachesTheMainLoop) {
    // A close takes the window's close steps (a quit with code 0, not a failure); a quit that
    // comes during the credits is handed on with its code.
    struct Case {
        const char* name;
        void (*request)();
        uint32_t exitCode;
    };
    // 7 is an exit code that no default would give, so finding it shows that the code was carried
    // through.
    const std::vector<Case> cases = {
        {"close", [] { kvp::headless::requestClose(); }, 0},
        {"quit", [] { kvp::headless::requestQuit(7); }, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CreditsScroller> s = loaded(CreditsFileWriter().line("ONE"));
        c.request();
        s->Step();
        EXPECT_TRUE(s->done);
        kvp::Event e;
        // The quit must be on the queue after the step, since the main loop has to see it too. It
        // must be there once: the second take finds nothing.
        ASSERT_TRUE(takeEvent(e));
        EXPECT_EQ(e.type, kvp::EventType::Quit);
        EXPECT_EQ(e.code, c.exitCode);
        EXPECT_FALSE(takeEvent(e));
    }
}

TEST_F(CreditsTest, EventsAreTakenWhileTheFrameWaits) {
    // The second frame waits 33 ms in slices of at most 20; a key that comes during the wait
    // ends the run at once, before the frame is drawn.
    std::unique_ptr<CreditsScroller> s = loaded(CreditsFileWriter().line("ONE"));
    // The first frame has no debt and does not wait. It leaves a whole period of 33 ms, which the
    // second frame then has to wait out.
    s->Step();
    ASSERT_TRUE(kvp::headless::loadScript("key 27\n"));
    const uint32_t start = kvp::backend().clock().tickCount();
    s->Step();
    EXPECT_TRUE(s->done);
    EXPECT_EQ(s->offset, CreditsScroller::START_OFFSET + 1);
    // The first slice of 20 ms passes, the key is seen, and the remaining 13 ms are not waited.
    // The offset still shows the one row of the first frame.
    EXPECT_EQ(kvp::backend().clock().tickCount() - start, 20u);
}

// ---- pictures ----

TEST_F(CreditsTest, TheBackgroundAndACentredLineAreDrawnAndPresented) {
    std::unique_ptr<CreditsScroller> s =
        loaded(CreditsFileWriter().directives({{"color", "#F8F800"}}).line("CENTRE").line("x"));
    ASSERT_TRUE(CreateMainWindow(1));
    s->offset = 479 - 200;  // the first line's top at y 200 after the next frame
    s->Step();
    ASSERT_EQ(s->FirstLineY(), 200);
    // The copy and the lookup below both count on rows of 640 pixels without a gap between them.
    const std::vector<uint16_t> back(BackBuffer::pixels(), BackBuffer::pixels() + 640 * 480);
    kvtest::writeReviewPng555("credits_frame.png", back.data(), 640, 480, BackBuffer::width());
    const uint16_t art = GetGumpArtPixel(CreditsScroller::BACKGROUND_ART, 0, 0);
    // #F8F800 has 248 in red and green, and 248 >> 3 = 31, so the pixel is (31 << 10) + (31 << 5)
    // = 0x7FE0.
    const uint16_t yellow = 0x7FE0;
    // The same centring as the scroller's: half of what the line leaves free goes to its left. The
    // width must be over 20, so that the probes at the two ends are well apart.
    const int32_t w = s->lines[0].width, left = (640 - w) / 2;
    ASSERT_GT(w, 20);
    auto at = [&](int x, int y) { return back[size_t(y) * 640 + size_t(x)]; };
    // The glyphs are solid from their row 4: the line's first and last columns, and none beside.
    EXPECT_EQ(at(left, 204), yellow);
    EXPECT_EQ(at(left + w - 2, 211), yellow);
    EXPECT_EQ(at(left - 1, 204), art);
    EXPECT_EQ(at(left + w, 204), art);
    EXPECT_EQ(at(left, 203), art);
    // The rest of the screen is the background.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {639, 0}, {0, 479}, {639, 479}, {320, 100}})
        EXPECT_EQ(at(x, y), art) << x << "," << y;
    // The frame went to the screen.
    const kvp::headless::Frame shown = kvp::headless::lastFrame();
    // This frame is what was presented, not the back buffer, so the two probes show that the
    // picture also reached the screen.
    ASSERT_EQ(shown.width, 640);
    EXPECT_EQ(shown.pixels[size_t(204) * 640 + size_t(left)], yellow);
    EXPECT_EQ(shown.pixels[size_t(300) * 640 + 10], art);
}

TEST_F(CreditsTest, TheRunDrawsTheMainMenuBackgroundBackWhenItEnds) {
    writeCredits(CreditsFileWriter().line("ONE"));
    ASSERT_TRUE(CreateMainWindow(1));
    // A value that is put in before the run, so that any probed pixel the run failed to redraw
    // would show it at the end.
    BackBuffer::fill(0x1234);
    ASSERT_TRUE(kvp::headless::loadScript("click left 10 10\n"));
    CreditsScroller s;
    s.Run();
    EXPECT_TRUE(s.done);
    const uint16_t menu = GetGumpArtPixel(CreditsScroller::MENU_ART, 0, 0);
    // The menu picture must not be black at this point, otherwise a buffer that was just cleared
    // would pass the checks below.
    ASSERT_NE(menu, 0);
    std::vector<uint16_t> back(BackBuffer::pixels(), BackBuffer::pixels() + 640 * 480);
    kvtest::writeReviewPng555("credits_end.png", back.data(), 640, 480, BackBuffer::width());
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {320, 240}, {639, 479}, {100, 470}})
        EXPECT_EQ(back[size_t(y) * 640 + size_t(x)], menu) << x << "," << y;
}

// ---- the sample installation's credits ----

TEST(SampleCreditsTest, TheSampleCreditsNameTheirSongsAndShowOverTheirSky) {
    ASSERT_FALSE(kvtest::UnifontHex().empty()) << "the unifont package is not installed";
    // The art has to be added to the data writer before the world is built from it; the credits
    // and font files go into the world's folder afterwards, before they are loaded.
    kvtest::DataSetWriter data;
    kvtest::AddSampleCreditsArt(data);
    kvtest::ObjectWorld world(kvtest::TileDataWriter{}, data);
    ASSERT_TRUE(kvtest::WriteSampleCredits(world.hd()));
    ASSERT_TRUE(kvtest::WriteSampleFonts(world.hd()));
    LoadUnicodeFont();
    CreditsScroller s;
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(std::vector<int>(s.songs.values, s.songs.values + s.songs.count), (std::vector<int>{8, 12}));
    ASSERT_GE(s.lines.size(), 5u);
    EXPECT_EQ(std::u16string(s.lines[0].text.GetBuffer()), u"Kestravel Online");
    EXPECT_EQ(s.lines[0].font, 1);
    EXPECT_NE(s.lines[0].colour, s.lines[2].colour);
    int32_t w = 0, h = 0;
    GetGumpArtSize(kvtest::SAMPLE_CREDITS_ART, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // The title at y 100: some of its pixels in its colour, the sky beside it.
    s.offset = 479 - 100;
    // The step raises the offset from 379 to 380, so the title's top is at 480 - 380 = 100.
    s.Step();
    const std::vector<uint16_t> back(BackBuffer::pixels(), BackBuffer::pixels() + 640 * 480);
    kvtest::writeReviewPng555("credits_sample.png", back.data(), 640, 480, 640);
    const int32_t left = (640 - s.lines[0].width) / 2;
    // Counts the pixels of the title's box that have the title's exact colour. The glyphs are real
    // ones here and not solid blocks, so a minimum of ink is asked for and no fixed positions.
    int ink = 0;
    for (int y = 100; y < 100 + s.lines[0].height; ++y)
        for (int x = left; x < left + s.lines[0].width; ++x) ink += back[size_t(y) * 640 + size_t(x)] == s.lines[0].colour;
    EXPECT_GT(ink, 40);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{5, 5}, {left - 2, 105}, {630, 470}})
        EXPECT_EQ(back[size_t(y) * 640 + size_t(x)], GetGumpArtPixel(kvtest::SAMPLE_CREDITS_ART, x, y)) << x << "," << y;
    // This test has no fixture to clean up after it, so the fonts are unloaded by hand while the
    // world they were loaded from still exists.
    UnloadUnicodeFonts();
}

// ---- songs ----

class CreditsSongTest : public CreditsTest {
protected:
    // The sound font is looked for before the base set-up. A skip returns at once, so the world is
    // then not made, and TearDown, which still runs, has to allow for that.
    void SetUp() override {
        if (FILE* f = std::fopen(kvp::midi::soundFontPath().c_str(), "rb")) std::fclose(f);
        else GTEST_SKIP() << "no General MIDI sound font";
        CreditsTest::SetUp();
        ASSERT_EQ(::mkdir((world->hd() + "/music").c_str(), 0755), 0);
        for (int n = 0; n < MusicManager::SONG_COUNT; ++n) {
            kvtest::MidiFileWriter midi(480);
            // At 500000 microseconds a beat and 480 ticks to the beat, the note of 9600 ticks
            // lasts 20 beats, or 10 seconds. The song-end test moves the clock by 11000 ms, which
            // is past that length.
            midi.tempo(0, 500000);
            midi.program(0, 0, 19);
            midi.note(0, 0, 60, 100, 9600);
            char name[32];
            std::snprintf(name, sizeof name, "/music/song%02d.mid", n);
            ASSERT_TRUE(kvtest::writeFile(world->hd() + name, midi.bytes()));
        }
        // Music is switched on and the files are written before the manager starts, so it starts
        // with both in place.
        Option(BoolOption::Music) = 1;
        Option(IntOption::MusicVol) = 255;
        MusicManager::startup();
    }
    void TearDown() override {
        // The world is null when SetUp was skipped, and then neither the music manager nor the
        // base has anything to shut down. Otherwise the music stops before the folder with its
        // files is removed.
        if (!world) return;
        MusicManager::shutdown();
        CreditsTest::TearDown();
    }
    // Imitates the notice the music device sends when a song has played to its end, so a test need
    // not play a song through.
    static kvp::Event songEnd() {
        kvp::Event e;
        e.type = kvp::EventType::User;
        e.code = kvp::MM_MCINOTIFY;
        e.wparam = kvp::MCI_NOTIFY_SUCCESSFUL;
        return e;
    }
};

TEST_F(CreditsSongTest, TheFirstSongPlaysAndEachSongEndPlaysTheNextInTurn) {
    writeCredits(CreditsFileWriter().directives({{"song", "3"}, {"song", "5"}}).line("ONE"));
    MusicManager::PlaySong(1, true, true);
    // The run starts song 3 at once (the menu's song stops) and ends at the first key.
    ASSERT_TRUE(kvp::headless::loadScript("key 27\n"));
    {
        CreditsScroller s;
        s.Run();
        // The song number stays at 3 after the run has stopped the music, so whether anything
        // still sounds has to be asked of the device separately.
        EXPECT_EQ(MusicManager::CurrentSong(), 3);
        EXPECT_FALSE(MusicManager::DevicePlaying());  // stopped at the end
    }
    CreditsScroller s;
    ASSERT_TRUE(s.Load());
    // Load fills the song list without starting a song, so the test plays the current one itself
    // before it sends song ends.
    MusicManager::PlaySong(uint16_t(s.songs.Current()), true, false);
    ASSERT_EQ(MusicManager::CurrentSong(), 3);
    // Two songs are listed, and the turn goes round: after 3 comes 5, then 3 again, then 5.
    for (int expected : {5, 3, 5}) {
        // A song end comes at least its length after the start.
        kvp::headless::setTick(kvp::backend().clock().tickCount() + 11000);
        s.HandleEvent(songEnd());
        EXPECT_EQ(MusicManager::CurrentSong(), expected);
    }
    // A song end changes the music and leaves the scroll running.
    EXPECT_FALSE(s.done);
}

TEST_F(CreditsSongTest, WithoutASongListedTheCreditsAreSilent) {
    writeCredits(CreditsFileWriter().line("ONE"));
    MusicManager::PlaySong(1, true, true);
    ASSERT_TRUE(MusicManager::DevicePlaying());
    CreditsScroller s;
    ASSERT_TRUE(s.Load());
    MusicManager::Stop();
    // With an empty list there is no next song, so the notice must leave the device silent.
    s.HandleEvent(songEnd());
    EXPECT_FALSE(MusicManager::DevicePlaying());
    ASSERT_TRUE(kvp::headless::loadScript("key 27\n"));
    // The menu's song is playing when the run starts. The run stops it although it has none to put
    // in its place, and the number stays 2 because no other song was started.
    MusicManager::PlaySong(2, true, true);
    CreditsScroller run;
    run.Run();
    EXPECT_FALSE(MusicManager::DevicePlaying());
    EXPECT_EQ(MusicManager::CurrentSong(), 2);
}

}  // namespace
