/*
 * Checks how the start-up reports display links that nobody has filled. The links are function
 * pointers in one shared table, and ReportEmptyDisplayLinks returns how many are null and names
 * them in the report log. The tests compare that count with the text of the log. The table and the
 * log outlast a test, so both are reset before and after use.
 */
#include "app/DisplayLinks.h"

#include <gtest/gtest.h>

#include <string>

#include "app/KVReport.h"
#include "app/WinMain.h"
#include "world/MapManager.h"
#include "world/WalkManager.h"
#include "world/WorldLinks.h"
#include "platform/Platform.h"
#include "support/TempDir.h"

namespace {

// The search resumes one character after a match, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t count(const std::string& hay, const std::string& needle) {
    size_t n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

// An empty link draws or does nothing: it is named in the log, once however often the
// start-up looks.
TEST(DisplayLinksTest, EmptyLinksAreReportedOnceByName) {
    kvtest::IsolatedProcess process;
    ASSERT_TRUE(kvp::start("headless"));
    KVReport::resetForTest();
    KVReport::startup();
    Links() = DisplayLinks{};
    Links().drawAllGumps = [](const KVRect&, int) {};
    Links().handleChar = [](uint16_t) {};
    // The size division counts the links, which holds while the table has nothing but function
    // pointers in it: ten of 8 bytes make 80, less the two set gives 8.
    const int empty = ReportEmptyDisplayLinks();
    // All but the two set here.
    EXPECT_EQ(empty, static_cast<int>(sizeof(DisplayLinks) / sizeof(void (*)())) - 2);
    // The result counts the links empty now, not the lines written, so it stays the same when
    // nothing new is logged.
    EXPECT_EQ(ReportEmptyDisplayLinks(), empty);
    // Being reported once applies to a link, not to the run: one that becomes empty later still
    // gets its line, hence the extra one in the total below.
    Links().drawAllGumps = nullptr;
    ReportEmptyDisplayLinks();
    const std::string log = kvtest::readFile(process.file(KVReport::currentFileName()));
    EXPECT_EQ(count(log, "DisplayLinks: link 'drawWorldInRect' is empty"), 1u);
    EXPECT_EQ(count(log, "DisplayLinks: link 'refreshArt' is empty"), 1u);
    EXPECT_EQ(count(log, "DisplayLinks: link 'mouseButton' is empty"), 1u);
    EXPECT_EQ(count(log, "DisplayLinks: link 'drawAllGumps' is empty"), 1u);
    EXPECT_EQ(count(log, "'handleChar'"), 0u);
    EXPECT_EQ(count(log, "DisplayLinks: link 'storeArt' is empty"), 1u);
    EXPECT_EQ(count(log, "DisplayLinks: link"), static_cast<size_t>(empty) + 1);
    ResetDisplayLinks();
    KVReport::resetForTest();
    kvp::stop();
}

// The program's own link set-up leaves no link empty: the start-up reports none.
TEST(DisplayLinksTest, TheProgramsSetUpLeavesNoLinkEmpty) {
    kvtest::IsolatedProcess process;
    ASSERT_TRUE(kvp::start("headless"));
    KVReport::resetForTest();
    KVReport::startup();
    // Starting from an empty table shows that the set-up alone fills it.
    ResetDisplayLinks();
    ConnectDisplayLinks();
    EXPECT_EQ(ReportEmptyDisplayLinks(), 0);
    const std::string log = kvtest::readFile(process.file(KVReport::currentFileName()));
    EXPECT_EQ(count(log, "DisplayLinks: link"), 0u) << log;
    ResetDisplayLinks();
    ResetWorldLinks();
    MapManager::ResetMapLinks();
    WalkManager::Link() = WalkManager::WalkLinks{};
    KVReport::resetForTest();
    kvp::stop();
}

}  // namespace
