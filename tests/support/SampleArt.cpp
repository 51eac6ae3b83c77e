/*
 * Computes the sample pictures pixel by pixel from arithmetic and a position hash, so no image is
 * loaded and the same catalogue gives the same pictures. Colours pass through rgb, which leaves 0
 * free for a pixel that stays open. Land tiles and floor pieces go through the 44 by 44 diamond
 * test, walls, doors and fences through slab, and the remaining items paint their shapes directly,
 * later paint covering earlier. AddSampleArt walks the catalogue, encodes what the two public draw
 * functions return into the art pair, then stores the textures of the solid land.
 */
#include "support/SampleArt.h"

#include <algorithm>
#include <functional>

#include "support/ArtCatalogue.h"
#include "support/IndexedFileWriter.h"
#include "support/TextureWriter.h"

namespace kvtest {

namespace {

using namespace SampleArt;

// A 5-5-5 colour with its channels kept in 1 to 31, so that no art pixel is 0.
uint16_t rgb(int r, int g, int b) {
    // Shading can push a channel past either end, and without the clamp a green of 33 would spill
    // into red. rgb(-2, 33, 5) packs 1, 31 and 5 as 1024 + 992 + 5 = 2021.
    auto c = [](int v) { return std::clamp(v, 1, 31); };
    return uint16_t(c(r) << 10 | c(g) << 5 | c(b));
}

// Channels stay plain ints until lit packs them, so a delta may overshoot: Colour{3, 9,
// 22}.lit(-3) asks for 0, 6, 19 and gets 1, 6, 19.
struct Colour {
    int r, g, b;
    uint16_t lit(int delta) const { return rgb(r + delta, g + delta, b + delta); }
};

// A fixed scramble of a position, for texture that looks irregular but never changes.
uint32_t scramble(int32_t x, int32_t y, uint32_t seed) {
    // Unsigned products wrap by definition, so overflow gives the same bits on every run. The
    // shifts below bring high bits down, which matters because callers take small remainders of
    // the result.
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// --- Land: shaded diamonds. ---

ArtPicture drawLand(const SampleLandTile& tile) {
    ArtPicture p(44, 44);
    const uint32_t seed = tile.id * 31u + 7u;
    for (int32_t y = 0; y < 44; ++y)
        for (int32_t x = 0; x < 44; ++x) {
            if (!inLandDiamond(x, y)) continue;
            // The division truncates toward zero, which leaves broad flat bands: (11, 11) gives 22
            // / 12 = 1, the centre 0 and (33, 33) gives -1.
            const int light = -((x - 22) + (y - 22)) / 12;  // lighter toward the upper left
            const int noise = int(scramble(x, y, seed) % 3) - 1;
            // A second seed keeps the choice of speckles independent of the noise; testing h % 17
            // == 0 picks about one pixel in seventeen.
            const uint32_t h = scramble(x, y, seed + 1);
            const int v = tile.variant;
            uint16_t px = 0;
            switch (tile.terrain) {
            case Terrain::Void: {
                // Two sets of diagonals, 11 pixels apart, cross into a grid. x - y is at least
                // -43, so adding 44 keeps the operand positive, and as a multiple of 11 it does
                // not move the lines.
                const int grid = (x + y) % 11 == 0 || (x - y + 44) % 11 == 0 ? 1 : 0;
                px = rgb(1 + grid + (v == 1), 1 + grid + (v == 1), 2 + grid);
                break;
            }
            case Terrain::Grass:
                px = h % 17 == 0 ? Colour{10, 25, 7}.lit(light) : Colour{6, 18 + v, 5}.lit(light + noise);
                break;
            case Terrain::Dirt:
                px = h % 23 == 0 ? Colour{21, 18, 13}.lit(light) : Colour{16 + v, 11, 6}.lit(light + noise);
                break;
            case Terrain::Sand:
                // The variant slides the ripples sideways, so neighbouring variants differ: in row
                // 0, variant 0 has them at x = 0, 9, 18 and variant 1 at x = 6, 15, 24.
                px = (x + 2 * y + 3 * v) % 9 == 0 ? Colour{22, 19, 11}.lit(light)
                                                  : Colour{27, 24, 15}.lit(light + noise);
                break;
            case Terrain::Rock:
                px = (x - y + 44 + 3 * v) % 13 == 0 ? Colour{8, 8, 9}.lit(noise)
                                                    : Colour{15 + v % 2, 15, 16 + v / 2}.lit(light + noise);
                break;
            case Terrain::Water:
                px = (x + 2 * y + 5 * v) % 11 < 2 ? Colour{8, 15, 27}.lit(light) : Colour{3, 9, 22}.lit(light + noise);
                break;
            }
            p.set(x, y, px);
        }
    return p;
}

// --- Land textures: the terrain's colours over a whole square, for the stretched hills. ---

TextureWriter drawTexture(const SampleLandTile& tile) {
    TextureWriter t;
    // The constants differ from drawLand's, so the grain is not a copy of the flat tile's. The
    // colours are the same but carry no light term; a change to one palette needs the same change
    // in the other.
    const uint32_t seed = tile.id * 57u + 3u;
    const int v = tile.variant;
    for (int32_t y = 0; y < t.side(); ++y)
        for (int32_t x = 0; x < t.side(); ++x) {
            const int noise = int(scramble(x, y, seed) % 3) - 1;
            const uint32_t h = scramble(x, y, seed + 1);
            uint16_t px = 0;
            switch (tile.terrain) {
            case Terrain::Grass:
                px = h % 17 == 0 ? Colour{10, 25, 7}.lit(0) : Colour{6, 18 + v, 5}.lit(noise);
                break;
            case Terrain::Dirt: px = h % 23 == 0 ? Colour{21, 18, 13}.lit(0) : Colour{16 + v, 11, 6}.lit(noise); break;
            case Terrain::Sand: px = Colour{27, 24, 15}.lit(noise); break;
            case Terrain::Rock:
                px = (x - y + 64 + 3 * v) % 13 == 0 ? Colour{8, 8, 9}.lit(noise)
                                                    : Colour{15 + v % 2, 15, 16 + v / 2}.lit(noise);
                break;
            default: px = Colour{3, 9, 22}.lit(noise); break;
            }
            t.setPixel(x, y, px);
        }
    return t;
}

// --- Items. ---

// A slab standing on one edge of the cell: columns c0 to c1 - 1 of a 44-wide picture, each
// holding height rows from its top, which falls by one row a column (down to the right, or down
// to the left when leftward). paint (column step u from the high end, row v from the top) gives
// the pixel, or 0 to leave it open.
ArtPicture slab(int32_t c0, int32_t c1, bool leftward, int32_t height,
                const std::function<uint16_t(int32_t u, int32_t v)>& paint) {
    // Each column starts one row lower than the last, so the picture needs the column count on top
    // of the height. A wall of 22 columns and 60 rows gets 82 rows, and its lowest pixel lands in
    // row 21 + 59 = 80.
    ArtPicture p(44, (c1 - c0) + height);
    for (int32_t c = c0; c < c1; ++c) {
        // Step 0 is the high end on either side: the open door, columns 10 to 21 leftward, has u =
        // 0 at column 21 and u = 11 at column 10.
        const int32_t u = leftward ? c1 - 1 - c : c - c0;
        for (int32_t v = 0; v < height; ++v)
            if (const uint16_t px = paint(u, v)) p.set(c, u + v, px);
    }
    return p;
}

uint16_t brick(int32_t u, int32_t v, const Colour& stone, int light) {
    if (v < 3) return stone.lit(light + 6);  // the cap
    // Courses are six rows high, the sixth being mortar (v = 8, 14, 20). Odd courses shift the
    // upright joints by half a brick: u = 7, 15 in the first course, u = 3, 11, 19 in the second.
    const bool mortar = (v - 3) % 6 == 5 || (u + ((v - 3) / 6 % 2) * 4) % 8 == 7;
    return mortar ? Colour{10, 9, 8}.lit(light) : stone.lit(light + int(scramble(u, v, 5) % 3) - 1);
}

uint16_t plank(int32_t u, int32_t v, int32_t width, int32_t height, int light) {
    if (u < 2 || u >= width - 2 || v < 2 || v >= height - 1) return Colour{8, 5, 2}.lit(light);  // the frame
    // Tested after the frame, which therefore wins where both apply. A 22-wide door has seams at u
    // = 6, 11 and 16, a 12-wide one only at u = 6.
    if ((u - 2) % 5 == 4) return Colour{11, 6, 3}.lit(light);                               // plank seams
    return Colour{17, 10, 4}.lit(light + int(scramble(u, v, 9) % 2));
}

// Unlike slab, this stores whatever paint returns without a test for 0, so a painter has to give a
// real colour for each diamond pixel.
ArtPicture floorTile(const std::function<uint16_t(int32_t, int32_t)>& paint) {
    ArtPicture p(44, 44);
    for (int32_t y = 0; y < 44; ++y)
        for (int32_t x = 0; x < 44; ++x)
            if (inLandDiamond(x, y)) p.set(x, y, paint(x, y));
    return p;
}

ArtPicture fence(bool leftward) {
    // The return type is spelled out because the lambda returns both a uint16_t and the int 0,
    // which deduction would reject. The 0 leaves the gaps between posts and rails open.
    return slab(leftward ? 0 : 22, leftward ? 22 : 44, leftward, 22, [](int32_t u, int32_t v) -> uint16_t {
        const Colour wood{15, 9, 4};
        if (u % 7 < 2) return wood.lit(u % 7 == 0 ? 2 : 0);               // posts
        if ((v >= 5 && v < 7) || (v >= 13 && v < 15)) return wood.lit(-2);  // rails
        return 0;
    });
}

ArtPicture tree() {
    ArtPicture p(44, 70);
    for (int32_t y = 10; y < 70; ++y) {
        // The roots widen by one pixel a side per row below 62, so the last row, 69, spans x = 11
        // to 33 while the trunk above spans 18 to 26.
        const int32_t flare = y > 62 ? (y - 62) : 0;
        for (int32_t x = 18 - flare; x < 27 + flare; ++x) {
            const int light = x < 21 ? 2 : x > 24 ? -2 : 0;
            // Dividing y by 4 holds the bark pattern still for four rows at a time, which draws it
            // as upright streaks and not as specks.
            const bool streak = (x * 3 + y / 4 + int32_t(scramble(x, y / 4, 3) % 3)) % 5 == 0;
            p.set(x, y, (streak ? Colour{8, 5, 2} : Colour{12, 8, 4}).lit(light));
        }
    }
    return p;
}

ArtPicture canopy() {
    ArtPicture p(66, 60);
    // Discs given as centre x, centre y and radius; their union is the crown. They must stay
    // inside 66 by 60: the first reaches x = 11 to 55 and y = 8 to 52.
    const int32_t blobs[][3] = {{33, 30, 22}, {20, 26, 14}, {46, 26, 14}, {33, 14, 13}, {26, 42, 12}, {42, 42, 12}};
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 66; ++x) {
            bool inside = false;
            for (const auto& b : blobs) inside |= (x - b[0]) * (x - b[0]) + (y - b[1]) * (y - b[1]) <= b[2] * b[2];
            if (!inside || scramble(x, y, 11) % 29 == 0) continue;  // a few holes between the leaves
            const int light = -((x - 33) + (y - 30)) / 8;
            // Halving the coordinates gives each 2 by 2 block one scramble value, so light leaves
            // appear as small clumps.
            const bool leaf = scramble(x / 2, y / 2, 12) % 5 == 0;
            p.set(x, y, (leaf ? Colour{9, 22, 6} : Colour{5, 16, 4}).lit(light));
        }
    return p;
}

ArtPicture pineTrunk() {
    ArtPicture p(44, 40);
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 20; x < 24; ++x) p.set(x, y, Colour{9, 5, 2}.lit(x == 20 ? 2 : 0));
    return p;
}

ArtPicture pineCanopy() {
    ArtPicture p(50, 72);
    for (int32_t tier = 0; tier < 3; ++tier) {
        // Tiers start at rows 0, 20 and 40 and are 32 rows deep, so the last ends exactly at row
        // 71. Each overlaps the one above by 12 rows and is painted over it.
        const int32_t top = tier * 20, height = 32;
        for (int32_t y = top; y < top + height && y < 72; ++y) {
            // Lower tiers spread faster: in their last row the half widths are 4 + 9 = 13 for the
            // first and 4 + 17 = 21 for the third, which still fits the 50 columns.
            const int32_t half = 4 + (y - top) * (10 + 4 * tier) / height;
            for (int32_t x = 25 - half; x < 25 + half; ++x)
                p.set(x, y, Colour{3, 12, 5}.lit(x < 25 ? 2 : -1 + int(scramble(x, y, 13) % 2)));
        }
    }
    return p;
}

ArtPicture lampPost() {
    ArtPicture p(44, 80);
    const Colour iron{3, 3, 4};
    for (int32_t y = 14; y < 80; ++y)
        for (int32_t x = (y >= 74 ? 18 : 21); x < (y >= 74 ? 27 : 24); ++x) p.set(x, y, iron.lit(x == 21 ? 3 : 0));
    // The lantern comes after the pole and covers its top row, 14. Its glass dims downward, from
    // no change in row 3 to -3 in row 12.
    for (int32_t y = 0; y < 15; ++y)
        for (int32_t x = 16; x < 29; ++x) {
            const bool frame = y < 3 || y > 12 || x == 16 || x == 28 || x == 22;
            p.set(x, y, frame ? iron.lit(y < 3 ? 2 : 0) : Colour{31, 28, 10}.lit(-(y / 4)));
        }
    return p;
}

ArtPicture sign() {
    ArtPicture p(44, 60);
    for (int32_t y = 6; y < 60; ++y)
        for (int32_t x = 8; x < 12; ++x) p.set(x, y, Colour{10, 6, 3}.lit(x == 8 ? 2 : 0));
    for (int32_t x = 8; x < 40; ++x)
        for (int32_t y = 6; y < 9; ++y) p.set(x, y, Colour{10, 6, 3}.lit(y == 6 ? 2 : 0));  // the arm
    for (int32_t y = 9; y < 15; ++y) {
        p.set(16, y, Colour{6, 6, 7}.lit(y % 2));  // the chains
        p.set(35, y, Colour{6, 6, 7}.lit(y % 2));
    }
    for (int32_t y = 15; y < 32; ++y)
        for (int32_t x = 13; x < 39; ++x) {
            const bool edge = y == 15 || y == 31 || x == 13 || x == 38;
            // Two lines of mock writing, two rows thick. Dropping each third group of three
            // columns leaves words at x = 18 to 23 and 27 to 32.
            const bool letter = (y == 20 || y == 21 || y == 25 || y == 26) && x > 16 && x < 35 && (x / 3) % 3 != 2;
            p.set(x, y, edge ? Colour{12, 8, 4}.lit(0) : letter ? Colour{6, 4, 2}.lit(0) : Colour{25, 21, 14}.lit(0));
        }
    return p;
}

// A seat on four legs, with a back of slats rising behind it for the chair.
ArtPicture chair(bool back) {
    ArtPicture p(44, 60);
    const Colour wood{18, 11, 5}, dark{9, 5, 2};
    for (int32_t x : {12, 14, 29, 31})
        for (int32_t y = 44; y < 58; ++y) p.set(x, y, dark.lit(0));
    // Painted after the legs, so the seat hides their top two rows, 44 and 45.
    for (int32_t y = 38; y < 46; ++y)
        for (int32_t x = 10; x < 34; ++x) p.set(x, y, wood.lit(y == 38 ? 3 : x < 12 ? -2 : 0));
    // The top four rows form a solid rail; below it, columns 11, 15 and 19 stay open between the
    // slats.
    if (back)
        for (int32_t y = 6; y < 38; ++y)
            for (int32_t x = 10; x < 22; ++x)
                if (y < 10 || x % 4 != 3) p.set(x, y, wood.lit(y < 10 ? 3 : 1));
    return p;
}

}  // namespace

ArtPicture drawSampleLandTile(uint16_t id) {
    for (const SampleLandTile& tile : sampleLandTiles())
        if (tile.id == id) return drawLand(tile);
    return ArtPicture{};
}

ArtPicture drawSampleGraphic(uint16_t graphic) {
    switch (graphic) {
    case TREE_TRUNK: return tree();
    case TREE_CANOPY: return canopy();
    case PINE_TRUNK: return pineTrunk();
    case PINE_CANOPY: return pineCanopy();
    // Both walls share the stone colour and the brick pattern; the light of 1 against -3 is what
    // tells the two faces apart at a corner.
    case WALL_ALONG_X:
        return slab(22, 44, false, 60, [](int32_t u, int32_t v) { return brick(u, v, Colour{18, 17, 15}, 1); });
    case WALL_ALONG_Y:
        return slab(0, 22, true, 60, [](int32_t u, int32_t v) { return brick(u, v, Colour{18, 17, 15}, -3); });
    case DOOR_CLOSED:
        return slab(22, 44, false, 56, [](int32_t u, int32_t v) -> uint16_t {
            // The handle has to be tested before plank, which would otherwise return a board or
            // seam colour for these pixels.
            if (u >= 16 && u < 18 && v >= 28 && v < 30) return rgb(30, 26, 8);  // the handle
            return plank(u, v, 22, 56, 1);
        });
    case DOOR_OPEN:
        return slab(10, 22, true, 56, [](int32_t u, int32_t v) { return plank(u, v, 12, 56, -3); });
    case FLOOR_WOOD:
        return floorTile([](int32_t x, int32_t y) {
            return (x - y + 44) % 8 == 0 ? Colour{9, 5, 2}.lit(0) : Colour{19, 12, 6}.lit(int(scramble(x, y, 21) % 2));
        });
    case FLOOR_STONE:
        return floorTile([](int32_t x, int32_t y) {
            if ((x - y + 44) % 11 == 0 || (x + y) % 11 == 0) return Colour{8, 8, 8}.lit(0);
            return Colour{17, 17, 16}.lit(int(scramble(x, y, 22) % 3) - 1);
        });
    case ROOF_ALONG_X:
    case ROOF_ALONG_Y: {
        const bool alongX = graphic == ROOF_ALONG_X;
        return floorTile([alongX](int32_t x, int32_t y) {
            const bool lit = alongX ? y < 22 : x < 22;
            // Tile courses are four rows deep, the fourth being the seam. Every other course
            // shifts by half a tile: joints fall at x = 5, 11, 17 in the first and x = 2, 8, 14 in
            // the second.
            const bool seam = y % 4 == 3 || (x + (y / 4 % 2) * 3) % 6 == 5;
            return seam ? Colour{9, 3, 2}.lit(0) : Colour{20, 6, 4}.lit(lit ? 3 : -2);
        });
    }
    case FENCE_ALONG_X: return fence(false);
    case FENCE_ALONG_Y: return fence(true);
    case LAMP_POST: return lampPost();
    case SIGN: return sign();
    case STOOL: return chair(false);
    case CHAIR_WITH_BACK: return chair(true);
    default: return ArtPicture{};
    }
}

void AddSampleArt(DataSetWriter& data) {
    IndexedFileWriter& art = data.pair("artidx.mul");
    // Both kinds share one index: land tiles sit at their own number and items 0x4000 higher, so
    // entry 5 is land tile 5 and entry 0x4005 is item graphic 5.
    for (const SampleLandTile& tile : sampleLandTiles()) art.add(tile.id, encodeLandArt(drawSampleLandTile(tile.id)));
    for (const SampleGraphic& g : sampleGraphics())
        art.add(0x4000 + g.graphic, encodeItemArt(drawSampleGraphic(g.graphic)));
    // The textures the land tile data names (a texture per solid land tile, by its number).
    for (const SampleLandTile& tile : sampleLandTiles()) {
        // Skipped tiles get no entry from this loop, so drawTexture needs no patterns of its own
        // for them.
        if (tile.terrain == Terrain::Void || tile.terrain == Terrain::Water) continue;
        drawTexture(tile).addTo(data.pair("texidx.mul"), tile.id);
    }
}

}  // namespace kvtest
