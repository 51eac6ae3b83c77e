// The unicode fonts: loading the three mapped files (missing, short, found on the disc), the
// style state, glyphs and advances, measures and wraps, one- and two-colour drawing, the
// escapes of item-property text and the colour words, with files from the unifont writer.
#include "gumps/UnicodeFonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/KVReport.h"
#include "app/UnicodeString.h"
#include "platform/Platform.h"
#include "support/FatalRecorder.h"
#include "support/HeadlessSession.h"
#include "support/FontFileWriter.h"
#include "support/Pixels.h"
#include "support/ReviewPng.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "world/GraphicManager.h"

namespace {

using kvtest::UnicodeGlyph;

constexpr uint16_t FILL = 0x0421;
constexpr uint16_t INK = 0x7FFF;
constexpr uint16_t INK2 = 0x03E0;

// A solid w x h glyph at the given offsets.
UnicodeGlyph solid(int w, int h, int xOffset, int yOffset) {
    std::vector<std::string> rows(size_t(h), std::string(size_t(w), '#'));
    return kvtest::UnicodeGlyphFromRows(rows, int8_t(xOffset), int8_t(yOffset));
}

// Slot 1: "A" 7 wide, 10 high from row 2 (advance 8); the other letters, "^" and digits 3 wide,
// 8 high from row 4 (advance 4); "." 1 wide, 1 high on row 11 (advance 2); U+4E00 10 wide
// (advance 11). Slot 0 the same with "A" 9 wide; slot 2 with "A" 5 wide.
kvtest::UnifontWriter font(int aWidth) {
    kvtest::UnifontWriter w;
    w.setGlyph(u'A', solid(aWidth, 10, 0, 2));
    for (char16_t c = u'B'; c <= u'Z'; ++c) w.setGlyph(c, solid(3, 8, 0, 4));
    for (char16_t c = u'a'; c <= u'z'; ++c) w.setGlyph(c, solid(3, 8, 0, 4));
    for (char16_t c = u'0'; c <= u'9'; ++c) w.setGlyph(c, solid(3, 8, 0, 4));
    w.setGlyph(u'^', solid(3, 8, 0, 4));
    w.setGlyph(u'.', solid(1, 1, 0, 11));
    w.setGlyph(u'\u4E00', solid(10, 10, 0, 2));
    return w;
}

class UnicodeFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        UnloadUnicodeFonts();
        UnicodeSetSpaceWidth(6);
        UnicodeSetCharGap(false);
        GraphicManager::setUse565(false);
        install = std::make_unique<kvtest::TestInstall>(process);
    }
    void TearDown() override {
        UnloadUnicodeFonts();
        UnicodeSetSpaceWidth(6);
        UnicodeSetCharGap(false);
        install.reset();
    }
    // Writes the three files into folder; with slot2 false, "unifont2.mul" is too short.
    void writeFonts(const std::string& folder, bool slot2 = true) {
        ASSERT_TRUE(font(9).write(folder + "/unifont.mul"));
        ASSERT_TRUE(font(7).write(folder + "/unifont1.mul"));
        ASSERT_TRUE(slot2 ? font(5).write(folder + "/unifont2.mul")
                          : kvtest::writeFile(folder + "/unifont2.mul", std::string(1000, '\0')));
    }
    void start(bool slot2 = true) {
        writeFonts(install->hd(), slot2);
        LoadUnicodeFont();
        UnicodeSetFont(1);
    }
    std::string log() const { return kvtest::readFile(process.file(KVReport::currentFileName())); }

    kvtest::IsolatedProcess process;
    kvtest::HeadlessSession session;
    std::unique_ptr<kvtest::TestInstall> install;
};

// A canvas over FILL, and the columns where a row holds a colour.
struct Canvas {
    int w, h;
    std::vector<uint16_t> px;
    Canvas(int width, int height) : w(width), h(height), px(size_t(width) * height, FILL) {}
    uint16_t at(int x, int y) const { return px[size_t(y) * w + x]; }
    KVRect all() const { return KVRect{0, 0, w, h}; }
    int countInk() const {
        int n = 0;
        for (uint16_t p : px) n += p != FILL;
        return n;
    }
    // The first and last column of row y that is not FILL (-1, -1 when none).
    std::pair<int, int> span(int y) const {
        int a = -1, b = -1;
        for (int x = 0; x < w; ++x)
            if (at(x, y) != FILL) {
                if (a < 0) a = x;
                b = x;
            }
        return {a, b};
    }
    void save(const char* name) const { kvtest::writeReviewPng555(name, px.data(), w, h, w); }
};

TEST_F(UnicodeFontTest, PushAndPopSelectSlotsByTheSizeBitsWithSlot2Empty) {
    start(false);
    EXPECT_TRUE(UnicodeFontsLoaded());
    EXPECT_NE(log().find("unifont2.mul"), std::string::npos);  // the short file is reported
    struct Case {
        int style, slot;
        bool bold, italic, underlined;
    } cases[] = {
        {0x10, 1, true, false, false}, {0x2, 0, false, false, false}, {0x100, 0, true, false, true},
        {0x8, 1, false, true, false},  {0x10000, 1, false, false, true}, {0x4, 0, false, false, false},
        {0x1040, 1, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        UnicodeSetFont(1);
        UnicodePushStyle(c.style);
        EXPECT_EQ(UnicodeGetFont(), c.slot);
        EXPECT_EQ(UnicodeGetStyle(), c.style);
        EXPECT_EQ(UnicodeIsBold(), c.bold);
        EXPECT_EQ(UnicodeIsItalic(), c.italic);
        EXPECT_EQ(UnicodeIsUnderlined(), c.underlined);
        UnicodePopStyle();
        EXPECT_EQ(UnicodeGetFont(), 1);
        EXPECT_EQ(UnicodeGetStyle(), 0);
    }
    // One level: a second push overwrites the saved pair.
    UnicodePushStyle(0x10);
    UnicodePushStyle(0x4000);
    EXPECT_TRUE(UnicodeIsAlignRight());
    UnicodePopStyle();
    EXPECT_EQ(UnicodeGetStyle(), 0x10);
    UnicodeSetFont(2);
    EXPECT_EQ(UnicodeGetFont(), 0);
}

TEST_F(UnicodeFontTest, SlotTwoAndTheStylesChangeAdvances) {
    start();
    UnicodePushStyle(0x2);
    EXPECT_EQ(UnicodeGetFont(), 2);
    EXPECT_EQ(UnicodeCharWidth(u'A'), 6);
    UnicodePopStyle();
    EXPECT_EQ(UnicodeCharWidth(u'A'), 8);
    EXPECT_EQ(UnicodeCharWidth(u' '), 6);
    UnicodePushStyle(0x10 | 0x8);
    EXPECT_EQ(UnicodeGetFont(), 1);
    EXPECT_EQ(UnicodeCharWidth(u'A'), 10);
    UnicodePopStyle();
    UnicodeSetCharGap(true);
    EXPECT_EQ(UnicodeCharWidth(u'A'), 7);
    UnicodeSetCharGap(false);
    // A code without a glyph counts only the extra pixels by character, nothing in a line.
    EXPECT_EQ(UnicodeCharWidth(u'\u0416'), 1);
    EXPECT_FALSE(UnicodeHasGlyph(u'\u0416'));
    EXPECT_TRUE(UnicodeHasGlyph(u' '));
    EXPECT_EQ(UnicodeStringWidth(u"A b"), 8 + 6 + 4);
    EXPECT_EQ(UnicodeSubstringWidth(2, u"Abc"), 12);
    EXPECT_EQ(UnicodeSubstringWidth(0, u"Abc"), 0);
    EXPECT_EQ(UnicodeWordWidth(u"ab cd"), 8);
    EXPECT_EQ(UnicodeWordWidth(u" ab"), 0);
    EXPECT_EQ(UnicodeWordWidth(u"\u4E00\u4E00"), 11);  // a break is allowed between ideographs
    int w = -1, h = -1, b = -1;
    UnicodeCalcInfo(u"", &w, &h, &b);
    EXPECT_EQ(std::make_tuple(w, h, b), std::make_tuple(0, 18, 0));
    UnicodeCalcInfo(u"A\u0416b", &w, &h, &b);
    EXPECT_EQ(w, 12);
    UnicodeCalcInfo(nullptr, &w, &h, &b);
    EXPECT_EQ(w, 0);
    EXPECT_NE(log().find("UnicodeCalcInfo: text == 0. code may have crashed. setting width to 0."), std::string::npos);
    int xo, yo, gw, gh;
    EXPECT_NE(GetUnicodeGlyph(u'A', &xo, &yo, &gw, &gh), nullptr);
    EXPECT_EQ(std::make_tuple(xo, yo, gw, gh), std::make_tuple(0, 2, 7, 10));
    EXPECT_EQ(GetUnicodeGlyph(u' ', &xo, &yo, &gw, &gh), nullptr);
    EXPECT_EQ(gw, 6);
}

TEST_F(UnicodeFontTest, WrapPointsAndWrappedMeasures) {
    start();
    // Letters advance 4, a blank 6.
    struct Case {
        const char16_t* text;
        int wrapWidth, point, width, height;
    } cases[] = {
        {u"ab cd", 100, -2, 22, 18},
        {u"ab cd", 12, 1, 8, 36},            // breaks at the blank
        {u"abcdef", 12, 2, 12, 36},          // a long word breaks before the overflow
        {u"A", 3, -2, 8, 18},                // a too-wide first character: one line
        {u"ab\ncd", 100, 1, 8, 36},          // a line feed ends the line
        {u"\nab", 100, -1, 8, 36},           // an empty first line
        {u"ab\r\ncd", 100, 1, 8, 54},        // CR LF: an empty line after the break
        {u"\u4E00\u4E00\u4E00", 25, 1, 22, 36},  // ideographs break between each other
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wrapWidth);
        EXPECT_EQ(UnicodeFindWrapPoint(c.text, c.wrapWidth), c.point);
        int w = -1, h = -1, b = -1;
        UnicodeCalcWrappedInfo(c.text, c.wrapWidth, &w, &h, &b);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(b, 0);
    }
    int w = 5, h = 5, b = 5;
    UnicodeCalcWrappedInfo(nullptr, 10, &w, &h, &b);
    EXPECT_EQ(w + h + b, 15);
    EXPECT_EQ(UnicodeGetCharsInWidth(u"Abc", 8), 0);
    EXPECT_EQ(UnicodeGetCharsInWidth(u"Abc", 9), 1);
    EXPECT_EQ(UnicodeGetCharsInWidth(u"Abc", 99), 3);
    // Carets of "ab cd" at 12: "ab" on line 0, "cd" on line 1.
    int x = -1, y = -1;
    UnicodeGetStringWrapEndXY(1, u"ab cd", 12, &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(4, 0));
    UnicodeGetStringWrapEndXY(4, u"ab cd", 12, &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(4, 18));
    EXPECT_EQ(UnicodeFindIndexAtXY(u"ab cd", 12, 5, 20), 4);
    EXPECT_EQ(UnicodeFindIndexAtXY(u"ab cd", 12, 100, 0), 2);
}

TEST_F(UnicodeFontTest, DrawsGlyphBitsWithStyles) {
    start();
    Canvas c(40, 20);
    UnicodeDrawString(c.px.data(), c.w, u"Ab", 2, 0, INK, c.all());
    // "A": columns 2-8, rows 2-11; "b": columns 10-12, rows 4-11.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool a = x >= 2 && x <= 8 && y >= 2 && y <= 11, bb = x >= 10 && x <= 12 && y >= 4 && y <= 11;
            ASSERT_EQ(c.at(x, y), a || bb ? INK : FILL) << x << "," << y;
        }
    c.save("unicode_plain.png");
    // Bold doubles each pixel to the right; italic leans the top rows right; underline on row 14.
    Canvas s(40, 20);
    UnicodePushStyle(0x10 | 0x8 | 0x10000);
    UnicodeDrawString(s.px.data(), s.w, u"A", 0, 0, INK, s.all());
    UnicodePopStyle();
    EXPECT_EQ(s.span(2), std::make_pair(4, 4 + 7));   // top row: (10 - 0 - 1) / 2 = 4 to the right, 8 wide
    EXPECT_EQ(s.span(11), std::make_pair(0, 7));      // bottom row: no lean
    EXPECT_EQ(s.span(14), std::make_pair(0, 9));      // underline under the advance of 10
    s.save("unicode_styled.png");
    // The gap flag draws each row's first ink pixel at half the colour.
    UnicodeSetCharGap(true);
    Canvas g(20, 20);
    UnicodeDrawString(g.px.data(), g.w, u"b", 0, 0, 0x7C00, g.all());
    EXPECT_EQ(g.at(0, 5), 0x3C00);
    EXPECT_EQ(g.at(1, 5), 0x7C00);
    GraphicManager::setUse565(true);
    UnicodeDrawString(g.px.data(), g.w, u"b", 5, 0, 0xF800, g.all());
    EXPECT_EQ(g.at(5, 5), 0x7800);  // 0x7BEF masks 5-6-5 halves
    GraphicManager::setUse565(false);
    // Pixels outside the clip are left alone.
    Canvas k(20, 20);
    UnicodeDrawString(k.px.data(), k.w, u"A", 0, 0, INK, KVRect{3, 5, 6, 8});
    EXPECT_EQ(k.countInk(), 9);
}

TEST_F(UnicodeFontTest, LineBreaksDrawLines18Apart) {
    start();
    Canvas c(40, 60);
    UnicodeDrawWrapped(c.px.data(), 100, c.w, u"ab\ncd", 0, 0, INK, c.all(), false);
    EXPECT_EQ(c.span(4), std::make_pair(0, 6));
    EXPECT_EQ(c.span(4 + 18), std::make_pair(0, 6));
    EXPECT_EQ(c.span(4 + 36), std::make_pair(-1, -1));
    Canvas d(40, 60);
    UnicodeDrawWrapped(d.px.data(), 100, d.w, u"\nab", 0, 0, INK, d.all(), false);
    EXPECT_EQ(d.span(4), std::make_pair(-1, -1));
    EXPECT_EQ(d.span(4 + 18), std::make_pair(0, 6));
    Canvas e(40, 60);
    UnicodeDrawWrapped(e.px.data(), 100, e.w, u"ab\r\ncd", 0, 0, INK, e.all(), false);
    EXPECT_EQ(e.span(4 + 18), std::make_pair(-1, -1));
    EXPECT_EQ(e.span(4 + 36), std::make_pair(0, 6));
    // Centred lines: (wrapWidth - line width) / 2.
    Canvas f(40, 40);
    UnicodeDrawWrapped(f.px.data(), 20, f.w, u"ab abcd", 0, 0, INK, f.all(), true);
    EXPECT_EQ(f.span(4).first, (20 - 8) / 2);
    EXPECT_EQ(f.span(4 + 18).first, (20 - 16) / 2);
    f.save("unicode_wrapped_centred.png");
}

TEST_F(UnicodeFontTest, TwoColourLinesAndWraps) {
    start();
    Canvas c(40, 20);
    UnicodeDrawStringTwoColor(c.px.data(), c.w, u"ab cd", 0, 0, INK, c.all(), INK2, 3, 4);
    for (int x = 0; x < 7; ++x) EXPECT_EQ(c.at(x, 6), x == 3 ? FILL : INK) << x;
    for (int x = 14; x < 21; ++x) EXPECT_EQ(c.at(x, 6), x == 17 ? FILL : INK2) << x;
    c.save("unicode_two_colour.png");
    // Wrapped: "ab" and "cd" on two lines; positions 3 and 4 of the text are line 1's 0 and 1.
    Canvas w(40, 40);
    UnicodeDrawWrappedTwoColor(w.px.data(), 12, w.w, u"ab cd", 0, 0, INK, w.all(), INK2, 3, 3);
    EXPECT_EQ(w.at(0, 6), INK);
    EXPECT_EQ(w.at(0, 6 + 18), INK2);
    EXPECT_EQ(w.at(4, 6 + 18), INK);
}

TEST_F(UnicodeFontTest, EscapesColourItemPropertyTextOnly) {
    start();
    Canvas on(60, 20);
    UnicodeSetEscapes(true);
    UnicodeDrawString(on.px.data(), on.w, u"a^Mb^nc", 0, 0, INK, on.all());
    UnicodeSetEscapes(false);
    EXPECT_EQ(on.at(0, 6), INK);
    EXPECT_EQ(on.at(4, 6), 0x7C00);  // "b" right after "a": the escape takes no room
    EXPECT_EQ(on.at(8, 6), INK);
    EXPECT_EQ(on.span(6), std::make_pair(0, 10));
    Canvas off(60, 20);
    UnicodeDrawString(off.px.data(), off.w, u"a^Mb", 0, 0, INK, off.all());
    EXPECT_EQ(off.span(6), std::make_pair(0, 14));  // four characters
    EXPECT_EQ(off.at(12, 6), INK);
    // In 5-6-5 the escape colours are the 5-6-5 ones.
    GraphicManager::setUse565(true);
    UnicodeSetEscapes(true);
    Canvas wide(60, 20);
    UnicodeDrawString(wide.px.data(), wide.w, u"^Fa", 0, 0, INK, wide.all());
    UnicodeSetEscapes(false);
    EXPECT_EQ(wide.at(0, 6), 0x633B);
}

TEST_F(UnicodeFontTest, Long300CharacterLinesAreDrawnWhole) {
    start();
    // 300 dots advance 2 each: one line of 600 pixels, well past 199 characters.
    const std::u16string dots(300, u'.');
    Canvas c(700, 20);
    UnicodeDrawWrapped(c.px.data(), 650, c.w, dots.c_str(), 0, 0, INK, c.all(), false);
    EXPECT_EQ(c.countInk(), 300);
    EXPECT_EQ(c.at(598, 11), INK);
    // A first character wider than the wrap makes the whole rest one line.
    const std::u16string wideFirst = u"A" + dots;
    Canvas d(700, 40);
    UnicodeDrawWrapped(d.px.data(), 3, d.w, wideFirst.c_str(), 0, 0, INK, d.all(), false);
    EXPECT_EQ(d.countInk(), 70 + 300);
    EXPECT_EQ(d.at(8 + 598, 11), INK);
}

TEST_F(UnicodeFontTest, ColourWords) {
    struct Name {
        const char16_t* text;
        int colour;
    } names[] = {{u"red", 0x7C00},   {u"RED", 0x7C00},   {u"Redder", 0x7C00}, {u"re", -1},
                 {u"black", 0x0001}, {u"White", 0x7BDE}, {u"navy", 0x000F},   {u"grey", 0x3DEF},
                 {u"darkred", 0x3C00}, {u"teal", 0x01EF}, {u"", -1}};
    for (const Name& n : names) EXPECT_EQ(UnicodeParseColorName(n.text), n.colour);
    struct Value {
        const char16_t* text;
        int value;
    } values[] = {{u"#FF0000", 0x7C00}, {u"#00FF00", 0x03E0}, {u"#0000ff", 0x001F}, {u"12", 12},
                  {u"1-2", -12},        {u"x", -1},          {u"", -1}};
    for (const Value& v : values) EXPECT_EQ(UnicodeParseColorValue(v.text), v.value);
    SetServerFeatureFlag(true);
    EXPECT_TRUE(GetServerFeatureFlag());
    SetServerFeatureFlag(false);
    EXPECT_FALSE(GetServerFeatureFlag());
}

TEST_F(UnicodeFontTest, FontsFoundOnTheDiscAreMappedThere) {
    writeFonts(install->cd());
    LoadUnicodeFont();
    EXPECT_TRUE(kvtest::recordedFatals().empty());
    UnicodeSetFont(1);
    EXPECT_EQ(UnicodeGetFont(), 1);
    EXPECT_EQ(UnicodeCharWidth(u'A'), 8);
}

TEST_F(UnicodeFontTest, AMissingFileIsFatal) {
    ASSERT_TRUE(font(7).write(install->hd() + "/unifont.mul"));
    LoadUnicodeFont();
    ASSERT_EQ(kvtest::recordedFatals().size(), 2u);
    EXPECT_NE(kvtest::recordedFatals()[0].find("LoadUnicodeFont(): cannot open file '"), std::string::npos);
    EXPECT_NE(kvtest::recordedFatals()[0].find("unifont1.mul'."), std::string::npos);
}

TEST_F(UnicodeFontTest, HostileFilesGiveNoGlyphAndNoReadPastTheEnd) {
    kvtest::UnifontWriter w = font(7);
    UnicodeGlyph negative = solid(3, 3, 0, 0);
    negative.width = -3;
    w.setGlyph(u'n', negative);
    UnicodeGlyph tall = solid(3, 3, 0, 0);
    tall.height = 100;  // its rows run past the file's end: it is the last glyph written
    w.setGlyph(u'\u3042', tall);
    std::string bytes = w.bytes();
    const uint32_t size = uint32_t(bytes.size());
    w.setRawEntry(u'x', size);        // at the very end
    w.setRawEntry(u'y', size - 3);    // header cut
    w.setRawEntry(u'z', 0xFFFFFFF0);  // far outside
    w.setRawEntry(u'q', 12);          // inside the table: read as a glyph, within the file
    bytes = w.bytes();
    ASSERT_TRUE(kvtest::writeFile(install->hd() + "/unifont1.mul", bytes));
    ASSERT_TRUE(font(9).write(install->hd() + "/unifont.mul"));
    ASSERT_TRUE(kvtest::writeFile(install->hd() + "/unifont2.mul", bytes.substr(0, 65536 * 4 - 1)));
    LoadUnicodeFont();
    UnicodeSetFont(1);
    EXPECT_EQ(UnicodeGetFont(), 1);
    EXPECT_NE(log().find("unifont2.mul"), std::string::npos);
    for (char16_t code : {u'n', u'\u3042', u'x', u'y', u'z'}) {
        int xo = 9, yo = 9, gw = 9, gh = 9;
        EXPECT_EQ(GetUnicodeGlyph(code, &xo, &yo, &gw, &gh), nullptr) << int(code);
        EXPECT_EQ(xo + yo + gw + gh, 0);
    }
    Canvas c(200, 40);
    const std::u16string all = u"nxyzq\u3042A";
    UnicodeDrawWrapped(c.px.data(), 50, c.w, all.c_str(), 0, 0, INK, c.all(), false);
    UnicodeDrawString(c.px.data(), c.w, all.c_str(), 0, 18, INK, c.all());
    EXPECT_GT(c.countInk(), 0);
}

}  // namespace
