/*
 * Looks up files by names whose case or slashes differ from the disk's, and checks that remembered
 * folder listings keep up with changes there. Each fixture test builds its own temporary tree and
 * starts with no listings. Tests ask through resolve() and compare whole paths, while age()
 * backdates a folder so that a listing taken from it can be reused.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Listings live outside the fixture, so one test's could otherwise answer for the next.
        kvp::paths::forgetListings();
        fs::create_directories(dir.file("Data/Sub"));
        ASSERT_TRUE(kvtest::writeFile(dir.file("Data/Sub/Map0.MUL"), "m"));
        ASSERT_TRUE(kvtest::writeFile(dir.file("Data/hues.mul"), "lower"));
        // Both spellings must exist side by side, which takes a case-sensitive file system;
        // elsewhere this write would replace the one above.
        ASSERT_TRUE(kvtest::writeFile(dir.file("Data/HUES.MUL"), "upper"));
    }
    // Folders that have not changed for an hour, so their listings are trusted.
    void age(const std::string& relative) {
        // Call it after the last change inside the folder: creating or removing an entry sets the
        // time back to now.
        fs::last_write_time(dir.file(relative), fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    std::string resolve(const std::string& relative, bool lastMayBeMissing = false) {
        std::string out;
        return kvp::paths::resolveNoCase(dir.path(), relative, out, lastMayBeMissing) ? out : "<none>";
    }
    kvtest::TempDir dir;
};

TEST_F(PathsTest, ResolvesEveryPartWithoutRegardToCase) {
    struct Case {
        const char* given;
        bool lastMayBeMissing;
        const char* expected;  // below the folder; "<none>" for no match
    };
    // A missing last part is forgiven only when asked, and keeps its given spelling: data/MAP0.mul
    // gives Data/MAP0.mul. A missing folder still fails, as does going below a file (map0.mul/x).
    // Doubled slashes become one, but a "." part stays.
    const Case cases[] = {
        {"data/sub/map0.mul", false, "Data/Sub/Map0.MUL"},
        {"DATA\\SUB\\MAP0.mul", false, "Data/Sub/Map0.MUL"},
        {"Data//Sub/./Map0.MUL", false, "Data/Sub/./Map0.MUL"},
        {"data/Hues.mul", false, "<none>:data/HUES.MUL or data/hues.mul"},
        {"data/hues.mul", false, "Data/hues.mul"},  // an exact spelling wins
        {"data/HUES.MUL", false, "Data/HUES.MUL"},
        {"data/sub/", false, "Data/Sub/"},
        {"data/missing.mul", false, "<none>"},
        {"data/missing.mul", true, "Data/missing.mul"},
        {"data/MAP0.mul", true, "Data/MAP0.mul"},
        {"nofolder/x.mul", true, "<none>"},
        {"data/sub/map0.mul/x", false, "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const std::string got = resolve(c.given, c.lastMayBeMissing);
        // A prefix test: the text after the colon is for the reader and is not compared.
        if (std::string(c.expected).rfind("<none>:", 0) == 0) {
            // Two spellings other than the given one: either is a match.
            EXPECT_TRUE(got == dir.path() + "/Data/HUES.MUL" || got == dir.path() + "/Data/hues.mul") << got;
        } else if (std::string(c.expected) == "<none>") {
            EXPECT_EQ(got, "<none>");
        } else {
            EXPECT_EQ(got, dir.path() + "/" + c.expected);
        }
    }
}

TEST_F(PathsTest, AWholePathAndAMisspelledBaseAreResolvedToo) {
    std::string out;
    ASSERT_TRUE(kvp::paths::resolveNoCase(dir.path() + "/DATA/sub/MAP0.mul", out));
    EXPECT_EQ(out, dir.file("Data/Sub/Map0.MUL"));
    // The base's own trailing slash must not be doubled in the result.
    ASSERT_TRUE(kvp::paths::resolveNoCase(dir.path() + "/data/", "SUB/map0.mul", out));
    EXPECT_EQ(out, dir.file("Data/Sub/Map0.MUL"));
}

TEST_F(PathsTest, RememberedListingsFollowChangesOnDisk) {
    age("Data/Sub");
    EXPECT_EQ(resolve("data/sub/map0.mul"), dir.file("Data/Sub/Map0.MUL"));
    EXPECT_EQ(resolve("data/sub/map1.mul"), "<none>");

    // New and removed files change the folder, so the listing is read again.
    ASSERT_TRUE(kvtest::writeFile(dir.file("Data/Sub/Map1.MUL"), "n"));
    EXPECT_EQ(resolve("data/sub/map1.mul"), dir.file("Data/Sub/Map1.MUL"));
    age("Data/Sub");
    EXPECT_EQ(resolve("data/sub/map1.mul"), dir.file("Data/Sub/Map1.MUL"));
    fs::remove(dir.file("Data/Sub/Map0.MUL"));
    EXPECT_EQ(resolve("data/sub/map0.mul"), "<none>");

    // A folder replaced by another of the same name is listed afresh.
    age("Data/Sub");
    EXPECT_EQ(resolve("data/sub/map1.mul"), dir.file("Data/Sub/Map1.MUL"));
    fs::remove_all(dir.file("Data/Sub"));
    fs::create_directories(dir.file("Data/Sub"));
    ASSERT_TRUE(kvtest::writeFile(dir.file("Data/Sub/Other.mul"), "o"));
    // The new folder looks as old as the one it replaced, so an old time alone must not let the
    // remembered Map1.MUL answer.
    age("Data/Sub");
    EXPECT_EQ(resolve("data/sub/map1.mul"), "<none>");
    EXPECT_EQ(resolve("data/sub/OTHER.MUL"), dir.file("Data/Sub/Other.mul"));
}

TEST(PathsText, BackslashesBecomeSlashes) {
    EXPECT_EQ(kvp::paths::toSlashes("language\\langcode.iff"), "language/langcode.iff");
    // Two backslashes here, and each gives its own slash: none are merged.
    EXPECT_EQ(kvp::paths::toSlashes("a/b\\\\c"), "a/b//c");
}

}  // namespace
