/*
 * Turns a saved PPM into 5-5-5 pixels and searches them by exact colour or by the shape of a word.
 * A word search first lays the glyphs out as a mask that says, cell by cell, whether a pixel must
 * be ink, must differ from the ink or may be anything. It then slides that mask over the
 * rectangle, taking the ink colour afresh from the frame at each place. Nothing is kept between
 * calls.
 */
#include "support/SavedFrame.h"

#include <algorithm>

#include "support/Pixels.h"
#include "support/ReviewPng.h"
#include "support/SampleFonts.h"
#include "support/TempDir.h"

namespace kvtest {

namespace {

// A word's pixels on a grid of glyph cells: what each must be.
enum class Want : uint8_t { Ground, Ink, Either };

// The rows start inverted, top 16 and bottom -1, so that the first ink pixel sets both through min
// and max.
struct WordMask {
    int width = 0, top = 16, bottom = -1;  // columns, and the cell rows the ink covers
    std::vector<Want> cells;               // 16 rows of width columns

    Want at(int x, int y) const { return cells[size_t(y) * size_t(width) + size_t(x)]; }
};

// Fails on a character outside '!' to '~' or a glyph without ink. The mask must come in fresh, as
// its top and bottom are only ever widened here.
bool buildMask(const std::string& word, SampleFontEdge edge, WordMask& mask) {
    const std::vector<HexGlyph>& hex = UnifontHex();
    if (hex.empty() || word.empty()) return false;
    // The edge widens a glyph's box: a shadow one column and row after the ink, an outline one
    // on every side.
    const int before = edge == SampleFontEdge::Outline ? 1 : 0;
    const int after = edge == SampleFontEdge::None ? 0 : 1;
    struct Placed {
        const HexGlyph* glyph;
        int left, x;
    };
    // Glyph column left lands on mask column x, so ink at column c goes to x + c - left.
    std::vector<Placed> placed;
    int cursor = 0;
    for (unsigned char c : word) {
        const HexGlyph& g = hex[c];
        if (c <= ' ' || c >= 0x7F || g.width == 0) return false;
        int l = g.width, r = -1;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < g.width; ++x)
                if (g.ink(x, y)) {
                    l = std::min(l, x);
                    r = std::max(r, x);
                    mask.top = std::min(mask.top, y - before);
                    mask.bottom = std::max(mask.bottom, y + after);
                }
        if (r < 0) return false;
        // With an outline, ink in columns 1 to 6 gives left 0: the ink starts one column after the
        // cursor, which then moves on by 1 + 6 + 1 + 1 = 9.
        placed.push_back({&g, l - before, cursor});
        cursor += before + (r - l + 1) + after + 1;
    }
    // The width keeps the spacing column after the last glyph, so that column must fit in the
    // rectangle and be free of the ink colour too.
    mask.width = cursor;
    // An edge can reach past the 16 rows: outlined ink in row 0 gives top -1, which would index
    // before the cells.
    mask.top = std::max(mask.top, 0);
    mask.bottom = std::min(mask.bottom, 15);
    mask.cells.assign(size_t(mask.width) * 16, Want::Ground);
    auto cell = [&](int x, int y) -> Want& { return mask.cells[size_t(y) * size_t(mask.width) + size_t(x)]; };
    for (const Placed& p : placed)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < p.glyph->width; ++x) {
                if (!p.glyph->ink(x, y)) continue;
                const int at = p.x + x - p.left;
                cell(at, y) = Want::Ink;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const bool edgePixel = edge == SampleFontEdge::Outline ||
                                               (edge == SampleFontEdge::Shadow && dx == 1 && dy == 1);
                        if (!edgePixel || y + dy < 0 || y + dy > 15 || at + dx < 0 || at + dx >= mask.width) continue;
                        // Ink already set stays ink, and ink set later overwrites an Either, so
                        // the order of the pixels does not matter.
                        if (cell(at + dx, y + dy) == Want::Ground) cell(at + dx, y + dy) = Want::Either;
                    }
            }
    return true;
}

}  // namespace

bool CentreOfColour(const SavedFrame& frame, uint16_t colour, int& x, int& y) {
    long sx = 0, sy = 0, n = 0;
    for (int py = 0; py < frame.height; ++py)
        for (int px = 0; px < frame.width; ++px)
            if (frame.at(px, py) == colour) sx += px, sy += py, ++n;
    if (n == 0) return false;
    // This is a mean: pixels at x 10 and 13 give 11, which need not have the colour itself.
    x = int(sx / n), y = int(sy / n);
    return true;
}

bool ReadSavedFrame(const std::string& path, SavedFrame& out, const std::string& reviewName) {
    const std::string bytes = readFile(path);
    // "P6", blank, width, blank, height, blank, 255, one blank, then the pixels.
    size_t at = 0;
    auto number = [&](int& value) {
        while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\n' || bytes[at] == '\r' || bytes[at] == '\t'))
            ++at;
        const size_t start = at;
        value = 0;
        // The limit stops the value at 999999 at most, so that a long run of digits cannot
        // overflow the int.
        while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && value < 100000)
            value = value * 10 + (bytes[at++] - '0');
        return at > start;
    };
    if (bytes.compare(0, 2, "P6") != 0) return false;
    at = 2;
    int w = 0, h = 0, depth = 0;
    if (!number(w) || !number(h) || !number(depth) || depth != 255 || w <= 0 || h <= 0 || at >= bytes.size()) return false;
    // Exactly one blank is skipped, since the first pixel byte may itself have the value of a
    // blank.
    ++at;
    const size_t count = size_t(w) * size_t(h);
    if (bytes.size() - at != count * 3) return false;
    out.width = w;
    out.height = h;
    out.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // The cast to uint8_t comes first: where char is signed, a byte of 0x80 or more would
        // otherwise spread into the higher channels.
        const auto channel = [&](size_t k) { return uint32_t(uint8_t(bytes[at + i * 3 + k])); };
        out.pixels[i] = narrowRgbTo555(channel(0) << 16 | channel(1) << 8 | channel(2));
    }
    // A failed review image also gives false, though out is filled by then.
    return reviewName.empty() || writeReviewPng555(reviewName, out.pixels.data(), w, h, w);
}

bool FindSampleWord(const SavedFrame& frame, int left, int top, int right, int bottom, const std::string& word,
                    SampleFontEdge edge, int* foundX, int* foundY) {
    WordMask mask;
    if (!buildMask(word, edge, mask)) return false;
    // Clipping to the frame keeps the unchecked frame.at calls below within its pixels.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, frame.width);
    bottom = std::min(bottom, frame.height);
    // The first ink pixel of the word's grid gives the colour every ink pixel must have.
    int firstX = -1, firstY = -1;
    for (int y = mask.top; firstX < 0 && y <= mask.bottom; ++y)
        for (int x = 0; firstX < 0 && x < mask.width; ++x)
            if (mask.at(x, y) == Want::Ink) firstX = x, firstY = y;
    if (firstX < 0) return false;
    // Every place of the cell grid's top row in the rectangle whose ink rows fit.
    for (int oy = top - mask.top; oy + mask.bottom < bottom; ++oy)
        for (int ox = left; ox + mask.width <= right; ++ox) {
            const uint16_t ink = frame.at(ox + firstX, oy + firstY);
            bool match = true;
            for (int y = mask.top; match && y <= mask.bottom; ++y)
                for (int x = 0; match && x < mask.width; ++x) {
                    const Want want = mask.at(x, y);
                    if (want == Want::Either) continue;
                    match = (frame.at(ox + x, oy + y) == ink) == (want == Want::Ink);
                }
            if (match) {
                // The first match is the topmost, then the leftmost. foundY can be negative: with
                // top 0 and ink from mask row 3, the search starts at -3.
                if (foundX) *foundX = ox;
                if (foundY) *foundY = oy;
                return true;
            }
        }
    return false;
}

}  // namespace kvtest
