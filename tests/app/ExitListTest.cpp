/*
 * Checks that shutdown steps run last registered first and only once, and that a message box
 * either ends the program through those steps or returns to its caller. The steps append letters
 * to one shared string, so the order they ran in can be read back from it. The box tests run on
 * the headless platform, which records what would have been shown.
 */
#include "app/ExitList.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Headless.h"
#include "platform/Platform.h"

namespace {

std::string g_order;
void stepA() { g_order += "A"; }
void stepB() { g_order += "B"; }
void stepC() {
    g_order += "C";
    ExitList::runAll();  // a step that asks again does not restart the list
}

TEST(ExitListTest, RunsLastRegisteredFirstAndOnlyOnce) {
    ExitList::clearForTest();
    g_order.clear();
    ExitList::add("a", stepA);
    ExitList::add("b", stepB);
    ExitList::add("c", stepC);
    EXPECT_EQ(ExitList::size(), 3);
    ExitList::runAll();
    EXPECT_EQ(g_order, "CBA");
    // The run empties the list, so the second runAll finds no steps and adds no letters.
    EXPECT_EQ(ExitList::size(), 0);
    ExitList::runAll();
    EXPECT_EQ(g_order, "CBA");
}

void printStep() { std::fputs("shutdown ran\n", stderr); }

TEST(ExitListDeathTest, ShowMessageWithExitEndsWithCodeOneThroughTheSteps) {
    // The threadsafe style re-executes the test program for the child, so the platform is started
    // in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ASSERT_TRUE(kvp::start("headless"));
            ExitList::clearForTest();
            ExitList::add("print", printStep);
            ShowMessage("Error: Color Mode", "Kestravel Online", 1);
        },
        ::testing::ExitedWithCode(1), "shutdown ran");
}

TEST(ExitListTest, ShowMessageWithoutExitShowsTheBoxAndReturns) {
    ASSERT_TRUE(kvp::start("headless"));
    kvp::headless::clearRecords();
    ShowMessage("Another copy of KV is already running!", "Kestravel Online", 0);
    const auto boxes = kvp::headless::boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Another copy of KV is already running!");
    EXPECT_EQ(boxes[0].caption, "Kestravel Online");
    EXPECT_EQ(boxes[0].buttons, kvp::BoxButtons::Ok);
    // The box takes the 8-bit text as UTF-8.
    ShowMessage("Caf\xE9 \x93ok\x94", "Kestravel Online \x99", 0);
    ASSERT_EQ(kvp::headless::boxes().size(), 2u);
    // The input bytes are read as Windows-1252: E9 becomes C3 A9, and the opening quote 93 becomes
    // E2 80 9C.
    EXPECT_EQ(kvp::headless::boxes()[1].text, "Caf\xC3\xA9 \xE2\x80\x9Cok\xE2\x80\x9D");
    EXPECT_EQ(kvp::headless::boxes()[1].caption, "Kestravel Online \xE2\x84\xA2");
    kvp::stop();
}

}  // namespace
