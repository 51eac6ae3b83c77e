#include "support/SampleObjects.h"

#include "support/AnimWriter.h"
#include "support/ArtCatalogue.h"
#include "support/ArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/SampleEffects.h"
#include "support/SampleCourse.h"
#include "support/SampleLights.h"
#include "support/SampleBoard.h"
#include "support/SampleBooks.h"
#include "support/SampleSpellbook.h"
#include "support/SampleContainers.h"
#include "support/SampleShop.h"
#include "support/SampleCreatures.h"
#include "support/SamplePaperdoll.h"
#include "support/SampleScrolls.h"
#include "support/TempDir.h"

namespace kvtest {

using namespace SampleArt;

namespace {

// Item tile-data flags of the sample rows.
constexpr uint32_t BACKGROUND = 0x1;
constexpr uint32_t IMPASSABLE = 0x40;
constexpr uint32_t SURFACE = 0x200;
constexpr uint32_t STACKABLE = 0x800;
constexpr uint32_t WINDOW = 0x1000;
constexpr uint32_t ARTICLE_A = 0x4000;
constexpr uint32_t ARTICLE_AN = 0x8000;
constexpr uint32_t ARTICLE_THE = 0xC000;
constexpr uint32_t FOLIAGE = 0x20000;
constexpr uint32_t CONTAINER = 0x200000;
constexpr uint32_t LIGHT_SOURCE = 0x800000;
constexpr uint32_t ANIMATED = 0x1000000;
constexpr uint32_t ROOF = 0x10000000;
constexpr uint32_t DOOR = 0x20000000;

uint16_t rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }

// A leather backpack: a rounded sack with a flap and two straps.
ArtPicture backpack() {
    ArtPicture p(30, 32);
    for (int32_t y = 4; y < 32; ++y) {
        const int32_t half = y < 8 ? 8 + (y - 4) : 12;
        for (int32_t x = 15 - half; x < 15 + half; ++x) {
            const bool flap = y >= 6 && y < 16 && x > 5 && x < 24;
            const bool strap = (x == 9 || x == 20) && y >= 16;
            const int light = x < 15 ? 3 : 0;
            p.set(x, y, strap ? rgb(8, 5, 2) : flap ? rgb(20 + light, 13, 6) : rgb(16 + light, 10, 4));
        }
    }
    for (int32_t x = 11; x < 19; ++x) p.set(x, 2, rgb(8, 5, 2));  // the handle
    for (int32_t y = 2; y < 4; ++y) {
        p.set(11, y, rgb(8, 5, 2));
        p.set(18, y, rgb(8, 5, 2));
    }
    return p;
}

// A notice board: a wooden board with a pale sheet pinned to it, on two posts.
ArtPicture noticeBoard() {
    ArtPicture p(32, 44);
    for (int32_t y = 20; y < 44; ++y) {
        p.set(5, y, rgb(10, 6, 3));
        p.set(6, y, rgb(10, 6, 3));
        p.set(25, y, rgb(10, 6, 3));
        p.set(26, y, rgb(10, 6, 3));
    }
    for (int32_t y = 0; y < 22; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            const bool sheet = x >= 8 && x < 24 && y >= 4 && y < 18;
            p.set(x, y, sheet ? rgb(28, 27, 22) : rgb(18, 11, 5));
        }
    return p;
}

// A dye tub: a round wooden tub with bands, full of blue dye.
ArtPicture dyeTub() {
    ArtPicture p(28, 24);
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 1; x < 27; ++x) {
            const bool band = y == 8 || y == 18;
            p.set(x, y, y < 4 ? rgb(4, 8, 26) : band ? rgb(8, 8, 8) : rgb(17, 10, 4));
        }
    return p;
}

// A brazier's flame, frame f of FLAME_FRAMES: a dark bowl on a stand, the fire above it
// leaning a little further each frame.
ArtPicture flame(int f) {
    ArtPicture p(24, 40);
    for (int32_t y = 30; y < 40; ++y) p.set(11, y, rgb(6, 5, 5));
    for (int32_t y = 24; y < 30; ++y)
        for (int32_t x = 4 + (y - 24) / 2; x < 20 - (y - 24) / 2; ++x) p.set(x, y, rgb(8, 7, 6));
    for (int32_t y = 4; y < 24; ++y) {
        const int32_t half = (y - 2) / 3, lean = (24 - y) * (f - 1) / 12;
        for (int32_t x = 12 - half + lean; x < 12 + half + lean; ++x)
            if (x >= 0 && x < 24) p.set(x, y, y > 16 ? rgb(31, 28, 8) : rgb(31, 14 + (y + f) % 4, 3));
    }
    return p;
}

// Gold coins: an ellipse each, lit from the upper left; the pile grows by layers.
ArtPicture coins(int layers) {
    ArtPicture p(32, 24);
    const int spots[][2] = {{10, 16}, {20, 17}, {15, 12}, {7, 10}, {23, 11}, {15, 6}};
    const int count = layers == 0 ? 1 : layers == 1 ? 3 : 6;
    for (int c = 0; c < count; ++c) {
        const int cx = spots[c][0], cy = spots[c][1];
        for (int32_t y = cy - 3; y <= cy + 3; ++y) {
            for (int32_t x = cx - 6; x <= cx + 6; ++x) {
                const int dx = x - cx, dy = y - cy;
                if (dx * dx * 9 + dy * dy * 36 > 324) continue;
                const bool rim = dx * dx * 9 + dy * dy * 36 > 200;
                p.set(x, y, rim ? rgb(20, 14, 2) : rgb(31 - (dx + dy > 0 ? 4 : 0), 25, 4));
            }
        }
    }
    return p;
}

ItemTile item(uint32_t flags, uint8_t height, const char* name, uint8_t weight = 255, uint8_t quality = 0) {
    ItemTile t;
    t.flags = flags;
    t.height = height;
    t.name = name;
    t.weight = weight;
    t.quality = quality;
    return t;
}

}  // namespace

// The row of a catalogue graphic.
ItemTile sampleItemRow(uint16_t graphic) {
    switch (graphic) {
    case TREE_TRUNK: return item(IMPASSABLE | ARTICLE_AN, 20, "oak tree");
    case TREE_CANOPY: return item(FOLIAGE | ARTICLE_THE, 20, "leaves");
    case PINE_TRUNK: return item(IMPASSABLE | ARTICLE_A, 20, "pine tree");
    case PINE_CANOPY: return item(FOLIAGE | ARTICLE_THE, 20, "needles");
    case WALL_ALONG_X:
    case WALL_ALONG_Y: return item(IMPASSABLE | WINDOW | ARTICLE_A, 20, "stone wall");
    case DOOR_CLOSED: return item(IMPASSABLE | DOOR | ARTICLE_A, 20, "wooden door");
    case DOOR_OPEN: return item(DOOR | ARTICLE_A, 20, "wooden door");
    case FLOOR_WOOD: return item(BACKGROUND | SURFACE | ARTICLE_A, 0, "wooden floor");
    case FLOOR_STONE: return item(BACKGROUND | SURFACE | ARTICLE_A, 0, "stone floor");
    case ROOF_ALONG_X:
    // A roof only: no floor to stand on and no awning (0x4), so that it is cut away over a
    // player inside the house.
    case ROOF_ALONG_Y: return item(ROOF | ARTICLE_A, 4, "roof tile%s%");
    case FENCE_ALONG_X:
    case FENCE_ALONG_Y: return item(IMPASSABLE | ARTICLE_A, 10, "fence");
    // The lamp's quality byte is its light shape.
    case LAMP_POST: return item(IMPASSABLE | LIGHT_SOURCE | ARTICLE_A, 20, "lamp post", 255, 2);
    case SIGN: return item(ARTICLE_THE, 12, "town sign");
    case STOOL: return item(ARTICLE_A, 3, "stool");
    case CHAIR_WITH_BACK: return item(ARTICLE_A, 3, "chair");
    default: return item(0, 0, "");
    }
}

namespace {

// The row of a catalogue land tile: hills of every solid terrain take a texture (so they may
// be stretched); water is never stretched and cannot be walked.
LandTile landRow(const SampleLandTile& tile) {
    LandTile t;
    t.name = tile.name;
    switch (tile.terrain) {
    case Terrain::Grass:
    case Terrain::Dirt:
    case Terrain::Sand:
    case Terrain::Rock: t.texture = uint16_t(tile.id); break;
    case Terrain::Water: t.flags = IMPASSABLE | 0x80; break;
    case Terrain::Void: t.flags = IMPASSABLE; break;
    }
    return t;
}

}  // namespace

LandTile sampleLandRow(uint16_t tile) {
    for (const SampleLandTile& t : sampleLandTiles())
        if (t.id == tile) return landRow(t);
    return LandTile{};
}

TileDataWriter sampleTileData() {
    TileDataWriter w;
    for (const SampleLandTile& tile : sampleLandTiles()) w.setLand(tile.id, landRow(tile));
    for (const SampleGraphic& g : sampleGraphics()) w.setItem(g.graphic, sampleItemRow(g.graphic));
    // What the sample creatures wear and ride: the layer byte and the animation of each.
    for (const SampleCreatures::Equipment& e : SampleCreatures::EquipmentItems()) {
        ItemTile row;
        row.flags = e.light ? 0x800000u : 0;
        row.quality = uint8_t(e.layer);
        row.animation = uint16_t(e.animation);
        row.weight = 1;
        row.name = e.name;
        w.setItem(e.graphic, row);
    }
    ItemTile mount;
    mount.quality = 25;
    mount.animation = uint16_t(SampleCreatures::RIDDEN_ANIM);
    mount.name = "horse";
    w.setItem(SampleCreatures::MOUNT_ITEM, mount);
    // Worn, the backpack shows on the paperdoll by its animation.
    ItemTile pack = item(CONTAINER | ARTICLE_A, 2, "backpack", 3);
    pack.animation = SAMPLE_BACKPACK_ANIMATION;
    w.setItem(SampleObjects::BACKPACK, pack);
    w.setItem(SampleObjects::NOTICE_BOARD, item(ARTICLE_A, 12, "notice board"));
    w.setItem(SampleObjects::DYE_TUB, item(ARTICLE_A, 6, "dye tub"));
    // "gold coin" in the singular, "gold coins" in the plural.
    ItemTile gold = item(STACKABLE | ARTICLE_A, 0, "gold coin%s%", 0);
    for (int i = 0; i < 3; ++i) w.setItem(SampleObjects::COIN_PILE + i, gold);
    // The flame: its first graphic animated and lit, the frames after it plain pictures.
    w.setItem(SampleObjects::FLAME, item(ANIMATED | LIGHT_SOURCE | ARTICLE_A, 8, "brazier", 255, 2));
    for (int i = 1; i < SampleObjects::FLAME_FRAMES; ++i) w.setItem(SampleObjects::FLAME + i, item(ARTICLE_A, 8, "brazier"));
    AddSampleLightTiles(w);
    AddSampleEffectTiles(w);
    AddSampleScrollTiles(w);
    AddSampleCourseTiles(w);
    AddSampleBookTiles(w);
    AddSampleShopTiles(w);
    AddSampleBoardTiles(w);
    AddSampleSpellbookTiles(w);
    AddSampleContainerTiles(w);
    return w;
}

const std::vector<MultiPart>& sampleHouseParts() {
    static const std::vector<MultiPart> parts = [] {
        std::vector<MultiPart> p{{1, 0, 0, 0, 0}};
        for (int16_t y = -1; y <= 1; ++y)
            for (int16_t x = -1; x <= 1; ++x) p.push_back({FLOOR_WOOD, x, y, 0, 1});
        for (int16_t i = -1; i <= 1; ++i) {
            p.push_back({WALL_ALONG_Y, -1, i, 0, 1});
            if (i != 0) p.push_back({WALL_ALONG_X, i, -1, 0, 1});
        }
        p.push_back({DOOR_CLOSED, 0, -1, 0, 1});
        for (int16_t y = -1; y <= 1; ++y)
            for (int16_t x = -1; x <= 1; ++x) p.push_back({ROOF_ALONG_X, x, y, 20, 1});
        // A record no component comes from: a sign the house shows only in its preview.
        p.push_back({SIGN, 2, 0, 0, 0});
        return p;
    }();
    return parts;
}

bool WriteSampleObjects(DataSetWriter& data, const std::string& folder) {
    IndexedFileWriter& art = data.pair("artidx.mul");
    art.add(0x4000 + SampleObjects::BACKPACK, encodeItemArt(backpack()));
    art.add(0x4000 + SampleObjects::NOTICE_BOARD, encodeItemArt(noticeBoard()));
    art.add(0x4000 + SampleObjects::DYE_TUB, encodeItemArt(dyeTub()));
    for (int i = 0; i < 3; ++i) art.add(0x4000 + SampleObjects::COIN_PILE + i, encodeItemArt(coins(i)));
    for (int i = 0; i < SampleObjects::FLAME_FRAMES; ++i) art.add(0x4000 + SampleObjects::FLAME + i, encodeItemArt(flame(i)));
    AddMulti(data, SampleObjects::HOUSE_MULTI, sampleHouseParts());
    AnimDataSpec fire;
    for (int i = 0; i < SampleObjects::FLAME_FRAMES; ++i) fire.offsets.push_back(int8_t(i));
    fire.frameCount = uint8_t(SampleObjects::FLAME_FRAMES);
    fire.interval = uint8_t(SampleObjects::FLAME_INTERVAL);
    std::map<int, AnimDataSpec> animated = SampleEffectAnimData();
    animated[SampleObjects::FLAME] = fire;
    if (!writeFile(folder + "/animdata.mul", animDataFile(animated))) return false;
    return sampleTileData().write(folder + "/tiledata.mul");
}

}  // namespace kvtest
