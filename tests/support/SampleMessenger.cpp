/*
 * Draws the messenger's frames, captioned buttons, minimise and close marks and letter icons into
 * the data set. Each number is checked before it is filled, so art added earlier by another window
 * wins and the order of the sample's steps decides whose picture stays. A frame is judged by its
 * first number alone, the captioned buttons picture by picture.
 */
#include "support/SampleMessenger.h"

#include <array>

#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/SampleCaptions.h"
#include "support/SampleControls.h"

namespace kvtest {

namespace {

uint16_t rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }

// A small square button with a mark: a bar (minimise) or a cross (close).
GumpPicture markButton(bool cross, bool pressed) {
    const int size = 14;
    GumpPicture p(size, size, pressed ? rgb(10, 8, 5) : rgb(16, 13, 8));
    for (int i = 0; i < size; ++i) p.at(i, 0) = p.at(i, size - 1) = p.at(0, i) = p.at(size - 1, i) = rgb(4, 3, 2);
    const uint16_t ink = rgb(28, 26, 20);
    // The mark keeps three pixels clear at either side: the cross runs along both diagonals from 3
    // to 10, the bar fills rows 9 and 10.
    for (int i = 3; i < size - 3; ++i) {
        if (cross) {
            p.at(i, i) = ink;
            p.at(size - 1 - i, i) = ink;
        } else {
            p.at(i, size - 5) = p.at(i, size - 4) = ink;
        }
    }
    return p;
}

// The minimised icon: a sealed letter, with a red seal while mail is unread.
GumpPicture letter(bool unread) {
    GumpPicture p(40, 28, rgb(27, 25, 20));
    for (int x = 0; x < 40; ++x) p.at(x, 0) = p.at(x, 27) = rgb(6, 5, 3);
    for (int y = 0; y < 28; ++y) p.at(0, y) = p.at(39, y) = rgb(6, 5, 3);
    for (int x = 1; x < 39; ++x) {
        // The flap's fold is a V: y climbs from 0 at x = 1 to 12 at x = 19 and 20, then falls back
        // to 0 at x = 38. The extra 1 below keeps it off the top rim.
        const int y = x < 20 ? x * 13 / 20 : (39 - x) * 13 / 20;
        p.at(x, y + 1) = rgb(10, 8, 6);
    }
    // Painted last, so that the seal covers the point of the V, which reaches row 13.
    if (unread)
        for (int y = 11; y < 19; ++y)
            for (int x = 16; x < 24; ++x) p.at(x, y) = rgb(28, 3, 3);
    return p;
}

}  // namespace

void AddSampleMessengerArt(DataSetWriter& data) {
    using namespace SampleMessenger;
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    if (!gumps.has(2600)) AddFrameArts(gumps, 2600, SAMPLE_BOX_CORNER, 16, FrameColours{}, true);
    if (!gumps.has(3000)) AddFrameArts(gumps, 3000, 6, 6, FrameColours{0x0C63, 0x5AD6, 0x14A5}, false);
    // The game view's horizontal edge strip has this number and size too.
    if (!gumps.has(2700)) AddGumpArt(gumps, 2700, GumpPicture(32, 6, rgb(12, 10, 6)));
    // The buttons by their first art: (normal 0, under the pointer 1, pressed 2).
    const struct {
        int first;
        const char16_t* caption;
        uint16_t colour;
    } buttons[] = {
        {4002, u"Card", 0x4A52}, {4005, u"Fwd", 0x2D6B},   {4008, u"Book", 0x1E6B}, {4011, u"Write", 0x2D6B},
        {4014, u"Reply", 0x2D6B}, {4017, u"Del", 0x4A52},  {4020, u"No", 0x4A52},   {4023, u"Yes", 0x2D6B},
        {4026, u"Edit", 0x1E6B}, {4029, u"Send", 0x2D6B},
    };
    for (const auto& b : buttons) {
        // ButtonPictures gives normal, pressed, under the pointer; the messenger numbers normal,
        // under the pointer, pressed. Arts other windows drew are kept.
        std::array<GumpPicture, 3> states = ButtonPictures(BUTTON_WIDTH, BUTTON_HEIGHT, b.colour);
        // Swaps the last two numbers to match the picture order: for 4002, the pressed picture
        // goes to 4004 and the one under the pointer to 4003.
        const int art[3] = {b.first, b.first + 2, b.first + 1};
        for (int i = 0; i < 3; ++i) {
            if (gumps.has(art[i])) continue;
            GumpPicture& p = states[size_t(i)];
            // The ink is picked from the centre pixel while it still shows the bare face, before
            // the caption is drawn over it. Index 1 is the pressed picture.
            DrawCaption(p, b.caption, CaptionInk(p.at(BUTTON_WIDTH / 2, BUTTON_HEIGHT / 2)), i == 1, i == 1, 1);
            AddGumpArt(gumps, art[i], p);
        }
    }
    if (!gumps.has(2710)) AddGumpArt(gumps, 2710, markButton(false, false));
    if (!gumps.has(2711)) AddGumpArt(gumps, 2711, markButton(false, true));
    if (!gumps.has(2708)) AddGumpArt(gumps, 2708, markButton(true, false));
    if (!gumps.has(2709)) AddGumpArt(gumps, 2709, markButton(true, true));
    if (!gumps.has(4000)) AddGumpArt(gumps, 4000, letter(true));
    if (!gumps.has(4001)) AddGumpArt(gumps, 4001, letter(false));
}

}  // namespace kvtest
