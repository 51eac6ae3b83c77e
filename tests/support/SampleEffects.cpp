#include "support/SampleEffects.h"

#include <cmath>
#include <cstdlib>

#include "support/ArtWriter.h"
#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/TileDataWriter.h"

namespace kvtest {

namespace {

using namespace SampleEffects;

uint16_t rgb(int r, int g, int b) {
    auto c = [](int v) { return v < 0 ? 0 : v > 31 ? 31 : v; };
    return uint16_t(c(r) << 10 | c(g) << 5 | c(b));
}

// Frame f of an explosion: a disc that grows and cools from white-yellow to dark red, with a
// ragged rim.
ArtPicture explosion(int f, int size) {
    ArtPicture p(size, size);
    const double centre = (size - 1) / 2.0;
    const double radius = size / 2.0 * (0.35 + 0.13 * f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x - centre, dy = y - centre;
            const double d = std::sqrt(dx * dx + dy * dy);
            const double rim = radius * (0.85 + 0.15 * std::sin(std::atan2(dy, dx) * 7 + f));
            if (d > rim) continue;
            const double t = d / rim;  // 0 at the core, 1 at the rim
            const int heat = int(31 - 4 * f - 18 * t);
            p.set(x, y, t < 0.3 && f < 4 ? EXPLOSION_CORE : rgb(31, heat, heat / 3));
        }
    return p;
}

// A spark streak pointing up (the effect turns it toward its flight), brightest at its head;
// frame f shifts the sparkle along it.
ArtPicture spark(int f) {
    ArtPicture p(9, 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 9; ++x) {
            const int half = y < 6 ? 4 : 4 - (y - 6) / 4;
            if (std::abs(x - 4) > half) continue;
            const bool glint = (x + y + f) % 3 == 0;
            p.set(x, y, y < 5 && std::abs(x - 4) < 2 ? SPARK_CORE : glint ? rgb(31, 31, 20) : rgb(31, 20 - y / 2, 4));
        }
    return p;
}

// A soft ring of light, greyish so that a hue colours it; frame f pulses its width.
ArtPicture glow(int f) {
    ArtPicture p(48, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const double d = std::hypot(x - 23.5, y - 23.5);
            const double ring = std::abs(d - (16 + f));
            if (ring > 5 || d > 23) continue;
            const int level = int(28 - ring * 4);
            p.set(x, y, rgb(level, level, level));
        }
    return p;
}

// A jagged bolt from the top of a 60 x 200 picture to its bottom, bent by the picture's number.
GumpPicture lightning(int n) {
    GumpPicture p(60, 200);
    int x = 30;
    unsigned seed = unsigned(n) * 2654435761u;
    for (int y = 0; y < 200; ++y) {
        if (y % 12 == 0) {
            seed = seed * 1103515245u + 12345u;
            x += int((seed >> 16) % 13) - 6;
            x = x < 4 ? 4 : x > 55 ? 55 : x;
        }
        for (int dx = -2; dx <= 2; ++dx) p.at(x + dx, y) = std::abs(dx) < 1 ? 0x7FFF : rgb(20, 24, 31);
    }
    return p;
}

}  // namespace

void AddSampleEffectTiles(TileDataWriter& tiles) {
    auto row = [](uint8_t quality, const char* name) {
        ItemTile t;
        t.quality = quality;
        t.name = name;
        return t;
    };
    for (uint16_t first : {EXPLOSION_AT_PLACE, EXPLOSION_AT_OBJECT})
        for (int i = 0; i < EXPLOSION_FRAMES; ++i) tiles.setItem(first + i, row(1, "explosion"));
    tiles.setItem(SPARK, row(SPARK_FRAMES, "spark"));
    for (int i = 1; i < SPARK_FRAMES; ++i) tiles.setItem(SPARK + i, row(1, "spark"));
    tiles.setItem(GLOW, row(GLOW_FRAMES, "glow"));
    for (int i = 1; i < GLOW_FRAMES; ++i) tiles.setItem(GLOW + i, row(1, "glow"));
}

std::map<int, AnimDataSpec> SampleEffectAnimData() {
    AnimDataSpec burst;
    for (int i = 0; i < EXPLOSION_FRAMES; ++i) burst.offsets.push_back(int8_t(i));
    burst.frameCount = uint8_t(EXPLOSION_FRAMES);
    burst.interval = 2;
    burst.startPhase = 1;
    return {{EXPLOSION_AT_PLACE, burst}, {EXPLOSION_AT_OBJECT, burst}};
}

void AddSampleEffects(DataSetWriter& data) {
    IndexedFileWriter& art = data.pair("artidx.mul");
    for (int i = 0; i < EXPLOSION_FRAMES; ++i) {
        art.add(0x4000 + EXPLOSION_AT_PLACE + i, encodeItemArt(explosion(i, 44)));
        art.add(0x4000 + EXPLOSION_AT_OBJECT + i, encodeItemArt(explosion(i, 60)));
    }
    for (int i = 0; i < SPARK_FRAMES; ++i) art.add(0x4000 + SPARK + i, encodeItemArt(spark(i)));
    for (int i = 0; i < GLOW_FRAMES; ++i) art.add(0x4000 + GLOW + i, encodeItemArt(glow(i)));
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    for (int i = 0; i < LIGHTNING_ARTS; ++i) AddGumpArt(gumps, LIGHTNING_ART + i, lightning(i));
    GumpPicture flakes(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) flakes.at(x, y) = (x + y) % 2 ? 0x7FFF : rgb(26, 28, 31);
    AddGumpArt(gumps, SNOW_RELOAD_ART, flakes);
    AddGumpArt(gumps, SNOW_ART, GumpPicture(3, 3, 0x7FFF));
}

}  // namespace kvtest
