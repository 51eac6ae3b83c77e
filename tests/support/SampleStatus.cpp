/*
 * Draws the status bars, the pool and party bars and the stack gump as flat rectangles, most of
 * them with a one-pixel border, and adds them to the gump files. The colours that tell the bars
 * apart come from the header. Numbers are added without asking whether the set has them already,
 * unlike in the samples that call has() first.
 */
#include "support/SampleStatus.h"

#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"

namespace kvtest {

namespace {

// A face of one colour inside a darker one-pixel border.
GumpPicture framed(int w, int h, uint16_t face, uint16_t border) {
    GumpPicture p(w, h, face);
    // The border is painted over the face, so a small bar of 152 by 58 shows 150 by 56 of its face
    // colour.
    for (int x = 0; x < w; ++x) p.at(x, 0) = p.at(x, h - 1) = border;
    for (int y = 0; y < h; ++y) p.at(0, y) = p.at(w - 1, y) = border;
    return p;
}

constexpr uint16_t BORDER = uint16_t(2 << 10 | 2 << 5 | 2);

}  // namespace

void AddSampleStatusArt(DataSetWriter& data) {
    using namespace SampleStatus;
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    // Held in a variable because the corner has to be painted before the picture is added.
    GumpPicture full = framed(FULL_WIDTH, FULL_HEIGHT, FULL_FACE, BORDER);
    // The minimise corner (240, 112)-(263, 136) a shade darker.
    for (int y = 112; y <= 136; ++y)
        for (int x = 240; x <= 263; ++x) full.at(x, y) = BORDER;
    AddGumpArt(gumps, 2050, full);
    AddGumpArt(gumps, 2051, framed(SMALL_WIDTH, SMALL_HEIGHT, PLAYER_SMALL, BORDER));
    AddGumpArt(gumps, 2052, framed(SMALL_WIDTH, SMALL_HEIGHT, OTHER_SMALL, BORDER));
    AddGumpArt(gumps, 2055, framed(SMALL_WIDTH, SMALL_HEIGHT, WAR_SMALL, BORDER));
    // Background and fills share one size, 109 by 11, so a full bar hides its background
    // completely.
    AddGumpArt(gumps, 2053, GumpPicture(109, 11, BAR_BACKGROUND));
    AddGumpArt(gumps, 2054, GumpPicture(109, 11, HITS_FILL));
    AddGumpArt(gumps, 2056, GumpPicture(109, 11, POISONED_FILL));
    AddGumpArt(gumps, 2057, GumpPicture(109, 11, SECOND_FILL));
    AddGumpArt(gumps, 40, GumpPicture(109, 11, BAR_BACKGROUND));
    // Grey, so that the hues of the party bars colour it whole.
    AddGumpArt(gumps, 41, GumpPicture(109, 11, uint16_t(20 << 10 | 20 << 5 | 20)));
    AddGumpArt(gumps, 2140, framed(STACK_WIDTH, STACK_HEIGHT, STACK_FACE, BORDER));
    AddGumpArt(gumps, 2141, framed(40, 20, uint16_t(8 << 10 | 18 << 5 | 8), BORDER));
    AddGumpArt(gumps, 2142, framed(40, 20, uint16_t(5 << 10 | 12 << 5 | 5), BORDER));
    AddGumpArt(gumps, 2076, framed(40, 20, uint16_t(10 << 10 | 22 << 5 | 10), BORDER));
}

}  // namespace kvtest
