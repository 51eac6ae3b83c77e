/*
 * Loads bitmap fonts from one file into a fixed table of slots, then measures, wraps and draws
 * text with them on a 16-bit surface. Text wrapped over several lines goes through one line
 * walker, which passes each line to a callback, so measuring, caret lookup and drawing agree on
 * where lines break. Single glyphs are drawn by CFont::DrawChar, whose returned width moves the
 * pen for most callers. The table is the shared state: startup must fill it before text can be
 * measured or drawn, and shutdown empties it.
 */
#include "gumps/FontManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "app/CodePage.h"
#include "app/ConfigOptions.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "world/GraphicManager.h"
#include "world/SkipDrawHandler.h"

namespace {

constexpr const char* FONT_FILE = "fonts.mul";
// Texts are cut to this many characters; the wrap buffer adds room for the indent.
constexpr int TEXT_LIMIT = 255;
constexpr int MAX_INDENT = 255;
// Glyph rows are expanded (shaded or hued) into a line buffer of the widest glyph.
constexpr int MAX_GLYPH_WIDTH = 255;

// The table owns its fonts. A pointer handed out by GetFont dies when its slot is replaced or
// reloaded, or when the table is cleared.
CFont* g_fonts[FontManager::FONT_SLOTS] = {};
// Font numbers whose "Missing Font!" box was shown in this run.
std::set<int> g_missingShown;

void clearTable() {
    for (CFont*& font : g_fonts) {
        delete font;
        font = nullptr;
    }
}

// True for slots 0 to 3 and 7, where a hue recolours only the grey pixels and leaves coloured ones
// alone.
bool defaultGreyOnly(int slot) { return slot <= 3 || slot == 7; }

// A number outside the table gives null just like an empty slot, so callers need one test for
// both.
const CFont* fontOf(int font) { return font >= 0 && font < FontManager::FONT_SLOTS ? g_fonts[font] : nullptr; }

int glyphIndex(int code) { return code - CFont::FIRST_CODE; }
bool codeInFont(int code) { return code >= CFont::FIRST_CODE && code < CFont::FIRST_CODE + CFont::GLYPH_COUNT; }

// A code the font does not cover counts as zero wide, so it takes no room in any measurement.
int widthOf(const CFont& f, unsigned char code) { return codeInFont(code) ? f.glyphs[glyphIndex(code)].width : 0; }

void missingFont(int font) {
    // The number is recorded before the box is shown, so a font that is asked for on every redraw
    // reports only once until shutdown clears the set.
    if (!g_missingShown.insert(font).second) return;
    KVReport::error("FontManager: font %d is missing.\n", font);
    kvp::backend().messageBoxes().show("Missing Font!", "Error", kvp::BoxButtons::Ok, kvp::BoxIcon::Error);
}

// The characters of text that are used; 255 or more log an overflow naming the routine.
size_t cutLength(const char* text, const char* routine) {
    const size_t n = std::strlen(text);
    if (n < size_t(TEXT_LIMIT)) return n;
    // The logged size counts the terminator, hence n + 1.
    KVReport::message("FontManager::%s - OVERFLOW: msg is %d bytes\n", routine, int(n + 1));
    return TEXT_LIMIT;
}

// The measure of one line of n characters.
struct LineInfo {
    int width = 0, height = 0, baseline = 0;
};
// A glyph's drop is the number of its rows below the baseline. The line height is the greatest
// ascent plus the greatest drop, which may come from different glyphs. The baseline is a row index
// from the line's top: one glyph 10 high with drop 2 gives ascent 8, height 10 and baseline 7.
// With no glyphs the height is 0 and the baseline -1.
LineInfo measure(const CFont& f, const char* text, size_t n) {
    int width = 0, ascent = 0, drop = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!codeInFont(c)) continue;
        const FontGlyph& g = f.glyphs[glyphIndex(c)];
        const int d = f.drops[glyphIndex(c)];
        width += g.width;
        ascent = std::max(ascent, int(g.height) - d);
        drop = std::max(drop, d);
    }
    return LineInfo{width, ascent + drop, ascent - 1};
}

// Walks the word-wrapped lines of text: onLine(line, length, start) for each, start being the
// position in the text of the line's first character when indent is 0. Text of 255 characters
// or more logs an overflow for routine and is cut. Every line takes at least one character that is not
// an inserted indent blank, so the walk always ends.
template <typename OnLine>
void forEachLine(const CFont& f, const char* text, int wrapWidth, int indent, const char* routine,
                 OnLine onLine) {
    // Each pass removes the old indent and at least one text character before a new indent goes
    // in, so the text left plus the indent stays within the buffer.
    char buf[TEXT_LIMIT + MAX_INDENT + 1];
    indent = std::clamp(indent, 0, MAX_INDENT);
    int n = int(cutLength(text, routine));
    std::memcpy(buf, text, size_t(n));
    int leading = 0;   // inserted indent blanks at the front of buf
    int consumed = 0;  // characters of the text before buf[leading]
    bool any = false;
    // With every glyph 10 wide and a wrap width of 35, "ab cd" overflows at index 3 with lastBreak
    // 1. The line "ab" goes out with start 0, the blank is dropped, and "cd" follows with start 3.
    while (n > 0) {
        int sum = 0, lastBreak = -1, j = 0;
        for (; j < n; ++j) {
            const unsigned char c = static_cast<unsigned char>(buf[j]);
            // A break is remembered as the index of the character before the blank. A blank at
            // index 0 or 1 is not taken as a break.
            if (c == ' ' && j >= 2) lastBreak = j - 1;
            sum += widthOf(f, c);
            if (sum > wrapWidth) break;
        }
        if (j == n) break;  // the rest fits: the last line
        // Without a usable blank the word is split just before the character that overflowed.
        const int end = lastBreak >= 0 ? lastBreak : j - 1;
        // Even the first character does not fit, or the line would hold only the indent.
        if (end < leading) break;
        onLine(buf, end + 1, consumed - leading);
        any = true;
        int removed = end + 1;
        // One blank at the break is swallowed; further blanks stay and open the next line.
        if (removed < n && buf[removed] == ' ') ++removed;
        // The indent blanks are not characters of the text, so they are taken out of the count to
        // keep start a text position.
        consumed += removed - leading;
        const int rest = n - removed;
        // The text ended on the swallowed blank, so no empty line follows.
        if (rest == 0) return;
        // The rest must be moved before the indent is written, since the blanks may cover the
        // place it came from. The two ranges can overlap, hence memmove.
        std::memmove(buf + indent, buf + removed, size_t(rest));
        std::memset(buf, ' ', size_t(indent));
        n = rest + indent;
        leading = indent;
    }
    // An empty text still yields one line of length 0, so each callback runs at least once.
    if (n > 0 || !any) onLine(buf, n, consumed - leading);
}

// One glyph row in the colours of the draw: shading, then the hue, per pixel.
void shadeRow(const uint16_t* src, uint16_t* line, int32_t n, int k, int hue, bool greyOnly) {
    // Hues count from 1, with 0 meaning none, while the colour table is looked up from 0.
    const uint16_t* colours = hue > 0 ? HueColors(hue - 1) : nullptr;
    for (int32_t i = 0; i < n; ++i) {
        const uint16_t p = src[i];
        if (p == 0) {
            line[i] = 0;
            continue;
        }
        // Each 5-bit channel is darkened by k but held at 1 or more, so a drawn pixel cannot
        // become 0, the transparent value. With k 3, white (31, 31, 31) becomes (28, 28, 28), and
        // a hue then picks its colour 28. The grey test below also sees the darkened channels.
        const int r = std::max(((p >> 10) & 31) - k, 1), g = std::max(((p >> 5) & 31) - k, 1),
                  b = std::max((p & 31) - k, 1);
        uint16_t s = uint16_t(r << 10 | g << 5 | b);
        if (colours != nullptr && (!greyOnly || (r == g && g == b))) s = colours[r];
        line[i] = s;
    }
}

}  // namespace

CFont::CFont() { KVReport::message("CFont::CFont(): begin.\n"); }

CFont::~CFont() { KVReport::message("CFont::~CFont()\n"); }

int CFont::DrawChar(int32_t x, int32_t baselineY, int hue, int code, uint16_t* destination, int32_t destWidth,
                    const KVRect& clip) const {
    if (!codeInFont(code)) return 0;
    const FontGlyph& g = glyphs[glyphIndex(code)];
    const int w = g.width;
    // Sideways a glyph is drawn whole or not at all: with clip.right 100, a glyph 10 wide is drawn
    // at x 90 and refused at 91. The 0 returned here makes Drawstring and DrawstringBuf stop their
    // line.
    if (w == 0 || x < clip.left || x + w - 1 >= clip.right) return 0;
    // Keeps the row reads below inside the pixel data when a glyph's stated size exceeds what it
    // holds.
    if (g.pixels.size() < size_t(w) * g.height) return 0;
    // The baseline row holds the last glyph row above the drop. For height 10, drop 2 and baseline
    // 7 the top is row 0, matching measure.
    const int32_t top = baselineY + drops[glyphIndex(code)] - g.height + 1;
    // Up and down the glyph is clipped by rows. If no row is left the width is still returned, so
    // the pen moves on.
    const int32_t first = std::max(clip.top - top, 0);
    const int32_t last = std::min<int32_t>(g.height, clip.bottom - top);
    const bool shaded = Option(BoolOption::ShadedFonts) != 0;
    const bool widen = GraphicManager::getUse565();
    SpanHandler copy = CopySpan;
    // The span handlers take no hue argument and work from the current hue index, which is shared,
    // so it is saved here and put back after the last row.
    const int32_t savedHue = GetCurrentHueIndex();
    if (!shaded && hue > 0) {
        SetCurrentHueIndex(hue - 1);
        copy = greyOnlyHue ? PartialHueSpanSkipZero : HueSpanSkipZero;
    }
    uint16_t line[MAX_GLYPH_WIDTH];
    for (int32_t r = first; r < last; ++r) {
        const uint16_t* src = g.pixels.data() + size_t(r) * w;
        uint16_t* dst = destination + int64_t(top + r) * destWidth + x;
        if (shaded) {
            // Shading deepens downwards from the first visible row: 0, 1, 1, 2, 2 and so on.
            shadeRow(src, line, w, (r - first + 1) / 2, hue, greyOnlyHue);
            CopySpan(dst, line, w);
        } else {
            copy(dst, src, w);
        }
        // Only pixels the glyph has drawn are converted from 5-5-5; the background under its
        // transparent pixels is left out.
        if (widen)
            for (int c = 0; c < w; ++c)
                if (src[c] != 0) dst[c] = GraphicManager::Widen565(dst[c]);
    }
    if (!shaded && hue > 0) SetCurrentHueIndex(savedHue);
    return w;
}

namespace FontManager {

void startup() {
    KVReport::print("FontManager::startup: starting...\n");
    clearTable();
    LoadFonts();
    // Loading does not set this flag, so it has to be set once the slots are filled.
    for (int slot = 0; slot < FONT_SLOTS; ++slot)
        if (g_fonts[slot] != nullptr) g_fonts[slot]->greyOnlyHue = defaultGreyOnly(slot);
    KVReport::print("FontManager::startup: started.\n");
}

void shutdown() {
    KVReport::print("FontManager::shutdown: stopping...\n");
    clearTable();
    g_missingShown.clear();
    KVReport::print("FontManager::shutdown: stopped.\n");
}

int LoadFonts() {
    std::FILE* file = FileManager::open(FONT_FILE, "rb");
    if (file == nullptr) {
        KVReport::fatal("FontManager::LoadFonts: cannot open '%s'.\n", FONT_FILE);
        return 1;
    }
    const long size = FileManager::getOpenFileSize(file);
    std::vector<uint8_t> bytes(size > 0 ? size_t(size) : 0);
    const size_t got = bytes.empty() ? 0 : FileManager::read(bytes.data(), 1, bytes.size(), file);
    FileManager::close(file);
    // Only the bytes actually read are passed on, so a short read is handled like a truncated
    // file.
    LoadFontsFromBytes(bytes.data(), got);
    return 1;
}

// Each slot starts with one byte; 0 means no font and leaves the slot as it was. Otherwise
// GLYPH_COUNT glyphs follow, each with width, height and drop in a byte apiece, then its pixels as
// 16-bit values, low byte first. A 2 by 3 glyph takes 3 + 12 = 15 bytes. Returns the number of
// fonts installed.
int LoadFontsFromBytes(const uint8_t* bytes, size_t size) {
    size_t at = 0;
    int read = 0;
    for (int slot = 0; slot < FONT_SLOTS && at < size; ++slot) {
        if (bytes[at++] == 0) continue;
        auto font = std::make_unique<CFont>();
        for (int i = 0; i < CFont::GLYPH_COUNT; ++i) {
            if (size - at < 3) font.reset();
            if (font == nullptr) break;
            const uint8_t w = bytes[at], h = bytes[at + 1];
            font->drops[i] = bytes[at + 2];
            at += 3;
            const size_t pixels = size_t(w) * h;
            // Dividing what is left, rather than doubling the pixel count, keeps the test free of
            // overflow. The position does not pass size, so the subtraction cannot wrap.
            if ((size - at) / 2 < pixels) {
                font.reset();
                break;
            }
            FontGlyph& g = font->glyphs[i];
            g.width = w;
            g.height = h;
            g.pixels.resize(pixels);
            for (size_t k = 0; k < pixels; ++k) g.pixels[k] = uint16_t(bytes[at + 2 * k] | bytes[at + 2 * k + 1] << 8);
            at += 2 * pixels;
        }
        if (font == nullptr) {
            KVReport::warning("FontManager::LoadFonts: '%s' ends inside font %d; it and the fonts after it are left "
                              "empty.\n",
                              FONT_FILE, slot);
            // Without a complete font the start of the next one is unknown, so reading stops.
            // Fonts already installed stay.
            break;
        }
        delete g_fonts[slot];
        g_fonts[slot] = font.release();
        ++read;
    }
    return read;
}

bool IsFontLoaded(int font) { return fontOf(font) != nullptr; }

const CFont* GetFont(int font) { return fontOf(font); }

// Takes ownership of the replacement in every case, deleting it when the slot number is out of
// range. Null empties the slot. The replacement must not be the font already in the slot, because
// that one is deleted first.
bool ReplaceFont(int font, CFont* replacement) {
    if (font < 0 || font >= FONT_SLOTS) {
        delete replacement;
        return false;
    }
    if (replacement != nullptr) replacement->greyOnlyHue = defaultGreyOnly(font);
    delete g_fonts[font];
    g_fonts[font] = replacement;
    return true;
}

bool HasGlyph(int font, int code) {
    const CFont* f = fontOf(font);
    return f != nullptr && codeInFont(code) && f->glyphs[glyphIndex(code)].width != 0;
}

int GetCharWidth(int font, int code) {
    const CFont* f = fontOf(font);
    return f != nullptr && codeInFont(code) ? f->glyphs[glyphIndex(code)].width : 0;
}

int GetStringWidthN(int font, int count, const char* text) {
    const CFont* f = fontOf(font);
    if (f == nullptr || text == nullptr) return 0;
    int width = 0;
    for (int i = 0; i < count && text[i] != '\0'; ++i) width += widthOf(*f, static_cast<unsigned char>(text[i]));
    return width;
}

// Measures the text as a single line without cutting it. On a 0 return the outputs are left
// untouched.
int CalcInfo(int font, const char* text, int* width, int* height, int* baseline) {
    const CFont* f = fontOf(font);
    if (f == nullptr || text == nullptr) return 0;
    const LineInfo info = measure(*f, text, std::strlen(text));
    *width = info.width;
    *height = info.height;
    *baseline = info.baseline;
    return 1;
}

int CalcInfoWrap(int font, const char* text, int wrapWidth, int* width, int* height, int* baseline, int indent) {
    const CFont* f = fontOf(font);
    if (f == nullptr || text == nullptr) return 0;
    int w = 0, h = 0, b = 0;
    forEachLine(*f, text, wrapWidth, indent, "CalcInfoWrap",
                [&](const char* line, int n, int) {
                    const LineInfo info = measure(*f, line, size_t(n));
                    // The block is as wide as its widest line and as high as all lines together;
                    // the baseline is taken from the first line where it is not 0.
                    w = std::max(w, info.width);
                    h += info.height;
                    if (b == 0) b = info.baseline;
                });
    *width = w;
    *height = h;
    *baseline = b;
    return 1;
}

std::pair<int, int> FindWrapPoint(int font, const char* text, int width) {
    const CFont* f = fontOf(font);
    if (f == nullptr || text == nullptr) return {-1, 0};
    int sum = 0, lastBreak = -1;
    for (int j = 0; text[j] != '\0'; ++j) {
        const unsigned char c = static_cast<unsigned char>(text[j]);
        if (c == ' ' && j >= 2) lastBreak = j - 1;
        sum += widthOf(*f, c);
        // Gives the index of the last character that stays on the line and the width including the
        // character that overflowed. With glyphs 10 wide, "ab cd" in 35 gives {1, 40}. If even the
        // first character is too wide the index is -1, as when everything fits, but the sum then
        // exceeds width.
        if (sum > width) return {lastBreak >= 0 ? lastBreak : j - 1, sum};
    }
    return {-1, sum};
}

int GetCharsInWidth(int font, const char* text, int x) {
    const CFont* f = fontOf(font);
    if (f == nullptr || text == nullptr) return 0;
    int i = 0;
    for (; text[i] != '\0'; ++i) {
        const int w = widthOf(*f, static_cast<unsigned char>(text[i]));
        // A point on the edge between two characters belongs to the left one: with glyphs 10 wide,
        // x 10 gives 0 and x 11 gives 1.
        if (x <= w) break;
        x -= w;
    }
    return i;
}

void GetStringWrapEndXY(int font, int index, const char* text, int wrapWidth, int* x, int* y) {
    *x = 0;
    *y = 0;
    const CFont* f = fontOf(font);
    if (f == nullptr || text == nullptr) return;
    KVReport::message("FontManager::GetStringWrapEndXY - msg is %d bytes\n", int(std::strlen(text) + 1));
    int above = 0;
    bool found = false;
    // An index on the blank removed at a break reports the end of the line above.
    forEachLine(*f, text, wrapWidth, 0, "GetStringWrapEndXY",
                [&](const char* line, int n, int start) {
                    // The walker cannot be stopped early, so the remaining lines are skipped here.
                    // Until the index is found each line overwrites the result, which leaves an
                    // index past the end at the end of the last line.
                    if (found) return;
                    const LineInfo info = measure(*f, line, size_t(n));
                    *x = measure(*f, line, size_t(std::clamp(index - start, 0, n))).width;
                    *y = above;
                    if (index <= start + n) found = true;
                    above += info.height;
                });
}

int FindIndexAtXY(int font, const char* text, int wrapWidth, int x, int y) {
    if (fontOf(font) == nullptr || text == nullptr) return 0;
    for (int i = int(std::min(std::strlen(text), size_t(TEXT_LIMIT))); i > 0; --i) {
        int cx = 0, cy = 0;
        GetStringWrapEndXY(font, i, text, wrapWidth, &cx, &cy);
        if (cx <= x && cy <= y) return i;
    }
    return 0;
}

int Drawstring(int32_t x, int32_t baselineY, int font, int hue, const char* text, uint16_t* destination,
               int32_t destWidth, const KVRect& clip) {
    const CFont* f = fontOf(font);
    if (f == nullptr) {
        missingFont(font);
        return 0;
    }
    if (text == nullptr) return 0;
    for (size_t i = 0; text[i] != '\0'; ++i) {
        const int w = f->DrawChar(x, baselineY, hue, static_cast<unsigned char>(text[i]), destination, destWidth, clip);
        // A code without a glyph, or a glyph that crosses the clip sideways, ends the string; the
        // result is still 1.
        if (w == 0) break;
        x += w;
    }
    return 1;
}

int DrawstringBuf(int32_t x, int32_t y, int font, int hue, const char* text, int wrapWidth, uint16_t* destination,
                  int32_t destWidth, const KVRect& clip, int indent, int lineHeight, bool centred) {
    const CFont* f = fontOf(font);
    if (f == nullptr || text == nullptr) return 0;
    int advance = 0;
    forEachLine(*f, text, wrapWidth, indent, "DrawstringBuf",
                [&](const char* line, int n, int) {
                    const LineInfo info = measure(*f, line, size_t(n));
                    int32_t pen = centred ? x + (wrapWidth - info.width) / 2 : x;
                    const int32_t baselineY = y + advance + info.baseline;
                    for (int i = 0; i < n; ++i) {
                        const int w = f->DrawChar(pen, baselineY, hue, static_cast<unsigned char>(line[i]),
                                                  destination, destWidth, clip);
                        // Ends only this line; the following ones are still drawn and counted in
                        // the returned height.
                        if (w == 0) break;
                        pen += w;
                    }
                    advance += lineHeight != 0 ? lineHeight : info.height;
                });
    return advance;
}

namespace {

// The ellipsis line of n 8-bit codes.
int drawEllipsis(int32_t x, int32_t baselineY, int font, int hue, const unsigned char* codes, size_t n,
                 uint16_t* destination, int32_t destWidth, const KVRect& clip) {
    const CFont* f = fontOf(font);
    if (f == nullptr) {
        missingFont(font);
        return 0;
    }
    int width = 0;
    for (size_t i = 0; i < n; ++i) width += widthOf(*f, codes[i]);
    const bool cut = x + width > clip.right;
    if (cut) {
        // Characters are dropped from the end until the rest and three dots fit. From x 0 with
        // clip.right 50, eight glyphs 10 wide and dots 4 wide, three characters remain and the
        // dots end at 42.
        const int dots = 3 * widthOf(*f, '.');
        while (n > 0 && x + dots + width > clip.right) width -= widthOf(*f, codes[--n]);
    }
    for (size_t i = 0; i < n; ++i) {
        f->DrawChar(x, baselineY, hue, codes[i], destination, destWidth, clip);
        // The pen moves by the measured width, not by DrawChar's result, so a refused glyph does
        // not stop the line.
        x += widthOf(*f, codes[i]);
    }
    if (cut)
        for (int d = 0; d < 3; ++d) x += f->DrawChar(x, baselineY, hue, '.', destination, destWidth, clip);
    return 1;
}

}  // namespace

int DrawStringBufEllips(int32_t x, int32_t baselineY, int font, int hue, const char* text, uint16_t* destination,
                        int32_t destWidth, const KVRect& clip) {
    // A null text draws nothing but still reports a missing font.
    if (text == nullptr) return fontOf(font) != nullptr ? 1 : (missingFont(font), 0);
    const size_t n = cutLength(text, "DrawStringBufEllips");
    return drawEllipsis(x, baselineY, font, hue, reinterpret_cast<const unsigned char*>(text), n, destination,
                        destWidth, clip);
}

int DrawWideStringBufEllips(int32_t x, int32_t baselineY, int font, int hue, const char16_t* text,
                            uint16_t* destination, int32_t destWidth, const KVRect& clip) {
    // Units past the first 256 are dropped without a message.
    unsigned char codes[256];
    size_t n = 0;
    // Units the code page holds draw as its characters; others have no glyph (code 0).
    for (; text != nullptr && n < sizeof codes && text[n] != 0; ++n)
        codes[n] = CodePage::Holds(text[n]) ? static_cast<unsigned char>(CodePage::FromUnicode(text[n])) : 0;
    return drawEllipsis(x, baselineY, font, hue, codes, n, destination, destWidth, clip);
}

}  // namespace FontManager
