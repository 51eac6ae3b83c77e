/*
 * Both tables are built on the first call of their function and kept as constant statics, so
 * callers share one copy and may hold references into it until the program ends. The land table is
 * computed, because five terrains repeat in numbered variants, while the item table is a plain
 * list. Rows stand in ascending number order, and a new row has to keep to that.
 */
#include "support/ArtCatalogue.h"

namespace kvtest {

using namespace SampleArt;

const std::vector<SampleLandTile>& sampleLandTiles() {
    // The lambda lets the list be filled by a loop and still end up const.
    static const std::vector<SampleLandTile> tiles = [] {
        std::vector<SampleLandTile> t{
            {LAND_VOID, Terrain::Void, 0, "void", "a near-black diamond with a faint grid"},
            {LAND_UNUSED, Terrain::Void, 1, "unused", "a near-black diamond with a faint grid, a shade lighter"},
        };
        // A terrain whose variants take consecutive numbers from first on and share one name and
        // look.
        struct Kind {
            uint16_t first;
            Terrain terrain;
            const char* name;
            const char* look;
        };
        const Kind kinds[] = {
            {LAND_GRASS, Terrain::Grass, "grass", "green, lit from the upper left, with lighter tufts"},
            {LAND_DIRT, Terrain::Dirt, "dirt", "brown, lit from the upper left, with pale pebbles"},
            {LAND_SAND, Terrain::Sand, "sand", "pale yellow with darker diagonal ripples"},
            {LAND_ROCK, Terrain::Rock, "rock", "grey with dark diagonal cracks"},
            {LAND_WATER, Terrain::Water, "water", "deep blue with light wave bands"},
        };
        // Variant v gets the number first + v, so dirt gives 16, 17, 18 and 19. The cast is needed
        // because the sum is an int, which braces would refuse to narrow.
        for (const Kind& k : kinds)
            for (int v = 0; v < LAND_VARIANTS; ++v) t.push_back({uint16_t(k.first + v), k.terrain, v, k.name, k.look});
        // Added after the loop since 580 lies above the last water number, 67. Variants 0 and 1 of
        // Void are taken by the first two rows, hence 2.
        t.push_back({LAND_EDGE, Terrain::Void, 2, "world's edge", "a black diamond with a faint grid"});
        return t;
    }();
    return tiles;
}

// The stool and the chair come last because 2863 and 2896 are above 0x0260, which is 608.
const std::vector<SampleGraphic>& sampleGraphics() {
    static const std::vector<SampleGraphic> graphics{
        {TREE_TRUNK, "tree trunk", "a brown trunk, 9 pixels wide, flaring into roots at the foot"},
        {TREE_CANOPY, "tree canopy", "a round green crown of leaves, lit from the upper left, with holes"},
        {PINE_TRUNK, "pine trunk", "a thin dark brown trunk"},
        {PINE_CANOPY, "pine canopy", "a dark green cone in three tiers"},
        {WALL_ALONG_X, "stone wall along x", "grey bricks slanting down to the right, a pale cap"},
        {WALL_ALONG_Y, "stone wall along y", "darker grey bricks slanting down to the left, a pale cap"},
        {DOOR_CLOSED, "door, closed", "brown planks in a dark frame slanting down to the right, a yellow handle"},
        {DOOR_OPEN, "door, open", "the same planks turned, slanting down to the left, narrower"},
        {FLOOR_WOOD, "wooden floor", "a diamond of brown boards with dark seams"},
        {FLOOR_STONE, "stone floor", "a diamond of grey flagstones with dark seams"},
        {ROOF_ALONG_X, "roof along x", "a diamond of red shingles, its upper half lighter"},
        {ROOF_ALONG_Y, "roof along y", "a diamond of red shingles, its left half lighter"},
        {FENCE_ALONG_X, "fence along x", "brown posts and two rails slanting down to the right, open between"},
        {FENCE_ALONG_Y, "fence along y", "brown posts and two rails slanting down to the left, open between"},
        {LAMP_POST, "lamp post", "a black pole on a wide foot, a yellow lantern on top"},
        {SIGN, "sign", "a post with a pale board hung from it on two chains, dark marks for letters"},
        {STOOL, "stool", "a square brown seat on four dark legs"},
        {CHAIR_WITH_BACK, "chair with a back", "a brown seat on four legs, a tall back of slats on its upper side"},
    };
    return graphics;
}

}  // namespace kvtest
