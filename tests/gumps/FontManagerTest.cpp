// The bitmap fonts: reading "fonts.mul" (whole, cut short, patched), the measures, the wrap
// rule with its indent, the caret look-ups, drawing with hues and shading, the ellipsis and the
// missing-font notice, with fonts from the fonts.mul writer.
#include "gumps/FontManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/hue.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "support/FatalRecorder.h"
#include "support/HeadlessSession.h"
#include "support/FontFileWriter.h"
#include "support/HueFileWriter.h"
#include "support/Pixels.h"
#include "support/ReviewPng.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "world/GraphicManager.h"
#include "world/SkipDrawHandler.h"

namespace {

using kvtest::FontPatchGlyph;

// Colours are 15-bit, five bits a channel. White is level 31 in all three channels, so it counts
// as grey for the hue tests; RED has level 31 in red and 0 elsewhere, so it does not.
constexpr uint16_t WHITE = 0x7FFF;
constexpr uint16_t RED = 0x7C00;
// The background of the target buffers has level 1 in each channel. It is neither 0 nor a glyph
// colour, so a pixel that still equals it was not drawn.
constexpr uint16_t FILL = 0x0421;

// The height includes the drop, the rows below the baseline: "g" with height 7 and drop 2 has 5
// rows down to the baseline and 2 under it. Width, height and drop are narrowed to a byte, so
// callers must stay within 0 to 255.
FontPatchGlyph solid(int w, int h, int drop, uint16_t colour) {
    FontPatchGlyph g;
    g.width = uint8_t(w);
    g.height = uint8_t(h);
    g.drop = uint8_t(drop);
    g.pixels.assign(size_t(w) * size_t(h), colour);
    return g;
}

// The test font: "A" 5 wide, 8 high; "g" 4 wide, 7 high with a drop of 2; a blank 2 wide;
// "." 1 wide; "W" 30 wide (wider than the narrow wraps); other letters and digits 3 wide,
// 6 high; codes 128-255 4 wide, 5 high, white with a red last column; the rest no glyph.
std::vector<FontPatchGlyph> testFont() {
    // One entry for each code from 32 to 255, at index code - 32. An entry that the loop leaves
    // alone keeps its default and ends up as a code without a glyph, such as "!".
    std::vector<FontPatchGlyph> glyphs(224);
    for (int code = 32; code < 256; ++code) {
        FontPatchGlyph& g = glyphs[size_t(code - 32)];
        // The single letters must be tested before the ranges: "g" and "W" also lie in a-z and B-Z
        // and would otherwise become plain 3 by 6 letters.
        if (code == 'A') g = solid(5, 8, 0, WHITE);
        else if (code == 'g') g = solid(4, 7, 2, WHITE);
        else if (code == ' ') g = solid(2, 1, 0, 0);
        else if (code == '.') g = solid(1, 1, 0, WHITE);
        else if (code == 'W') g = solid(30, 6, 0, WHITE);
        else if ((code >= 'a' && code <= 'z') || (code >= 'B' && code <= 'Z') || (code >= '0' && code <= '9'))
            g = solid(3, 6, 0, WHITE);
        else if (code >= 128) {
            g = solid(4, 5, 0, WHITE);
            // Rows are stored one after another, 4 pixels each, so the last column of row 2 is at
            // 2 * 4 + 3 = 11. The mix of white and red lets one glyph show both sides of the
            // grey-only rule.
            for (int y = 0; y < 5; ++y) g.pixels[size_t(y) * 4 + 3] = RED;
        }
    }
    return glyphs;
}

// SetUp only prepares the writer; nothing is loaded until a test calls start(). That gap lets a
// test change a font, cut the bytes or leave the file out first.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvp::headless::clearRecords();
        // The pixel format and the shading option are global, so they are set here as well as in
        // TearDown; a test must not depend on what ran before it.
        GraphicManager::setUse565(false);
        Option(BoolOption::ShadedFonts) = 0;
        install = std::make_unique<kvtest::TestInstall>(process);
        // Slots 0, 1 and 4 are filled and slot 2 stays empty, which the missing-font test relies
        // on. Slot 4 is the one whose hues recolour coloured pixels too.
        writer.setFont(0, testFont());
        writer.setFont(1, testFont());
        writer.setFont(4, testFont());
    }
    // Fonts and hues live in static managers and would outlive the fixture, so both are shut down
    // here; the hue test is the one that loads hues.
    void TearDown() override {
        FontManager::shutdown();
        HueManager::shutdown();
        Option(BoolOption::ShadedFonts) = 0;
        GraphicManager::setUse565(false);
        install.reset();
    }
    void start() {
        // A failed ASSERT leaves only start(), not the calling test. The test then goes on without
        // fonts and fails at its own checks.
        ASSERT_TRUE(writer.write(install->hd() + "/fonts.mul"));
        FontManager::startup();
    }
    std::string log() const { return kvtest::readFile(process.file(KVReport::currentFileName())); }
    // The search goes on one character after the start of a match, not after its end, so
    // overlapping matches count too: "aa" is found twice in "aaa".
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    kvtest::IsolatedProcess process;
    kvtest::HeadlessSession session;
    std::unique_ptr<kvtest::TestInstall> install;
    kvtest::FontsMulWriter writer;
};

TEST_F(FontTest, LoadsTheFontsOfTheFileWithTheirGreyOnlyFlags) {
    start();
    for (int slot = 0; slot < FontManager::FONT_SLOTS; ++slot) {
        const bool held = slot == 0 || slot == 1 || slot == 4;
        EXPECT_EQ(FontManager::IsFontLoaded(slot), held) << slot;
        if (held) {
            EXPECT_EQ(FontManager::GetFont(slot)->greyOnlyHue, slot != 4) << slot;
        }
    }
    EXPECT_EQ(FontManager::GetCharWidth(0, 'A'), 5);
    // 0xE9 is 233, from the upper half of the table, so its width is 4. It is negative where char
    // is signed, which makes such codes worth testing.
    EXPECT_EQ(FontManager::GetCharWidth(4, 0xE9), 4);
    EXPECT_TRUE(FontManager::HasGlyph(1, 0xFF));
    EXPECT_FALSE(FontManager::HasGlyph(1, '!'));  // width 0
    EXPECT_FALSE(FontManager::HasGlyph(0, 31));
    // A patched font keeps its slot's flag.
    FontManager::ReplaceFont(1, new CFont);
    FontManager::ReplaceFont(4, new CFont);
    EXPECT_TRUE(FontManager::GetFont(1)->greyOnlyHue);
    EXPECT_FALSE(FontManager::GetFont(4)->greyOnlyHue);
    const std::string text = log();
    EXPECT_NE(text.find("FontManager::startup: started."), std::string::npos);
    // Three fonts came from the file and two from the replacements above: 3 + 2 = 5 constructor
    // lines.
    EXPECT_EQ(count(text, "CFont::CFont(): begin."), 5u);
}

TEST_F(FontTest, AFileEndingInsideAFontLeavesItAndTheRestEmpty) {
    writer.setFont(2, testFont());
    std::string bytes = writer.bytes();
    // Cut inside font 2, the third font of the file.
    const size_t oneFont = kvtest::EncodeFontGlyphs(testFont()).size() + 1;
    // Fonts 0 and 1 stay whole and the data stops halfway through the third. Each font takes one
    // byte more than its encoded glyphs, hence the + 1 in oneFont.
    bytes.resize(2 * oneFont + oneFont / 2);
    ASSERT_TRUE(kvtest::writeFile(install->hd() + "/fonts.mul", bytes));
    FontManager::startup();
    EXPECT_TRUE(FontManager::IsFontLoaded(0));
    EXPECT_TRUE(FontManager::IsFontLoaded(1));
    EXPECT_FALSE(FontManager::IsFontLoaded(2));
    // Slot 4 was in the file, but behind the cut, so it stays empty as well.
    EXPECT_FALSE(FontManager::IsFontLoaded(4));
    EXPECT_NE(log().find("ends inside font 2"), std::string::npos);
    // Every prefix of a one-font file is refused without a read past its end.
    const std::string one = writer.bytes().substr(0, oneFont);
    // The lengths tried are 1, 98, 195 and so on, below the full size. The shutdown in each round
    // makes sure that a filled slot 0 could only come from the load just tried.
    for (size_t n = 1; n < one.size(); n += 97) {
        FontManager::shutdown();
        EXPECT_EQ(FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(one.data()), n), 0) << n;
        EXPECT_FALSE(FontManager::IsFontLoaded(0));
    }
    // The result is the number of fonts read: 0 for each cut length above, 1 once the last byte is
    // there.
    EXPECT_EQ(FontManager::LoadFontsFromBytes(reinterpret_cast<const uint8_t*>(one.data()), one.size()), 1);
}

TEST_F(FontTest, AMissingFileIsFatal) {
    // No start() here: the install has no fonts.mul. The fatal error is recorded instead of ending
    // the process, so the test can read its text.
    FontManager::startup();
    ASSERT_EQ(kvtest::recordedFatals().size(), 1u);
    EXPECT_NE(kvtest::recordedFatals()[0].find("FontManager::LoadFonts: cannot open 'fonts.mul'."), std::string::npos);
}

TEST_F(FontTest, LineMetricsTakeTheTallestAscentAndTheDeepestDrop) {
    start();
    int w = 0, h = 0, b = 0;
    // "A" reaches 8 rows up and "g" 7 - 2 = 5, while "g" drops 2. The line is 8 + 2 = 10 high, and
    // its baseline is row 7, the last of the 8 upper rows.
    ASSERT_EQ(FontManager::CalcInfo(0, "Ag", &w, &h, &b), 1);
    EXPECT_EQ(w, 9);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(b, 7);
    ASSERT_EQ(FontManager::CalcInfo(0, "\xE9\xFF", &w, &h, &b), 1);
    EXPECT_EQ(w, 8);
    // The count limits the measure: only "Ag" of "AgA" is added, 5 + 4 = 9, not 14.
    EXPECT_EQ(FontManager::GetStringWidthN(0, 2, "AgA"), 9);
    // Column on a boundary belongs to the character on its left; past the end the length.
    EXPECT_EQ(FontManager::GetCharsInWidth(0, "Ag", 5), 0);
    EXPECT_EQ(FontManager::GetCharsInWidth(0, "Ag", 6), 1);
    EXPECT_EQ(FontManager::GetCharsInWidth(0, "Ag", 40), 2);
    // The running widths are 3, 6, 9 and, with the blank, 11, the first above 10. The result is 2,
    // the index of the last character that fits, with the 11 that went over. Without an overrun
    // the index is -1 and the width is the whole text's.
    EXPECT_EQ(FontManager::FindWrapPoint(0, "abc def", 10), std::make_pair(2, 11));
    EXPECT_EQ(FontManager::FindWrapPoint(0, "abc", 10), std::make_pair(-1, 9));
}

TEST_F(FontTest, WrapTable) {
    start();
    // Letters 3 wide, blank 2: "abc def" is 3 + 3 + 3 + 2 + 3 + 3 + 3.
    struct Case {
        const char* what;
        const char* text;
        // With width 14, "abc" and the blank take 11 and "d" just fits at 14, but "e" does not, so
        // the line goes back to the blank. An indent of 2 adds two blanks of 2 columns: "  def" is
        // 4 + 9 = 13 wide.
        int wrapWidth, indent;
        std::vector<std::string> lines;
    } cases[] = {
        {"breaks after the first word", "abc def", 14, 0, {"abc", "def"}},
        {"indent 2 puts two blanks in front", "abc def", 14, 2, {"abc", "  def"}},
        {"an overlong word breaks before the first that does not fit", "abcdefgh", 10, 0, {"abc", "def", "gh"}},
        {"a too-wide first character makes the rest one line", "Wab cd", 10, 0, {"Wab cd"}},
        {"codes 128-255 are measured", "\xE0\xE1\xE2 \xE3", 13, 0, {"\xE0\xE1\xE2", "\xE3"}},
        // Two blanks fit but no letter after them: the indent alone never makes a line.
        {"narrow width with indent 2", "ab cd ef", 6, 2, {"ab", "  cd ef"}},
        {"whole text fits", "ab cd", 50, 2, {"ab cd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int w = 0, h = 0, b = 0;
        ASSERT_EQ(FontManager::CalcInfoWrap(0, c.text, c.wrapWidth, &w, &h, &b, c.indent), 1);
        int widest = 0;
        // 255 is more than any line in the table holds, so the measure runs to the end of the
        // line. The indent blanks count towards the widest line.
        for (const std::string& line : c.lines) widest = std::max(widest, FontManager::GetStringWidthN(0, 255, line.c_str()));
        EXPECT_EQ(w, widest);
        int lineH = 0, lw = 0, lb = 0, total = 0;
        for (const std::string& line : c.lines) {
            // CalcInfo overwrites its outputs on each call, so the heights are summed by hand. Two
            // lines of 3 by 6 letters give 12.
            FontManager::CalcInfo(0, line.c_str(), &lw, &lineH, &lb);
            total += lineH;
        }
        EXPECT_EQ(h, total);
        // Drawn with a fixed line height, the block is that many lines.
        std::vector<uint16_t> dest(200 * 200, FILL);
        EXPECT_EQ(FontManager::DrawstringBuf(0, 0, 0, 0, c.text, c.wrapWidth, dest.data(), 200, KVRect{0, 0, 200, 200},
                                             c.indent, 20, false),
                  20 * int(c.lines.size()));
        // Each line's first glyph lands at the left of its own row band.
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const std::string& line = c.lines[i];
            // Skips the blanks that the indent put in front. For "  def" the first letter is at
            // index 2, so x is the width of two blanks, 4.
            const size_t firstInk = line.find_first_not_of(' ');
            const int x = FontManager::GetStringWidthN(0, int(firstInk), line.c_str());
            bool inked = false;
            // A glyph fills only some rows of its 20-row band, so the whole column at x is
            // searched for one changed pixel.
            for (int y = int(i) * 20; y < int(i + 1) * 20; ++y) inked = inked || dest[size_t(y) * 200 + x] != FILL;
            EXPECT_TRUE(inked) << "line " << i;
            // The column left of the first letter must be untouched, as blanks draw nothing. At x
            // = 0 there is no such column: the index would fall into the row above, or before the
            // buffer.
            if (x > 0) {
                for (int y = int(i) * 20; y < int(i + 1) * 20; ++y) EXPECT_EQ(dest[size_t(y) * 200 + x - 1], FILL);
            }
        }
    }
}

TEST_F(FontTest, CaretPositionsFollowTheWrap) {
    start();
    // "abc def" at 14: "abc" on line 0 (height 6), "def" on line 1.
    struct Case {
        int index, x, y;
    } cases[] = {{0, 0, 0}, {2, 6, 0}, {3, 9, 0}, {4, 0, 6}, {6, 6, 6}, {7, 9, 6}, {50, 9, 6}};
    for (const Case& c : cases) {
        // Starting at -1, which no row of the table expects, shows a call that leaves its outputs
        // unwritten.
        int x = -1, y = -1;
        FontManager::GetStringWrapEndXY(0, c.index, "abc def", 14, &x, &y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y)) << c.index;
    }
    // Column 7 lies in the third letter, which covers 6 to 8. Row 8 is on the second line, which
    // starts at index 4, so the same column gives 4 + 2 = 6.
    EXPECT_EQ(FontManager::FindIndexAtXY(0, "abc def", 14, 7, 0), 2);
    EXPECT_EQ(FontManager::FindIndexAtXY(0, "abc def", 14, 7, 8), 6);
    EXPECT_EQ(FontManager::FindIndexAtXY(0, "abc def", 14, -1, -1), 0);
    // The logged size counts the closing zero: 7 characters and 1.
    EXPECT_NE(log().find("FontManager::GetStringWrapEndXY - msg is 8 bytes"), std::string::npos);
}

TEST_F(FontTest, LongTextsAreCutTo255WithOneOverflowLog) {
    start();
    // 300 characters and the closing zero are the 301 bytes of the log; 254 with theirs are 255
    // and must not be logged.
    const std::string longText(300, 'a'), fits(254, 'a');
    std::vector<uint16_t> dest(1000 * 20, FILL);
    const KVRect clip{0, 0, 1000, 20};
    int w = 0, h = 0, b = 0;
    // The wrap width of 100000 is far above 900, the full text's width, so the cut at 255
    // characters is the only limit at work.
    FontManager::CalcInfoWrap(0, longText.c_str(), 100000, &w, &h, &b, 0);
    EXPECT_EQ(w, 255 * 3);
    FontManager::DrawstringBuf(0, 0, 0, 0, longText.c_str(), 100000, dest.data(), 1000, clip, 0, 0, false);
    FontManager::DrawstringBuf(0, 0, 0, 0, fits.c_str(), 100000, dest.data(), 1000, clip, 0, 0, false);
    FontManager::DrawStringBufEllips(0, 10, 0, 0, longText.c_str(), dest.data(), 1000, clip);
    FontManager::DrawStringBufEllips(0, 10, 0, 0, fits.c_str(), dest.data(), 1000, clip);
    const std::string text = log();
    EXPECT_EQ(count(text, "FontManager::DrawstringBuf - OVERFLOW: msg is 301 bytes"), 1u);
    EXPECT_EQ(count(text, "FontManager::CalcInfoWrap - OVERFLOW: msg is 301 bytes"), 1u);
    EXPECT_EQ(count(text, "FontManager::DrawStringBufEllips - OVERFLOW: msg is 301 bytes"), 1u);
    EXPECT_EQ(count(text, "OVERFLOW"), 3u);
    // Only the first 255 characters are drawn.
    std::vector<uint16_t> row(1000 * 20, FILL);
    FontManager::DrawstringBuf(0, 0, 0, 0, longText.c_str(), 100000, row.data(), 1000, clip, 0, 0, false);
    // The letters fill rows 0 to 5. Column 764 is the last of character 255, and column 765 would
    // be the first of character 256. The log was read before this further draw, so it cannot
    // change the counts.
    EXPECT_NE(row[size_t(5) * 1000 + 255 * 3 - 1], FILL);
    EXPECT_EQ(row[size_t(5) * 1000 + 255 * 3], FILL);
}

TEST_F(FontTest, EllipsisEndsALineTooLongForItsClipOnce) {
    start();
    std::vector<uint16_t> dest(40 * 10, FILL);
    // The clip ends at column 20 of a buffer 40 wide, so a pixel drawn past it would show up in
    // the loop below.
    const KVRect clip{0, 0, 20, 10};
    const std::u16string wide = u"abcdefgh\u4E00";
    ASSERT_EQ(FontManager::DrawWideStringBufEllips(0, 7, 0, 0, wide.c_str(), dest.data(), 40, clip), 1);
    // 3 dots take 3 columns; "abcde" (15) + 3 = 18 <= 20, "abcdef" would be 21.
    for (int x = 0; x < 40; ++x) {
        const bool letter = x < 15, dot = x >= 15 && x < 18;
        EXPECT_EQ(dest[size_t(7) * 40 + x] != FILL, letter || dot) << x;  // the baseline row
        EXPECT_EQ(dest[size_t(6) * 40 + x] != FILL, letter) << x;          // dots are 1 high
    }
    kvtest::writeReviewPng555("font_ellipsis.png", dest.data(), 40, 10, 40);
    // A line that fits is drawn as it is, with no dots.
    std::vector<uint16_t> fits(40 * 10, FILL);
    FontManager::DrawStringBufEllips(0, 7, 0, 0, "ab.", fits.data(), 40, clip);
    int inked = 0;
    for (int x = 0; x < 40; ++x) inked += fits[size_t(7) * 40 + x] != FILL;
    // "ab." is 3 + 3 + 1 = 7 columns wide. An added ellipsis would make it 10.
    EXPECT_EQ(inked, 7);
}

TEST_F(FontTest, ShadingDarkensTowardsTheBottom) {
    // The font must be replaced before start(), which writes the file. "B" becomes 2 columns wide
    // to fit the small buffer.
    writer.setFont(0, [] {
        auto glyphs = testFont();
        glyphs['B' - 32] = solid(2, 6, 0, WHITE);
        return glyphs;
    }());
    start();
    Option(BoolOption::ShadedFonts) = 1;
    std::vector<uint16_t> dest(4 * 8, FILL);
    FontManager::Drawstring(0, 6, 0, 0, "B", dest.data(), 4, KVRect{0, 0, 4, 8});
    // The glyph fills rows 1 to 6, as it is 6 high with its baseline at row 6. The top row keeps
    // level 31 and the last falls to 28. The channels stay equal, so the last row is 0x739C.
    const int levels[6] = {31, 30, 30, 29, 29, 28};
    for (int r = 0; r < 6; ++r) {
        const uint16_t p = dest[size_t(r + 1) * 4];
        EXPECT_EQ(p, uint16_t(levels[r] << 10 | levels[r] << 5 | levels[r])) << r;
    }
    kvtest::writeReviewPng555("font_shaded.png", dest.data(), 4, 8, 4);
}

TEST_F(FontTest, HuesRecolourEveryPixelOrOnlyGreyOnes) {
    // In this hue the entry for level k is 0x0100 + k, so a recoloured pixel tells which level was
    // looked up: 31 gives 0x011F.
    std::vector<kvtest::HueRecord> hues{kvtest::MakeCountingHue(0x0100, "counting")};
    const std::string file = kvtest::MakeHueFile(hues);
    HueManager::LoadFromBytes(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    start();
    for (bool shaded : {false, true}) {
        Option(BoolOption::ShadedFonts) = shaded;
        for (int font : {0, 4}) {
            SCOPED_TRACE(testing::Message() << "font " << font << (shaded ? " shaded" : ""));
            std::vector<uint16_t> dest(8 * 8, FILL);
            FontManager::Drawstring(0, 6, font, 1, "\xE9", dest.data(), 8, KVRect{0, 0, 8, 8});
            // The glyph is 5 high with its baseline at row 6, so it starts at row 2. Column 0 is
            // white and column 3 is the red one.
            const uint16_t grey = dest[size_t(2) * 8 + 0], coloured = dest[size_t(2) * 8 + 3];
            // Row 0 of the glyph (k = 0): white has red level 31.
            EXPECT_EQ(grey, 0x0100 + 31);
            // Grey-only: the red column keeps its colour (shaded: no channel below 1).
            EXPECT_EQ(coloured, font == 0 ? (shaded ? 0x7C21 : RED) : 0x0100 + 31);
        }
    }
}

TEST_F(FontTest, GlyphsWidenIn565AndAreCutAtTheClip) {
    start();
    GraphicManager::setUse565(true);
    std::vector<uint16_t> dest(12 * 10, FILL);
    // "A" is 8 high and would start at row 0. The clip's top cuts rows 0 to 2 away, but at the
    // right edge a glyph is left out whole. White becomes 0xFFDF because green gains a low bit
    // that stays 0.
    FontManager::Drawstring(0, 7, 0, 0, "AA", dest.data(), 12, KVRect{0, 3, 8, 10});
    // The first A (columns 0-4) is drawn from row 3; the second would end at 9 >= 8: not drawn.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) EXPECT_EQ(dest[size_t(y) * 12 + x], x < 5 && y >= 3 && y <= 7 ? 0xFFDF : FILL);
}

TEST_F(FontTest, MissingFontsShowOneBoxEach) {
    start();
    std::vector<uint16_t> dest(16 * 16, FILL);
    const KVRect clip{0, 0, 16, 16};
    // 25 was never loaded, -1 lies below the first slot, and 2 is a slot without a font in the
    // test file.
    for (int font : {25, -1, 2}) {
        SCOPED_TRACE(font);
        EXPECT_FALSE(FontManager::IsFontLoaded(font));
        EXPECT_FALSE(FontManager::HasGlyph(font, 'a'));
        EXPECT_EQ(FontManager::GetCharWidth(font, 'a'), 0);
        int w = 7, h = 7, b = 7;
        EXPECT_EQ(FontManager::CalcInfo(font, "a", &w, &h, &b), 0);
        // The three sevens are still there (7 + 7 + 7 = 21): a refused measure leaves its outputs
        // alone.
        EXPECT_EQ(w + h + b, 21);
        EXPECT_EQ(FontManager::CalcInfoWrap(font, "a", 10, &w, &h, &b, 0), 0);
        EXPECT_EQ(FontManager::DrawstringBuf(0, 0, font, 0, "a", 10, dest.data(), 16, clip, 0, 0, false), 0);
        for (int redraw = 0; redraw < 5; ++redraw) {
            EXPECT_EQ(FontManager::Drawstring(0, 8, font, 0, "a", dest.data(), 16, clip), 0);
            EXPECT_EQ(FontManager::DrawStringBufEllips(0, 8, font, 0, "a", dest.data(), 16, clip), 0);
        }
    }
    EXPECT_EQ(dest, std::vector<uint16_t>(16 * 16, FILL));
    const auto boxes = kvp::headless::boxes();
    // One box per font number, although each font was asked to draw ten times in the loop. A box
    // per redraw would come up again on each frame.
    ASSERT_EQ(boxes.size(), 3u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, "Missing Font!");
        EXPECT_EQ(box.caption, "Error");
    }
}

}  // namespace
