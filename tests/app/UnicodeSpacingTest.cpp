/*
 * Checks that the space width setter stores any width it is given, showing a message box for 0, 21
 * and -3 but not for 1, 6 and 20, and that the character gap flag reads back as set.
 */
#include <gtest/gtest.h>

#include "app/UnicodeString.h"
#include "platform/Headless.h"
#include "platform/Platform.h"

namespace {

TEST(UnicodeSpacingTest, UnreasonableSpaceWidthIsShownAndStored) {
    ASSERT_TRUE(kvp::start("headless"));
    kvp::headless::clearRecords();
    const int before = UnicodeGetSpaceWidth();

    const struct {
        int width;
        bool box;
    } cases[] = {{1, false}, {20, false}, {6, false}, {0, true}, {21, true}, {-3, true}};
    size_t boxes = 0;
    for (const auto& c : cases) {
        UnicodeSetSpaceWidth(c.width);
        EXPECT_EQ(UnicodeGetSpaceWidth(), c.width);
        // Boxes pile up over the cases, so the running total proves that a bad width adds exactly
        // one and a good width none.
        boxes += c.box ? 1 : 0;
        const auto shown = kvp::headless::boxes();
        ASSERT_EQ(shown.size(), boxes) << c.width;
        if (c.box) {
            EXPECT_EQ(shown.back().text, "Unreasonable width of space character.");
            EXPECT_EQ(shown.back().caption, "UnicodeSetSpaceWidth()");
        }
    }
    UnicodeSetCharGap(true);
    EXPECT_TRUE(UnicodeGetCharGap());
    UnicodeSetCharGap(false);
    EXPECT_FALSE(UnicodeGetCharGap());

    // The width is global, so the value found at the start is put back.
    UnicodeSetSpaceWidth(before);
    kvp::stop();
}

}  // namespace
