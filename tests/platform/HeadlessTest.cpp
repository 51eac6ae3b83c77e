/*
 * Checks the headless back end, which stands in for window, display, input, message boxes and
 * clock without a screen. Tests put input in through kvp::headless and read it back through the
 * services a program would use, or have the program's side present frames and then inspect the
 * records. Time is a manual clock that moves by advance, sleeps and waits, which makes timer and
 * deadline results exact; script waits are the exception and follow real time. Script steps run as
 * the event queue is polled. The last test covers how a back end is chosen, replaced and stopped.
 */
#include "platform/Headless.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "support/TempDir.h"

namespace {

using kvp::Event;
using kvp::EventType;

// Starts a new back end with one small window for each test, so the clock begins at tick 0 and the
// records are empty.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        kvp::WindowDesc d;
        d.className = "Headless Test";
        d.title = "Test";
        d.width = 64;
        d.height = 48;
        ASSERT_TRUE(kvp::backend().window().create(d));
    }
    void TearDown() override { kvp::stop(); }

    // Takes events until the queue is empty. peek removes what it returns, and taking a key event
    // is also what updates the key state, so tests call this for that effect too.
    std::vector<Event> drain() {
        std::vector<Event> out;
        Event e;
        while (kvp::backend().events().peek(e)) out.push_back(e);
        return out;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it outlives the back
    // end.
    kvtest::IsolatedProcess iso_;
};

// Ten calls give twelve events, because the typed text becomes three: one unit for the letter and
// two for the character beyond 16 bits.
TEST_F(HeadlessTest, EventsArriveInOrderWithTheirFields) {
    namespace h = kvp::headless;
    h::mouseMove(5, 6);
    h::mouseButton(kvp::MouseLeft, true, 7, 8);
    h::key(kvp::vk::LShift, true);
    h::mouseMove(9, 10);  // left button and shift held
    h::key(kvp::vk::LShift, false);
    h::mouseButton(kvp::MouseLeft, false, 9, 10);
    h::typeText(u"a\U0001F600");
    Event user;
    user.type = EventType::User;
    user.code = 0x401;
    user.wparam = 5;
    // A negative value shows that the sign survives the queue.
    user.lparam = -7;
    h::inject(user);
    h::requestClose();
    h::requestQuit(3);

    std::vector<Event> got = drain();
    ASSERT_EQ(got.size(), 12u);
    EXPECT_EQ(got[0].type, EventType::MouseMove);
    EXPECT_EQ(got[0].x, 5);
    EXPECT_EQ(got[0].modifiers, 0);
    EXPECT_EQ(got[1].type, EventType::MouseDown);
    EXPECT_EQ(got[1].button, kvp::MouseLeft);
    EXPECT_EQ(got[1].y, 8);
    // A press already counts its own button among the modifiers, while the release below no longer
    // does.
    EXPECT_EQ(got[1].modifiers, kvp::ModLButton);
    EXPECT_EQ(got[2].type, EventType::KeyDown);
    EXPECT_EQ(got[2].virtualKey, kvp::vk::Shift);  // the generic key, the side in the key data
    // The low word is the repeat count 1 and bits 16 to 23 hold the scan code, 0x2A for the left
    // Shift.
    EXPECT_EQ(got[2].keyData, 0x002A0001u);
    EXPECT_EQ(got[3].type, EventType::MouseMove);
    EXPECT_EQ(got[3].modifiers, kvp::ModLButton | kvp::ModShift);
    EXPECT_EQ(got[4].type, EventType::KeyUp);
    // The release adds bit 30, the key was down, and bit 31, the key is going up: 0xC0 in the top
    // byte.
    EXPECT_EQ(got[4].keyData, 0xC02A0001u);
    EXPECT_EQ(got[5].type, EventType::MouseUp);
    EXPECT_EQ(got[5].modifiers, 0);
    EXPECT_EQ(got[6].type, EventType::Char);
    EXPECT_EQ(got[6].character, u'a');
    EXPECT_EQ(got[7].character, char16_t(0xD83D));  // a surrogate pair as two units
    EXPECT_EQ(got[8].character, char16_t(0xDE00));
    EXPECT_EQ(got[9].type, EventType::User);
    EXPECT_EQ(got[9].code, 0x401u);
    EXPECT_EQ(got[9].lparam, -7);
    EXPECT_EQ(got[10].type, EventType::Close);
    EXPECT_EQ(got[11].type, EventType::Quit);
    EXPECT_EQ(got[11].code, 3u);
}

TEST_F(HeadlessTest, KeyStateFollowsTakenEventsAndAltMakesSystemKeys) {
    namespace h = kvp::headless;
    kvp::WindowService& w = kvp::backend().window();
    h::key(kvp::vk::RShift, true);
    EXPECT_FALSE(w.keyDown(kvp::vk::Shift)) << "not yet taken from the queue";
    drain();
    EXPECT_TRUE(w.keyDown(kvp::vk::Shift));
    EXPECT_TRUE(w.keyDown(kvp::vk::RShift));
    EXPECT_FALSE(w.keyDown(kvp::vk::LShift));

    h::key(kvp::vk::Menu, true);
    h::key('F', true);
    h::key('F', true);  // auto-repeat
    h::key('F', false);
    h::key(kvp::vk::Return, true);
    // Six events: Alt down, F down, its repeat, F up, Enter down and Enter's character. F gives no
    // character while Alt is held.
    std::vector<Event> got = drain();
    ASSERT_EQ(got.size(), 6u);
    h::key(kvp::vk::Menu, false);
    h::key(kvp::vk::RControl, true);
    h::key('C', true);
    // Alt up, Ctrl down, C down and the character of Ctrl+C. The events of the first drain stay in
    // their own vector and are checked further below.
    std::vector<Event> ctrl = drain();
    ASSERT_EQ(ctrl.size(), 4u);
    // Bit 24 marks the extended key, and 0x1D is the scan code that both Ctrl keys share.
    EXPECT_EQ(ctrl[1].keyData, 0x011D0001u);  // the right-hand Ctrl is extended
    EXPECT_FALSE(ctrl[2].systemKey);
    EXPECT_EQ(ctrl[3].type, EventType::Char);
    // Ctrl with a letter gives the letter's place in the alphabet, so C is 3.
    EXPECT_EQ(ctrl[3].character, char16_t(3));
    EXPECT_TRUE(w.keyDown(kvp::vk::Control));
    EXPECT_TRUE(w.keyDown(kvp::vk::RControl));
    EXPECT_TRUE(got[0].systemKey);
    EXPECT_EQ(got[0].virtualKey, kvp::vk::Menu);
    EXPECT_TRUE(got[1].systemKey);
    // Bit 29 says that Alt is held, which gives 0x20 in the top byte. The repeat adds bit 30 for
    // 0x60, and the release adds bit 31 for 0xE0.
    EXPECT_EQ(got[1].keyData, 0x20210001u);  // scan 0x21, Alt held
    EXPECT_EQ(got[2].keyData, 0x60210001u);  // and the key was down already
    EXPECT_EQ(got[3].keyData, 0xE0210001u);
    EXPECT_EQ(got[4].virtualKey, kvp::vk::Return);
    EXPECT_EQ(got[5].type, EventType::Char);  // Enter also gives its character
    EXPECT_EQ(got[5].character, u'\r');
    EXPECT_TRUE(got[5].systemKey) << "with Alt held it is a system character";

    h::key(kvp::vk::RControl, false);
    // With Alt released, F10 is still a system key and F9 is not. The first event of this drain is
    // the Ctrl release.
    h::key(kvp::vk::F10, true);
    h::key(kvp::vk::F9, true);
    std::vector<Event> f = drain();
    ASSERT_EQ(f.size(), 3u);
    EXPECT_TRUE(f[1].systemKey) << "F10";
    EXPECT_FALSE(f[2].systemKey) << "F9";
}

TEST_F(HeadlessTest, FramesAreCopiedPackedWithTheirFormatAndTick) {
    // The pitch counts pixels, not bytes: rows of 3 pixels start 5 apart. The two between them
    // keep the filler 0xFFFF, which must not turn up in the recorded frame.
    const int w = 3, h = 2, pitch = 5;
    std::vector<uint16_t> buf(size_t(pitch) * h, 0xFFFF);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) buf[size_t(y * pitch + x)] = uint16_t(y * 100 + x);
    kvp::DisplayService& d = kvp::backend().display();
    ASSERT_TRUE(d.present(buf.data(), w, h, pitch, kvp::PixelFormat::RGB555));
    // Also marks the second frame, whose first pixel must be this value while the first frame
    // keeps 0.
    buf[0] = 0x7C00;  // the recorded frame does not follow later changes of the buffer
    kvp::headless::advance(40);
    ASSERT_TRUE(d.present(buf.data(), w, h, pitch, kvp::PixelFormat::RGB565));

    std::vector<kvp::headless::Frame> frames = kvp::headless::frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].format, kvp::PixelFormat::RGB555);
    EXPECT_EQ(frames[0].tick, 0u);
    EXPECT_EQ(frames[0].pixels, (std::vector<uint16_t>{0, 1, 2, 100, 101, 102}));
    EXPECT_EQ(frames[1].format, kvp::PixelFormat::RGB565);
    EXPECT_EQ(frames[1].tick, 40u);
    EXPECT_EQ(frames[1].pixels[0], 0x7C00);
    EXPECT_EQ(kvp::headless::lastFrame().pixels, frames[1].pixels);

    EXPECT_FALSE(d.present(buf.data(), w, h, 2, kvp::PixelFormat::RGB555)) << "pitch below width";
    EXPECT_FALSE(d.present(nullptr, w, h, pitch, kvp::PixelFormat::RGB555));
    kvp::backend().window().destroy();
    EXPECT_FALSE(d.present(buf.data(), w, h, pitch, kvp::PixelFormat::RGB555)) << "no window";
    // The three refused calls left no record.
    EXPECT_EQ(kvp::headless::frameCount(), 2u);
}

TEST_F(HeadlessTest, MessageBoxesAreRecordedAndAnsweredWithTheFirstButton) {
    struct Case {
        kvp::BoxButtons buttons;
        kvp::BoxResult answer;
    } cases[] = {{kvp::BoxButtons::Ok, kvp::BoxResult::Ok},
                 {kvp::BoxButtons::OkCancel, kvp::BoxResult::Ok},
                 {kvp::BoxButtons::YesNo, kvp::BoxResult::Yes},
                 {kvp::BoxButtons::YesNoCancel, kvp::BoxResult::Yes}};
    // The answer comes at once and without a user: Ok where the box has it, otherwise Yes.
    for (const Case& c : cases)
        EXPECT_EQ(kvp::backend().messageBoxes().show("Text", "Caption", c.buttons, kvp::BoxIcon::Warning), c.answer);
    std::vector<kvp::headless::RecordedBox> boxes = kvp::headless::boxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[2].text, "Text");
    EXPECT_EQ(boxes[2].caption, "Caption");
    EXPECT_EQ(boxes[2].buttons, kvp::BoxButtons::YesNo);
    EXPECT_EQ(boxes[2].icon, kvp::BoxIcon::Warning);
    // Empties the records while the back end keeps running.
    kvp::headless::clearRecords();
    EXPECT_TRUE(kvp::headless::boxes().empty());
}

TEST_F(HeadlessTest, WindowStateAndClassMark) {
    kvp::WindowService& w = kvp::backend().window();
    EXPECT_TRUE(kvp::windowClassExists("Headless Test"));
    // The class name has to match in full; a leading part of it is not enough.
    EXPECT_FALSE(kvp::windowClassExists("Headless"));
    // A created window stays hidden until show is called.
    EXPECT_FALSE(kvp::headless::windowVisible());
    w.show(true);
    w.setTitle("Renamed");
    w.setPosition(10, 20);
    w.setClientSize(800, 600);
    EXPECT_TRUE(kvp::headless::windowVisible());
    EXPECT_EQ(w.title(), "Renamed");
    int a, b;
    w.getPosition(a, b);
    // Packs both numbers into one comparison: 10 and 20 become 10020.
    EXPECT_EQ(a * 1000 + b, 10 * 1000 + 20);
    w.getClientSize(a, b);
    EXPECT_EQ(a * 1000 + b, 800 * 1000 + 600);
    kvp::WindowDesc second;
    second.className = "Other";
    EXPECT_FALSE(w.create(second)) << "one main window at a time";
    // Destroying the window also withdraws its class mark, which is checked below.
    w.destroy();
    EXPECT_FALSE(w.exists());
    EXPECT_FALSE(kvp::windowClassExists("Headless Test"));
}

TEST_F(HeadlessTest, DesktopDepthDefaultsTo16AndCanBeSet) {
    EXPECT_EQ(kvp::backend().display().desktopDepth(), 16);
    // Changes what the display service reports from the next call on.
    kvp::headless::setDesktopDepth(32);
    EXPECT_EQ(kvp::backend().display().desktopDepth(), 32);
}

// --- the manual clock and waits -----------------------------------------------------------

TEST_F(HeadlessTest, WaitUntilRunsTheManualClockToTheDeadlineWhenNothingComes) {
    kvp::EventQueue& q = kvp::backend().events();
    kvp::ClockService& c = kvp::backend().clock();
    Event e;
    EXPECT_EQ(c.tickCount(), 0u);
    // With nothing queued and no timer running, the wait moves the clock straight to the deadline
    // and returns false.
    EXPECT_FALSE(q.waitUntil(e, 100));
    EXPECT_EQ(c.tickCount(), 100u);
    EXPECT_FALSE(q.waitUntil(e, 60)) << "a deadline already passed";
    EXPECT_EQ(c.tickCount(), 100u) << "the clock never goes back";

    kvp::headless::mouseMove(1, 1);
    EXPECT_TRUE(q.waitUntil(e, 500));
    EXPECT_EQ(e.type, EventType::MouseMove);
    EXPECT_EQ(c.tickCount(), 100u) << "a queued event is taken without waiting";

    // From 0xFFFFFFF0 to 0x10 is 32 ms across the 32-bit wrap. A plain less-than would take the
    // deadline as passed. The tick count wraps to 0x10, while monotonicMs carries on to
    // 0x100000010.
    kvp::headless::setTick(0xFFFFFFF0u);  // the deadline lies past the wrap
    EXPECT_FALSE(q.waitUntil(e, 0x10));
    EXPECT_EQ(c.tickCount(), 0x10u);
    EXPECT_EQ(c.monotonicMs(), 0x100000010ull);
}

TEST_F(HeadlessTest, WaitUntilReturnsAnEventATimerPostsOnTheWay) {
    kvp::ClockService& c = kvp::backend().clock();
    // The callback gets the number given at the start, 77, and passes it on as the event's code,
    // so the test can tell where the event came from.
    kvp::TimerId id = c.startPeriodicTimer(30, [](kvp::TimerId, uintptr_t code) {
        Event e;
        e.type = EventType::User;
        e.code = uint32_t(code);
        kvp::backend().events().post(e);
    }, 77);
    ASSERT_NE(id, 0u);
    Event e;
    // The deadline is 100 but the timer is due at 30, so the wait has to step the clock from one
    // due time to the next and look at the queue after each.
    ASSERT_TRUE(kvp::backend().events().waitUntil(e, 100));
    EXPECT_EQ(e.code, 77u);
    EXPECT_EQ(c.tickCount(), 30u) << "the wait ends when the event comes";
    c.stopTimer(id);
}

TEST_F(HeadlessTest, PeriodicTimersFireOnTheirThreadAsTheClockPassesAndStopForGood) {
    kvp::ClockService& c = kvp::backend().clock();
    // Filled on the timer's thread and read by the test without a lock. That relies on advance and
    // sleepMs returning after the callbacks that were due have ended.
    struct Seen {
        std::vector<uint32_t> ticks;
        bool onMain = false;
    };
    Seen seen;
    kvp::TimerId id = c.startPeriodicTimer(10, [&seen](kvp::TimerId, uintptr_t) {
        seen.ticks.push_back(kvp::backend().clock().tickCount());
        seen.onMain = seen.onMain || kvp::onMainThread();
    }, 0);
    kvp::headless::advance(9);
    EXPECT_TRUE(seen.ticks.empty());
    // The clock stops at each due time on the way, so a callback reads 10, 20 or 30 and not the
    // final 35.
    kvp::headless::advance(26);  // to 35: due at 10, 20, 30, each seen at its own time
    EXPECT_EQ(seen.ticks, (std::vector<uint32_t>{10, 20, 30}));
    EXPECT_FALSE(seen.onMain);
    // 35 + 5 = 40 makes the fourth firing due.
    c.sleepMs(5);  // sleeping moves the manual clock too
    EXPECT_EQ(seen.ticks.size(), 4u);
    c.stopTimer(id);
    kvp::headless::advance(100);
    EXPECT_EQ(seen.ticks.size(), 4u);
    // A period of 0 is refused, and the id 0 stands for no timer.
    EXPECT_EQ(c.startPeriodicTimer(0, [](kvp::TimerId, uintptr_t) {}, 0), 0u);
}

TEST_F(HeadlessTest, StopTimerFromAnotherThreadWaitsForARunningCallback) {
    kvp::ClockService& c = kvp::backend().clock();
    std::atomic<bool> inside{false}, release{false};
    std::atomic<int> runs{0};
    // Holds the callback open on purpose: inside tells the test that it has begun, and release
    // lets it end.
    kvp::TimerId id = c.startPeriodicTimer(10, [&](kvp::TimerId, uintptr_t) {
        inside = true;
        while (!release) std::this_thread::yield();
        ++runs;
        inside = false;
    }, 0);
    // The clock is moved from another thread, because the callback due at 10 cannot end until this
    // test sets release further down.
    std::thread advancer([] { kvp::headless::advance(10); });
    while (!inside) std::this_thread::yield();
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        c.stopTimer(id);
        stopped = true;
    });
    // Gives the stopper time to enter stopTimer, so that a stop which did not wait would show up
    // as stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(stopped) << "stop returned while the callback ran";
    // Has to come before the joins: both threads are waiting for the callback to end.
    release = true;
    stopper.join();
    advancer.join();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_FALSE(inside);
}

// --- the script -----------------------------------------------------------------------------

TEST_F(HeadlessTest, ScriptStepsFeedTheQueueAsTheProgramPollsAndEndWithClose) {
    ASSERT_TRUE(kvp::headless::loadScript(
        "# a comment\n"
        "mouse-move 3 4\n"
        "advance 25\n"
        "click right 5 6\n"
        "key-down Num 5\n"
        "char h\\u00e9\n"
        "user 1025 2 3\n"));
    kvp::EventQueue& q = kvp::backend().events();
    Event e;
    ASSERT_TRUE(q.peek(e));
    EXPECT_EQ(e.type, EventType::MouseMove);
    // This poll carries out the advance step, so the clock stands at 25 although no event is
    // returned.
    EXPECT_FALSE(q.peek(e)) << "a poll stops at a step that moves the clock";
    EXPECT_EQ(kvp::backend().clock().tickCount(), 25u);
    std::vector<EventType> types;
    // Runs past the Close that follows the last step and ends when the clock reaches 1000 with
    // nothing left.
    while (q.waitUntil(e, 1000)) {
        types.push_back(e.type);
        if (e.type == EventType::KeyDown) {
            EXPECT_EQ(e.virtualKey, kvp::vk::Numpad5);
        }
        // The fifth event is the second character; the h before it is the fourth.
        if (e.type == EventType::Char && types.size() == 5) {
            EXPECT_EQ(e.character, char16_t(0xE9));
        }
        if (e.type == EventType::User) {
            EXPECT_EQ(e.lparam, 3);
        }
    }
    EXPECT_EQ(types, (std::vector<EventType>{EventType::MouseDown, EventType::MouseUp, EventType::KeyDown,
                                             EventType::Char, EventType::Char, EventType::User, EventType::Close}));
    EXPECT_EQ(kvp::backend().clock().tickCount(), 1000u);
}

// Text typed by a script while Alt is down is made of system characters; an expose step asks
// for the window's content again.
TEST_F(HeadlessTest, ScriptCharactersWithAltAreSystemCharactersAndExposeIsAnEvent) {
    ASSERT_TRUE(kvp::headless::loadScript("key-down Alt\nchar a\nkey-up Alt\nchar b\nexpose\n"));
    std::u16string system, plain;
    bool exposed = false;
    Event e;
    while (kvp::backend().events().waitUntil(e, 1000) && e.type != EventType::Close) {
        // The event's systemKey flag picks the string the character goes to.
        if (e.type == EventType::Char) (e.systemKey ? system : plain) += e.character;
        if (e.type == EventType::Expose) exposed = true;
    }
    EXPECT_EQ(system, u"a");
    EXPECT_EQ(plain, u"b");
    EXPECT_TRUE(exposed);
}

TEST_F(HeadlessTest, ScriptRejectsBadLinesAndAFailedExpectationQuitsWithOne) {
    testing::internal::CaptureStderr();
    bool ok = kvp::headless::loadScript("advance\nmouse-down up 1 2\nwarp 3\nexpect-box Nothing like it\nclose\n", "t.txt");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_NE(err.find("t.txt:1:"), std::string::npos) << err;
    EXPECT_NE(err.find("t.txt:2:"), std::string::npos) << err;
    EXPECT_NE(err.find("t.txt:3:"), std::string::npos) << err;
    EXPECT_EQ(err.find("t.txt:4:"), std::string::npos) << err;

    Event e;
    // Keeps the message of the failed expectation out of the test's output.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(kvp::backend().events().waitUntil(e, 10));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(e.type, EventType::Quit);
    EXPECT_EQ(e.code, 1u);
    EXPECT_FALSE(kvp::backend().events().waitUntil(e, 20)) << "the remaining steps are dropped";
}

// A wait step holds the script while the program runs on: a frame presented by another
// thread after some real time lets the next step run, and the manual clock has followed the
// real time meanwhile. Waits that time out end the run with Quit code 1.
TEST_F(HeadlessTest, ScriptWaitsHoldUntilTheirConditionAndTimeOutWithOne) {
    ASSERT_TRUE(kvp::headless::loadScript("wait-pixel 5000 1 0 0x7C00\nuser 7\nwait-title 5000 Shard\nuser 8\n"
                                          "wait 30\nuser 9\nwait-box 50 Nothing like it\nuser 10\n"));
    kvp::EventQueue& q = kvp::backend().events();
    std::atomic<bool> presented{false};
    std::thread painter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        // A frame of 2 by 2 pixels: the value waited for is at x = 1, y = 0, and the others are 0.
        std::vector<uint16_t> pixels{0, 0x7C00, 0, 0};
        kvp::backend().display().present(pixels.data(), 2, 2, 2, kvp::PixelFormat::RGB555);
        presented = true;
    });
    Event e;
    std::vector<uint32_t> users;
    bool quit = false;
    testing::internal::CaptureStderr();
    // The limit on polls makes a script that never ends fail the test and not hang it.
    for (int polls = 0; polls < 100000 && !quit; ++polls) {
        // A deadline only 5 ticks ahead returns control often, so the loop plays a program that
        // keeps running while the script is held.
        if (!q.waitUntil(e, kvp::backend().clock().tickCount() + 5)) continue;
        if (e.type == EventType::User) {
            users.push_back(e.code);
            if (e.code == 7) {
                EXPECT_TRUE(presented.load()) << "the pixel wait let the step run before the frame";
                // The frame is presented after 60 ms of real time; the bound of 50 leaves some
                // room between the two clocks.
                EXPECT_GE(kvp::backend().clock().tickCount(), 50u) << "the clock follows real time while waiting";
                EXPECT_TRUE(users.size() == 1);
                // Satisfies the title wait, which looks for Shard as a part of the title. Until
                // now the title was Test, so user 8 could not come earlier.
                kvp::backend().window().setTitle("Aldric (Test Shard)");
            }
        }
        if (e.type == EventType::Quit) {
            quit = true;
            EXPECT_EQ(e.code, 1u);
        }
    }
    const std::string err = testing::internal::GetCapturedStderr();
    painter.join();
    EXPECT_TRUE(quit);
    EXPECT_EQ(users, (std::vector<uint32_t>{7, 8, 9})) << "the box wait timed out before its next step";
    EXPECT_NE(err.find("script:7: wait-box: timed out"), std::string::npos) << err;

    // A pixel that never comes names what the frame shows.
    ASSERT_TRUE(kvp::headless::loadScript("wait-pixel 20 0 0 0x001F\nuser 11\n"));
    testing::internal::CaptureStderr();
    quit = false;
    // The numbers of the first script must go, because the check below expects that no user step
    // ran.
    users.clear();
    for (int polls = 0; polls < 100000 && !quit; ++polls) {
        if (!q.waitUntil(e, kvp::backend().clock().tickCount() + 5)) continue;
        if (e.type == EventType::User) users.push_back(e.code);
        if (e.type == EventType::Quit) quit = e.code == 1;
    }
    const std::string err2 = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(quit);
    EXPECT_TRUE(users.empty());
    EXPECT_NE(err2.find("the pixel shows 0x0000"), std::string::npos) << err2;
}

}  // namespace

namespace {

TEST(PlatformRegistryTest, StartPicksTheBackEndByNameOrEnvironment) {
    // A back end left running by an earlier test would hide the start on demand checked next.
    kvp::stop();
    EXPECT_FALSE(kvp::running());
    EXPECT_STREQ(kvp::backend().name(), "headless") << "asking with none running starts headless";
    EXPECT_TRUE(kvp::running());

    testing::internal::CaptureStderr();
    EXPECT_FALSE(kvp::start("bogus"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("bogus"), std::string::npos);
    EXPECT_TRUE(kvp::running()) << "an unknown name leaves the running back end alone";

    const char* old = std::getenv("KV_PLATFORM");
    // The value is copied, because a later setenv may overwrite the text getenv pointed to.
    // Afterwards the old pointer is used just to tell whether the variable was set.
    std::string saved = old ? old : "";
    setenv("KV_PLATFORM", "headless", 1);
    // Moves the clock off zero, so that the tick of 0 below can only belong to a new back end.
    kvp::headless::advance(50);
    // An empty name leaves the choice to KV_PLATFORM.
    EXPECT_TRUE(kvp::start(""));
    EXPECT_STREQ(kvp::backend().name(), "headless");
    EXPECT_EQ(kvp::backend().clock().tickCount(), 0u) << "a start replaces the old back end";
    // Puts the variable back as it was, set or unset, for the tests that run later in this
    // process.
    if (old) setenv("KV_PLATFORM", saved.c_str(), 1);
    else unsetenv("KV_PLATFORM");

    EXPECT_TRUE(kvp::onMainThread());
    // Starts as true, so the false checked below must come from the other thread.
    bool other = true;
    std::thread([&] { other = kvp::onMainThread(); }).join();
    EXPECT_FALSE(other);
    kvp::stop();
}

}  // namespace
