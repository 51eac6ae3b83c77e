/*
 * Builds the appearance screen and the city map out of rectangles and discs, and writes the city
 * texts. The figure's parts are drawn on canvases of one size with shared coordinates, so they
 * line up when laid over each other at the same anchor. AddSampleCreationArt draws the pictures
 * and files them under their art numbers; WriteSampleCityText works independently of it. The
 * shapes must keep clear of the probe points in the header, or a probe would read the wrong part.
 */
#include "support/SampleCreation.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/LanguageFileWriter.h"
#include "support/TempDir.h"

namespace kvtest {

namespace {

using namespace SampleCreationArt;

// Puts one level, 0 to 31, into all three channels: level 20 gives 0x5294.
uint16_t grey(int level) { return uint16_t(level << 10 | level << 5 | level); }

GumpPicture canvas() { return GumpPicture(FIGURE_W, FIGURE_H, 0); }

// The right and bottom edges are exclusive: (40, 40, 50, 46) paints 10 columns and 6 rows. Parts
// outside the picture are clipped, and a reversed or empty rectangle paints nothing.
void fill(GumpPicture& p, int x0, int y0, int x1, int y1, uint16_t colour) {
    for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x) p.at(x, y) = colour;
}

// The rim counts as inside, so radius r spans 2r + 1 pixels; the markers' radius 4 fills their 9 x
// 9 picture edge to edge.
void disc(GumpPicture& p, int cx, int cy, int r, uint16_t colour) {
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && x >= 0 && y >= 0 && x < p.width && y < p.height)
                p.at(x, y) = colour;
}

// The body: head, neck, torso, arms and legs.
GumpPicture body(bool female) {
    GumpPicture p = canvas();
    const uint16_t c = grey(BODY_LEVEL);
    disc(p, 45, 25, 16, c);
    fill(p, 40, 40, 50, 46, c);
    fill(p, female ? 28 : 25, 46, female ? 62 : 65, 130, c);
    fill(p, 12, 48, 24, 125, c);
    fill(p, 66, 48, 78, 125, c);
    fill(p, 28, 130, 43, 225, c);
    fill(p, 47, 130, 62, 225, c);
    return p;
}

// The face: two eyes, drawn as they are.
GumpPicture face() {
    GumpPicture p = canvas();
    fill(p, 38, 21, 41, 24, 0x0421);
    fill(p, 49, 21, 52, 24, 0x0421);
    return p;
}

GumpPicture legs(bool female) {
    GumpPicture p = canvas();
    const uint16_t c = grey(LEGS_LEVEL);
    if (female) {
        // The skirt is laid row by row and widens by one pixel on both sides every six rows, from
        // columns 28-61 at the top to 16-73 at row 199.
        for (int y = 125; y < 200; ++y) fill(p, 28 - (y - 125) / 6, y, 62 + (y - 125) / 6, y + 1, c);
    } else {
        fill(p, 26, 125, 64, 140, c);
        fill(p, 27, 140, 44, 215, c);
        fill(p, 46, 140, 63, 215, c);
    }
    return p;
}

GumpPicture shirt(bool female) {
    GumpPicture p = canvas();
    const uint16_t c = grey(SHIRT_LEVEL);
    // Torso and sleeves reach one pixel beyond the body's on both sides, so no skin shows along
    // the edges. The sleeves stop at row 80 and leave the lower arms bare.
    fill(p, female ? 27 : 24, 45, female ? 63 : 66, 126, c);
    fill(p, 11, 47, 25, 80, c);
    fill(p, 65, 47, 79, 80, c);
    return p;
}

// A hair style: a cap over the head, falling length rows behind it, style-shaped.
GumpPicture hair(int style) {
    GumpPicture p = canvas();
    const uint16_t c = grey(HAIR_LEVEL);
    fill(p, 31, 7, 59, 17, c);
    // The side strands grow by 8 rows a style, from 0 to 40, and then start over. The tuft on top
    // follows style % 3, so styles six apart, such as 1 and 7, give the same picture.
    const int length = (style % 6) * 8;
    fill(p, 28, 12, 33, 20 + length, c);
    fill(p, 57, 12, 62, 20 + length, c);
    if (style % 3 == 0) fill(p, 42, 0, 48, 8, c);
    return p;
}

GumpPicture beard(int style) {
    GumpPicture p = canvas();
    const uint16_t c = grey(BEARD_LEVEL);
    fill(p, 40, 31, 50, 33, c);
    // Even style 0 reaches down to row 43, which keeps the beard probe at row 42 covered in each
    // style; style 6 ends at row 55.
    fill(p, 38, 36, 52, 44 + style * 2, c);
    return p;
}

GumpPicture solid(int w, int h, uint16_t colour, uint16_t rim) {
    GumpPicture p(w, h, colour);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) p.at(x, y) = rim;
    return p;
}

// The island map: sea with a coast and a few greens.
GumpPicture map() {
    GumpPicture p(380, 380, 0x0C4E);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const int dx = x - 180, dy = y - 190;
            // The ellipse is about 219 wide and 178 high from its centre, so land runs off the
            // left and right edges in the middle rows, while sea shows above, below and in the
            // corners. The greens alternate in diagonal bands 40 pixels wide.
            if (dx * dx / 3 + dy * dy / 2 < 16000) p.at(x, y) = uint16_t(((x + y) / 40) % 2 ? 0x2A05 : 0x2E46);
        }
    return p;
}

GumpPicture marker(uint16_t colour) {
    GumpPicture p(9, 9, 0);
    disc(p, 4, 4, 4, colour);
    return p;
}

}  // namespace

const std::vector<std::u16string>& SampleCityTexts() {
    // After the opening block a city takes three entries, so city n, counted from 1, has its name
    // at entry 3n - 1: Tarnwick, the second, is at 5. Keep the name, text, ".END" pattern when
    // adding one.
    static const std::vector<std::u16string> texts = {
        u"Choose where your life in Veldmark begins.",
        u".END",
        u"Saltmere", u"A fishing village of grey stone on the western cliffs.", u".END",
        u"Tarnwick", u"The island's market town, with its smithy, its board and its books.", u".END",
        u"Brackenford", u"A ford town on the fern-grown banks of the Bracken.", u".END",
        u"Holloway", u"A sunken road of inns between the hills.", u".END",
        u"Duskport", u"The southern harbour, where ships come in at nightfall.", u".END",
        u"Greywater", u"A lake town of mills and mist.", u".END",
        u"Emberly", u"Charcoal burners' halls at the edge of the old wood.", u".END",
        u"Fennick", u"Reed houses on stilts over the fens.", u".END",
        u"Stonereach", u"A quarry town high on the ridge.", u".END",
    };
    return texts;
}

void AddSampleCreationArt(DataSetWriter& data) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    AddGumpArt(gumps, 1260, solid(640, 480, 0x0842, 0x2108));
    // The preview frames' rim pieces; their middle, 3604, is the controls' tiled background.
    for (int piece : {0, 1, 2, 3, 5, 6, 7, 8}) AddGumpArt(gumps, 3600 + piece, solid(12, 12, 0x3DEF, 0x0C63));
    AddGumpArt(gumps, 1800, solid(90, 12, 0x2529, 0x1084));
    AddGumpArt(gumps, 1801, solid(60, 16, 0x318C, 0x1084));
    AddGumpArt(gumps, 1802, solid(6, 20, 0x4A52, 0x1084));
    AddGumpArt(gumps, 1803, solid(200, 20, 0x2D6B, 0x1084));
    AddGumpArt(gumps, 1804, solid(6, 20, 0x4A52, 0x1084));
    // The gender buttons: female 1805-1807, male 1808-1810 (normal, under the pointer, pressed).
    for (const auto& [base, colour] : {std::pair{1805, uint16_t(0x6118)}, std::pair{1808, uint16_t(0x1976)}}) {
        const auto pictures = ButtonPictures(30, 30, colour);
        AddGumpArt(gumps, base, pictures[0]);
        // ButtonPictures puts the pressed picture before the one under the pointer, while these
        // arts are numbered the other way round, hence the swapped indices.
        AddGumpArt(gumps, base + 1, pictures[2]);
        AddGumpArt(gumps, base + 2, pictures[1]);
    }
    AddGumpArt(gumps, 1888, body(true));
    AddGumpArt(gumps, 1889, body(false));
    AddGumpArt(gumps, 1890, face());
    AddGumpArt(gumps, 1891, face());
    AddGumpArt(gumps, 1848, legs(false));
    AddGumpArt(gumps, 1892, legs(true));
    AddGumpArt(gumps, 1849, shirt(false));
    AddGumpArt(gumps, 1812, shirt(true));
    // The art numbers have gaps, so the position in this list sets the style: 1870 stands at index
    // 10 and gets strands of (10 % 6) * 8 = 32 rows. Inserting a number changes the look of those
    // after it.
    const int hairArts[] = {1836, 1839, 1840, 1841, 1842, 1843, 1844, 1845, 1846, 1847,
                            1870, 1871, 1873, 1874, 1875, 1876, 1877, 1879, 1880};
    for (int i = 0; i < int(std::size(hairArts)); ++i) AddGumpArt(gumps, hairArts[i], hair(i));
    for (int art = 1881; art <= 1887; ++art) AddGumpArt(gumps, art, beard(art - 1881));
    AddGumpArt(gumps, 5528, map());
    AddGumpArt(gumps, 1209, marker(0x5EF7));
    AddGumpArt(gumps, 1210, marker(0x7FE0));
}

bool WriteSampleCityText(const std::string& folder) {
    LanguageSectionContent content;
    content.name = "citytext";
    // Two bytes a character, to match the char16_t strings.
    content.charSize = 2;
    content.strings = SampleCityTexts();
    return writeFile(folder + "/citytext.enu", writeLanguageSection(content));
}

}  // namespace kvtest
