/*
 * Checks the CUnicodeString class and the free 16-bit text routines, mostly with tables of inputs
 * and expected results. The cases dwell on the edges: null buffers, text that aliases its own
 * string, capacities that include the terminator, and numbers that overflow. Conversions from
 * 8-bit text are held to one expected result whichever routine performs them. The case-blind
 * search is also compared with a plain scan over random texts. The tests keep no state between
 * them, so they can run in any order.
 */
#include "app/UnicodeString.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "app/CodePage.h"

namespace {

// Shows a null buffer as "<null>", which keeps it apart from an empty text and avoids building a
// std::u16string from a null pointer, which is undefined.
std::u16string Text(const CUnicodeString& s) {
    return s.GetBuffer() == nullptr ? std::u16string(u"<null>") : std::u16string(s.GetBuffer());
}

TEST(CUnicodeStringTest, ConstructionAndNullBuffers) {
    CUnicodeString empty;
    ASSERT_NE(empty.GetBuffer(), nullptr);
    EXPECT_EQ(Text(empty), u"");
    // Even the empty text owns a buffer, with room for its terminator.
    EXPECT_EQ(empty.GetCapacity(), 1);

    // Constructing from null keeps the null, and so does copying it. Assigning null to an existing
    // string gives an empty text instead, as the next test shows.
    CUnicodeString fromNull(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(fromNull.GetBuffer(), nullptr);
    CUnicodeString copyOfNull(fromNull);
    EXPECT_EQ(copyOfNull.GetBuffer(), nullptr);

    CUnicodeString hello(u"hello");
    CUnicodeString copy(hello);
    EXPECT_EQ(Text(copy), u"hello");
    EXPECT_NE(copy.GetBuffer(), hello.GetBuffer());

    // Every operation accepts a null buffer.
    CUnicodeString n(static_cast<const char16_t*>(nullptr));
    // The result can be dereferenced although there is no buffer, so callers need no null check of
    // their own.
    EXPECT_EQ(*n.GetAt(0), 0);
    EXPECT_FALSE(n.RemoveLast(u'x'));
    EXPECT_TRUE(n.EqualsNoCase(CUnicodeString(u"")));
    n.Append(u"x");
    EXPECT_EQ(Text(n), u"x");
}

TEST(CUnicodeStringTest, AssignmentAndAppending) {
    CUnicodeString s(u"abc");
    s = static_cast<const char16_t*>(nullptr);
    EXPECT_EQ(Text(s), u"");
    s = u"first";
    s += CUnicodeString(u" second");
    s += u'!';
    s += u'\0';  // a zero unit would end the text early
    EXPECT_EQ(Text(s), u"first second!");
    EXPECT_EQ(s.GetLength(), 13);
    // Appending null changes nothing and still returns the current buffer.
    EXPECT_EQ(s.Append(nullptr), s.GetBuffer());
    s.AppendInt(-42);
    EXPECT_EQ(Text(s), u"first second!-42");
    // INT_MIN has no positive counterpart in an int, so a conversion that simply negates the value
    // first would overflow.
    s.Assign(INT_MIN);
    EXPECT_EQ(Text(s), u"-2147483648");

    CUnicodeString self(u"ab");
    // The source is the string being grown. Its text has to be read before the old buffer is
    // released or overwritten.
    self += self;
    EXPECT_EQ(Text(self), u"abab");
    // The pointer leads into the string's own buffer, two units into "abab". Freeing that buffer
    // before copying would read released memory.
    self = self.GetBuffer() + 2;  // a tail of its own text
    EXPECT_EQ(Text(self), u"ab");

    CUnicodeString other(u"xyz");
    CUnicodeString nullOne(static_cast<const char16_t*>(nullptr));
    // Assigning a string with a null buffer also gives an empty text, unlike the copy constructor.
    other = nullOne;
    EXPECT_EQ(Text(other), u"");

    CUnicodeString tail(u"world");
    tail.Prepend(CUnicodeString(u"hello "));
    EXPECT_EQ(Text(tail), u"hello world");
    EXPECT_EQ(tail.GetLength(), 11);
    CUnicodeString fromNothing(static_cast<const char16_t*>(nullptr));
    fromNothing.Prepend(CUnicodeString(u"lead"));
    EXPECT_EQ(Text(fromNothing), u"lead");
}

TEST(CUnicodeStringTest, EightBitTextWidensThroughTheCodePage) {
    // Accented letters keep their meaning whichever way the text comes in.
    const char* latin = "caf\xE9 \x80 \x9F";
    const std::u16string expected = u"caf\u00E9 \u20AC \u0178";
    CUnicodeString constructed(latin);
    EXPECT_EQ(Text(constructed), expected);
    CUnicodeString assigned;
    assigned = latin;
    EXPECT_EQ(Text(assigned), expected);

    char16_t buffer[32] = u">";
    // No capacity is passed, so the caller must leave room: here 1 + 8 units and the terminator in
    // a buffer of 32.
    UnicodeCatAnsi(buffer, latin);
    EXPECT_EQ(std::u16string(buffer), u">" + expected);
    EXPECT_EQ(UnicodeFromAnsi(buffer, latin, 32), 8);
    EXPECT_EQ(std::u16string(buffer), expected);
    EXPECT_EQ(UnicodeCopyFromAnsi(buffer, latin, 32), 8);
    EXPECT_EQ(std::u16string(buffer), expected);
}

TEST(CodePageTest, EveryByteNarrowsBackToItself) {
    // Zero is left out because it ends a text. The round trip requires that no two of the other
    // bytes share a unit, including bytes to which the code page gives no character.
    for (int b = 1; b < 256; ++b) {
        const char16_t u = CodePage::ToUnicode(static_cast<unsigned char>(b));
        EXPECT_TRUE(CodePage::Holds(u)) << b;
        // The cast is needed because a plain char may be signed: 0xE9 would compare as -23 and not
        // as 233.
        EXPECT_EQ(static_cast<unsigned char>(CodePage::FromUnicode(u)), b) << b;
    }
    EXPECT_EQ(CodePage::FromUnicode(u'\u4E00'), '?');
    EXPECT_EQ(CodePage::FromUnicode(0x0080), '?');  // 0x80 is the euro sign
}

TEST(UnicodeConversionTest, NarrowingAndBounds) {
    char out[16];
    // A unit without an 8-bit form does not end the text early.
    EXPECT_EQ(UnicodeToNarrow(out, u"a\u4E00\u0100b\u00E9\u20AC", 16), 6);
    EXPECT_STREQ(out, "a??b\xE9\x80");
    // The ASCII form drops what it cannot hold instead of replacing it: five units go in and three
    // characters come out.
    EXPECT_EQ(UnicodeToAscii(out, u"a\u00E9b\u4E00c", 16), 3);
    EXPECT_STREQ(out, "abc");

    // The destination's capacity counts the terminator.
    EXPECT_EQ(UnicodeToNarrow(out, u"abcdef", 4), 3);
    EXPECT_STREQ(out, "abc");
    // The dropped first unit takes up no room, so a capacity of 4 still holds "abc" and the
    // terminator.
    EXPECT_EQ(UnicodeToAscii(out, u"\u00E9abcdef", 4), 3);
    EXPECT_STREQ(out, "abc");
    char16_t wide[4];
    EXPECT_EQ(UnicodeFromAnsi(wide, "abcdef", 4), 3);
    EXPECT_EQ(std::u16string(wide), u"abc");
    // The marker shows that with capacity 0 not even a terminator is written.
    out[0] = 'z';
    EXPECT_EQ(UnicodeToNarrow(out, u"abc", 0), 0);
    EXPECT_EQ(out[0], 'z');
}

TEST(CUnicodeStringTest, GetAtGivesASharedEmptyTextOutsideTheString) {
    CUnicodeString s(u"abc");
    EXPECT_EQ(s.GetAt(1), s.GetBuffer() + 1);
    // Index 3 is where the text's own terminator stands, yet it counts as outside: the result is
    // the shared zero unit and not the address in the buffer.
    for (int index : {3, -1, 100}) {
        const char16_t* p = s.GetAt(index);
        EXPECT_EQ(*p, 0);
        EXPECT_NE(p, s.GetBuffer() + 3);
    }
    CUnicodeString other(u"x");
    EXPECT_EQ(other.GetAt(1), s.GetAt(3));
}

TEST(CUnicodeStringTest, AsciiPrefixes) {
    // The two flags look in opposite directions: starts means the text begins with the 8-bit
    // string, isPrefix means the 8-bit string begins with the text. Equal texts satisfy both.
    const struct {
        const char16_t* text;
        const char* ascii;
        bool starts;
        bool isPrefix;
    } cases[] = {
        {u"hello", "hel", true, false},   {u"hel", "hello", false, true}, {u"hello", "hello", true, true},
        {u"hello", "help", false, false}, {u"", "abc", false, true},       {u"abc", "", true, false},
        {u"caf\u00E9", "caf\xE9", true, true},
    };
    for (const auto& c : cases) {
        CUnicodeString s(c.text);
        EXPECT_EQ(s.StartsWithAscii(c.ascii), c.starts) << c.ascii;
        EXPECT_EQ(s.IsPrefixOfAscii(c.ascii), c.isPrefix) << c.ascii;
    }
    CUnicodeString n(static_cast<const char16_t*>(nullptr));
    // Null and empty differ here: an empty text is a prefix of "abc", a null one is not, and a
    // null one does not even start with "".
    EXPECT_FALSE(n.StartsWithAscii(""));
    EXPECT_FALSE(n.IsPrefixOfAscii("abc"));
}

TEST(CUnicodeStringTest, AfterCharAndRemoveLast) {
    // The cut is at the first match, so "key=value=x" keeps its second "=". Without a match the
    // result is empty, not the whole text.
    const struct {
        const char16_t* text;
        char16_t unit;
        const char16_t* after;
    } cases[] = {{u"key=value=x", u'=', u"value=x"}, {u"novalue", u'=', u""}, {u"end=", u'=', u""}};
    for (const auto& c : cases) {
        CUnicodeString s(c.text);
        // Starting with "old" proves that an empty result was really written.
        CUnicodeString out(u"old");
        s.AfterChar(out, c.unit);
        EXPECT_EQ(Text(out), c.after);
    }
    CUnicodeString self(u"a:b");
    // Output and source are the same object, so the tail must be taken before the output is
    // changed.
    self.AfterChar(self, u':');
    EXPECT_EQ(Text(self), u"b");
    CUnicodeString n(static_cast<const char16_t*>(nullptr));
    CUnicodeString out(u"old");
    n.AfterChar(out, u'=');
    EXPECT_EQ(Text(out), u"");

    CUnicodeString s(u"line\n");
    // A last unit that does not match is left in place, and the return value tells the caller
    // whether anything was removed.
    EXPECT_FALSE(s.RemoveLast(u'x'));
    EXPECT_TRUE(s.RemoveLast(u'\n'));
    EXPECT_EQ(Text(s), u"line");
    EXPECT_EQ(s.GetLength(), 4);
}

TEST(CUnicodeStringTest, ParseRange) {
    // Reading starts after the first "[", the low number ends at "-" and the high one at "]". A
    // digit's value is the unit minus '0', so 'a' counts 97 - 48 = 49 and "1a" gives 59. Numbers
    // that are too large stop at INT_MAX.
    const struct {
        const char16_t* text;
        int low;
        int high;
    } cases[] = {
        {u"[10-25]", 10, 25},
        {u"no bracket", 0, 0},
        {u"skill [3-7] more", 3, 7},
        {u"[7", 7, 0},           // stops at the end with no "-"
        {u"[5-12", 5, 12},       // and with no "]"
        {u"[", 0, 0},
        {u"[1a-2]", 10 + 49, 2},  // every unit counts as a digit
        {u"[99999999999-1]", INT_MAX, 1},
        {u"[1-99999999999999999999]", 1, INT_MAX},
    };
    for (const auto& c : cases) {
        CUnicodeString s(c.text);
        // Starting from -1 shows that both outputs are set to 0 when there is no bracket or no
        // text.
        int low = -1;
        int high = -1;
        s.ParseRange(low, high);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
    CUnicodeString n(static_cast<const char16_t*>(nullptr));
    int low = -1;
    int high = -1;
    n.ParseRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0);
}

TEST(UnicodeRoutinesTest, Comparisons) {
    // Results are exactly -1, 0 or 1, taken from unsigned unit values: 0xFFFF sorts after 'a', and
    // 'Z' (0x5A) before 'z' (0x7A).
    const struct {
        const char16_t* a;
        const char16_t* b;
        int cmp;
        int icmp;
    } cases[] = {
        {u"abc", u"abc", 0, 0},      {u"abc", u"abd", -1, -1},       {u"abd", u"abc", 1, 1},
        {u"ABC", u"abc", -1, 0},     {u"ab", u"abc", -1, -1},        {u"\uFFFF", u"a", 1, 1},
        {u"\u00C9", u"\u00E9", -1, -1},  // only A-Z fold
        {u"Zeta", u"zETA", -1, 0},   {u"", u"", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnicodeStrCmp(c.a, c.b), c.cmp);
        EXPECT_EQ(UnicodeStrICmp(c.a, c.b), c.icmp);
    }
    EXPECT_EQ(UnicodeStrNICmp(u"abcX", u"ABCy", 3), 0);
    EXPECT_NE(UnicodeStrNICmp(u"abcX", u"ABCy", 4), 0);
    // The count runs past both terminators, so the comparison has to stop at the zero unit and not
    // read on.
    EXPECT_EQ(UnicodeStrNICmp(u"ab", u"AB", 10), 0);
    EXPECT_NE(UnicodeStrNICmp(u"ab", u"ABC", 10), 0);
    EXPECT_TRUE(CUnicodeString(u"Hello").EqualsNoCase(CUnicodeString(u"hELLO")));
    EXPECT_TRUE(CUnicodeString(u"Hello").DiffersNoCase(CUnicodeString(u"Help")));
}

TEST(UnicodeRoutinesTest, CopiesAndLengths) {
    EXPECT_EQ(UnicodeStrLen(u"hello"), 5);
    EXPECT_EQ(UnicodeStrLen(u""), 0);

    char16_t dst[8];
    std::fill(std::begin(dst), std::end(dst), u'#');
    // Three units are copied and a terminator goes to index 3, so the destination needs one unit
    // more than the count. The '#' at index 4 shows that writing stops there.
    UnicodeStrNCpy(dst, u"hello", 3);
    EXPECT_EQ(std::u16string(dst), u"hel");
    EXPECT_EQ(dst[4], u'#');
    UnicodeStrNCpy(dst, u"hi", 5);
    EXPECT_EQ(std::u16string(dst), u"hi");
    // A null on either side makes the call do nothing, so "hi" from the copy before is still there
    // afterwards.
    UnicodeStrNCpy(nullptr, u"x", 3);
    UnicodeStrNCpy(dst, nullptr, 3);
    EXPECT_EQ(std::u16string(dst), u"hi");

    UnicodeStrCpy(dst, u"ab");
    UnicodeStrCat(dst, u"cd");
    EXPECT_EQ(std::u16string(dst), u"abcd");

    char16_t* dup = UnicodeStrDup(u"copy");
    EXPECT_EQ(std::u16string(dup), u"copy");
    // The copy belongs to the caller and must be released with delete[].
    delete[] dup;
    EXPECT_EQ(UnicodeStrDup(nullptr), nullptr);
}

TEST(UnicodeRoutinesTest, NumberParsing) {
    // Parsing stops at the first unit that is neither a digit of the base nor a sign; leading
    // spaces are not skipped. "1-f" is 1 with one flip in decimal, but 0x1F = 31 with one flip in
    // hex. Overflow stops at INT_MAX or INT_MIN and does not wrap.
    const struct {
        const char16_t* text;
        int dec;
        int hex;
    } cases[] = {
        {u"123", 123, 0x123},
        {u"-12", -12, -0x12},
        {u"1-2", -12, -0x12},  // a "-" anywhere flips the whole number
        {u"--4", 4, 4},
        {u"+5", 5, 5},
        {u"12a3", 12, 0x12a3},
        {u"1-f", -1, -31},
        {u"FFx", 0, 255},
        {u" 7", 0, 0},
        {u"", 0, 0},
        {u"2147483647", INT_MAX, INT_MAX},
        {u"2147483648", INT_MAX, INT_MAX},
        {u"-2147483648", INT_MIN, INT_MIN},
        {u"99999999999999999999", INT_MAX, INT_MAX},
        {u"-99999999999999999999", INT_MIN, INT_MIN},
        {u"7fffffff", 7, INT_MAX},
        {u"-80000000", -80000000, INT_MIN},
    };
    for (const auto& c : cases) {
        const std::string label(c.text, c.text + UnicodeStrLen(c.text));
        EXPECT_EQ(UnicodeAtoi(c.text), c.dec) << label;
        EXPECT_EQ(UnicodeHexAtoi(c.text), c.hex) << label;
    }
    EXPECT_TRUE(UnicodeIsSpace(u' '));
    EXPECT_FALSE(UnicodeIsSpace(u'\t'));
    EXPECT_TRUE(UnicodeIsDigit(u'0'));
    EXPECT_TRUE(UnicodeIsDigit(u'9'));
    EXPECT_FALSE(UnicodeIsDigit(u'a'));
}

TEST(UnicodeRoutinesTest, Itoa) {
    const struct {
        int value;
        const char16_t* text;
    } cases[] = {{0, u"0"}, {7, u"7"}, {-45, u"-45"}, {1000000, u"1000000"}, {INT_MAX, u"2147483647"},
                 {INT_MIN, u"-2147483648"}};
    for (const auto& c : cases) {
        // Twelve units are just enough for the longest result, the 11 of "-2147483648" and the
        // terminator.
        char16_t out[12];
        EXPECT_EQ(UnicodeItoa(c.value, out, 10), out);
        EXPECT_EQ(std::u16string(out), c.text);
        EXPECT_EQ(UnicodeAtoi(out), c.value);
    }
}

TEST(UnicodeRoutinesTest, CharFold) {
    // The rows mark the ends of each range. Latin-1 capitals move up by 0x20, with 0xDE left
    // alone. In Latin Extended-A the capital is the even unit up to 0x176 but the odd one from
    // 0x179 on, so a single parity rule would not do.
    const struct {
        char16_t from;
        char16_t to;
    } cases[] = {
        {u'A', u'a'},     {u'Z', u'z'},     {u'a', u'a'},     {u'@', u'@'},     {u'[', u'['},
        {0x80, 0xE7},     {0x81, 0xFC},     {0x8E, 0xE4},     {0x90, 0xEB},     {0x9A, 0xFC},
        {0x86, 0x86},     {0x9B, 0x9B},     {0xC0, 0xE0},     {0xDD, 0xFD},     {0xDE, 0xDE},
        {0x100, 0x101},   {0x101, 0x101},   {0x176, 0x177},   {0x177, 0x177},   {0x179, 0x17A},
        {0x17A, 0x17A},   {0x17D, 0x17E},   {0x17E, 0x17E},   {0x4E00, 0x4E00},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnicodeCharFold(c.from), c.to) << std::hex << static_cast<int>(c.from);
    }
}

TEST(UnicodeRoutinesTest, FindNoCase) {
    // In "abaabab" a partial match at 0 fails, and the real one starts at 3; a search that skips
    // too far would miss it. An empty word is found at 0, while a null argument gives -1.
    const struct {
        const char16_t* word;
        const char16_t* text;
        int at;
    } cases[] = {
        {u"bad", u"Badger", 0},
        {u"GER", u"Badger", 3},
        {u"abab", u"abaabab", 3},
        {u"xyz", u"Badger", -1},
        {u"", u"Badger", 0},
        {u"longer than text", u"short", -1},
        {u"\u00C9t\u00C9", u"un \u00E9t\u00E9", 3},  // Latin-1 capitals fold
        {u"\u0160", u"x\u0161", 1},                  // Latin Extended-A pairs fold
        {u"\u0080", u"\u00C7", 0},                   // the code-page letters fold to their partners
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnicodeFindNoCase(c.word, c.text), c.at);
    }
    EXPECT_EQ(UnicodeFindNoCase(nullptr, u"x"), -1);
    EXPECT_EQ(UnicodeFindNoCase(u"x", nullptr), -1);
}

// The search finds the first match from the left, also where several units share a slot of
// its shift table (0x61, 0x161, 0x261 ...): checked against a plain scan on random texts.
TEST(UnicodeRoutinesTest, FindNoCaseAgreesWithAPlainScan) {
    // Six units, several alike after folding or in their low byte, make both matches and near
    // misses frequent.
    const char16_t alphabet[] = {u'a', u'A', 0x161, 0x261, u'b', 0x162};
    // The fixed seed repeats the same texts on each run, so a failing round can be run again.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> pick(0, 5);
    std::uniform_int_distribution<int> wordLen(1, 5);
    std::uniform_int_distribution<int> textLen(0, 30);
    for (int round = 0; round < 3000; ++round) {
        std::u16string word(static_cast<size_t>(wordLen(rng)), u' ');
        for (auto& u : word) u = alphabet[pick(rng)];
        std::u16string text(static_cast<size_t>(textLen(rng)), u' ');
        for (auto& u : text) u = alphabet[pick(rng)];
        int expected = -1;
        // Adding to s, instead of subtracting the sizes, keeps the unsigned arithmetic from
        // wrapping when the word is longer than the text, which may be empty.
        for (size_t s = 0; expected < 0 && s + word.size() <= text.size(); ++s) {
            bool match = true;
            for (size_t k = 0; k < word.size() && match; ++k) {
                // Folding uses the same routine as the code under test, so this checks how the
                // search moves along; the folding has its own test.
                match = UnicodeCharFold(text[s + k]) == UnicodeCharFold(word[k]);
            }
            if (match) expected = static_cast<int>(s);
        }
        ASSERT_EQ(UnicodeFindNoCase(word.c_str(), text.c_str()), expected) << round;
    }
}

TEST(FindNoCaseTest, EightBitSearch) {
    // A match may begin inside a word, as "mage" does at 1 in "Imagery". Unlike the 16-bit search,
    // 0xC9 does not find 0xE9.
    const struct {
        const char* word;
        const char* text;
        int at;
    } cases[] = {
        {"", "anything", 0},          {"LADY", "ladyhawk", 0},        {"mage", "bob the.Mage", 8},
        {"mage", "Imagery", 1},       {"seer", "Lady Ann", -1},       {"ana", "bananas", 1},
        {"\xC9", "\xE9", -1},  // the C library's lower-casing leaves accented letters alone
        {"\xE9t\xE9", "un \xE9t\xE9", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindNoCase(c.word, c.text), c.at) << c.word << " in " << c.text;
    }
}

TEST(UnicodeRoutinesTest, LineBreakRule) {
    // A break needs an ideograph on at least one side, and then punctuation can still forbid it:
    // closing marks may not start a line, opening marks and currency signs may not end one. A zero
    // unit counts as an ordinary neighbour. 0x2FFF and 0xA000 lie just outside the ideograph
    // range.
    const struct {
        char16_t p;
        char16_t n;
        bool canBreak;
    } cases[] = {
        {0x4E00, 0x4E8C, true},   // two ideographs
        {0x4E00, 0x3002, false},  // not before an ideographic full stop
        {0x300C, 0x4E00, false},  // not after an opening corner bracket
        {u'a', u'b', false},      // neither is an ideograph
        {u'a', 0x4E00, true},     {0x4E00, u'a', true},     {0xAC00, 0xD7A3, true},   {0xF900, u'x', true},
        {0x4E00, 0, true},        {0, 0x4E00, true},        {0, 0, false},
        {u'(', 0x4E00, false},    {0x00A5, 0x4E00, false},  {0xFFE5, 0x4E00, false},
        {0x4E00, u')', false},    {0x4E00, 0x309C, false},  {0x4E00, 0xFF64, false},  {0x4E00, 0xFFE0, false},
        {0x4E00, 0x309F, true},   {0x2FFF, 0xA000, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnicodeCanBreakBetween(c.p, c.n), c.canBreak)
            << std::hex << static_cast<int>(c.p) << " " << static_cast<int>(c.n);
    }
}

}  // namespace
