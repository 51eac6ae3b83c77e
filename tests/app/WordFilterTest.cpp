#include "app/WordFilter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/UnicodeString.h"

namespace {

std::u16string FilterU(std::u16string text, const std::vector<std::u16string_view>& words) {
    FilterBadWordsUnicode(text.data(), words);
    return text;
}

TEST(WordFilterTest, ReplacesEveryOccurrenceWithTheSymbols) {
    const struct {
        std::vector<std::u16string_view> words;
        std::u16string text;
        std::u16string expected;
    } cases[] = {
        {{u"bad"}, u"Badger", u"$*#ger"},  // case is ignored, whole words are not required
        {{u"bad"}, u"BAD bad", u"$#& !*#"},
        {{u"bad", u"ger"}, u"Badger", u"$*#&$#"},
        {{u"aa"}, u"aaa", u"**a"},  // the search goes on after the replaced text
        {{u"bad", u"!*"}, u"badger", u"&!#ger"},  // later words see the replaced text
        {{u"!"}, u"hi!", u"hi&"},
        {{u"xyz"}, u"Badger", u"Badger"},
        {{}, u"Badger", u"Badger"},
        {{u"bad"}, u"", u""},
        {{u"\u00E9t\u00E9"}, u"un \u00C9T\u00C9!", u"un &!&!"},  // folded like the search
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FilterU(c.text, c.words), c.expected);
    }
    FilterBadWordsUnicode(nullptr, {});
}

// The filter against a plain reading of its rule on random texts and lists, with units that
// fold together and the symbols themselves in the alphabet.
TEST(WordFilterTest, AgreesWithAPlainScan) {
    const char16_t alphabet[] = {u'a', u'B', u'b', 0x161, 0x160, u'!', u'*', u'#', u' '};
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> pick(0, 8);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::u16string> list(static_cast<size_t>(rng() % 5));
        for (auto& w : list) {
            w.resize(rng() % 4);
            for (auto& u : w) u = alphabet[pick(rng)];
        }
        std::u16string text(rng() % 24, u' ');
        for (auto& u : text) u = alphabet[pick(rng)];

        std::u16string expected = text;
        for (const auto& w : list) {
            size_t pos = 0;
            while (!w.empty() && pos + w.size() <= expected.size()) {
                bool match = true;
                for (size_t k = 0; k < w.size() && match; ++k) {
                    match = UnicodeCharFold(expected[pos + k]) == UnicodeCharFold(w[k]);
                }
                if (!match) {
                    ++pos;
                    continue;
                }
                for (size_t k = 0; k < w.size(); ++k) {
                    expected[pos + k] = static_cast<char16_t>("!@#$%&*"[expected[pos + k] % 7]);
                }
                pos += w.size();
            }
        }
        const std::vector<std::u16string_view> views(list.begin(), list.end());
        ASSERT_EQ(FilterU(text, views), expected) << round;
    }
}

// Words that would make a search from the start find the same place for ever.
TEST(WordFilterTest, EndsOnEmptyAndSelfSpellingWords) {
    EXPECT_EQ(FilterU(u"Badger", {u"", u"bad"}), u"$*#ger");
    // "@" is 64, and 64 mod 7 picks "@" again.
    EXPECT_EQ(FilterU(u"x@y@", {u"@"}), u"x@y@");
    EXPECT_EQ(FilterU(u"@@@@@", {u"@@", u"bad"}), u"@@@@@");
    char text[] = "mail@home";
    const std::vector<std::u16string_view> words = {u"", u"@"};
    EXPECT_STREQ(FilterBadWordsMultibyte(text, words), "mail@home");
}

// Occurrences at the start, across the 8,192-unit mark and at the very end of a 20,000-unit
// text are all replaced, under AddressSanitizer, in both text kinds.
TEST(WordFilterTest, LongTextsAreFilteredWhole) {
    const std::vector<size_t> places = {0, 8190, 8200, 19997};
    std::string narrow(20000, 'x');
    std::u16string wide(20000, u'x');
    std::string expectedNarrow = narrow;
    std::u16string expectedWide = wide;
    for (size_t at : places) {
        narrow.replace(at, 3, "bad");
        wide.replace(at, 3, u"bad");
        expectedNarrow.replace(at, 3, "!*#");
        expectedWide.replace(at, 3, u"!*#");
    }
    const std::vector<std::u16string_view> words = {u"bad"};
    EXPECT_EQ(FilterBadWordsMultibyte(narrow.data(), words), narrow.data());
    EXPECT_EQ(narrow, expectedNarrow);
    FilterBadWordsUnicode(wide.data(), words);
    EXPECT_EQ(wide, expectedWide);
}

TEST(WordFilterTest, EightBitTextKeepsItsCodePage) {
    const struct {
        std::vector<std::u16string_view> words;
        std::string text;
        std::string expected;
    } cases[] = {
        {{u"bad"}, "caf\xE9 bad", "caf\xE9 !*#"},         // other accented letters survive
        {{u"\u00E9t\u00E9"}, "un \xC9T\xC9!", "un &!&!"},  // accented words are found
        {{u"\u20AC"}, "5\x80", "5*"},                      // 0x80 is the euro sign U+20AC
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        FilterBadWordsMultibyte(text.data(), c.words);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(WordFilterTest, WideFilterUsesTheEightBitViewFirst) {
    // In the 8-bit view the ideograph is a blank, so "a b" matches there; only the units
    // below 128 take the replacement.
    std::u16string text = u"xa\u4E00by";
    FilterBadWordsWide(text.data(), std::vector<std::u16string_view>{u"a b"});
    EXPECT_EQ(text, u"x*\u4E00!y");

    std::u16string plain = u"Badger \u00E9t\u00E9";
    FilterBadWordsWide(plain.data(), std::vector<std::u16string_view>{u"bad", u"\u00C9T\u00C9"});
    EXPECT_EQ(plain, u"$*#ger #%#");
}

}  // namespace
