/*
 * Draws the container and trade windows, the board pieces and four item pictures, and supplies
 * matching tile rows and the lists of what the sample containers hold. Most arts are added only
 * where their number is free, but the bag window and the trade well replace what is there.
 * AddSampleContainers therefore has to run after the desktop and controls parts, or their plain
 * panels would take those two numbers back.
 */
#include "support/SampleContainers.h"

#include "support/ArtWriter.h"
#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/SampleDesktop.h"
#include "support/SampleShop.h"
#include "support/TileDataWriter.h"

namespace kvtest {

namespace {

using namespace SampleContainers;

// Colours have five bits each of red, green and blue, so these are greys of level 4, 31 (white),
// 20 and 5.
constexpr uint16_t RIM = 0x1084, MARK = 0x7FFF, PIECE = 0x5294, PIECE_DARK = 0x14A5;

void addGumpIfMissing(IndexedFileWriter& gumps, int art, const GumpPicture& picture) {
    if (!gumps.has(art)) AddGumpArt(gumps, art, picture);
}

// A framed face with a one-pixel rim.
GumpPicture framed(int w, int h, uint16_t face) {
    GumpPicture p(w, h, face);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) p.at(x, y) = RIM;
    return p;
}

// The bag: the desktop part's backpack window (its face inside a dark rim) with the minimise
// mark at (103, 161)-(123, 180).
GumpPicture bag() {
    using namespace SampleDesktop;
    GumpPicture p(BACKPACK_GUMP_WIDTH, BACKPACK_GUMP_HEIGHT, BACKPACK_GUMP_FACE);
    for (int y = 0; y < BACKPACK_GUMP_HEIGHT; ++y)
        for (int x = 0; x < BACKPACK_GUMP_WIDTH; ++x)
            if (x < 3 || y < 3 || x >= BACKPACK_GUMP_WIDTH - 3 || y >= BACKPACK_GUMP_HEIGHT - 3) p.at(x, y) = RIM;
    // The mark has fixed coordinates, so the window must be at least 124 pixels wide and 181 high
    // to hold it.
    for (int y = 161; y <= 180; ++y)
        for (int x = 103; x <= 123; ++x) p.at(x, y) = (y == 170 || y == 171) ? MARK : RIM;
    return p;
}

// A small upright piece of a board game; the odd ones dark.
GumpPicture piece(int i) {
    GumpPicture p(12, 16);
    const uint16_t c = (i % 2) ? PIECE_DARK : PIECE;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool head = y < 5 && x >= 3 && x < 9;
            // The body widens downwards in steps as (15 - y) / 5 falls from 2 to 0: row 5 covers
            // columns 3 to 8, rows 6 to 10 cover 2 to 9, and rows 11 to 15 cover 1 to 10.
            const bool body = y >= 5 && x >= 1 + (15 - y) / 5 && x < 11 - (15 - y) / 5;
            if (head || body) p.at(x, y) = c;
        }
    return p;
}

GumpPicture tradeWindow() {
    GumpPicture p = framed(TRADE_WIDTH, TRADE_HEIGHT, TRADE_FACE);
    // A gap in the middle of the bottom rim: a transparent notch clicks pass through.
    for (int y = TRADE_HEIGHT - 6; y < TRADE_HEIGHT; ++y)
        for (int x = 150; x < 180; ++x) p.at(x, y) = 0;
    // The notch is 30 pixels wide, columns 150 to 179 of 330, and six rows deep, so it cuts into
    // the face above the one-pixel rim.
    return p;
}

GumpPicture checkBox(uint16_t face, bool hover) {
    GumpPicture p = framed(16, 16, face);
    // Hovering adds a white line near the top and leaves the face colour alone, so a probe for the
    // clear or ticked colour works in both states.
    if (hover)
        for (int i = 2; i < 14; ++i) p.at(i, 2) = MARK;
    return p;
}

ArtPicture ring() {
    ArtPicture p(14, 14);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x) {
            // Doubled coordinates put the centre between pixels 6 and 7 without fractions. The
            // limits 169 and 16 stand for radii of 6.5 and 2 pixels: (7, 7) gives 2 and falls in
            // the hole, (1, 7) gives 122 and is on the band.
            const int dx = 2 * x - 13, dy = 2 * y - 13, d = dx * dx + dy * dy;
            if (d <= 169 && d >= 16) p.set(x, y, RING_COLOUR);
        }
    return p;
}

ArtPicture apple() {
    ArtPicture p(12, 13);
    for (int y = 2; y < 13; ++y)
        for (int x = 0; x < 12; ++x) {
            // The same doubling, with the centre at (5.5, 7.5) and a radius of 5.5, keeps the disc
            // below the stem in rows 0 and 1.
            const int dx = 2 * x - 11, dy = 2 * y - 15, d = dx * dx + dy * dy;
            if (d <= 121) p.set(x, y, APPLE_COLOUR);
        }
    p.set(6, 0, 0x1140);
    p.set(6, 1, 0x1140);
    return p;
}

ArtPicture box(uint16_t face) {
    ArtPicture p(20, 14);
    // The top four rows are the lid in the given colour; the front below is the same grey for each
    // box.
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 20; ++x) p.set(x, y, (y < 4) ? face : 0x1CE7);
    return p;
}

}  // namespace

const std::vector<SampleContent>& sampleStartPackContents() {
    static const std::vector<SampleContent> contents{
        {RING_SERIAL, RING, 1, 60, 80, START_PACK},
        {BOX_SERIAL, SMALL_BOX, 1, 110, 100, START_PACK},
    };
    return contents;
}

const std::vector<SampleContent>& sampleBoxContents() {
    // The container here is the box's own serial from the start pack's list, which nests the apple
    // two levels deep.
    static const std::vector<SampleContent> contents{
        {APPLE_SERIAL, APPLE, 1, 60, 70, BOX_SERIAL},
    };
    return contents;
}

void AddSampleContainers(DataSetWriter& data) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    // The bag's window carries its minimise mark (it replaces the desktop part's plain one).
    AddGumpArt(gumps, BAG_GUMP, bag());
    addGumpIfMissing(gumps, BAG_MINIMISED, framed(40, 30, SampleDesktop::BACKPACK_GUMP_FACE));
    addGumpIfMissing(gumps, BOX_GUMP, framed(170, 160, BOX_COLOUR));
    // The trade window places its two containers in wells of art 82's size: the large panel
    // the controls' part draws for every container art would cover the window, so the well
    // takes its place.
    AddGumpArt(gumps, TRADE_WELL, framed(WELL_WIDTH, WELL_HEIGHT, 0x1CE7));
    addGumpIfMissing(gumps, ANIMATED_FRAME, GumpPicture(10, 10, 0x7C00));
    // The two frames are solid red and solid blue, so one pixel tells which is showing.
    addGumpIfMissing(gumps, ANIMATED_FRAME + 1, GumpPicture(10, 10, 0x001F));
    for (int art = FIRST_PIECE; art <= LAST_PIECE; ++art) addGumpIfMissing(gumps, art, piece(art - FIRST_PIECE));
    addGumpIfMissing(gumps, TRADE_GUMP, tradeWindow());
    // The four numbers after the window's go clear, clear hovered, ticked, ticked hovered.
    addGumpIfMissing(gumps, TRADE_GUMP + 1, checkBox(CLEAR_BOX, false));
    addGumpIfMissing(gumps, TRADE_GUMP + 2, checkBox(CLEAR_BOX, true));
    addGumpIfMissing(gumps, TRADE_GUMP + 3, checkBox(TICKED_BOX, false));
    addGumpIfMissing(gumps, TRADE_GUMP + 4, checkBox(TICKED_BOX, true));
    IndexedFileWriter& art = data.pair("artidx.mul");
    auto addArt = [&art](uint16_t graphic, const ArtPicture& picture) {
        // Item pictures are stored 0x4000 entries on in the art pair, so the ring, 0x03A0, goes to
        // 0x43A0.
        if (!art.has(0x4000 + graphic)) art.add(0x4000 + graphic, encodeItemArt(picture));
    };
    addArt(RING, ring());
    addArt(SMALL_BOX, box(BOX_COLOUR));
    addArt(APPLE, apple());
    addArt(TRADE_CONTAINER, box(0x4210));
}

void AddSampleContainerTiles(TileDataWriter& tiles) {
    constexpr uint32_t ARTICLE_A = 0x4000, CONTAINER = 0x200000, WEARABLE = 0x400000, ARTICLE_AN = 0x8000;
    auto row = [](uint32_t flags, uint8_t quality, const char* name) {
        ItemTile t;
        t.flags = flags;
        t.quality = quality;
        t.height = 1;
        t.weight = 1;
        t.name = name;
        return t;
    };
    // For a wearable item the quality field carries the layer it is worn on; the other rows leave
    // it 0.
    tiles.setItem(RING, row(ARTICLE_A | WEARABLE, RING_LAYER, "ring"));
    tiles.setItem(SMALL_BOX, row(ARTICLE_A | CONTAINER, 0, "small box"));
    tiles.setItem(APPLE, row(ARTICLE_AN, 0, "apple"));
    tiles.setItem(TRADE_CONTAINER, row(CONTAINER, 0, "trade container"));
}

}  // namespace kvtest
