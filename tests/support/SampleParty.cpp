#include "support/SampleParty.h"

#include <array>

#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/SampleCaptions.h"

namespace kvtest {

namespace {

uint16_t rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }

// A three-state button whose arts are numbered (up, down, over) as the windows name them.
void addButton(IndexedFileWriter& gumps, int up, int down, int over, int width, int height, uint16_t colour) {
    const std::array<GumpPicture, 3> states = ButtonPictures(width, height, colour);
    AddGumpArt(gumps, up, states[0]);
    AddGumpArt(gumps, down, states[1]);
    if (over) AddGumpArt(gumps, over, states[2]);
}

// A check box: a light square in a dark rim, with a tick when set.
GumpPicture checkBox(int size, bool ticked) {
    GumpPicture p(size, size, rgb(28, 27, 22));
    for (int i = 0; i < size; ++i) {
        p.at(i, 0) = p.at(i, size - 1) = p.at(0, i) = p.at(size - 1, i) = rgb(6, 5, 3);
    }
    if (ticked)
        for (int i = 3; i < size - 3; ++i) {
            p.at(i, i) = rgb(4, 14, 4);
            p.at(size - 1 - i, i) = rgb(4, 14, 4);
        }
    return p;
}

// A panel: a rim, a face, and a darker inset band where the sliders run.
GumpPicture panel(int w, int h, uint16_t face) {
    GumpPicture p(w, h, face);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) p.at(x, y) = rgb(4, 3, 2);
            else if (w > 100 && x >= 81 && x <= 206 && ((y >= 105 && y <= 122) || (y >= 148 && y <= 165)))
                p.at(x, y) = rgb(8, 8, 9);
        }
    return p;
}

}  // namespace

void AddSampleParty(DataSetWriter& data) {
    using namespace SampleParty;
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    // The manifest.
    addButton(gumps, 4029, 4031, 4030, SMALL_BUTTON, SMALL_BUTTON, TELL_FACE);
    addButton(gumps, 4017, 4019, 4018, SMALL_BUTTON, SMALL_BUTTON, KICK_FACE);
    addButton(gumps, 4014, 4016, 4015, SMALL_BUTTON, SMALL_BUTTON, LEAVE_FACE);
    // "Add New Member": up 4008, down 4010; its over art 4009 is the loot toggle's ticked box.
    {
        const std::array<GumpPicture, 3> states = ButtonPictures(20, 20, ADD_FACE);
        AddGumpArt(gumps, 4008, states[0]);
        AddGumpArt(gumps, 4010, states[1]);
    }
    AddGumpArt(gumps, 4002, checkBox(20, false));
    AddGumpArt(gumps, 4009, checkBox(20, true));
    // OK, Cancel and the frame's sides are the options window's too: an art already there is kept.
    if (!gumps.has(249)) AddCaptionedButton(gumps, {249, 248, 247}, 60, 24, 0x2D6B, u"OK");
    // Cancel has no over art: its normal and pressed faces alone.
    {
        std::array<GumpPicture, 3> states = ButtonPictures(60, 24, 0x4A52);
        for (int i = 0; i < 2; ++i) {
            GumpPicture& p = states[size_t(i)];
            DrawCaption(p, u"Cancel", CaptionInk(p.at(30, 12)), i, i, 1);
            if (!gumps.has(i == 0 ? 243 : 241)) AddGumpArt(gumps, i == 0 ? 243 : 241, p);
        }
    }
    if (!gumps.has(202)) AddGumpArt(gumps, 202, GumpPicture(2, 16, rgb(6, 5, 3)));
    if (!gumps.has(203)) AddGumpArt(gumps, 203, GumpPicture(3, 16, rgb(6, 5, 3)));
    // The chat window's grip: a small dark triangle.
    {
        GumpPicture grip(10, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 9 - y; x < 10; ++x) grip.at(x, y) = rgb(20, 18, 12);
        AddGumpArt(gumps, 2703, grip);
    }
    // The fighting style window.
    AddGumpArt(gumps, 2110, panel(FIGHTING_WIDTH, FIGHTING_HEIGHT, FIGHTING_FACE));
    AddGumpArt(gumps, 2131, panel(FIGHTING_MINIMISED_WIDTH, FIGHTING_MINIMISED_HEIGHT, FIGHTING_FACE));
    AddCaptionedButton(gumps, {2111, 2112, 2113}, STYLE_BUTTON_WIDTH, STYLE_BUTTON_HEIGHT, 0x3DEF, u"First");
    AddCaptionedButton(gumps, {2114, 2115, 2116}, STYLE_BUTTON_WIDTH, STYLE_BUTTON_HEIGHT, 0x3DEF, u"Other");
    const struct {
        int up;
        const char16_t* caption;
    } pushes[] = {{2119, u"Close"}, {2122, u"Apply"}, {2125, u"Reset"}, {2128, u"Done"}};
    for (const auto& b : pushes)
        AddCaptionedButton(gumps, {b.up, b.up + 1, b.up + 2}, PUSH_WIDTH, PUSH_HEIGHT, 0x2D6B, b.caption);
}

}  // namespace kvtest
