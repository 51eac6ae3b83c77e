/*
 * Draws the course map's arts pixel by pixel and derives two files, the overview and the radar
 * colours, from the sample world and its art catalogue. Land and item colours go through
 * radarColour, so whoever calls it gets the value that the written table holds. WriteSampleCourse
 * ties the pieces together: it adds the arts to the data set first, then builds the colour table
 * and writes both files into the folder.
 */
#include "support/SampleCourse.h"

#include <cmath>

#include "support/ArtCatalogue.h"
#include "support/ArtWriter.h"
#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/OverviewFileWriter.h"
#include "support/SampleWorld.h"
#include "support/TempDir.h"
#include "support/TileDataWriter.h"

namespace kvtest {

namespace {

// Each channel must be 0 to 31: nothing is clamped, so a larger value spills into the channel
// above it.
uint16_t rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }

// The variant only shifts the green of grass; it must stay at 14 or below, since 17 + 14 = 31
// fills the channel.
uint16_t terrainColour(Terrain t, int variant) {
    switch (t) {
        case Terrain::Grass: return rgb(5, 17 + variant, 4);
        case Terrain::Dirt: return rgb(17, 11, 5);
        case Terrain::Sand: return rgb(26, 23, 12);
        case Terrain::Rock: return rgb(15, 15, 14);
        case Terrain::Water: return rgb(3, 8, 22);
        case Terrain::Void: break;
    }
    // Void is near black rather than 0, which keeps it apart from the 0 that radarColour gives for
    // an unknown entry.
    return rgb(1, 1, 1);
}

uint16_t graphicColour(uint16_t g) {
    using namespace SampleArt;
    if (g >= TREE_TRUNK && g <= PINE_CANOPY) return rgb(2, 10, 3);
    if (g == WALL_ALONG_X || g == WALL_ALONG_Y) return rgb(18, 18, 18);
    if (g == DOOR_CLOSED || g == DOOR_OPEN) return rgb(14, 9, 4);
    if (g == FLOOR_WOOD || g == FLOOR_STONE) return rgb(21, 16, 10);
    if (g == ROOF_ALONG_X || g == ROOF_ALONG_Y) return rgb(22, 7, 5);
    if (g == FENCE_ALONG_X || g == FENCE_ALONG_Y) return rgb(19, 14, 8);
    return rgb(24, 24, 22);
}

// The overview: one pixel a cell, land wherever the sample world is not water.
std::string overview() {
    std::vector<LandSpan> spans;
    for (int y = 0; y < SampleWorld::HEIGHT; ++y) {
        int from = -1;
        // x runs one cell past the row, where land is false, so a span that reaches the right edge
        // is still closed. The width test comes first and keeps sampleLandAt off that extra
        // column. Spans are half open: land in cells 3 to 5 becomes {y, 3, 6}.
        for (int x = 0; x <= SampleWorld::WIDTH; ++x) {
            const bool land = x < SampleWorld::WIDTH && (sampleLandAt(x, y).tile < SampleArt::LAND_WATER ||
                                                         sampleLandAt(x, y).tile >= SampleArt::LAND_WATER + 4);
            if (land && from < 0) from = x;
            if (!land && from >= 0) {
                spans.push_back({y, from, x});
                from = -1;
            }
        }
    }
    return MakeOverviewFile(5120, 4096, spans);
}

// The pin: a red drop on a dark rim, 9 x 13, its point at the bottom centre of the art's middle.
GumpPicture pinPicture() {
    GumpPicture p(9, 13);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 9; ++x) {
            const double dx = x - 4, dy = y - 4;
            // The head is a disc of radius 4 around (4, 4). Below it the point narrows from five
            // pixels at y = 8 to the single pixel x = 4 at y = 12.
            const bool head = dx * dx + dy * dy <= 16;
            const bool point = y > 7 && std::abs(x - 4) <= (12 - y) / 2;
            if (head || point) p.at(x, y) = (dx * dx + dy * dy >= 10 && head) ? rgb(8, 1, 1) : rgb(28, 4, 4);
        }
    return p;
}

// The compass rose: a four-pointed star in a ring.
GumpPicture compassPicture() {
    const int n = 41, c = 20;
    GumpPicture p(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int dx = std::abs(x - c), dy = std::abs(y - c);
            const double r = std::hypot(x - c, y - c);
            // The ring is tested first, so it cuts the star's arms off at distance 17 although
            // their formula reaches 18. The upper half is red to mark the top.
            if (r > 17 && r < 20) p.at(x, y) = rgb(12, 8, 4);
            else if (dx + 4 * dy <= 18 || 4 * dx + dy <= 18) p.at(x, y) = y < c ? rgb(24, 4, 4) : rgb(12, 8, 4);
        }
    return p;
}

// The item art of the rolled map: a parchment roll tied with a cord.
ArtPicture rolledMap() {
    ArtPicture p(26, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 26; ++x) {
            const bool end = x < 2 || x > 23;
            // The cord wins over the parchment, whose red and green fall by one every three rows,
            // from 27 and 24 to 24 and 21, to round the roll.
            p.set(x, y, x == 13 ? rgb(12, 4, 2) : end ? rgb(20, 16, 9) : rgb(27 - y / 3, 24 - y / 3, 16));
        }
    return p;
}

}  // namespace

namespace SampleCourse {

const std::vector<Pin>& pins() {
    // World points halved: the picture shows 256 cells in 128 pixels.
    static const std::vector<Pin> list{
        {76 / 2, 78 / 2, "town"},
        {SampleWorld::HILLTOP.x / 2, SampleWorld::HILLTOP.y / 2, "hilltop"},
        {SampleWorld::LAKE.x / 2, SampleWorld::LAKE.y / 2, "lake"},
    };
    return list;
}

uint16_t radarColour(int index) {
    // Land tiles use their id as index, items their graphic plus 0x4000: graphic 0x02B0 is entry
    // 0x42B0.
    if (index < 0x4000) {
        for (const SampleLandTile& t : sampleLandTiles())
            if (t.id == index) return terrainColour(t.terrain, t.variant);
        return 0;
    }
    for (const SampleGraphic& g : sampleGraphics())
        if (0x4000 + g.graphic == index) return graphicColour(g.graphic);
    return 0;
}

}  // namespace SampleCourse

void AddSampleCourseTiles(TileDataWriter& tiles) {
    ItemTile row;
    row.flags = 0x100000;  // a map item
    row.weight = 1;
    row.name = "rolled map";
    tiles.setItem(SampleCourse::MAP_GRAPHIC, row);
}

bool WriteSampleCourse(DataSetWriter& data, const std::string& folder) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    const FrameColours parchment{0x2884, 0x5EB5, 0x6F7B};
    AddFrameArts(gumps, 5170, 24, 16, parchment, false);
    const auto toggleOff = ButtonPictures(40, 18, rgb(14, 10, 6));
    const auto toggleOn = ButtonPictures(40, 18, rgb(6, 16, 6));
    AddGumpArt(gumps, 5016, toggleOff[0]);
    AddGumpArt(gumps, 5017, toggleOn[0]);
    AddGumpArt(gumps, 5018, ButtonPictures(40, 18, rgb(18, 6, 6))[0]);
    AddGumpArt(gumps, 5020, pinPicture());
    AddGumpArt(gumps, 5021, compassPicture());
    data.pair("artidx.mul").add(0x4000 + SampleCourse::MAP_GRAPHIC, encodeItemArt(rolledMap()));
    // The table starts zeroed, so entries outside the catalogue stay 0, as radarColour reports
    // them.
    std::vector<uint16_t> colours(65536);
    for (const SampleLandTile& t : sampleLandTiles()) colours[t.id] = SampleCourse::radarColour(t.id);
    for (const SampleGraphic& g : sampleGraphics())
        colours[size_t(0x4000 + g.graphic)] = SampleCourse::radarColour(0x4000 + g.graphic);
    // If the overview cannot be written, the radar file is not tried; the arts are in the data set
    // either way.
    return writeFile(folder + "/mravodep.rle", overview()) &&
           writeFile(folder + "/radarcol.mul", MakeRadarColourFile(colours));
}

}  // namespace kvtest
