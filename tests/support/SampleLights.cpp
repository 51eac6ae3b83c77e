/*
 * Draws a wall torch and a brazier pixel by pixel, describes them as light sources in the tile
 * data, and writes the round glow shapes. An item's tile row carries a light id, and the shape is
 * stored under that same id, so both sides take it from the shared constants.
 */
#include "support/SampleLights.h"

#include "support/ArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/LightFileWriter.h"
#include "support/TileDataWriter.h"

namespace kvtest {

namespace {

constexpr uint32_t LIGHT_SOURCE = 0x800000;
constexpr uint32_t ARTICLE_A = 0x4000;
constexpr int32_t ART_ITEMS = 0x4000;
// Ids 0 to 99 get a shape. The filling loop skips the three named ids, which have radii of their
// own; id 5 gets radius 16 + 1 * 8 = 24.
constexpr int SAMPLE_LIGHT_IDS = 100;

// Nothing is masked, so each channel must stay within 0 to 31; a green of 32 would spill into red.
uint16_t rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }

// A torch in an iron bracket: a dark shaft with a flame of yellow over orange.
ArtPicture wallTorch() {
    ArtPicture p(12, 30);
    for (int32_t y = 12; y < 30; ++y)
        for (int32_t x = 5; x < 8; ++x) p.set(x, y, rgb(9, 6, 3));
    for (int32_t x = 2; x < 10; ++x) p.set(x, 20, rgb(6, 6, 7));
    for (int32_t y = 0; y < 12; ++y) {
        // The half width goes 1, 1, 2, 2 down the tip, jumps to 4 at y = 4 and shrinks to 2 by y =
        // 11, so the flame stays within columns 2 to 9.
        const int32_t half = y < 4 ? y / 2 + 1 : 4 - (y - 4) / 3;
        for (int32_t x = 6 - half; x < 6 + half; ++x) p.set(x, y, y < 6 ? rgb(31, 28, 10) : rgb(30, 16, 3));
    }
    return p;
}

// A brazier: an iron bowl on three legs holding glowing coals.
ArtPicture brazier() {
    ArtPicture p(28, 30);
    for (int32_t y = 18; y < 30; ++y)
        for (int32_t x : {4, 13, 22}) p.set(x + (y - 18) / 6 * (x < 13 ? -1 : x > 13 ? 1 : 0), y, rgb(5, 5, 6));
    for (int32_t y = 8; y < 18; ++y) {
        // The bowl narrows downwards, from half width 13 at y = 8 to 9 at y = 17; its top three
        // rows are coals.
        const int32_t half = 13 - (y - 8) / 2;
        for (int32_t x = 14 - half; x < 14 + half; ++x) p.set(x, y, y < 11 ? rgb(28, 12 + (x % 3) * 3, 2) : rgb(7, 7, 8));
    }
    for (int32_t y = 2; y < 8; ++y)
        for (int32_t x = 8 + y / 2; x < 20 - y / 2; ++x) p.set(x, y, rgb(31, 20 + y, 6));
    return p;
}

ItemTile lightRow(const char* name, uint8_t light) {
    ItemTile t;
    t.flags = LIGHT_SOURCE | ARTICLE_A;
    t.weight = 255;
    // The quality field carries the light id.
    t.quality = light;
    t.height = 10;
    t.name = name;
    return t;
}

}  // namespace

void AddSampleLightTiles(TileDataWriter& tiles) {
    tiles.setItem(SampleLights::WALL_TORCH, lightRow("wall torch", SampleLights::WALL_TORCH_LIGHT));
    tiles.setItem(SampleLights::BRAZIER, lightRow("brazier", SampleLights::BRAZIER_LIGHT));
}

bool WriteSampleLights(DataSetWriter& data, const std::string& folder) {
    // Item pictures follow the 0x4000 land tiles in the art index, so item 2572 is stored at entry
    // 18956.
    data.pair("artidx.mul").add(ART_ITEMS + SampleLights::WALL_TORCH, encodeItemArt(wallTorch()));
    data.pair("artidx.mul").add(ART_ITEMS + SampleLights::BRAZIER, encodeItemArt(brazier()));
    LightFileWriter lights;
    lights.addRound(SampleLights::LAMP_POST_LIGHT, SampleLights::LAMP_POST_RADIUS, 31);
    lights.addRound(SampleLights::WALL_TORCH_LIGHT, SampleLights::WALL_TORCH_RADIUS, 31);
    lights.addRound(SampleLights::BRAZIER_LIGHT, SampleLights::BRAZIER_RADIUS, 31);
    // Every other light id a server may name gets a plain round glow, so that no id is without
    // a shape.
    for (int id = 0; id < SAMPLE_LIGHT_IDS; ++id)
        if (id != SampleLights::LAMP_POST_LIGHT && id != SampleLights::WALL_TORCH_LIGHT &&
            id != SampleLights::BRAZIER_LIGHT)
            lights.addRound(id, 16 + (id % 4) * 8, 24);
    return lights.write(folder);
}

}  // namespace kvtest
