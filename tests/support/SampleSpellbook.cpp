/*
 * Draws the spellbook window's gumps and the item pictures of the book and the scrolls, and fills
 * in their tile-data rows. Small painters each return a finished picture, and
 * AddSampleSpellbookArt adds those whose numbers are still free. CircleColour ties tabs and icons
 * together, so a spell's icon matches the tab of its circle. Circles and icon indices count from 0
 * in the code, while the numbers drawn and the spell numbers count from 1.
 */
#include "support/SampleSpellbook.h"

#include "support/ArtWriter.h"
#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/TileDataWriter.h"

namespace kvtest {

using namespace SampleSpellbook;

// Eight spells make a circle: spell 28 has index 27, and 27 / 8 = 3 is the fourth circle. The list
// is built at the first call and the reference stays valid afterwards.
const std::vector<int>& SampleSpellbook::StartSpells() {
    static const std::vector<int> spells{1, 4, 5, 9, 12, 28, 29};
    return spells;
}

uint16_t SampleSpellbook::CircleColour(int circle) {
    static const uint16_t colours[8] = {
        uint16_t(26 << 10 | 4 << 5 | 4),   uint16_t(28 << 10 | 16 << 5 | 2), uint16_t(26 << 10 | 25 << 5 | 3),
        uint16_t(4 << 10 | 22 << 5 | 5),   uint16_t(3 << 10 | 20 << 5 | 20), uint16_t(5 << 10 | 8 << 5 | 27),
        uint16_t(18 << 10 | 6 << 5 | 26), uint16_t(16 << 10 | 16 << 5 | 16),
    };
    // The mask keeps the index inside the table by wrapping: circle 8 gives the colour of circle
    // 0.
    return colours[circle & 7];
}

namespace {

// Does not clamp: a channel above 31 would run into the one beside it.
uint16_t rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }

constexpr uint16_t INK = uint16_t(31 << 10 | 31 << 5 | 31);
constexpr uint16_t GUTTER = uint16_t(18 << 10 | 15 << 5 | 10);

// Digits 3 wide and 5 high, one row a 3-bit mask (most significant bit left).
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// Draws a number's digits scaled by `scale`, centred on (cx, cy).
void drawNumber(GumpPicture& p, int number, int cx, int cy, int scale, uint16_t colour) {
    const std::string text = std::to_string(number);
    // A digit takes 3 columns and a gap of 1, with no gap after the last. For 64 at scale 3 that
    // is 2 * 12 - 3 = 21 wide and 15 high, so on an icon centred at (22, 22) it starts at (12,
    // 15).
    const int w = int(text.size()) * 4 * scale - scale, h = 5 * scale;
    int x0 = cx - w / 2;
    const int y0 = cy - h / 2;
    for (char c : text) {
        // Needs a number of 0 or more, since a minus sign has no row in the table. Nothing here
        // clips, so the picture must have room for the digits.
        const uint8_t* rows = kDigits[c - '0'];
        for (int r = 0; r < 5; ++r)
            for (int col = 0; col < 3; ++col)
                if (rows[r] & (4 >> col))
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx) p.at(x0 + col * scale + dx, y0 + r * scale + dy) = colour;
        x0 += 4 * scale;
    }
}

// The open book: a cover round two pages with a gutter between them.
GumpPicture openBook() {
    GumpPicture p(OPEN_WIDTH, OPEN_HEIGHT, WINDOW_COVER);
    // The pages cover columns 28 to 365 and rows 5 to 179. The broad strip of cover left of them
    // leaves room for the clasp, which is drawn next.
    for (int y = 5; y < OPEN_HEIGHT - 6; ++y)
        for (int x = 28; x < OPEN_WIDTH - 6; ++x) p.at(x, y) = x >= 199 && x < 210 ? GUTTER : PAGE;
    // The spine's clasp holds the minimise button.
    for (int y = 100; y <= 118; ++y)
        for (int x = 3; x <= 21; ++x) p.at(x, y) = rgb(24, 20, 6);
    return p;
}

// The minimised book: a closed cover with a clasp.
GumpPicture closedBook() {
    GumpPicture p(40, 30, WINDOW_COVER);
    // The page edge goes first, as the clasp covers its rows 12 to 17.
    for (int y = 3; y < 27; ++y) p.at(36, y) = PAGE;
    for (int y = 12; y < 18; ++y)
        for (int x = 30; x < 38; ++x) p.at(x, y) = rgb(24, 20, 6);
    return p;
}

GumpPicture solid(int w, int h, uint16_t colour) { return GumpPicture(w, h, colour); }

// A tab in its circle's colour with the circle's number.
GumpPicture tab(int circle) {
    GumpPicture p(TAB_WIDTH, TAB_HEIGHT, CircleColour(circle));
    drawNumber(p, circle + 1, TAB_WIDTH / 2, TAB_HEIGHT / 2, 2, INK);
    return p;
}

// A turned-up page corner.
GumpPicture corner(bool right) {
    constexpr int S = 20;
    GumpPicture p(S, S, 0);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            // Distance from the outer side, mirrored for the right corner. Pixels with from + y
            // below 20 form a triangle at the top, its diagonal (sum 19) darker as the fold; the
            // rest stays 0, which is transparent.
            const int from = right ? S - 1 - x : x;
            if (from + y < S) p.at(x, y) = from + y == S - 1 ? rgb(14, 12, 8) : rgb(24, 22, 16);
        }
    return p;
}

// A spell's icon: its circle's colour with a dark rim and the spell's number.
GumpPicture icon(int index) {
    const uint16_t colour = CircleColour(index / 8);
    GumpPicture p(ICON_SIZE, ICON_SIZE, colour);
    // Halves the three channels at once. The mask clears the bit that each shift pushes into the
    // top of the channel below: in circle 5, red 5 becomes 2, and its lost low bit would otherwise
    // add 16 to green.
    const uint16_t rim = uint16_t((colour >> 1) & 0x3DEF);
    for (int i = 0; i < ICON_SIZE; ++i) {
        p.at(i, 0) = p.at(i, ICON_SIZE - 1) = p.at(0, i) = p.at(ICON_SIZE - 1, i) = rim;
        p.at(i, 1) = p.at(i, ICON_SIZE - 2) = p.at(1, i) = p.at(ICON_SIZE - 2, i) = rim;
    }
    drawNumber(p, index + 1, ICON_SIZE / 2, ICON_SIZE / 2, 3, INK);
    return p;
}

ArtPicture bookItem() {
    ArtPicture p(20, 16);
    // The spine is tested first, so it runs down past the page rows 13 and 14. The outermost
    // pixels are left unset.
    for (int32_t y = 1; y < 15; ++y)
        for (int32_t x = 1; x < 19; ++x) p.set(x, y, x < 4 ? rgb(4, 1, 9) : y > 12 ? PAGE : BOOK_COVER);
    return p;
}

ArtPicture scrollItem() {
    ArtPicture p(18, 10);
    for (int32_t y = 1; y < 9; ++y)
        for (int32_t x = 1; x < 17; ++x) p.set(x, y, x < 3 || x > 14 ? rgb(20, 16, 8) : SCROLL_PAPER);
    return p;
}

ItemTile row(uint32_t flags, uint8_t weight, const char* name) {
    ItemTile t;
    t.flags = flags;
    t.weight = weight;
    t.height = 1;
    t.name = name;
    return t;
}

}  // namespace

void AddSampleSpellbookArt(DataSetWriter& data) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    // A number that is already in the set keeps its picture, so the order in which the sample arts
    // are added decides who draws a shared one.
    auto add = [&](int number, const GumpPicture& p) {
        if (!gumps.has(number)) AddGumpArt(gumps, number, p);
    };
    add(OPEN_ART, openBook());
    add(MINIMISED_ART, closedBook());
    // The bookmark: the ribbon's top on each page and its end at the marked line.
    add(2221, solid(12, 8, rgb(28, 4, 8)));
    add(2222, solid(12, 8, rgb(28, 4, 8)));
    add(2223, solid(8, 10, rgb(24, 2, 6)));
    add(2224, solid(8, 10, rgb(24, 2, 6)));
    for (int circle = 0; circle < 8; ++circle) add(FIRST_TAB_ART + circle, tab(circle));
    add(2235, corner(false));
    add(2236, corner(true));
    // AddSampleSkillWindowArt offers a picture for 2101 too, and whichever runs first wins.
    add(2101, solid(8, 2, rgb(16, 11, 6)));
    for (int index = 0; index < 64; ++index) add(FIRST_ICON_ART + index, icon(index));
    IndexedFileWriter& art = data.pair("artidx.mul");
    // Item pictures follow the 0x4000 land entries in the art index, hence the offset.
    if (!art.has(0x4000 + BOOK_GRAPHIC)) art.add(0x4000 + BOOK_GRAPHIC, encodeItemArt(bookItem()));
    for (int spell = 1; spell <= 64; ++spell)
        if (!art.has(0x4000 + FIRST_SCROLL_GRAPHIC + spell - 1))
            art.add(0x4000 + FIRST_SCROLL_GRAPHIC + spell - 1, encodeItemArt(scrollItem()));
}

void AddSampleSpellbookTiles(TileDataWriter& tiles) {
    constexpr uint32_t ARTICLE_A = 0x4000, CONTAINER = 0x200000;
    tiles.setItem(BOOK_GRAPHIC, row(CONTAINER | ARTICLE_A, 3, "spellbook"));
    for (int spell = 1; spell <= 64; ++spell)
        tiles.setItem(FIRST_SCROLL_GRAPHIC + spell - 1, row(ARTICLE_A, 1, "scroll"));
}

}  // namespace kvtest
