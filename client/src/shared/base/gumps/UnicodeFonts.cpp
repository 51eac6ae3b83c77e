/*
 * Measures, wraps and draws 16-bit text with up to three bitmap fonts read straight from mapped
 * files. It all works on one shared state (current slot, style and escape flag), so a text must be
 * measured and drawn under the same settings for the sizes to agree. Glyphs are found through
 * lookup, and the wrapping functions share forEachWrapped, which keeps line breaks the same for
 * measuring, caret positions and drawing. The fonts load on first use.
 */
#include "gumps/UnicodeFonts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/ByteOrder.h"
#include "app/CMMF.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/UnicodeString.h"
#include "app/multcli.h"
#include "world/GraphicManager.h"
#include "world/SkipDrawHandler.h"

namespace {

constexpr int SLOT_COUNT = 3;
// One 32-bit glyph offset for each 16-bit code, at the start of the file.
constexpr long TABLE_BYTES = 65536L * 4;

constexpr int STYLE_SIZE_SMALL = 0x2;
// The masks overlap, and one matching bit is enough for each: style 0x100 alone picks the large
// slot and is also bold and underlined.
constexpr int STYLE_SIZE_LARGE = 0x4 | 0x100 | 0x200 | 0x400;
constexpr int STYLE_BOLD = 0xB90;
constexpr int STYLE_ITALIC = 0x1048;
constexpr int STYLE_UNDERLINE = 0x10120;
constexpr int STYLE_RIGHT = 0x4000;
constexpr int STYLE_CENTRED = 0x8000;

// One mapped font file: its bytes, or nothing; and the advance of each code's checked glyph
// (x offset plus width), filled in as codes are first measured.
constexpr int16_t ADVANCE_UNKNOWN = INT16_MIN, ADVANCE_NO_GLYPH = INT16_MIN + 1;
struct Slot {
    std::unique_ptr<CMMF> file;
    // Points into the mapping that file holds, so it is valid only as long as file is. Non-null is
    // the test for a usable slot.
    const uint8_t* base = nullptr;
    long size = 0;
    // Real advances run from -128 to 254 (a signed byte offset plus a width of 0 to 127), so the
    // two markers cannot be mistaken for one.
    std::unique_ptr<int16_t[]> advance;
};

struct FontState {
    Slot slots[SLOT_COUNT];
    bool loaded = false;
    int slot = 0;
    int style = 0;
    // There is one saved level: a second UnicodePushStyle before the pop overwrites it, so pushes
    // must not be nested.
    int savedSlot = 0;
    int savedStyle = 0;
    bool escapes = false;
    bool serverFeature = false;
    // A missing file has been reported once by the load for texts that may show nothing.
    bool missingReported = false;
};
FontState g;

// The file name of a slot: "unifont.mul" for slot 0, else "unifont%d.mul" with the slot.
void slotFileName(int slot, char (&name)[32]) {
    if (slot == 0) std::snprintf(name, sizeof name, "unifont.mul");
    else std::snprintf(name, sizeof name, "unifont%d.mul", slot);
}

void ensureLoaded() {
    if (!g.loaded) LoadUnicodeFont();
}

bool slotHasFont(int slot) { return slot >= 0 && slot < SLOT_COUNT && g.slots[slot].base != nullptr; }

// The small bit wins over the large ones: 0x2 and 0x6 both give slot 2, 0x4 gives slot 0, and a
// style with no size bit gives slot 1. A slot without a font falls back to 0.
int slotForStyle(int style) {
    const int slot = (style & STYLE_SIZE_SMALL) ? 2 : (style & STYLE_SIZE_LARGE) ? 0 : 1;
    return slotHasFont(slot) ? slot : 0;
}

// A glyph of the current slot, checked against its file.
struct Glyph {
    const uint8_t* bits = nullptr;
    int xOffset = 0, yOffset = 0, width = 0, height = 0;
};
bool lookup(char16_t code, Glyph& out) {
    const Slot& s = g.slots[g.slot];
    if (s.base == nullptr) return false;
    const uint32_t at = ByteOrder::readLE32(s.base + 4 * size_t(code));
    // Offset 0 marks a code without a glyph; the 4 leaves room for the header bytes read next.
    if (at == 0 || long(at) > s.size - 4) return false;
    const uint8_t* p = s.base + at;
    // The header bytes are signed, so a stored size above 127 reads as negative and the glyph is
    // refused.
    const int w = int8_t(p[2]), h = int8_t(p[3]);
    if (w < 0 || h < 0) return false;
    // Rows are padded to whole bytes: a glyph 9 wide and 10 high takes 2 bytes a row, 20 in all
    // after the header.
    if (long(h) * ((w + 7) / 8) > s.size - long(at) - 4) return false;
    out = Glyph{p + 4, int8_t(p[0]), int8_t(p[1]), w, h};
    return true;
}

// The advance of a code's glyph in the current slot, ADVANCE_NO_GLYPH without one: looked up
// once per code and slot, as measuring a text asks for the same few codes over and over.
inline int glyphAdvance(char16_t code) {
    Slot& s = g.slots[g.slot];
    if (!s.advance) return ADVANCE_NO_GLYPH;
    // A reference into the slot's own table: the result is stored there, and changing slots needs
    // no clearing.
    int16_t& known = s.advance[code];
    if (known == ADVANCE_UNKNOWN) {
        Glyph gl;
        known = lookup(code, gl) ? int16_t(gl.xOffset + gl.width) : ADVANCE_NO_GLYPH;
    }
    return known;
}

// The extra pixels every drawn character takes: bold, italic and the gap.
int extraAdvance() {
    // The gap flag works the other way round from the style bits: one pixel is added when it is
    // false. Bold italic text with the flag false takes 3 extra pixels a character.
    return (UnicodeIsBold() ? 1 : 0) + (UnicodeIsItalic() ? 1 : 0) + (UnicodeGetCharGap() ? 0 : 1);
}

// The advance measured by character: a code without a glyph counts the extra pixels.
int charAdvance(char16_t code) {
    if (code == ' ') return UnicodeGetSpaceWidth();
    const int advance = glyphAdvance(code);
    // Differs from drawAdvance for missing glyphs: with 1 extra pixel, two such codes measure 2
    // here and 0 there.
    return (advance != ADVANCE_NO_GLYPH ? advance : 0) + extraAdvance();
}

// The advance as drawn: a code without a glyph is skipped. The space's width and the extra
// pixels are taken once per text, not per character.
struct DrawSpacing {
    // Read when the object is made, so a DrawSpacing must not be kept across a change of font,
    // style or gap.
    int space = UnicodeGetSpaceWidth();
    int extra = extraAdvance();
};
int drawAdvance(char16_t code, const DrawSpacing& spacing) {
    if (code == ' ') return spacing.space;
    const int advance = glyphAdvance(code);
    return advance != ADVANCE_NO_GLYPH ? advance + spacing.extra : 0;
}

size_t length16(const char16_t* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

int lineWidth(const char16_t* text, size_t n) {
    const DrawSpacing spacing;
    int w = 0;
    for (size_t i = 0; i < n; ++i) w += drawAdvance(text[i], spacing);
    return w;
}

bool isLineBreakUnit(char16_t c) { return c == ' ' || c == 10 || c == 13; }

// The wrap point of text (as UnicodeFindWrapPoint gives it) and the drawn width of the line it
// ends, measured on the way; -1 for the width when the scan stopped short of the line's end.
int findWrapPoint(const char16_t* text, int wrapWidth, int& width) {
    const DrawSpacing spacing;
    int sum = 0, lastBreak = -1, breakSum = 0;
    width = -1;
    // With characters and spaces 5 wide and a wrap width of 12, "ab cd" records a break at j = 2
    // (lastBreak 1, breakSum 10), then the space brings the sum to 15. The result is 1 with width
    // 10: the line is "ab".
    for (int j = 0; text[j] != 0; ++j) {
        const char16_t c = text[j];
        if (j >= 2 && (c == ' ' || UnicodeCanBreakBetween(text[j - 1], c))) {
            lastBreak = j - 1;
            breakSum = sum;
        }
        // A line break at the very start gives -1, which stands for an empty line and is not the
        // same as -2, no wrap point.
        if (c == 10 || c == 13) {
            width = sum;
            return j - 1;
        }
        const int advance = drawAdvance(c, spacing);
        sum += advance;
        if (sum > wrapWidth) {
            // Without a recorded break the line is cut just before the character that overflowed.
            // If that is the first character, the result is -2 with width still -1, and the caller
            // takes the whole rest as one line.
            if (lastBreak >= 0) width = breakSum;
            else if (j > 0) width = sum - advance;
            return lastBreak >= 0 ? lastBreak : j > 0 ? j - 1 : -2;
        }
    }
    width = sum;
    return -2;
}

// Walks the wrapped lines of text straight from it: onLine(line, count, start, width) with
// start the position of the line's first unit in the text and width its drawn width.
template <typename OnLine>
void forEachWrapped(const char16_t* text, int wrapWidth, OnLine onLine) {
    ensureLoaded();
    const char16_t* p = text;
    int width = 0;
    // Each turn moves on by at least one unit, so the loop ends: i is -1 only when p stands on a
    // 10 or 13, which is then skipped.
    for (int i; (i = findWrapPoint(p, wrapWidth, width)) >= -1;) {
        onLine(p, size_t(i + 1), int(p - text), width);
        p += i + 1;
        // Just one unit is dropped at a break. A second space opens the next line, and the pair
        // 13, 10 gives an empty line in between.
        if (isLineBreakUnit(*p)) ++p;
    }
    // The rest is reported even when empty, so an empty text is one line and a text ending in a
    // line break has an empty last line.
    const size_t n = length16(p);
    onLine(p, n, int(p - text), width >= 0 ? width : lineWidth(p, n));
}

// Escape colours: 5-5-5 and 5-6-5.
bool escapeColour(char16_t letter, uint16_t& colour) {
    const bool wide = GraphicManager::getUse565();
    switch (letter) {
        case 'F': colour = wide ? 0x633B : 0x319B; return true;
        case 'L': colour = wide ? 0xFFE0 : 0x7FE0; return true;
        case 'M': colour = wide ? 0xF800 : 0x7C00; return true;
        case 'R': colour = wide ? 0x94B2 : 0x4A52; return true;
        // The colour is left as it was, which drawLine relies on when it compares the current
        // colour with the start.
        default: return false;
    }
}

// What one line draw needs besides its text.
struct Pen {
    // The bitmap's pixel (0, 0), with rows destWidth pixels apart. Drawing is checked against clip
    // alone, so the clip must lie inside the bitmap.
    uint16_t* destination;
    int32_t destWidth;
    KVRect clip;
    int32_t y;
};

void putPixel(const Pen& pen, int32_t px, int32_t py, uint16_t colour) {
    if (px >= pen.clip.left && px < pen.clip.right && py >= pen.clip.top && py < pen.clip.bottom)
        pen.destination[int64_t(py) * pen.destWidth + px] = colour;
}

void underline(const Pen& pen, int32_t from, int32_t to, uint16_t colour) {
    const int32_t row = pen.y + UNICODE_UNDERLINE_ROW;
    if (row < pen.clip.top || row >= pen.clip.bottom) return;
    uint16_t* line = pen.destination + int64_t(row) * pen.destWidth;
    // The span runs from "from" up to but not including "to", cut to the clip, so neighbouring
    // characters' underlines join without overlap.
    for (int32_t x = std::max(from, pen.clip.left); x < std::min(to, pen.clip.right); ++x) line[x] = colour;
}

// Draws one glyph with its pen at x; returns the advance.
int drawGlyph(const Pen& pen, const Glyph& gl, int32_t x, uint16_t colour, bool bold, bool italic, bool gap) {
    // Halves each colour channel; the mask removes the bit each channel shifts into the one below.
    // In 5-5-5, 0x7FE0 becomes 0x3FF0 and then 0x3DE0.
    const uint16_t half = uint16_t((colour >> 1) & (GraphicManager::getUse565() ? 0x7BEF : 0x3DEF));
    const int stride = (gl.width + 7) / 8;
    for (int r = 0; r < gl.height; ++r) {
        const int32_t py = pen.y + gl.yOffset + r;
        if (py < pen.clip.top || py >= pen.clip.bottom) continue;
        const uint8_t* row = gl.bits + size_t(r) * stride;
        // Italic slants by moving each row right by half its distance from the bottom row: in a
        // glyph 10 high the top row moves 4 pixels and the bottom row none.
        const int32_t left = x + gl.xOffset + (italic ? (gl.height - r - 1) / 2 : 0);
        bool first = true;
        // Bold paints one pixel past the glyph, so that pixel must fit too. The clipped loop below
        // has to paint the same pixels as this one.
        if (left >= pen.clip.left && left + gl.width + (bold ? 1 : 0) <= pen.clip.right) {
            // The whole row inside the clip: written straight.
            uint16_t* out = pen.destination + int64_t(py) * pen.destWidth + left;
            for (int c = 0; c < gl.width; ++c) {
                // The leftmost pixel is the high bit: column 9 is bit 0x40 of the row's second
                // byte.
                if (!(row[c >> 3] & (0x80 >> (c & 7)))) continue;
                // With the gap flag set, the first set pixel of each row is drawn at half
                // brightness.
                const uint16_t ink = gap && first ? half : colour;
                first = false;
                out[c] = ink;
                // The next column, if set, writes its own ink over this copy, so the columns must
                // go left to right.
                if (bold) out[c + 1] = ink;
            }
            continue;
        }
        for (int c = 0; c < gl.width; ++c) {
            if (!(row[c >> 3] & (0x80 >> (c & 7)))) continue;
            const uint16_t ink = gap && first ? half : colour;
            first = false;
            putPixel(pen, left + c, py, ink);
            if (bold) putPixel(pen, left + c + 1, py, ink);
        }
    }
    // Must equal glyphAdvance plus extraAdvance, or drawn text would drift from its measured
    // width.
    return gl.xOffset + gl.width + (bold ? 1 : 0) + (italic ? 1 : 0) + (gap ? 0 : 1);
}

// Draws n units of text from x: escapes when enabled, positions first..last (counted from
// offset) in colour2.
void drawLine(const Pen& pen, const char16_t* text, size_t n, int32_t x, uint16_t colour, bool escapes,
              uint16_t colour2, int first, int last, int offset) {
    ensureLoaded();
    const bool bold = UnicodeIsBold(), italic = UnicodeIsItalic(), under = UnicodeIsUnderlined();
    const bool gap = UnicodeGetCharGap();
    const uint16_t start = colour;
    uint16_t current = colour;
    const uint16_t locked = HueColors(53)[30];  // colour 30 of hue 54 keeps its escapes as text
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        // The position in the whole text, not in this line. Callers without a second colour pass
        // the range 0 to -1, which no position can meet.
        const int position = offset + int(i);
        if (c == ' ') {
            const int32_t next = x + UnicodeGetSpaceWidth();
            // Spaces are underlined as well, so the rule runs unbroken between words.
            if (under) underline(pen, x, next, position >= first && position <= last ? colour2 : current);
            x = next;
            continue;
        }
        if (escapes && c == '^' && i + 1 < n) {
            const char16_t letter = text[i + 1];
            if (letter == 'n') {
                current = start;
                ++i;
                continue;
            }
            // In 5-5-5, "^Mx" sets the colour to 0x7C00, drops the two escape units and draws x in
            // it. An unknown letter leaves the colour alone: its pair is drawn as text while the
            // start colour is in use, and dropped after a change.
            if (current != locked) escapeColour(letter, current);
            if (current != start) {
                ++i;
                continue;
            }
        }
        Glyph gl;
        // No glyph means no movement of x, which matches the 0 that drawAdvance counts.
        if (!lookup(c, gl)) continue;
        const uint16_t ink = position >= first && position <= last ? colour2 : current;
        const int32_t next = x + drawGlyph(pen, gl, x, ink, bold, italic, gap);
        if (under) underline(pen, x, next, ink);
        x = next;
    }
}

}  // namespace

void LoadUnicodeFont() {
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        Slot& s = g.slots[slot];
        // Drops the slot's old mapping and its measured advances, so a reload cannot mix two
        // fonts.
        s = Slot{};
        char name[32];
        slotFileName(slot, name);
        std::FILE* probe = FileManager::open(name, "rb");
        if (probe == nullptr) {
            KVReport::fatal("LoadUnicodeFont(): cannot open file '%s'.\n", CApp::MakeDataPath(name).c_str());
            continue;
        }
        // Map the very file the file layer found.
        std::string found = CApp::MakeDataPath(name);
        FileManager::OpenFileInfo info;
        // Asked while the probe is open, and the name is copied into found before the close.
        const int entry = FileManager::findOpenFile(name);
        if (entry >= 0 && FileManager::getOpenFileInfo(entry, info) && info.actualName != nullptr)
            found = info.actualName;
        FileManager::close(probe);
        s.file = std::make_unique<CMMF>(found.c_str());
        const uint8_t* base = s.file->Open();
        if (base == nullptr) {
            s.file.reset();
            continue;
        }
        // lookup reads the table at any code without a check of its own, so a file that cannot
        // hold the whole table is not used.
        if (s.file->size() < TABLE_BYTES) {
            KVReport::error("LoadUnicodeFont(): '%s' is shorter than its glyph table (%ld bytes); the font is left "
                            "out.\n",
                            name, s.file->size());
            s.file.reset();
            continue;
        }
        s.base = base;
        s.size = s.file->size();
        s.advance = std::make_unique<int16_t[]>(65536);
        std::fill_n(s.advance.get(), 65536, ADVANCE_UNKNOWN);
    }
    // Set even when slots were left out, so that ensureLoaded does not try the files again at each
    // call.
    g.loaded = true;
    if (!slotHasFont(g.slot)) g.slot = 0;
}

bool UnicodeFontsLoaded() { return g.loaded; }

bool LoadUnicodeFontIfPresent() {
    // True says that a load has run, not that each slot holds a font.
    if (g.loaded) return true;
    // Every file is looked for first, so that the load below cannot end the program.
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        char name[32];
        slotFileName(slot, name);
        std::FILE* probe = FileManager::open(name, "rb");
        if (probe != nullptr) {
            FileManager::close(probe);
            continue;
        }
        // The files are probed again at each call until all are there, but the message appears
        // once until UnloadUnicodeFonts resets the flag.
        if (!g.missingReported)
            KVReport::error("LoadUnicodeFont(): cannot open file '%s'; unicode texts show nothing.\n",
                            CApp::MakeDataPath(name).c_str());
        g.missingReported = true;
        return false;
    }
    LoadUnicodeFont();
    return g.loaded;
}

// Resets the style, escape and server flags along with the fonts. Pointers from GetUnicodeGlyph
// must not be used after this; the next call that needs a font loads them again.
void UnloadUnicodeFonts() { g = FontState{}; }

int UnicodeGetFont() { return g.slot; }

void UnicodeSetFont(int slot) {
    // Must come first: before the load no slot has a font, and every choice would turn into slot
    // 0.
    ensureLoaded();
    g.slot = slotHasFont(slot) ? slot : 0;
}

int UnicodeGetStyle() { return g.style; }

void UnicodePushStyle(int style) {
    ensureLoaded();
    g.savedSlot = g.slot;
    g.savedStyle = g.style;
    g.style = style;
    // The style also picks the slot, so a caller that wants another font sets it after the push,
    // as ToolTipGump::DrawText does.
    g.slot = slotForStyle(style);
}

void UnicodePopStyle() {
    // Checked again because the fonts may have been reloaded since the push.
    g.slot = slotHasFont(g.savedSlot) ? g.savedSlot : 0;
    g.style = g.savedStyle;
}

bool UnicodeIsBold() { return (g.style & STYLE_BOLD) != 0; }
bool UnicodeIsItalic() { return (g.style & STYLE_ITALIC) != 0; }
bool UnicodeIsUnderlined() { return (g.style & STYLE_UNDERLINE) != 0; }
bool UnicodeIsAlignRight() { return (g.style & STYLE_RIGHT) != 0; }
bool UnicodeIsCentred() { return (g.style & STYLE_CENTRED) != 0; }

void UnicodeSetEscapes(bool enabled) { g.escapes = enabled; }
bool UnicodeGetEscapes() { return g.escapes; }

void SetServerFeatureFlag(bool value) { g.serverFeature = value; }
bool GetServerFeatureFlag() { return g.serverFeature; }

// Null means there is nothing to draw: a space still gets its width, a missing glyph leaves all
// four values 0. Otherwise the result points into the mapped file, (width + 7) / 8 bytes to a row,
// and is not the caller's to free.
const uint8_t* GetUnicodeGlyph(char16_t code, int* xOffset, int* yOffset, int* width, int* height) {
    ensureLoaded();
    *xOffset = *yOffset = *width = *height = 0;
    if (code == ' ') {
        *width = UnicodeGetSpaceWidth();
        return nullptr;
    }
    Glyph gl;
    if (!lookup(code, gl)) return nullptr;
    *xOffset = gl.xOffset;
    *yOffset = gl.yOffset;
    *width = gl.width;
    *height = gl.height;
    return gl.bits;
}

bool UnicodeHasGlyph(char16_t code) {
    ensureLoaded();
    Glyph gl;
    return code == ' ' || lookup(code, gl);
}

int UnicodeCharWidth(char16_t code) {
    ensureLoaded();
    return charAdvance(code);
}

// Counts the extra pixels for codes without a glyph; UnicodeCalcInfo gives the width as drawn.
int UnicodeStringWidth(const char16_t* text) {
    if (text == nullptr) return 0;
    ensureLoaded();
    int w = 0;
    for (; *text != 0; ++text) w += charAdvance(*text);
    return w;
}

int UnicodeSubstringWidth(int count, const char16_t* text) {
    if (text == nullptr) return 0;
    ensureLoaded();
    int w = 0;
    for (int i = 0; i < count && text[i] != 0; ++i) w += charAdvance(text[i]);
    return w;
}

int UnicodeWordWidth(const char16_t* text) {
    // A text that starts with a space has no word at its start, so callers may measure from every
    // position.
    if (text == nullptr || text[0] == 0 || text[0] == ' ') return 0;
    ensureLoaded();
    int w = 0;
    for (size_t i = 0;; ++i) {
        w += charAdvance(text[i]);
        const char16_t next = text[i + 1];
        if (next == 0 || next == ' ' || UnicodeCanBreakBetween(text[i], next)) return w;
    }
}

void UnicodeCalcInfo(const char16_t* text, int* width, int* height, int* baseline) {
    *height = UNICODE_LINE_HEIGHT;
    *baseline = 0;
    if (text == nullptr) {
        KVReport::error("UnicodeCalcInfo: text == 0. code may have crashed. setting width to 0.\n");
        *width = 0;
        return;
    }
    ensureLoaded();
    *width = lineWidth(text, length16(text));
}

// Gives the index of the last unit on the first line, so that line has result + 1 units. -1 is a
// valid, empty line; only -2 means no wrap point.
int UnicodeFindWrapPoint(const char16_t* text, int wrapWidth) {
    if (text == nullptr) return -2;
    ensureLoaded();
    int width = 0;
    return findWrapPoint(text, wrapWidth, width);
}

void UnicodeCalcWrappedInfo(const char16_t* text, int wrapWidth, int* width, int* height, int* baseline) {
    // Leaves the three outputs untouched, unlike UnicodeCalcInfo, which sets them for null.
    if (text == nullptr) return;
    int w = 0, lines = 0;
    forEachWrapped(text, wrapWidth, [&](const char16_t*, size_t, int, int lineW) {
        w = std::max(w, lineW);
        ++lines;
    });
    *width = w;
    *height = UNICODE_LINE_HEIGHT * lines;
    *baseline = 0;
}

int UnicodeGetCharsInWidth(const char16_t* text, int x) {
    if (text == nullptr) return 0;
    ensureLoaded();
    int i = 0;
    for (; text[i] != 0; ++i) {
        const int w = charAdvance(text[i]);
        // A character counts only when x lies beyond its right edge: with widths of 5, x = 12
        // gives 2 and x = 10 gives 1.
        if (x <= w) break;
        x -= w;
    }
    return i;
}

void UnicodeGetStringWrapEndXY(int index, const char16_t* text, int wrapWidth, int* x, int* y) {
    *x = 0;
    *y = 0;
    if (text == nullptr) return;
    int lineNumber = 0;
    bool found = false;
    // An index on the unit removed at a break reports the end of the line above.
    forEachWrapped(text, wrapWidth, [&](const char16_t* line, size_t n, int start, int) {
        // The walk cannot be stopped early, so lines after the match are passed over to keep x and
        // y.
        if (found) return;
        *x = lineWidth(line, size_t(std::clamp(index - start, 0, int(n))));
        *y = UNICODE_LINE_HEIGHT * lineNumber++;
        // With "ab cd" wrapped after "ab", index 2 is the end of the first line and index 3 the
        // start of the second. An index past the text ends up at the end of the last line.
        if (index <= start + int(n)) found = true;
    });
}

int UnicodeFindIndexAtXY(const char16_t* text, int wrapWidth, int x, int y) {
    if (text == nullptr) return 0;
    // Goes back from the end to the last index whose position is neither right of x nor below y.
    // The text is wrapped anew for each index, so the cost grows quickly with length.
    for (int i = int(length16(text)); i > 0; --i) {
        int cx = 0, cy = 0;
        UnicodeGetStringWrapEndXY(i, text, wrapWidth, &cx, &cy);
        if (cx <= x && cy <= y) return i;
    }
    return 0;
}

void UnicodeDrawString(uint16_t* destination, int32_t destWidth, const char16_t* text, int32_t x, int32_t y,
                       uint16_t colour, const KVRect& clip) {
    if (text == nullptr || destination == nullptr) return;
    drawLine(Pen{destination, destWidth, clip, y}, text, length16(text), x, colour, g.escapes, colour, 0, -1, 0);
}

void UnicodeDrawStringTwoColor(uint16_t* destination, int32_t destWidth, const char16_t* text, int32_t x, int32_t y,
                               uint16_t colour, const KVRect& clip, uint16_t colour2, int first, int last) {
    if (text == nullptr || destination == nullptr) return;
    // Escapes are off, so a '^' pair is drawn as text. Both first and last belong to the second
    // colour.
    drawLine(Pen{destination, destWidth, clip, y}, text, length16(text), x, colour, false, colour2, first, last, 0);
}

void UnicodeDrawWrapped(uint16_t* destination, int wrapWidth, int32_t destWidth, const char16_t* text, int32_t x,
                        int32_t y, uint16_t colour, const KVRect& clip, bool centred) {
    if (text == nullptr || destination == nullptr) return;
    int32_t top = y;
    forEachWrapped(text, wrapWidth, [&](const char16_t* line, size_t n, int, int lineW) {
        const int32_t left = centred ? x + (wrapWidth - lineW) / 2 : x;
        // Each line starts in the base colour again; an escape colour does not carry over a wrap.
        drawLine(Pen{destination, destWidth, clip, top}, line, n, left, colour, g.escapes, colour, 0, -1, 0);
        top += UNICODE_LINE_HEIGHT;
    });
}

void UnicodeDrawWrappedTwoColor(uint16_t* destination, int wrapWidth, int32_t destWidth, const char16_t* text,
                                int32_t x, int32_t y, uint16_t colour, const KVRect& clip, uint16_t colour2,
                                int first, int last) {
    if (text == nullptr || destination == nullptr) return;
    int32_t top = y;
    forEachWrapped(text, wrapWidth, [&](const char16_t* line, size_t n, int start, int) {
        // start turns line positions into text positions, so a coloured range can run across
        // several lines.
        drawLine(Pen{destination, destWidth, clip, top}, line, n, x, colour, false, colour2, first, last, start);
        top += UNICODE_LINE_HEIGHT;
    });
}

int UnicodeParseColorName(const char16_t* text) {
    struct Named {
        const char* name;
        int colour;
    };
    // Values are 5-5-5. BLACK is 1, not 0; ToolTipGump::DrawText, for one, leaves out pixels of
    // value 0.
    static constexpr Named NAMES[] = {
        {"BLACK", 0x0001},   {"DARKRED", 0x3C00},    {"MAROON", 0x3C00},      {"RED", 0x7C00},
        {"GREEN", 0x01E0},   {"LIME", 0x03E0},       {"DARKGREEN", 0x0168},   {"BLUE", 0x001F},
        {"DARKBLUE", 0x000F}, {"NAVY", 0x000F},      {"YELLOW", 0x7FE0},      {"DARKYELLOW", 0x3DE0},
        {"OLIVE", 0x3DE0},   {"MAGENTA", 0x7C1F},    {"FUCHSIA", 0x7C1F},     {"DARKMAGENTA", 0x3C0F},
        {"PURPLE", 0x3C0F},  {"CYAN", 0x03FF},       {"AQUA", 0x03FF},        {"DARKCYAN", 0x01EF},
        {"TEAL", 0x01EF},    {"WHITE", 0x7BDE},      {"GRAY", 0x3DEF},        {"GREY", 0x3DEF},
    };
    if (text == nullptr) return -1;
    for (const Named& n : NAMES) {
        size_t i = 0;
        for (; n.name[i] != 0; ++i) {
            char16_t c = text[i];
            if (c >= 'a' && c <= 'z') c = char16_t(c - 32);
            // The text's terminator matches no letter, so a short text stops here before anything
            // past its end is read.
            if (c != char16_t(n.name[i])) break;
        }
        // Only the start of the text has to match: "redish" gives the value of RED.
        if (n.name[i] == 0) return n.colour;
    }
    return -1;
}

int UnicodeParseColorValue(const char16_t* text) {
    if (text == nullptr) return -1;
    if (text[0] == '#') {
        const uint32_t rgb = uint32_t(UnicodeHexAtoi(text + 1));
        // Keeps the top five bits of each 8-bit channel: #FF8000 has 31, 16 and 0, which gives
        // 0x7E00.
        return int(((rgb >> 19) & 31) << 10 | ((rgb >> 11) & 31) << 5 | ((rgb >> 3) & 31));
    }
    // A plain number is returned as it was read, with no conversion from 8-bit channels.
    if (UnicodeIsDigit(text[0])) return UnicodeAtoi(text);
    return -1;
}
