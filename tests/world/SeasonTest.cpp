// The seasons' substitutions of land ids and static graphics, every row of their tables in every
// season; the static store's use of them and the world reset's return to season 1.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "app/CallRecord.h"
#include "app/multcli.h"
#include "support/ObjectWorld.h"
#include "support/TileDataWriter.h"
#include "world/CObj.h"
#include "world/ItemDrawing.h"
#include "world/objects.h"

namespace {

using Table = std::map<int32_t, int32_t>;

// Adds "each of from becomes the matching entry of to" (or all become to[0] when to has one entry).
void add(Table& t, std::vector<int32_t> from, std::vector<int32_t> to) {
    // Writing through operator[] replaces an id that is already there, so a later row would win
    // over an earlier one. Unless to has exactly one entry it must be at least as long as from,
    // since its index is not checked.
    for (size_t i = 0; i < from.size(); ++i) t[from[i]] = to.size() == 1 ? to[0] : to[i];
}

// Both ends are included, so range(3211, 3214) gives four ids; a start above the end gives an
// empty list.
std::vector<int32_t> range(int32_t a, int32_t b) {
    std::vector<int32_t> v;
    for (int32_t i = a; i <= b; ++i) v.push_back(i);
    return v;
}

// The runs of land ids land on the same few winter tiles, but the short ones join late: 1533
// becomes 283, not 282, and 1539 becomes 284. The targets must therefore be written out and cannot
// be worked out from the position in a run.
Table winterLand() {
    Table t;
    add(t, {196, 197, 198, 199}, {282, 283, 284, 285});
    add(t, {206}, {1472});
    add(t, {248, 249, 250, 251}, {282, 283, 284, 285});
    add(t, {804, 805, 806, 807, 808, 809}, {913, 914, 915, 916, 917, 918});
    add(t, {1521, 1522, 1523, 1524}, {282, 283, 284, 285});
    add(t, {1529, 1530, 1531, 1532}, {282, 283, 284, 285});
    add(t, {1533, 1534, 1535}, {283, 284, 285});
    add(t, {1536, 1537, 1538}, {283, 284, 285});
    add(t, {1539, 1540}, {284, 285});
    return t;
}

std::map<int, Table> staticTables() {
    std::map<int, Table> s;
    // The references a, b and c stay good while further seasons are added, because a std::map does
    // not move its entries. Seasons 1 and 3 get no key at all, which the test reads as "nothing
    // changes".
    Table& a = s[0];
    add(a, {3239}, {3204});
    add(a, {3244}, {3142});
    add(a, {3245}, {3144});
    add(a, {3246, 3253}, {3146});
    add(a, {3247}, {3150});
    add(a, {3248}, {3149});
    add(a, {3254, 3341, 3348}, {3371});
    add(a, {3340}, {3369});
    add(a, {3342, 3343, 3344}, {3262, 3263, 3264});
    add(a, {3345}, {3207});
    add(a, {3346}, {3128});
    add(a, {3347}, {3375});
    Table& b = s[2];
    add(b, {3204, 3248}, {6946});
    add(b, range(3211, 3214), {3270});
    add(b, {3230, 3305}, {3391});
    add(b, {3239}, {3144});
    add(b, {3244, 3245, 3246}, {6943, 6944, 6945});
    add(b, {3247}, {3341});
    add(b, {3253}, {3344});
    add(b, {3254}, {3371});
    add(b, {3271}, {3150});
    // Each of these graphics becomes the next number, 3278 to 3279 for example.
    for (int32_t g : {3278, 3281, 3284, 3291, 3294, 3297, 3300, 3303}) b[g] = g + 1;
    add(b, {3306}, {3392});
    add(b, {3477, 3481}, {3479, 3483});
    Table& c = s[4];
    // The 34 graphics gathered here all become 7086, by the one-entry form of add.
    std::vector<int32_t> bare = {3127, 3128, 3143, 3146, 3147, 3149, 3212, 3213, 3219, 3220, 3224};
    for (auto r : {range(3231, 3236), range(3248, 3252)}) bare.insert(bare.end(), r.begin(), r.end());
    for (int32_t g : {3255, 3269, 3340, 3341, 3342, 3344, 3346, 3347, 3352, 3353, 3373, 3375}) bare.push_back(g);
    add(c, bare, {7086});
    add(c, {3141, 3144, 3150, 3205, 3239, 3246, 3247, 3253, 3349, 3369}, {7068});
    add(c, {3142, 3145, 3254}, {7069});
    add(c, {3148}, {6934});
    add(c, {3204, 3211}, {7044});
    std::vector<int32_t> stumps = {3214, 3225, 3244};
    for (int32_t g : range(3257, 3262)) stumps.push_back(g);
    stumps.push_back(3350);
    add(c, stumps, {7053});
    add(c, {3230}, {4482});
    add(c, {3245}, {6881});
    add(c, {3256}, {7402});
    add(c, {3271}, {6925});
    add(c, {3305}, {3799});
    add(c, {3306}, {3391});
    add(c, {3343}, {6940});
    add(c, {3345, 3348, 3351}, {4651});
    add(c, {3371}, {6933});
    add(c, {7038}, {7732});
    return s;
}

// Restores the start-up season after each test.
class SeasonTest : public ::testing::Test {
protected:
    // CurrentSeason is shared by the whole process, and the last test here begins by expecting 1,
    // so a season left over from a test before it would fail that one.
    void TearDown() override { CurrentSeason = 1; }
};

TEST_F(SeasonTest, OnlyWinterChangesLandAndEveryRowOfItsTableHolds) {
    const Table winter = winterLand();
    // Every id of the table, the neighbours of its runs, the ends of the id range and outside it.
    std::set<int32_t> ids = {-1, 0, 195, 200, 205, 207, 247, 252, 803, 810, 1520, 1525, 1528, 1541, 16383, 16384, 70000};
    for (const auto& [id, to] : winter) ids.insert(id);
    for (int season = 0; season <= 4; ++season) {
        CurrentSeason = season;
        for (int32_t id : ids) {
            const auto it = winter.find(id);
            // Land id 206 is expected as 1472 in season 3 and as itself in the other four; 1528,
            // just before a run, stays itself in all five.
            const int32_t expected = season == 3 && it != winter.end() ? it->second : id;
            EXPECT_EQ(GetSeasonalLandTile(id), expected) << "season " << season << " id " << id;
        }
    }
}

TEST_F(SeasonTest, StaticsChangeInSeasonsZeroTwoAndFourByEveryRowOfTheirTables) {
    const auto tables = staticTables();
    // The keys of all three tables go into one set, so a graphic that changes in one season is
    // also checked where it must stay. 0x4000 + 3239 must come back unchanged, which a lookup that
    // looked only at the low 14 bits would fail.
    std::set<int32_t> graphics = {-1, 0, 1, 3126, 3140, 3270, 3479, 7037, 7039, 16383, 16384, 0x4000 + 3239};
    for (const auto& [season, table] : tables)
        for (const auto& [g, to] : table) graphics.insert(g);
    for (int season = 0; season <= 4; ++season) {
        CurrentSeason = season;
        const auto table = tables.find(season);
        for (int32_t g : graphics) {
            int32_t expected = g;
            if (table != tables.end()) {
                const auto it = table->second.find(g);
                if (it != table->second.end()) expected = it->second;
            }
            EXPECT_EQ(GetSeasonalStaticGraphic(g), expected) << "season " << season << " graphic " << g;
        }
    }
}

// Graphic 3239 is used because it has a row in each static table, with a different result each
// time.
TEST_F(SeasonTest, StaticsStoreTheSeasonsGraphicAndTheWorldResetReturnsToSeasonOne) {
    EXPECT_EQ(CurrentSeason, 1);
    kvtest::TileDataWriter tiles;
    for (int id : {3239, 3204, 7068}) {
        kvtest::ItemTile t;
        t.name = "tree";
        tiles.setItem(id, t);
    }
    auto world = std::make_unique<kvtest::ObjectWorld>(tiles, kvtest::DataSetWriter{});
    struct Case {
        int season;
        int32_t stored;
    } cases[] = {{1, 3239}, {0, 3204}, {2, 3144}, {3, 3239}, {4, 7068}};
    for (const Case& c : cases) {
        CurrentSeason = c.season;
        // Every case makes a new object from 3239, since the stored graphic is already the
        // substituted one: 3204 from season 0 would become 7044 in season 4, where 3239 itself
        // becomes 7068.
        CObj* tree = NewStaticObj(3239);
        EXPECT_EQ(tree->graphic, c.stored) << "season " << c.season;
        tree->Release();
    }
    // The season is moved off 1 first, so that finding 1 afterwards can only come from the reset.
    CurrentSeason = 4;
    CallRecord::enable(false);
    CApp::ResetWorld();
    EXPECT_EQ(CurrentSeason, 1);
    world.reset();
}

}  // namespace
