#include "support/SamplePaperdoll.h"

#include <algorithm>
#include <cstdlib>

#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/SampleCreatures.h"

namespace kvtest {

namespace {

uint16_t grey(int level) { return uint16_t(level << 10 | level << 5 | level); }
uint16_t rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }

// The equipment graphics, by the sample equipment's names.
uint16_t graphicOf(const char* name) {
    for (const SampleCreatures::Equipment& e : SampleCreatures::EquipmentItems())
        if (std::string(e.name) == name) return e.graphic;
    return 0;
}
uint8_t layerOf(const char* name) {
    for (const SampleCreatures::Equipment& e : SampleCreatures::EquipmentItems())
        if (std::string(e.name) == name) return uint8_t(e.layer);
    return 0;
}

// ---- The figure: body art and wear share one frame of 170 x 250, drawn at (8, 19) ----

constexpr int FIGURE_W = 170, FIGURE_H = 250, MID = 90;

void fillRect(GumpPicture& p, int x0, int y0, int x1, int y1, uint16_t colour) {
    for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x) p.at(x, y) = colour;
}

void fillDisc(GumpPicture& p, int cx, int cy, int r, uint16_t colour) {
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && x >= 0 && y >= 0 && x < p.width && y < p.height)
                p.at(x, y) = colour;
}

// The torso's half width at a row: straight for the male body, a waist for the female one.
int torsoHalf(int y, bool female) {
    if (!female) return 30;
    const int waist = 95;
    return 22 + std::abs(y - waist) / 5;
}

GumpPicture body(bool female) {
    GumpPicture p(FIGURE_W, FIGURE_H);
    const uint16_t skin = grey(female ? 22 : 20), shade = grey(female ? 16 : 14);
    fillDisc(p, MID, 28, 16, skin);
    fillRect(p, MID - 6, 42, MID + 6, 52, skin);
    for (int y = 50; y < 140; ++y) {
        const int h = torsoHalf(y, female);
        fillRect(p, MID - h, y, MID + h, y + 1, y % 9 == 0 ? shade : skin);
    }
    fillRect(p, MID - 46, 54, MID - 32, 135, skin);
    fillRect(p, MID + 32, 54, MID + 46, 135, skin);
    fillRect(p, MID - 26, 140, MID - 3, 240, skin);
    fillRect(p, MID + 3, 140, MID + 26, 240, skin);
    return p;
}

GumpPicture shirt(bool female) {
    GumpPicture p(FIGURE_W, FIGURE_H);
    const uint16_t cloth = grey(26), seam = grey(18);
    for (int y = 50; y < 136; ++y) {
        const int h = torsoHalf(y, female) + 2;
        fillRect(p, MID - h, y, MID + h, y + 1, cloth);
        if (y % 12 == 0) fillRect(p, MID - h, y, MID + h, y + 1, seam);
    }
    fillRect(p, MID - 48, 52, MID - 30, 110, cloth);
    fillRect(p, MID + 30, 52, MID + 48, 110, cloth);
    fillRect(p, MID - 1, 52, MID + 1, 136, seam);
    return p;
}

GumpPicture trousers() {
    GumpPicture p(FIGURE_W, FIGURE_H);
    fillRect(p, MID - 28, 132, MID + 28, 150, grey(12));
    fillRect(p, MID - 28, 150, MID - 2, 236, grey(12));
    fillRect(p, MID + 2, 150, MID + 28, 236, grey(12));
    fillRect(p, MID - 28, 132, MID + 28, 136, grey(6));  // the belt
    return p;
}

// The paperdoll's scrolls lie under the figure at (23, 196) and (37, 196) of the window, the
// figure drawn at (8, 19): the rows of the figure from here down hold nothing wide enough to
// cover them, so both scrolls can be clicked.
constexpr int SCROLLS_TOP = 196 - 19;

GumpPicture cloak() {
    // A short travelling cape: round the shoulders and down to the hips, clear of the scrolls.
    GumpPicture p(FIGURE_W, FIGURE_H);
    for (int y = 44; y < SCROLLS_TOP - 4; ++y) {
        const int h = 40 + (y - 44) / 6;
        fillRect(p, MID - h, y, MID + h, y + 1, grey(9));
    }
    return p;
}

GumpPicture torch() {
    GumpPicture p(FIGURE_W, FIGURE_H);
    fillRect(p, MID + 42, 100, MID + 47, 150, rgb(14, 8, 3));
    fillDisc(p, MID + 44, 94, 6, rgb(31, 20, 4));
    fillDisc(p, MID + 44, 92, 3, rgb(31, 28, 12));
    return p;
}

// The backpack beside the figure's right leg, below the torch's place.
GumpPicture backpack() {
    GumpPicture p(FIGURE_W, FIGURE_H);
    const int x = SAMPLE_DOLL_PACK_X - 8, y = SAMPLE_DOLL_PACK_Y - 19;
    fillRect(p, x, y, x + SAMPLE_DOLL_PACK_SIZE, y + SAMPLE_DOLL_PACK_SIZE, SAMPLE_DOLL_PACK_COLOUR);
    fillRect(p, x + 2, y + 2, x + SAMPLE_DOLL_PACK_SIZE - 2, y + 8, rgb(22, 12, 5));
    return p;
}

// ---- The window arts ----

GumpPicture page(int w, int h, uint16_t face, uint16_t rim) {
    GumpPicture p(w, h, face);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int edge = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
            if (edge < 2) p.at(x, y) = rim;
            else if ((x * 3 + y) % 11 == 0) p.at(x, y) = uint16_t(face - 0x0421);
        }
    return p;
}

GumpPicture scroll() {
    GumpPicture p(20, 24, rgb(27, 24, 16));
    fillRect(p, 0, 0, 20, 4, rgb(20, 14, 8));
    fillRect(p, 0, 20, 20, 24, rgb(20, 14, 8));
    for (int y = 7; y < 18; y += 3) fillRect(p, 4, y, 16, y + 1, rgb(12, 10, 8));
    return p;
}

GumpPicture mailbag(bool unread) {
    GumpPicture p(30, 26);
    fillRect(p, 3, 6, 27, 26, rgb(18, 12, 6));
    fillRect(p, 8, 0, 22, 6, rgb(14, 9, 4));
    if (unread) fillDisc(p, 24, 6, 4, rgb(31, 4, 4));
    return p;
}

GumpPicture bar(int w, int h, uint16_t colour, bool end) {
    GumpPicture p(w, h, colour);
    if (end) fillRect(p, 0, h / 2 - 1, w, h / 2 + 1, uint16_t(colour + 0x0842));
    else fillRect(p, 0, h / 2, w, h / 2 + 1, uint16_t(colour - 0x0421));
    return p;
}

void addWhenAbsent(IndexedFileWriter& gumps, int art, const GumpPicture& picture) {
    if (!gumps.has(art)) AddGumpArt(gumps, art, picture);
}

}  // namespace

const std::vector<SampleWorn>& sampleWorn() {
    static const std::vector<SampleWorn> worn = {
        {0x40000201, 0, graphicOf("shirt"), layerOf("shirt"), 0x0059, "a linen shirt"},
        {0x40000202, 0, graphicOf("trousers"), layerOf("trousers"), 0, "trousers"},
        {0x40000203, 0, graphicOf("cloak"), layerOf("cloak"), 0x0021, "a travelling cloak"},
        {0x40000211, SAMPLE_BRANNOC, graphicOf("shirt"), layerOf("shirt"), 0x0386, "a leather apron shirt"},
        {0x40000212, SAMPLE_BRANNOC, graphicOf("trousers"), layerOf("trousers"), 0x0455, "work trousers"},
        {0x40000221, SAMPLE_MIRELA, graphicOf("shirt"), layerOf("shirt"), 0x0135, "a woven blouse"},
        {0x40000222, SAMPLE_MIRELA, graphicOf("cloak"), layerOf("cloak"), 0x01C2, "a dyed shawl"},
        {0x40000231, 0x00000103, graphicOf("trousers"), layerOf("trousers"), 0x0300, "patched trousers"},
        {0x40000232, 0x00000103, graphicOf("torch"), layerOf("torch"), 0, "a torch"},
    };
    return worn;
}

const SampleWorn* sampleWornItem(uint32_t serial) {
    for (const SampleWorn& w : sampleWorn())
        if (w.serial == serial) return &w;
    return nullptr;
}

const char* samplePaperdollTitle(uint32_t serial) {
    switch (serial) {
    case SAMPLE_BRANNOC: return "Brannoc the smith";
    case SAMPLE_MIRELA: return "Mirela the weaver";
    case 0x00000103: return "Old Tamsin the fisher";
    default: return nullptr;
    }
}

const char* sampleProfileFooter(uint32_t serial) {
    return samplePaperdollTitle(serial) ? "A townsfolk of Tarnwick" : "";
}

const char* sampleProfileText(uint32_t serial) {
    switch (serial) {
    case SAMPLE_BRANNOC: return "Shoes horses and mends tools at the forge by the well.";
    case SAMPLE_MIRELA: return "Weaves cloth for the whole town and dyes it in the tub by the sign.";
    case 0x00000103: return "Has fished the deep lake for fifty years.";
    default: return "";
    }
}

void AddSamplePaperdoll(DataSetWriter& data) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    // The backgrounds: the own page and another's, art 11 as the size of another's window.
    AddGumpArt(gumps, 2000, page(262, 324, rgb(25, 22, 15), rgb(12, 8, 4)));
    AddGumpArt(gumps, 2001, page(262, 324, rgb(21, 22, 18), rgb(8, 10, 6)));
    addWhenAbsent(gumps, 11, page(262, 324, rgb(21, 22, 18), rgb(8, 10, 6)));
    AddGumpArt(gumps, 2002, scroll());
    AddGumpArt(gumps, 2030, page(60, 40, rgb(25, 22, 15), rgb(12, 8, 4)));
    // The buttons, each its own colour: options, log out, journal, skills, chat, peace, war,
    // status, help.
    for (const SamplePaperdollButton& b : SAMPLE_PAPERDOLL_BUTTONS)
        AddButtonArts(gumps, b.art, SAMPLE_PAPERDOLL_BUTTON_W, SAMPLE_PAPERDOLL_BUTTON_H, b.colour);
    AddGumpArt(gumps, 4000, mailbag(true));
    AddGumpArt(gumps, 4001, mailbag(false));
    // The bodies and the sample wear (50000 + animation; the female shirt at 60000 + its
    // animation, the trousers without a female form).
    AddGumpArt(gumps, 12, body(false));
    AddGumpArt(gumps, 13, body(true));
    AddGumpArt(gumps, 50433, shirt(false));
    AddGumpArt(gumps, 60433, shirt(true));
    AddGumpArt(gumps, 50436, trousers());
    AddGumpArt(gumps, 50437, cloak());
    AddGumpArt(gumps, 50580, torch());
    AddGumpArt(gumps, 50000 + SAMPLE_BACKPACK_ANIMATION, backpack());

    // The profile window: its minimised look, the thumb and the two bars.
    AddGumpArt(gumps, 2516, page(70, 40, rgb(27, 24, 16), rgb(14, 10, 6)));
    AddGumpArt(gumps, 31, page(14, 16, rgb(18, 14, 8), rgb(8, 6, 4)));
    AddGumpArt(gumps, 92, bar(6, 8, rgb(12, 8, 4), true));
    AddGumpArt(gumps, 93, bar(12, 8, rgb(16, 12, 6), false));
    AddGumpArt(gumps, 94, bar(6, 8, rgb(12, 8, 4), true));
    AddGumpArt(gumps, 95, bar(6, 6, rgb(10, 10, 12), true));
    AddGumpArt(gumps, 96, bar(12, 6, rgb(14, 14, 16), false));
    AddGumpArt(gumps, 97, bar(6, 6, rgb(10, 10, 12), true));
    // The minimise button and the sizing grip the scroll windows share, when none is drawn yet.
    addWhenAbsent(gumps, 2093, page(16, 12, rgb(18, 14, 8), rgb(8, 6, 4)));
    addWhenAbsent(gumps, 2094, page(16, 14, rgb(18, 14, 8), rgb(8, 6, 4)));
    addWhenAbsent(gumps, 2095, page(16, 14, rgb(24, 20, 12), rgb(8, 6, 4)));
}

}  // namespace kvtest
