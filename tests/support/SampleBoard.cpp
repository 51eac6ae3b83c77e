/*
 * Supplies the sample bulletin board in three separate parts: the message list, the pictures and
 * the tile data rows. Small helpers build each window picture by filling a background and painting
 * rectangles over it, so the order of the loops decides what shows. AddSampleBoardArt stores these
 * in the gump pair where a number is still free, and adds the board's item picture to the art
 * pair. AddSampleBoardTiles describes the same graphic numbers, so both are needed for a complete
 * board item.
 */
#include "support/SampleBoard.h"

#include "support/ArtWriter.h"
#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/TileDataWriter.h"

namespace kvtest {

using namespace SampleBoard;

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. A reply names its parent's serial and stands after it: M + 2 answers M + 1, and M + 7
// answers M + 6.
const std::vector<SampleBoardMessage>& SampleBoardMessages() {
    constexpr uint32_t M = 0x40000170;
    static const std::vector<SampleBoardMessage> messages{
        {M + 0, 0, "Old Tamsin", "Market day", "Day 1", {"Market on the first day of every week,", "by the old well."}},
        {M + 1, 0, "Brannoc", "Tools for sale", "Day 2", {"Hammers, tongs and nails.", "Ask at the forge."}},
        {M + 2, M + 1, "Mirela", "RE: Tools for sale", "Day 2", {"Do you mend kettles too?"}},
        {M + 3, 0, "Mirela", "Lost cat", "Day 3", {"A grey cat with one white paw.", "Answers to Smoke."}},
        {M + 4, 0, "Old Tamsin", "The lake", "Day 3", {"Mind the deep lake after dark."}},
        {M + 5, 0, "Brannoc", "Charcoal wanted", "Day 4", {"Two sacks a week, fair price."}},
        {M + 6, 0, "Aldric", "Hello", "Day 4", {"New in town. Good to meet you all."}},
        {M + 7, M + 6, "Brenna", "RE: Hello", "Day 5", {"Welcome to Tarnwick!", "Come by the inn."}},
        {M + 8, 0, "Mirela", "Herbs", "Day 5", {"Fresh sage and mint at my stall."}},
        {M + 9, 0, "Old Tamsin", "Road repairs", "Day 6", {"The north road is closed", "until the rains stop."}},
        {M + 10, 0, "Brenna", "Songs at the inn", "Day 6", {"Every evening after supper."}},
        {M + 11, 0, "Brannoc", "Apprentice", "Day 7", {"Strong arms wanted.", "Ask at the forge."}},
    };
    return messages;
}

namespace {

// Channels are packed without a clamp, so callers must keep them within 0 to 31; a green of 32
// would come out as red 1.
uint16_t rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }

GumpPicture solid(int w, int h, uint16_t c) { return GumpPicture(w, h, c); }

// The board: a wooden frame round a paper list area, a post button at the left, the scroll
// arrows' place at the right.
GumpPicture board() {
    // The fill is the wooden frame, and each rectangle below replaces part of it. The paper covers
    // x = 104 to 355, and the arrows' strip starts right beside it at x = 356.
    GumpPicture p(400, 360, rgb(14, 9, 4));
    for (int y = 150; y < 330; ++y)
        for (int x = 104; x < 356; ++x) p.at(x, y) = LIST_PAPER;
    for (int y = 30; y < 70; ++y)
        for (int x = 120; x < 360; ++x) p.at(x, y) = rgb(20, 14, 7);
    for (int y = 171; y <= 250; ++y)
        for (int x = 21; x <= 92; ++x) p.at(x, y) = rgb(22, 16, 8);
    for (int y = 140; y < 336; ++y)
        for (int x = 356; x < 376; ++x) p.at(x, y) = rgb(10, 7, 3);
    return p;
}

// An arrow pointing up or down in a square.
GumpPicture arrow(bool up) {
    GumpPicture p(16, 16, rgb(12, 9, 5));
    // Each step widens the row by two pixels. Step 0 is empty, so the tip is the two pixels of
    // step 1 and the base the ten of step 5. Pointing up runs from row 5 to row 9, pointing down
    // from row 10 to row 6.
    for (int r = 0; r < 6; ++r)
        for (int x = 8 - r; x < 8 + r; ++x) p.at(x, up ? 4 + r : 11 - r) = rgb(28, 24, 14);
    return p;
}

// A box with a plus (folded) or a minus (shown).
GumpPicture expandBox(bool shown) {
    GumpPicture p(14, 14, shown ? SHOWN_BOX : FOLDED_BOX);
    for (int i = 3; i < 11; ++i) {
        p.at(i, 7) = rgb(31, 31, 31);
        // The bar in row 7 is common to both states; the upright stroke is added only while
        // folded, which turns the minus into a plus.
        if (!shown) p.at(7, i) = rgb(31, 31, 31);
    }
    return p;
}

// A button face with a darker border.
GumpPicture button(int w, int h, uint16_t face) {
    GumpPicture p(w, h, rgb(6, 6, 6));
    // The border is two pixels on each side, so a 24 by 10 button keeps a face of 20 by 6.
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) p.at(x, y) = face;
    return p;
}

// The board on its post, a sheet pinned on it.
ArtPicture boardItem() {
    ArtPicture p(30, 46);
    for (int32_t y = 22; y < 46; ++y) {
        p.set(14, y, rgb(10, 6, 3));
        p.set(15, y, rgb(10, 6, 3));
    }
    // Painted after the post, whose rows 22 and 23 it covers, so the board appears to stand in
    // front. The sheet fills x = 6 to 23 and y = 4 to 19.
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 30; ++x) p.set(x, y, x >= 6 && x < 24 && y >= 4 && y < 20 ? ITEM_FACE : rgb(16, 10, 5));
    return p;
}

ItemTile row(uint32_t flags, uint8_t height, const char* name) {
    ItemTile t;
    t.flags = flags;
    t.height = height;
    t.weight = 255;
    t.name = name;
    return t;
}

}  // namespace

void AddSampleBoardArt(DataSetWriter& data) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    struct Art {
        int number;
        GumpPicture picture;
    };
    const Art arts[] = {
        {2170, board()},
        {5411, solid(12, 12, HEADER_PIN)},
        {5401, solid(14, 14, rgb(0, 0, 1))},
        {55, expandBox(false)},
        {56, expandBox(true)},
        {2084, arrow(true)},
        {2085, arrow(false)},
        {2088, button(14, 16, rgb(18, 14, 8))},
        {2091, solid(215, 3, rgb(12, 8, 4))},
        {2094, button(24, 10, rgb(15, 12, 7))},
        {2101, solid(8, 2, rgb(16, 11, 6))},
        {2179, button(120, 18, rgb(20, 16, 9))},
        {2180, button(60, 20, REPLY_BUTTON)},
        {2181, button(60, 20, rgb(24, 6, 6))},
        {2182, button(60, 20, POST_BUTTON)},
    };
    // A number already in the pair keeps its picture, so windows that bring their own art for a
    // shared number must add it before this runs. The item art below has no such check.
    for (const Art& a : arts)
        if (!gumps.has(a.number)) AddGumpArt(gumps, a.number, a.picture);
    IndexedFileWriter& art = data.pair("artidx.mul");
    art.add(0x4000 + BOARD_GRAPHIC, encodeItemArt(boardItem()));
}

void AddSampleBoardTiles(TileDataWriter& tiles) {
    // Flags combine by bit: the board's row carries 0x204000, the message's just 0x4000.
    constexpr uint32_t CONTAINER = 0x200000, ARTICLE_A = 0x4000;
    tiles.setItem(BOARD_GRAPHIC, row(CONTAINER | ARTICLE_A, 12, "bulletin board"));
    tiles.setItem(MESSAGE_GRAPHIC, row(ARTICLE_A, 1, "message"));
}

}  // namespace kvtest
