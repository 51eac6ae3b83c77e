/*
 * Supplies two sample books, one with finished text and one writable journal, together with their
 * pictures and tile data rows. The book texts are fixed objects handed out by reference.
 * AddSampleBookArt draws the open book and its two page corners for the gump pair and a closed
 * cover per book for the art pair, while AddSampleBookTiles names the same two graphics, so the
 * numbers in both functions must agree.
 */
#include "support/SampleBooks.h"

#include "support/ArtWriter.h"
#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/SampleWorld.h"
#include "support/TileDataWriter.h"

namespace kvtest {

using namespace SampleBooks;

// Built once on the first call, so the reference stays valid for the rest of the program. The 5
// matches the five pages listed; a page added to the text needs that number raised too.
const SampleBook& SampleHistoryBook() {
    static const SampleBook book{
        SAMPLE_HISTORY_BOOK,
        "A History of Tarnwick",
        "Old Tamsin",
        false,
        5,
        {
            {"Tarnwick began", "as a ford where", "the drovers", "crossed."},
            {"A smithy came", "next, then the", "inn with its", "lantern."},
            {"The lake froze", "one hard winter", "and the town", "walked on it."},
            {"Brannoc's forge", "has burned since", "his grandfather's", "day."},
            {"Mind the deep", "lake after dark.", "The end."},
        },
    };
    return book;
}

// The 8 is larger than the page list here, which holds text for the first page alone.
const SampleBook& SampleJournal() {
    static const SampleBook book{
        SAMPLE_JOURNAL, "A blank journal", "", true, 8, {{"Day one:", "Came to town."}},
    };
    return book;
}

namespace {

uint16_t rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }

// A closed book lying flat: its cover with a darker spine and the pages' edge.
ArtPicture closedBook(uint16_t cover) {
    ArtPicture p(22, 16);
    // Halves the three channels in one step. The shift drops each channel's lowest bit into the
    // top of its neighbour, and the mask clears those strays: 21, 10, 7 becomes 10, 5, 3.
    const uint16_t spine = uint16_t(((cover >> 1) & 0x3DEF));
    // One pixel stays unpainted all round. The spine is tested first, so the paper edge in rows 13
    // and 14 starts at x = 4.
    for (int32_t y = 1; y < 15; ++y)
        for (int32_t x = 1; x < 21; ++x) p.set(x, y, x < 4 ? spine : y > 12 ? PAPER : cover);
    return p;
}

// Two open pages on the cover, a gutter between them.
GumpPicture openBook() {
    GumpPicture p(BOOK_WIDTH, BOOK_HEIGHT, COVER);
    // The cover shows as a border of 14 pixels at the sides and 8 above and below; the gutter is
    // the four columns 203 to 206.
    for (int y = 8; y < BOOK_HEIGHT - 8; ++y)
        for (int x = 14; x < BOOK_WIDTH - 14; ++x) p.at(x, y) = x >= 203 && x < 207 ? rgb(20, 18, 13) : PAPER;
    return p;
}

// A turned-up page corner, the fold on the inner diagonal.
GumpPicture corner(bool right) {
    GumpPicture p(CORNER_SIZE, CORNER_SIZE, 0);
    for (int y = 0; y < CORNER_SIZE; ++y)
        for (int x = 0; x < CORNER_SIZE; ++x) {
            // Counts columns from the book's outer edge, so one rule draws both mirrored corners.
            // Row y paints CORNER_SIZE - y pixels from that edge, the innermost being the dark
            // fold; the rest stays 0.
            const int from = right ? CORNER_SIZE - 1 - x : x;
            if (from + y < CORNER_SIZE) p.at(x, y) = from + y == CORNER_SIZE - 1 ? rgb(14, 12, 8) : rgb(24, 22, 16);
        }
    return p;
}

ItemTile bookRow(const char* name) {
    ItemTile t;
    t.flags = 0x4000;  // "a"
    t.weight = 1;
    t.height = 1;
    t.name = name;
    return t;
}

}  // namespace

void AddSampleBookArt(DataSetWriter& data) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    // These three are added without asking whether the number is taken, in contrast to the
    // bulletin board's art.
    AddGumpArt(gumps, BOOK_ART, openBook());
    AddGumpArt(gumps, PREVIOUS_CORNER_ART, corner(false));
    AddGumpArt(gumps, NEXT_CORNER_ART, corner(true));
    IndexedFileWriter& art = data.pair("artidx.mul");
    art.add(0x4000 + HISTORY_GRAPHIC, encodeItemArt(closedBook(HISTORY_COVER)));
    art.add(0x4000 + JOURNAL_GRAPHIC, encodeItemArt(closedBook(JOURNAL_COVER)));
}

void AddSampleBookTiles(TileDataWriter& tiles) {
    tiles.setItem(HISTORY_GRAPHIC, bookRow("book"));
    tiles.setItem(JOURNAL_GRAPHIC, bookRow("journal"));
}

}  // namespace kvtest
