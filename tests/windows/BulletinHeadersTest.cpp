// The header list of a bulletin board alone: rows 18 pixels apart in the list area, nine of
// twelve shown, replies folded under their thread and unfolded by the box, a reply whose
// parent has no header at the end, removal with the top line passing on, the scroll buttons'
// ends and the thumb's mapping both ways.
#include "windows/BulletinHeaders.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Expected places are built from the list's own constants, so the tests check the distance between
// headers and not a fixed screen position.
constexpr int32_t TOP = BBHeaderList::LIST_TOP;
constexpr int32_t ROW = BBHeaderList::LINE_HEIGHT;
// Side of the reply box in pixels. Points inside it run from 0 to 15 on both axes.
constexpr int32_t BOX = 16;

// A list of top-level messages 1..n.
BBHeaderList topLevel(int n) {
    // Parent 0 makes a message top-level. The callbacks are not set yet, so these adds leave no
    // trace in a test that records them later.
    BBHeaderList list;
    for (int i = 1; i <= n; ++i) list.Add(uint32_t(i), 0);
    return list;
}

// Find's answer is used unchecked, here and in shown, so the message must have a header.
int32_t yOf(const BBHeaderList& l, uint32_t m) { return l.Find(m)->y; }
bool shown(const BBHeaderList& l, uint32_t m) { return l.Find(m)->shown; }
// The order in which the list stores its headers, folded ones included, which tells thread order
// apart from what is on view.
std::vector<uint32_t> order(const BBHeaderList& l) {
    std::vector<uint32_t> out;
    for (const BBHeader& h : l.headers()) out.push_back(h.message);
    return out;
}

TEST(BulletinHeadersTest, TopLevelHeadersStand18ApartAndNineOfTwelveShow) {
    BBHeaderList list;
    for (uint32_t m = 1; m <= 12; ++m) {
        // Each add stands one row lower: the first header is at TOP, and the answer is already TOP
        // + 18 for the second.
        const int32_t below = list.Add(m, 0);
        EXPECT_EQ(below, TOP + int32_t(m) * ROW) << "the answer is the y under the new header";
    }
    for (uint32_t m = 1; m <= 12; ++m) {
        EXPECT_EQ(yOf(list, m), TOP + int32_t(m - 1) * ROW);
        // Headers 10 to 12 keep their y below the area and are only marked as not shown.
        EXPECT_EQ(shown(list, m), m <= 9) << m;
    }
    EXPECT_EQ(list.ShownCount(), 9);
    EXPECT_EQ(list.topLine(), 1u) << "the first header becomes the top line";
}

TEST(BulletinHeadersTest, AFirstReplyFoldsAndTheBoxUnfoldsItPushingLaterHeadersDown) {
    BBHeaderList list = topLevel(3);
    std::vector<uint32_t> boxes, firstReplies;
    // Both callbacks write into vectors of this test, so they count the calls as well as naming
    // the message.
    list.replyStateChanged = [&](uint32_t m) { boxes.push_back(m); };
    list.gainedFirstReply = [&](uint32_t m) { firstReplies.push_back(m); };
    list.Add(10, 1);
    // The parent goes from no replies (-1) to folded (0) with reply 10. Reply 11 finds it at 0
    // already, so the box is not announced again, while gainedFirstReply is called for both.
    list.Add(11, 1);
    EXPECT_EQ(order(list), (std::vector<uint32_t>{1, 10, 11, 2, 3}));
    EXPECT_EQ(list.Find(1)->replyState, 0) << "folded";
    EXPECT_EQ(boxes, std::vector<uint32_t>{1}) << "the box is redrawn once, on the first reply";
    EXPECT_EQ(firstReplies, (std::vector<uint32_t>{1, 1}));
    EXPECT_FALSE(shown(list, 10));
    EXPECT_FALSE(shown(list, 11));
    EXPECT_EQ(yOf(list, 2), TOP + ROW) << "folded replies take no row";

    struct Case {
        int32_t x, y;
    };
    // The point is relative to the box: 16 is the first coordinate outside, and -1 the last one
    // before it. A miss must answer false and leave the thread folded.
    const Case outside[] = {{BOX, 2}, {2, BOX}, {-1, 2}, {2, -1}};
    for (const Case& c : outside) EXPECT_FALSE(list.ToggleReplies(1, c.x, c.y, BOX, BOX)) << c.x << "," << c.y;
    EXPECT_FALSE(list.ToggleReplies(2, 2, 2, BOX, BOX)) << "no replies, no box";

    // The far corner (15, 15) still hits. Unfolding gives replies 10 and 11 rows 1 and 2, which
    // moves message 2 from row 1 to row 3.
    ASSERT_TRUE(list.ToggleReplies(1, BOX - 1, BOX - 1, BOX, BOX));
    EXPECT_EQ(list.Find(1)->replyState, 1);
    EXPECT_TRUE(shown(list, 10));
    EXPECT_EQ(yOf(list, 10), TOP + ROW);
    EXPECT_EQ(yOf(list, 11), TOP + 2 * ROW);
    EXPECT_EQ(yOf(list, 2), TOP + 3 * ROW);
    EXPECT_EQ(yOf(list, 3), TOP + 4 * ROW);

    // A reply to a shown thread shows and moves what follows.
    list.Add(12, 11);
    EXPECT_EQ(order(list), (std::vector<uint32_t>{1, 10, 11, 12, 2, 3})) << "a reply to a reply joins the thread";
    EXPECT_TRUE(shown(list, 12));
    EXPECT_EQ(yOf(list, 2), TOP + 4 * ROW);

    // The near corner (0, 0) hits too. Folding takes the rows of all three replies back, so
    // message 2 returns to row 1.
    ASSERT_TRUE(list.ToggleReplies(1, 0, 0, BOX, BOX));
    EXPECT_EQ(yOf(list, 2), TOP + ROW);
    EXPECT_EQ(yOf(list, 3), TOP + 2 * ROW);
}

TEST(BulletinHeadersTest, AReplyToAMessageWithoutHeaderGoesToTheEndAndStands) {
    BBHeaderList list = topLevel(2);
    // No header 99 exists, so message 7 cannot join a thread: it is placed after the last header
    // like a top-level one, but with threaded off.
    list.Add(7, 99);
    list.Add(8, 8);  // its own parent
    EXPECT_EQ(order(list), (std::vector<uint32_t>{1, 2, 7, 8}));
    EXPECT_EQ(yOf(list, 7), TOP + 2 * ROW);
    EXPECT_EQ(yOf(list, 8), TOP + 3 * ROW);
    EXPECT_TRUE(shown(list, 7));
    EXPECT_FALSE(list.Find(7)->threaded);
    // The header just above must not be taken for the parent, so message 2 still has no box.
    EXPECT_EQ(list.Find(2)->replyState, -1);
}

TEST(BulletinHeadersTest, ATopLevelMessageAfterAFoldedThreadTakesTheNextFreeRow) {
    BBHeaderList list = topLevel(1);
    list.Add(10, 1);
    // The folded reply 10 stands before it in the list but takes no row, so message 2 gets row 1
    // and not row 2.
    list.Add(2, 0);
    EXPECT_EQ(yOf(list, 2), TOP + ROW);
    ASSERT_TRUE(list.ToggleReplies(1, 1, 1, BOX, BOX));
    EXPECT_EQ(yOf(list, 10), TOP + ROW);
    EXPECT_EQ(yOf(list, 2), TOP + 2 * ROW);
}

TEST(BulletinHeadersTest, RemovalKeepsTheThreadsAndTheTopLine) {
    // One removal: how the list is built, unfolded and scrolled, which message goes, and the top
    // line, order and first y left behind.
    struct Case {
        const char* name;
        int headers;                // top-level messages 1..n
        std::vector<uint32_t> replies;  // replies 100.. to message 1
        bool unfold;
        int scrollDowns;
        uint32_t removed;
        uint32_t top;               // the top line after
        std::vector<uint32_t> order;
        int32_t firstY;             // y of the first header after
    };
    // In the scrolled case eleven steps bring header 12 to the top and header 1 to TOP - 11 rows.
    // Removing 12 leaves no later header, so 11 becomes the top line and everything moves down one
    // row, header 1 to TOP - 10 rows. A top line of 0 means the list is empty.
    const Case cases[] = {
        {"the top line passes to the next header", 3, {}, false, 0, 1, 2, {2, 3}, TOP},
        {"a header below the top closes up", 3, {}, false, 0, 2, 1, {1, 3}, TOP},
        {"the last top line scrolls up", 12, {}, false, 11, 12, 11, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         TOP - 10 * ROW},
        {"the only header leaves none", 1, {}, false, 0, 1, 0, {}, 0},
        {"a folded reply leaves no gap", 2, {100, 101}, false, 0, 100, 1, {1, 101, 2}, TOP},
        {"a shown reply closes up", 2, {100, 101}, true, 0, 100, 1, {1, 101, 2}, TOP},
        {"a thread's top-level header leaves its replies standing", 2, {100}, false, 0, 1, 100, {100, 2}, TOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BBHeaderList list = topLevel(c.headers);
        for (uint32_t r : c.replies) list.Add(r, 1);
        // The toggle must follow the replies, since message 1 has no box before it has one.
        if (c.unfold) {
            ASSERT_TRUE(list.ToggleReplies(1, 0, 0, BOX, BOX));
        }
        for (int i = 0; i < c.scrollDowns; ++i) ASSERT_TRUE(list.ScrollDown());
        list.Remove(c.removed);
        EXPECT_EQ(list.topLine(), c.top);
        EXPECT_EQ(order(list), c.order);
        // An emptied list has no first header to read.
        if (!c.order.empty()) {
            EXPECT_EQ(list.headers()[0].y, c.firstY);
        }
        // Listed headers stay one row apart.
        int32_t expect = list.count() ? list.headers()[0].y : 0;
        for (int32_t i = 0; i < list.count(); ++i) {
            // Folded replies are stored but take no row, so they must not advance the expected y.
            if (!list.IsListed(i)) continue;
            EXPECT_EQ(list.headers()[size_t(i)].y, expect) << i;
            expect += ROW;
        }
    }
}

TEST(BulletinHeadersTest, TheLastReplyLeavingGivesTheParentNoBox) {
    BBHeaderList list = topLevel(2);
    list.Add(100, 1);
    list.Add(101, 1);
    std::vector<uint32_t> boxes;
    // Set after the replies are in, so only changes made by the removals are recorded: none while
    // one reply is left, one when the state falls to -1.
    list.replyStateChanged = [&](uint32_t m) { boxes.push_back(m); };
    list.Remove(100);
    EXPECT_EQ(list.Find(1)->replyState, 0) << "one reply is left";
    list.Remove(101);
    EXPECT_EQ(list.Find(1)->replyState, -1);
    EXPECT_EQ(boxes, std::vector<uint32_t>{1});
    EXPECT_EQ(yOf(list, 2), TOP + ROW);
}

TEST(BulletinHeadersTest, UpAndDownStopAtTheFirstAndLastListedHeader) {
    BBHeaderList list = topLevel(3);
    list.Add(100, 2);  // folded under 2: skipped
    EXPECT_FALSE(list.ScrollUp());
    EXPECT_EQ(list.topLine(), 1u);
    // Three steps are possible at first sight, but the list has only three listed headers, so two
    // steps reach the end: 1 to 2, then past folded reply 100 to 3.
    ASSERT_TRUE(list.ScrollDown());
    EXPECT_EQ(list.topLine(), 2u);
    ASSERT_TRUE(list.ScrollDown());
    EXPECT_EQ(list.topLine(), 3u) << "the folded reply is passed";
    EXPECT_EQ(yOf(list, 3), TOP);
    EXPECT_FALSE(list.ScrollDown());
    EXPECT_EQ(yOf(list, 3), TOP) << "nothing moves at the end";
    ASSERT_TRUE(list.ScrollUp());
    ASSERT_TRUE(list.ScrollUp());
    EXPECT_FALSE(list.ScrollUp());
    EXPECT_EQ(yOf(list, 1), TOP);
    BBHeaderList empty;
    EXPECT_FALSE(empty.ScrollDown());
    EXPECT_FALSE(empty.ScrollUp());
}

TEST(BulletinHeadersTest, TheThumbMapsBothWays) {
    struct Case {
        int32_t position, range;
        uint32_t top;
    };
    // Twelve headers give a range of 11, one less than their number: position 5 puts the sixth
    // header on top. Positions past the range stop at header 12, and a negative position or a
    // range of 0 gives header 1.
    const Case cases[] = {{0, 11, 1}, {5, 11, 6}, {10, 11, 11}, {11, 11, 12}, {99, 11, 12}, {3, 0, 1}, {-4, 11, 1}};
    for (const Case& c : cases) {
        BBHeaderList list = topLevel(12);
        // Header 2 is on top before the thumb moves, so the rows that expect header 1 prove a
        // scroll back.
        list.ScrollDown();
        list.ScrollTo(c.position, c.range);
        EXPECT_EQ(list.topLine(), c.top) << c.position << "/" << c.range;
        EXPECT_EQ(yOf(list, c.top), TOP);
        // The headers above the top line keep their place in the column, at a y above the list
        // area.
        EXPECT_EQ(yOf(list, 1), TOP - int32_t(c.top - 1) * ROW);
        // Started at -1 so that a call that wrote nothing would show.
        int32_t position = -1, range = -1;
        list.ThumbPosition(position, range);
        EXPECT_EQ(position, int32_t(c.top - 1));
        EXPECT_EQ(range, 11);
    }
    // Folded replies do not count; a toggle's thumb counts at least two headers.
    BBHeaderList list = topLevel(1);
    list.Add(100, 1);
    int32_t position = -1, range = -1;
    // The last argument is the least number of headers to count: one listed header is counted as
    // two, giving a range of 1 instead of 0.
    list.ThumbPosition(position, range, 2);
    EXPECT_EQ(range, 1);
    list.ThumbPosition(position, range);
    EXPECT_EQ(range, 0);
}

}  // namespace
