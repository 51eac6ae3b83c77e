// The line reader of the text configuration files: every form of line end, the 255-character
// limit and the end of the file.
#include "windows/Macros.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Reads the bytes line by line while the file has a character left; the lines and whether the
// end flag was set after each.
struct Lines {
    std::vector<std::string> texts;
    std::vector<bool> ended;
};

Lines readAll(const std::string& bytes) {
    Lines out;
    std::FILE* f = std::tmpfile();
    if (f == nullptr) return out;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    for (int guard = 0; guard < 100; ++guard) {
        const int c = std::fgetc(f);
        if (c == EOF) break;
        std::ungetc(c, f);
        out.texts.push_back(ReadConfigLine(f));
        out.ended.push_back(std::feof(f) != 0);
    }
    // At the end the buffer comes back empty.
    if (std::string(ReadConfigLine(f)) != "") out.texts.push_back("<not empty at the end>");
    std::fclose(f);
    return out;
}

TEST(ReadConfigLineTest, EveryLineEndFormsOneLineAndRepeatedEndsMakeEmptyLines) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
        bool endFlagAfterLast;  // the end was read while looking past the last line end
    };
    const std::vector<Case> cases = {
        {"CR LF", "one\r\ntwo\r\n", {"one", "two"}, false},
        {"LF CR", "one\n\rtwo\n\r", {"one", "two"}, false},
        {"LF alone", "one\ntwo\n", {"one", "two"}, true},
        {"CR alone", "one\rtwo\r", {"one", "two"}, true},
        {"no end on the last line", "one\r\ntwo", {"one", "two"}, true},
        {"CR CR is two ends", "one\r\rtwo", {"one", "", "two"}, true},
        {"LF LF is two ends", "one\n\ntwo", {"one", "", "two"}, true},
        {"CR LF CR LF", "one\r\n\r\ntwo", {"one", "", "two"}, true},
        {"LF CR LF", "one\n\r\ntwo", {"one", "", "two"}, true},
        {"an empty line before the end", "one\r\n\n", {"one", ""}, true},
        {"blanks are kept", " a = b \t\r\n", {" a = b \t"}, false},
        {"an empty file", "", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Lines got = readAll(c.bytes);
        EXPECT_EQ(got.texts, c.lines);
        if (!got.ended.empty()) {
            EXPECT_EQ(got.ended.back(), c.endFlagAfterLast);
        }
        for (size_t i = 0; i + 1 < got.ended.size(); ++i) EXPECT_FALSE(got.ended[i]) << i;
    }
}

TEST(ReadConfigLineTest, ALongLineKeeps255CharactersAndPassesOverTheRest) {
    const std::string head(255, 'a');
    const Lines got = readAll(head + std::string(300, 'b') + "\r\nnext\r\n");
    ASSERT_EQ(got.texts.size(), 2u);
    EXPECT_EQ(got.texts[0], head);
    EXPECT_EQ(got.texts[1], "next");
    EXPECT_EQ(readAll(std::string(254, 'c') + "\n").texts, std::vector<std::string>{std::string(254, 'c')});
    EXPECT_STREQ(ReadConfigLine(nullptr), "");
}

}  // namespace
