// Creature animation frames: the body types and body lists against their published lists, the
// frame choice for every default-table row and remap path, the corpse frames, the frame check
// on damaged records, the drawers' pixels (each hue mode, mirrored or not, clipped at each
// edge; review pictures are saved), the shadow and the hit test, and the sample creatures read
// back through the data cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/ByteOrder.h"
#include "app/DHDCache.h"
#include "app/DefTables.h"
#include "app/KVReport.h"
#include "app/Random.h"
#include "app/hue.h"
#include "platform/Platform.h"
#include "support/AnimWriter.h"
#include "support/DefFileWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/ReviewPng.h"
#include "support/SampleCreatures.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "world/AnimFrames.h"
#include "world/DrawManager.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"

namespace {

using kvtest::AnimFrameSpec;
using kvtest::AnimPicture;
using kvtest::AnimRunSpec;

// Ids of a list written as "1-4, 7, 9-12".
std::vector<int32_t> ParseIds(const std::string& text) {
    // Each item between commas is one id or a range with both ends included, so " 9-12" gives 9,
    // 10, 11 and 12. std::stoi skips the space after the comma. The first dash is read as the
    // range sign, so negative ids cannot be written, and a range whose end lies below its start
    // adds nothing.
    std::vector<int32_t> ids;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        const size_t dash = item.find('-');
        const int32_t first = std::stoi(item.substr(0, dash));
        const int32_t last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
        for (int32_t id = first; id <= last; ++id) ids.push_back(id);
    }
    return ids;
}

// The listed bodies of each type, as published.
const char* const TYPE_LISTS[5] = {
    "1-4, 7-22, 24, 26, 28, 30, 31, 33, 35, 36, 38-51, 53-62, 66-80, 82-87, 89-94, 96, 101-104, 106-113, 123-126, "
    "128-132, 135-143, 146-149, 152-155, 157-166, 168, 206, 215, 574",
    "144, 145, 150, 151",
    "5, 6, 23, 25, 27, 29, 34, 37, 52, 63-65, 81, 88, 97-100, 114-122, 127, 133, 134, 167, 170, 171, 200-205, "
    "207-214, 216-221, 223, 225, 226, 228, 231-234, 237, 238, 290-292",
    "400, 401, 987, 988, 990, 991, 994",
    "404-419, 430, 431, 434, 435, 447-449, 455, 465, 466, 468, 469, 476, 477, 479, 480, 490, 492, 500-505, 521, 523, "
    "525, 527-531, 538, 540-546, 548-550, 554-557, 560-565, 576-582, 584-604, 611-631, 633, 635-639, 643-646, 648, "
    "649, 651, 653-672, 674-683, 687, 688, 690-703, 710, 712, 713, 715, 716, 720-736, 740, 742, 743, 800-803, 820, "
    "824-828, 846, 848, 900-906, 909-913, 921-929, 971-973, 980-985, 992, 993, 1404-1419, 1430, 1431, 1434, 1435, "
    "1447-1449, 1455, 1465, 1466, 1468, 1469, 1476, 1477, 1479, 1480, 1490, 1492, 1521, 1523, 1525, 1527-1531, "
    "1538, 1540, 1542-1546, 1548-1550, 1554-1557, 1560-1565, 1672, 1674-1688, 1690-1703, 1710, 1712, 1713, 1715, "
    "1716, 1720-1736, 1740, 1742, 1743, 1900-1903, 1909-1913, 1921-1929, 1971, 1973"};

// The body type table is global and one test empties it, so it is filled again after each test for
// whatever runs next.
class BodyTypeTest : public ::testing::Test {
protected:
    void TearDown() override { FillBodyTypeTable(); }
};

TEST_F(BodyTypeTest, EveryBodyHasItsListedTypeAndTheRestAreType4) {
    ClearBodyTypeTable();
    for (int32_t b = 0; b < BODY_TYPE_COUNT; ++b) ASSERT_EQ(BodyTypeTable[b], -1);
    // Body 400 is listed as type 3, so the answer 4 here comes from the fallback for an entry of
    // -1 and not from the lists.
    EXPECT_EQ(GetBodyType(400), 4);  // an unfilled table reads as type 4
    FillBodyTypeTable();

    std::vector<int32_t> expected(BODY_TYPE_COUNT, -1);
    for (int t = 0; t < 5; ++t)
        for (int32_t id : ParseIds(TYPE_LISTS[t])) {
            // An id in two lists would let the later list win silently, so the lists are checked
            // against each other while they are merged.
            ASSERT_EQ(expected[size_t(id)], -1) << "listed twice: " << id;
            expected[size_t(id)] = t;
        }
    for (int32_t b = 0; b < BODY_TYPE_COUNT; ++b) {
        // The table itself keeps -1 for an unlisted body, and GetBodyType turns that into 4. Both
        // are checked, because the table alone cannot tell a caller which layout such a body uses.
        EXPECT_EQ(BodyTypeTable[b], expected[size_t(b)]) << "body " << b;
        EXPECT_EQ(GetBodyType(b), expected[size_t(b)] < 0 ? 4 : expected[size_t(b)]) << "body " << b;
    }
    // Outside the table: type 4 without reading it.
    for (int32_t b : {-1, 2000, 2001, 65535, 1 << 20}) EXPECT_EQ(GetBodyType(b), 4) << b;
}

TEST_F(BodyTypeTest, PredicatesMatchTheirLists) {
    struct Case {
        const char* name;
        bool (*test)(int32_t);
        const char* list;
    } const cases[] = {
        {"full action set", BodyUsesFullActionSet, "5, 6, 23, 25, 27, 29, 34, 37, 52, 63-65, 81, 88, 97-100, 127, 133, 134"},
        {"animal layout", BodyUsesAnimalLayout, "206, 215"},
        {"574", IsBody574, "574"},
        {"5", IsBody5, "5"},
        {"idle action 8", BodyHasIdleAction8, "13, 15, 16, 158-160, 162, 164"},
        {"runs with 19", BodyRunsWithAction19,
         "4-6, 9, 10, 12, 30, 38-40, 43, 46, 49, 59-62, 67, 73, 102-104, 106, 130"},
        {"keeps 12", BodyKeepsAction12, "4, 8-10, 12-16, 24, 29, 59-61, 72, 85, 574"},
        {"7 to 16", BodyRemapsAction7To16, "22, 68, 69"},
        {"10", BodyRemapsAction10, "8, 66, 129"},
        {"21", BodyRemapsAction21, "12, 46, 49, 59-62, 103, 104, 106"},
        {"war stance", IsWarStanceAnim,
         "611, 612, 613, 614, 615, 616, 617, 621, 624, 626, 628, 634, 636, 639, 641, 646, 648, 649, 651"},
        {"held item", IsHeldItemAnim, "576, 577, 578, 579, 580, 581, 582, 992, 993"},
    };
    for (const Case& c : cases) {
        // The ids tried run from -5 to 2099, so the predicates are also asked about negative ids
        // and ids past the body table. The vector has room for the highest id tried.
        std::vector<bool> listed(2100, false);
        for (int32_t id : ParseIds(c.list)) listed[size_t(id)] = true;
        for (int32_t id = -5; id < 2100; ++id)
            EXPECT_EQ(c.test(id), id >= 0 && listed[size_t(id)]) << c.name << " " << id;
    }
}

// ---- The frame choice ----

constexpr int32_t PERSON = 35000;
// First record of a body in each of the three layouts. A record number is this base plus 5 *
// action plus the direction's offset of 0 to 4. The strides are therefore 5 * 35 = 175 for people,
// 5 * 13 = 65 for small bodies and 5 * 22 = 110 for large ones. Action 4 of body 400 facing
// direction 3 is 35000 + 20.
int32_t Person(int32_t body) { return PERSON + 175 * (body - 400); }
int32_t Small(int32_t body) { return 22000 + 65 * (body - 200); }
int32_t Large(int32_t body) { return 110 * body; }

// The choice depends on two global tables. The definition tables are shut down so that no
// translation applies, and the body types are filled, since an empty type table would make every
// body type 4.
class FrameChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        DefTables::shutdown();
        FillBodyTypeTable();
    }
};

// A state starts out idle, on foot, at peace and with empty hands. Tests set just the fields their
// row is about, and Moving differs from this in the idle flag alone.
AnimMobileState Idle(int32_t graphic) {
    AnimMobileState m;
    m.graphic = graphic;
    return m;
}
AnimMobileState Moving(int32_t graphic) {
    AnimMobileState m = Idle(graphic);
    m.idle = false;
    return m;
}

TEST_F(FrameChoiceTest, DefaultActionsOfEveryRow) {
    AnimMobileState mounted = Idle(400);
    mounted.hasMount = true;
    AnimMobileState mountedMoving = mounted;
    mountedMoving.idle = false;
    AnimMobileState torch = Idle(400);
    // Animation 500 is the light itself and 400 its wearer. While the wearer stands idle the light
    // goes on through its frames, 12 % 9 = 3, as the walking action 0 does. The wearer, with the
    // same state, stays on frame 0 of action 4.
    torch.hasLayer2 = true;
    torch.layer2Anim = 500;
    torch.layer2IsLight = true;
    AnimMobileState mountedTorch = torch;
    mountedTorch.hasMount = true;
    AnimMobileState war = Idle(400);
    war.warMode = true;
    AnimMobileState warSword = war;
    // 611 is one of the war stance animations, which moves the idle stance from action 7 (+35) to
    // action 8 (+40).
    warSword.layer1Anim = 611;
    AnimMobileState warTorch = torch;
    warTorch.warMode = true;
    AnimMobileState ghostWar = war;
    // A ghost in war mode gets the records of peace: idle is +20 and walking is +0, where a living
    // person has +35 and +75.
    ghostWar.ghost = true;
    AnimMobileState warMoving = war;
    warMoving.idle = false;
    AnimMobileState ghostWarMoving = ghostWar;
    ghostWarMoving.idle = false;
    AnimMobileState twoHanded = Moving(400);
    twoHanded.hasLayer2 = true;
    // 600 is not a held item animation, so a second layer with it counts as two-handed and moves
    // running from +10 to +15. 992 is one, and the same layer then changes nothing.
    twoHanded.layer2Anim = 600;
    AnimMobileState held = twoHanded;
    held.layer2Anim = 992;
    AnimMobileState smallMounted = Idle(300);  // a mount under a body below 400 does not count
    smallMounted.hasMount = true;

    // All rows face direction 3, whose offset is 0, so the number added to the base is 5 * action.
    // The frames of moving bodies fit the walk counter wrapped by a cycle length that differs
    // between layouts: the large walk gives 12 % 9 = 3 and the small one 7 % 4 = 3.
    struct Case {
        const char* what;
        int32_t animation;
        AnimMobileState mobile;
        bool running;
        uint32_t walk;
        int32_t record;
        int32_t frame;
    } const cases[] = {
        {"large, idle", 144, Idle(144), false, 7, Large(144) + 10, 0},
        {"large, walking", 144, Moving(144), false, 12, Large(144) + 0, 3},
        {"large, running", 144, Moving(144), true, 12, Large(144) + 5, 3},
        {"small, idle", 200, Idle(200), false, 7, Small(200) + 10, 0},
        {"small, walking", 200, Moving(200), false, 7, Small(200), 3},
        {"small, running", 200, Moving(200), true, 7, Small(200) + 5, 3},
        {"574", 574, Idle(574), false, 12, Person(574), 3},
        {"animal, idle", 206, Idle(206), false, 7, Small(206) + 10, 0},
        {"animal, running", 206, Moving(206), true, 6, Small(206) + 5, 2},
        {"animal, walking", 215, Moving(215), false, 6, Small(215), 2},
        {"idle action 8", 13, Idle(13), false, 7, Large(13) + 40, 2},
        {"idle", 1, Idle(1), false, 7, Large(1) + 5, 0},
        {"full set idle", 5, Idle(5), false, 7, Large(5) + 5, 0},
        {"runs with 19", 4, Moving(4), true, 10, Large(4) + 95, 1},
        {"walks with 0", 4, Moving(4), false, 10, Large(4), 1},
        {"runs with 0", 1, Moving(1), true, 10, Large(1), 1},
        {"mounted idle", 400, mounted, false, 13, Person(400) + 125, 0},
        {"mounted light idle", 500, mountedTorch, false, 9, Person(500) + 140, 3},
        {"war idle", 400, war, false, 5, Person(400) + 35, 0},
        {"war idle, sword", 400, warSword, false, 5, Person(400) + 40, 0},
        {"war idle, light", 500, warTorch, false, 12, Person(500) + 10, 3},
        {"ghost war idle", 400, ghostWar, false, 5, Person(400) + 20, 0},
        {"idle", 400, Idle(400), false, 5, Person(400) + 20, 0},
        {"idle, light", 500, torch, false, 12, Person(500), 3},
        {"idle, the torch's wearer", 400, torch, false, 12, Person(400) + 20, 0},
        {"mounted walking", 400, mountedMoving, false, 6, Person(400) + 115, 2},
        {"mounted running", 400, mountedMoving, true, 6, Person(400) + 120, 2},
        {"running", 400, Moving(400), true, 10, Person(400) + 10, 1},
        {"running, two-handed", 400, twoHanded, true, 10, Person(400) + 15, 1},
        {"running, held", 400, held, true, 10, Person(400) + 10, 1},
        {"war walking", 400, warMoving, false, 3, Person(400) + 75, 3},
        {"ghost war walking", 400, ghostWarMoving, false, 3, Person(400), 3},
        {"walking", 400, Moving(400), false, 9, Person(400), 0},
        {"walking, two-handed", 400, twoHanded, false, 9, Person(400) + 5, 0},
        {"type 4", 900, Moving(900), false, 1, Person(900), 1},
        {"unlisted", 1999, Moving(1999), false, 1, Person(1999), 1},
        {"outside the table", 2500, Idle(2500), false, 1, Person(2500) + 20, 0},
        {"small body, mount", 300, smallMounted, false, 1, Person(300) + 20, 0},
    };
    for (const Case& c : cases) {
        // The outputs start at -9, a value no row expects, so a path that leaves one unset fails.
        int32_t record = -9, frame = -9;
        // A played frame of -1 means that no server action is running. The action number 0 beside
        // it is then ignored and the choice rests on the state, the running flag and the walk
        // counter.
        GetAnimFrame(c.animation, 3, c.walk, -1, 0, c.running, record, frame, c.mobile);
        EXPECT_EQ(record, c.record) << c.what;
        EXPECT_EQ(frame, c.frame) << c.what;
    }
}

TEST_F(FrameChoiceTest, DirectionsAndEdges) {
    int32_t record = -9, frame = -9;
    // Animation 0 gives record 0 and frame 0 whatever else is passed, even with an action playing.
    GetAnimFrame(0, 3, 5, 2, 3, false, record, frame, Moving(400));
    EXPECT_EQ(record, 0);
    EXPECT_EQ(frame, 0);
    // The offsets of directions 0-7, and only the low 3 bits count.
    const int32_t offsets[8] = {3, 2, 1, 0, 1, 2, 3, 4};
    // Five facings are stored for eight directions. Directions 0, 1 and 2 use the offsets of 6, 5
    // and 4 and are drawn mirrored; 3 and 7 have offsets 0 and 4 of their own. The loop goes on to
    // 15 to show that higher bits are dropped: 11 acts as 3.
    for (int32_t d = 0; d < 16; ++d) {
        GetAnimFrame(400, d, 0, -1, 0, false, record, frame, Moving(400));
        EXPECT_EQ(record, Person(400) + offsets[d & 7]) << d;
        EXPECT_EQ(AnimMirrorTable[d & 7], (d & 7) <= 2 ? 1 : 0);
    }
    // The walk counter cycles 0 to 8 for ten frames.
    for (uint32_t w = 0; w < 20; ++w) {
        GetAnimFrame(400, 3, w, -1, 0, false, record, frame, Moving(400));
        EXPECT_EQ(frame, int32_t(w % 9));
    }
    // Unlisted bodies below 200 have no record place.
    for (int32_t b : {95, 105, 169, 199}) {
        // An unlisted body takes the person layout, and 35000 + 175 * (199 - 400) is -175, below
        // the first record. Body 200 is the first to reach 0. The answer is then -1, for the
        // default action and for a server action alike, and a caller has to expect it.
        GetAnimFrame(b, 7, 0, -1, 0, false, record, frame, Moving(b));
        EXPECT_EQ(record, -1) << b;
        GetAnimFrame(b, 7, 0, 1, 4, false, record, frame, Moving(b));
        EXPECT_EQ(record, -1) << b;
    }
}

// An action arrives as a number of one byte and passes through steps that depend on the body. Bit
// 7 is dropped first, so 0x89 plays action 9. An action past the end of the type's set falls back
// to the action the type uses when idle: 25 becomes 1 on type 0, while 9 on type 1 and 13 on type
// 2 become 2. The names T02, T03 and TC stand for translation tables.
TEST_F(FrameChoiceTest, ServerActionsAndTheirRemaps) {
    struct Case {
        const char* what;
        int32_t body;
        int32_t action;
        int32_t record;
        int32_t frame;
    } const cases[] = {
        {"above 34", 400, 40, Person(400), 0},
        {"bit 7 dropped", 400, 0x80 + 9, Person(400) + 45, 2},
        {"12 on a person", 400, 12, Person(400) + 80, 2},
        {"12 kept", 4, 12, Large(4) + 60, 2},
        {"12 on type 0", 1, 12, Large(1) + 20, 2},
        {"12 on type 1", 144, 12, Large(144) + 25, 2},
        {"12 on type 2", 200, 12, Small(200) + 25, 2},
        {"type 0 above 21", 1, 25, Large(1) + 5, 2},
        {"type 1 above 8", 144, 9, Large(144) + 10, 2},
        {"type 2 above 12", 200, 13, Small(200) + 10, 2},
        {"type 3 unbound", 400, 30, Person(400) + 150, 2},
        {"7-16 to 4", 22, 8, Large(22) + 20, 2},
        {"19 to 0", 22, 19, Large(22), 2},
        {"above 19 to 1", 68, 20, Large(68) + 5, 2},
        {"10 to 1", 8, 10, Large(8) + 5, 2},
        {"15 to 1", 66, 15, Large(66) + 5, 2},
        {"16 to 1", 129, 16, Large(129) + 5, 2},
        {"11 to 17", 8, 11, Large(8) + 85, 2},
        {"21 to 10", 12, 21, Large(12) + 50, 2},
        {"574 through T03", 574, 1, Person(574) + 20, 2},
        {"574, 12 kept through T03", 574, 12, Person(574) + 80, 2},
        {"animal through T02", 206, 3, Small(206) + 60, 2},
        {"animal above 21", 215, 21, Small(215) + 35, 2},
        {"TC 1", 6, 1, Large(6) + 95, 2},
        {"TC 5 on body 5", 5, 5, Large(5) + 20, 2},
        {"TC 10 on body 5", 5, 10, Large(5) + 85, 2},
        {"TC 10", 6, 10, Large(6) + 90, 2},
        {"TC of the bound", 6, 13, Large(6) + 5, 2},
        {"TC 12 becomes 5 then r", 5, 12, Large(5) + 20, 2},
    };
    for (const Case& c : cases) {
        int32_t record = -9, frame = -9;
        // The playing frame 2 is handed back as it is, apart from the row above 34, where the
        // record of action 0 comes with frame 0. The walk counter of 0 would show if it were used
        // in place of the playing frame.
        GetAnimFrame(c.body, 3, 0, 2, c.action, false, record, frame, Idle(c.body));
        EXPECT_EQ(record, c.record) << c.what;
        EXPECT_EQ(frame, c.frame) << c.what;
    }
    // r of TC: 5 for an odd draw of the generator, else 6.
    for (uint32_t seed : {1u, 2u, 3u, 7u, 11u}) {
        // The draw is taken once to learn its parity, and the same seed is set again so that
        // GetAnimFrame sees the same number. This holds as long as the choice takes its draw
        // first: any other draw made before it would shift the result. For body 6 the record is
        // 660 + 25 or 660 + 30.
        Random::Seed(seed);
        const int32_t expected = (Random::Next() & 1) ? 5 : 6;
        Random::Seed(seed);
        int32_t record = -9, frame = -9;
        GetAnimFrame(6, 3, 0, 0, 6, false, record, frame, Idle(6));
        EXPECT_EQ(record, Large(6) + 5 * expected) << seed;
    }
}

// Bit 7 of a corpse's direction picks the second death and the low 3 bits the facing. For a person
// 0x85 means the second death facing 5, which is +110 and offset 2, where the first death starts
// at +105. Type 1 bodies have one corpse action, so 3 and 0x83 give the same record. The frame
// returned is 3 or 5, depending on the layout.
TEST_F(FrameChoiceTest, CorpseFramesOfEveryType) {
    struct Case {
        const char* what;
        int32_t body;
        uint8_t direction;
        int32_t record;
        int32_t frame;
    } const cases[] = {
        {"large", 144, 3, Large(144) + 40, 5},
        {"large, second death", 144, 0x83, Large(144) + 40, 5},
        {"small", 200, 3, Small(200) + 40, 5},
        {"small, second death", 200, 0x83, Small(200) + 60, 5},
        {"animal", 206, 0x87, Small(206) + 64, 5},
        {"574", 574, 0x80, Person(574) + 110 + 3, 5},
        {"type 0", 1, 3, Large(1) + 10, 3},
        {"type 0, second death", 1, 0x81, Large(1) + 15 + 2, 3},
        {"full set", 5, 3, Large(5) + 10, 3},
        {"person", 400, 0x85, Person(400) + 110 + 2, 5},
        {"type 4", 900, 4, Person(900) + 105 + 1, 5},
    };
    for (const Case& c : cases) {
        int32_t record = -9, frame = -9;
        GetCorpseFrame(c.body, c.direction, record, frame);
        EXPECT_EQ(record, c.record) << c.what;
        EXPECT_EQ(frame, c.frame) << c.what;
    }
    int32_t record = 0, frame = 0;
    // Body 95 is unlisted and below 200, so the person layout would give a negative record, and
    // the corpse choice answers -1 as the action choice does.
    GetCorpseFrame(95, 3, record, frame);
    EXPECT_EQ(record, -1);
}

// The definition tables translate bodies and actions; each test loads its own.
class FrameChoiceDefTest : public FrameChoiceTest {
protected:
    // The base SetUp runs first and leaves the definition tables shut down, so a test that does
    // not call load sees no translations.
    void SetUp() override {
        FrameChoiceTest::SetUp();
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
        // The tables are read through the file layer, which starts on an installation.
        install = std::make_unique<kvtest::TestInstall>(process);
    }
    // The steps of SetUp are undone in reverse, after the loaded tables are dropped. Tables left
    // loaded would translate bodies in later tests.
    void TearDown() override {
        DefTables::shutdown();
        install.reset();
        KVReport::resetForTest();
        kvp::stop();
    }
    // Each entry maps a file name to its records. The records become lines of text, the files go
    // into the temporary folder, and the tables are read back from there, so the parser is part of
    // what is tested.
    void load(const std::map<std::string, std::vector<kvtest::DefRecord>>& tables) {
        std::map<std::string, std::string> files;
        for (const auto& [name, records] : tables) {
            std::vector<std::string> lines;
            for (const kvtest::DefRecord& r : records) lines.push_back(kvtest::DefRecordLine(r));
            files[name] = kvtest::DefFileText(lines);
        }
        ASSERT_TRUE(kvtest::WriteDefFolder(dir.path(), files));
        ASSERT_TRUE(DefTables::LoadFromFolder(dir.path()));
    }
    kvtest::TempDir dir;
    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install;
};

TEST_F(FrameChoiceDefTest, TranslatedBodiesAndActions) {
    // body.def replaces a body, the anim2.def line turns action 5 into 9, and corpse.def is used
    // for corpses. Body 5 and action 5 are different things here: the row for action 5 on body 400
    // expects 5 * 9 = 45.
    load({{"body.def", {{1200, {200}, 0, ""}, {1204, {400}, 0, ""}, {310, {1}, 0, ""}}},
          {"anim2.def", {{5, {9}, 0, ""}}},
          {"corpse.def", {{150, {400}, 0, ""}}}});
    struct Case {
        const char* what;
        int32_t body;
        int32_t action;
        int32_t record;
    } const cases[] = {
        // Unlisted bodies (type 4) translated to listed ones: no cross-type table pairs type 4.
        {"4 as 2", 1200, 3, Small(200) + 15},
        {"4 as 0", 310, 3, Large(1) + 15},
        {"4 as 3", 1204, 2, Person(400) + 10},
        {"the action table of type 3", 400, 5, Person(400) + 45},
    };
    for (const Case& c : cases) {
        int32_t record = -9, frame = -9;
        GetAnimFrame(c.body, 3, 0, 1, c.action, false, record, frame, Idle(c.body));
        EXPECT_EQ(record, c.record) << c.what;
        EXPECT_EQ(frame, 1) << c.what;
    }
    int32_t record = 0, frame = 0;
    // Body 150 is itself a type 1 body, whose corpse would be at +40 in the large layout.
    // corpse.def makes it body 400, so the person's first death at +105 is used.
    GetCorpseFrame(150, 3, record, frame);
    EXPECT_EQ(record, Person(400) + 105);
}

// Translations between listed types: body.def entries whose own ids carry a type.
TEST_F(FrameChoiceDefTest, EachCrossTypeTable) {
    // The digits in a table's name are the type of the body asked for and the type of the body it
    // becomes. Body 201 is type 2 and body 1 is type 0, which brings in T20. The bound of the old
    // type is applied before the table: action 30 on body 2 passes 21, falls to 1, and T03 gives
    // 4, which is +20.
    load({{"body.def", {{201, {1}, 0, ""}, {2, {400}, 0, ""}, {3, {202}, 0, ""}, {7, {145}, 0, ""}}}});
    struct Case {
        const char* what;
        int32_t body;
        int32_t action;
        int32_t record;
    } const cases[] = {
        {"T20", 201, 3, Large(1) + 55},    // 3 -> 11
        {"T20 above", 201, 14, Large(1) + 5},
        {"T03", 2, 2, Person(400) + 105},  // 2 -> 21
        {"T03 above", 2, 30, Person(400) + 20},
        {"T02", 3, 3, Small(202) + 60},    // 3 -> 12
        {"T01", 7, 2, Large(145) + 40},    // 2 -> 8
        {"T01 after the type 1 bound", 7, 9, Large(145) + 40},  // 9 -> 2 -> 8
    };
    for (const Case& c : cases) {
        int32_t record = -9, frame = -9;
        GetAnimFrame(c.body, 3, 0, 1, c.action, false, record, frame, Idle(c.body));
        EXPECT_EQ(record, c.record) << c.what;
    }
}


// ---- Frames and their drawing ----

constexpr uint16_t BACKGROUND = 0x5294;  // grey 20 in every channel
constexpr int32_t GREY_INDEX = 1;

// A palette with greys and colours, and a picture whose rows hold gaps, several runs and a
// single pixel; its anchor is (anchorX, anchorY) of the picture.
std::array<uint16_t, 256> TestPalette() {
    // Entries 200 to 231 are greys whose level is the index less 200. Below 200 the channels step
    // at different rates, so entry 1 is (1, 7, 13) and most entries are coloured. Bit 15 stays
    // clear in all of them.
    std::array<uint16_t, 256> p{};
    for (int i = 0; i < 256; ++i) {
        const int r = i % 32, g = (i * 7) % 32, b = (i * 13) % 32;
        p[size_t(i)] = uint16_t(r << 10 | g << 5 | b);
    }
    for (int level = 0; level < 32; ++level) p[size_t(200 + level)] = uint16_t(level << 10 | level << 5 | level);
    return p;
}

// Row 4 stays empty and a moving column is left out elsewhere. Row 0 lacks columns 3 and 10 and so
// makes runs of 3, 6 and 3 pixels, while row 1 lacks column 1 and leaves a single pixel at column
// 0. The first choice falls on cells where x + y is even, so greys and mostly coloured pixels
// alternate, as the grey-only hue modes need.
AnimPicture TestPicture() {
    AnimPicture pic(14, 10);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 14; ++x) {
            if (y == 4 || (x + 2 * y) % 7 == 3) continue;
            pic.set(x, y, int16_t((x * 3 + y * 5) % 2 == 0 ? 200 + (x + y) % 32 : 1 + (x * 11 + y) % 190));
        }
    return pic;
}
constexpr int32_t ANCHOR_X = 5;
constexpr int32_t ANCHOR_Y = 8;

// The picture is frame 1, behind an empty frame 0, so a reader has to go through the offset table
// and cannot just take the first frame.
std::string TestRecord(const AnimPicture& pic) {
    AnimFrameSpec f;
    f.centreX = ANCHOR_X;
    f.centreY = 2;
    f.width = 14;
    f.height = 10;
    f.runs = kvtest::encodeAnimRuns(pic, ANCHOR_X, ANCHOR_Y);
    return kvtest::animRecord(TestPalette(), {std::nullopt, f});
}

// A checked frame points into these bytes for its palette and runs, so the string has to outlive
// the AnimFrame made from it.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// A W x H target with a guard band that must stay untouched.
struct Target {
    static constexpr int32_t W = 40, H = 30, GUARD = 6, STRIDE = W + 2 * GUARD;
    std::vector<uint16_t> buffer = std::vector<uint16_t>(size_t(STRIDE) * (H + 2 * GUARD), BACKGROUND);
    // The global draw target keeps the buffer's address, so a Target has to live as long as
    // anything draws to it. Pixel (0, 0) lies 6 rows and 6 columns in, at 6 * 52 + 6 = 318, and a
    // small overrun lands in the guard band where guardIntact finds it.
    Target() { SetDrawTarget(DrawTarget{buffer.data(), int64_t(GUARD) * STRIDE + GUARD, STRIDE, W, H}); }
    uint16_t at(int32_t x, int32_t y) const { return buffer[size_t(y + GUARD) * STRIDE + size_t(x + GUARD)]; }
    bool guardIntact() const {
        for (int32_t y = -GUARD; y < H + GUARD; ++y)
            for (int32_t x = -GUARD; x < W + GUARD; ++x)
                if ((x < 0 || y < 0 || x >= W || y >= H) && at(x, y) != BACKGROUND) return false;
        return true;
    }
};

int Red(uint16_t c) { return (c >> 10) & 31; }
bool Grey(uint16_t c) { return Red(c) == ((c >> 5) & 31) && Red(c) == (c & 31); }
// The source colour gives nothing but a strength, taken from its red channel. Red 7 gives k = 16
// and halves the target, so grey 20 becomes 10. Red 23 or more leaves the target as it was.
uint16_t Shade(uint16_t d, uint16_t c) {
    const int k = std::max(0, 23 - Red(c));
    auto ch = [k](int v) { return v * (32 - k) / 32; };
    return uint16_t(ch((d >> 10) & 31) << 10 | ch((d >> 5) & 31) << 5 | ch(d & 31));
}

// What a hue word makes of colour c over target pixel d.
uint16_t Expected(uint16_t hue, uint16_t c, uint16_t d) {
    // The low 14 bits are a hue number counted from 1, the top two the mode. Numbers outside 1 to
    // 3000 use entry 0: 3000 reads entry 2999, while 3001 and 0x3FFF read entry 0.
    const int index = hue & 0x3FFF;
    const HueEntry& h = HueManager::Table()[index - 1 < 3000 && index >= 1 ? index - 1 : 0];
    switch (hue & 0xC000) {
    case 0x4000: return Shade(d, c);
    case 0xC000: return Grey(c) ? Shade(d, c) : c;
    default: break;
    }
    // Number 0 means no hue, with or without the grey-only bit, and has to be caught before the
    // table is used, because h is entry 0 for it.
    if (index == 0) return c;
    if (hue & 0x8000) return Grey(c) ? h.colors[Red(c)] : c;
    return h.colors[Red(c)];
}

// The hue table, the view offset and the skip-draw state are global, so they are set before and
// put back after each test. The hue colours have bit 15 set, which no palette colour has, and a
// part that differs between the three entries (1, 5 and 24). A pixel therefore shows whether it
// was hued and by which entry.
class AnimDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildPixelTables();
        SkipDrawHandler::shutdown();
        DrawManager::SetViewOffset(0, 0);
        // Hues whose colours differ from every palette colour: entry 0, entry 4 and the last.
        for (int e : {0, 4, 2999})
            for (int k = 0; k < 32; ++k) HueManager::Table()[e].colors[k] = uint16_t(0x8000 | (e % 31 + 1) << 10 | k);
    }
    void TearDown() override {
        HueManager::shutdown();
        DrawManager::SetViewOffset(0, 0);
        SkipDrawHandler::shutdown();
    }
};

TEST_F(AnimDrawTest, EveryHueModeMirroredOrNotClippedAtEachEdge) {
    const AnimPicture pic = TestPicture();
    const std::string record = TestRecord(pic);
    AnimFrame frame;
    // The flag starts as true so that the check has to clear it for a good record.
    bool bad = true;
    ASSERT_TRUE(CheckAnimFrame(Bytes(record), int32_t(record.size()), 1, frame, bad));
    EXPECT_FALSE(bad);
    EXPECT_EQ(frame.centreX, ANCHOR_X);
    EXPECT_EQ(frame.centreY, 2);
    EXPECT_EQ(frame.width, 14);
    EXPECT_EQ(frame.height, 10);
    const std::array<uint16_t, 256> palette = TestPalette();

    // The words cover no hue, a hue on all pixels or on greys alone, both shading modes, the last
    // entry, two numbers past the table and the grey-only bit without a number.
    const uint16_t hues[] = {0, 5, 5 | 0x8000, 0x4000, 0x4000 | 0x8000, 0x3FFF, 3000, 3001 | 0x8000, 0x8000};
    const KVRect clips[] = {{0, 0, Target::W, Target::H}, {15, 0, Target::W, Target::H}, {0, 0, 14, Target::H},
                            {0, 12, Target::W, Target::H}, {0, 0, Target::W, 9},     {-20, -20, 100, 100}};
    // Anchors inside, and across each edge of the target.
    const std::array<int32_t, 2> anchors[] = {{15, 14}, {2, 14}, {38, 14}, {15, 3}, {15, 33}};
    std::vector<uint16_t> sheet;
    int n = 0;
    for (uint16_t hue : hues)
        for (bool mirrored : {false, true})
            for (const KVRect& clip : clips)
                for (const auto& a : anchors) {
                    Target t;
                    // On every third draw the view is moved and the world position is moved with
                    // it. The picture must land on the same target pixels, which shows that the
                    // drawer subtracts the view offset.
                    DrawManager::SetViewOffset(n % 3 == 0 ? 7 : 0, n % 3 == 0 ? -3 : 0);
                    const int32_t wx = a[0] + DrawManager::viewX, wy = a[1] + DrawManager::viewY;
                    DrawAnimFrame(mirrored, hue, wx, wy, clip, frame);
                    ++n;
                    ASSERT_TRUE(t.guardIntact()) << hue;
                    // The expected area is the clip cut down to the target. The last clip, from
                    // -20 to 100, therefore acts like the whole 40 x 30 target.
                    const KVRect c{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, Target::W),
                                   std::min(clip.bottom, Target::H)};
                    // The expected colour is worked out for the whole target, so stray pixels are
                    // caught as well as missing ones. Mirroring turns the picture about the left
                    // edge of the anchor column: with the anchor at x = 15, cell 5 lands on 15
                    // when unmirrored and on 14 when mirrored.
                    for (int32_t y = 0; y < Target::H; ++y)
                        for (int32_t x = 0; x < Target::W; ++x) {
                            // The picture cell at this target pixel.
                            const int32_t u = mirrored ? ANCHOR_X - (x - a[0]) - 1 : x - a[0] + ANCHOR_X;
                            const int32_t v = y - a[1] + ANCHOR_Y;
                            uint16_t want = BACKGROUND;
                            const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                            if (inside && u >= 0 && v >= 0 && u < pic.width && v < pic.height && pic.at(u, v) >= 0)
                                want = Expected(hue, palette[size_t(pic.at(u, v))], BACKGROUND);
                            ASSERT_EQ(t.at(x, y), want) << "hue " << hue << " mirrored " << mirrored << " clip "
                                                        << c.left << "," << c.top << "," << c.right << ","
                                                        << c.bottom << " anchor " << a[0] << "," << a[1] << " at "
                                                        << x << "," << y;
                        }
                    // Two clips pass this test, the full one and the one that ends at row 9, so
                    // the saved sheet has two tiles for each hue and facing, 36 in all.
                    if (clip.left == 0 && clip.top == 0 && clip.right == Target::W && a[0] == 15 && a[1] == 14)
                        for (int32_t y = 0; y < Target::H; ++y)
                            for (int32_t x = 0; x < Target::W; ++x) sheet.push_back(t.at(x, y));
                }
    kvtest::writeReviewPng555("anim_frame_modes.png", sheet.data(), Target::W, int32_t(sheet.size()) / Target::W,
                              Target::W);
}

TEST_F(AnimDrawTest, ShadowFlattensEvenRowsAndHalvesThePixels) {
    // dy -3 is skipped, dy -4 lands two rows up shifted 2 right, dy 0 on the anchor row, and a
    // run two rows further down after a skipped odd one.
    AnimFrameSpec f;
    f.width = 6;
    f.height = 6;
    f.runs = {{-1, -4, {1, 1, 1}}, {-1, -3, {1, 1, 1, 1}}, {0, 0, {1, 1}}, {2, 1, {1}}, {1, 4, {1, 1}}};
    const std::string record = kvtest::animRecord(TestPalette(), {f});
    AnimFrame frame;
    bool bad = false;
    ASSERT_TRUE(CheckAnimFrame(Bytes(record), int32_t(record.size()), 0, frame, bad));
    for (bool mirrored : {false, true}) {
        Target t;
        DrawAnimShadow(mirrored, 20, 10, KVRect{0, 0, Target::W, Target::H}, frame);
        std::vector<std::array<int32_t, 2>> halved;
        // Works out where an even row of the picture falls. Half the row's distance from the
        // anchor gives the target row, and the run leans sideways by the same amount. The run at
        // dx 1, dy 4 falls on row 12 from x = 20 + 1 - 2 = 19. Mirrored, the run is turned about
        // the anchor first, so its length counts too and it starts at 20 - 1 - 2 - 2 = 15.
        auto run = [&](int32_t dx, int32_t dy, int32_t n) {
            const int32_t half = dy / 2;
            const int32_t x0 = mirrored ? 20 - dx - half - n : 20 + dx - half;
            for (int32_t i = 0; i < n; ++i) halved.push_back({x0 + i, 10 + half});
        };
        run(-1, -4, 3);
        run(0, 0, 2);
        run(1, 4, 2);
        // Shifting the whole word halves the three channels at once, and the mask removes the bits
        // that slip from one channel into the next. Grey 20 becomes grey 10.
        const uint16_t dark = uint16_t((BACKGROUND >> 1) & 0x3DEF);
        for (int32_t y = 0; y < Target::H; ++y)
            for (int32_t x = 0; x < Target::W; ++x) {
                bool covered = false;
                for (const auto& p : halved) covered |= p[0] == x && p[1] == y;
                ASSERT_EQ(t.at(x, y), covered ? dark : BACKGROUND) << mirrored << " " << x << "," << y;
            }
        // Unmirrored, the dy -4 run starts at 20 - 1 + 2 on row 8.
        if (!mirrored) {
            EXPECT_EQ(t.at(21, 8), dark);
        }
        EXPECT_TRUE(t.guardIntact());
        kvtest::writeReviewPng555(mirrored ? "anim_shadow_mirrored.png" : "anim_shadow.png", t.buffer.data(),
                                  Target::STRIDE, Target::H + 2 * Target::GUARD, Target::STRIDE);
    }
    // A clip bottom at the anchor row ends the pass before the rows below; a top cuts the first.
    Target t;
    // The clip's bottom is exclusive: row 12 holds the last run and is left out, while row 10 is
    // drawn. Row 8 lies above the top at 9.
    DrawAnimShadow(false, 20, 10, KVRect{0, 9, Target::W, 12}, frame);
    EXPECT_EQ(t.at(21, 8), BACKGROUND);
    EXPECT_NE(t.at(20, 10), BACKGROUND);
    EXPECT_EQ(t.at(19, 12), BACKGROUND);
}

TEST_F(AnimDrawTest, HitTestEdges) {
    AnimFrameSpec f;
    // With the anchor at (100, 50) the first run covers x 97 to 100 on row 48, and 99 to 102 when
    // mirrored. The one-pixel run covers 100, or 99 when mirrored. The third run would cover 92 to
    // 94 on row 45, so the points tried there lie on its pixels and are still missed.
    f.runs = {{-3, -2, {9, 9, 9, 9}}, {0, 0, {9}}, {-8, -5, {9, 9, 9}}};
    const std::string record = kvtest::animRecord(TestPalette(), {f});
    AnimFrame frame;
    bool bad = false;
    ASSERT_TRUE(CheckAnimFrame(Bytes(record), int32_t(record.size()), 0, frame, bad));
    struct Case {
        int32_t px, py;
        bool mirrored;
        bool hit;
    } const cases[] = {
        {96, 48, false, false}, {97, 48, false, true},  {100, 48, false, true}, {101, 48, false, false},
        {99, 49, false, false}, {100, 50, false, true}, {101, 50, false, false}, {99, 50, false, false},
        {98, 48, true, false},  {99, 48, true, true},   {102, 48, true, true},  {103, 48, true, false},
        {99, 50, true, true},   {100, 50, true, false},
        // The third run lies above the second: the walk has stopped below the point by then.
        {92, 45, false, false}, {107, 45, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestAnimFrame(c.px, c.py, c.mirrored, 100, 50, frame), c.hit)
            << c.px << "," << c.py << " mirrored " << c.mirrored;
    // A frame whose first run starts below the point answers false at once.
    AnimFrameSpec low;
    // The second run does cover (100, 40), but the first lies on row 50, below the point, and ends
    // the walk. The hit test thus relies on runs stored from top to bottom.
    low.runs = {{0, 0, {9}}, {0, -10, {9, 9}}};
    const std::string lowRecord = kvtest::animRecord(TestPalette(), {low});
    ASSERT_TRUE(CheckAnimFrame(Bytes(lowRecord), int32_t(lowRecord.size()), 0, frame, bad));
    EXPECT_FALSE(HitTestAnimFrame(100, 40, false, 100, 50, frame));
}

// ---- The frame check on damaged records ----

std::string WithLE32(std::string bytes, size_t at, uint32_t v) {
    // The string is taken by value, so the caller's record stays whole and can be damaged again
    // for the next case. The low byte goes first, and at + 3 has to lie inside the string.
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
    return bytes;
}

TEST(AnimFrameCheckTest, ReadsStayInsideTheRecord) {
    AnimFrameSpec f;
    f.width = 3;
    f.height = 2;
    f.runs = {{0, -1, {1, 2, 3}}, {0, 0, {4}}};
    const std::string good = kvtest::animRecord(TestPalette(), {f, std::nullopt});
    AnimFrameSpec open = f;
    open.endMarker = false;
    const std::string unmarked = kvtest::animRecord(TestPalette(), {open});
    // The palette takes 256 * 2 = 512 bytes and the frame count 4 more, so the first frame starts
    // at 524. Its 8 header bytes are followed by runs, each with a 4-byte header and one byte per
    // pixel. The cuts below are placed from these sizes: 8 + 4 + 2 ends inside the first run's
    // pixels.
    const size_t frameAt = 512 + 4 + 8;  // two offsets, the frame follows

    // The two results say different things. ok tells whether there is a frame to draw, and bad
    // tells whether the record is damaged. An empty frame or a number outside the count gives
    // false for both, since nothing is wrong with the record. Both outcomes have to be kept apart,
    // as damage is what gets reported.
    struct Case {
        const char* what;
        std::string bytes;
        int32_t frame;
        bool ok;
        bool bad;
    } const cases[] = {
        {"good", good, 0, true, false},
        {"empty frame", good, 1, false, false},
        {"past the count", good, 2, false, false},
        {"negative frame", good, -1, false, false},
        {"too short for the count", good.substr(0, 515), 0, false, true},
        {"offset table past the end", WithLE32(good, 512, 100000), 99999, false, true},
        {"offset past the end", WithLE32(good, 516, uint32_t(good.size())), 0, false, true},
        {"header cut", good.substr(0, frameAt + 6), 0, false, true},
        {"run pixels cut", good.substr(0, frameAt + 8 + 4 + 2), 0, false, true},
        {"run header cut", good.substr(0, frameAt + 8 + 4 + 3 + 2), 0, false, true},
        {"long run", WithLE32(good, frameAt + 8, kvtest::animRunHeader(4095, -1, 0)), 0, false, true},
        {"no end marker", unmarked, 0, true, false},
    };
    for (const Case& c : cases) {
        AnimFrame frame;
        bool bad = false;
        EXPECT_EQ(CheckAnimFrame(Bytes(c.bytes), int32_t(c.bytes.size()), c.frame, frame, bad), c.ok) << c.what;
        EXPECT_EQ(bad, c.bad) << c.what;
    }
    // Without its end marker the frame draws its runs up to the record's end.
    AnimFrame frame;
    bool bad = false;
    ASSERT_TRUE(CheckAnimFrame(Bytes(unmarked), int32_t(unmarked.size()), 0, frame, bad));
    // The end of the runs is the end of the record here, so the walk stops there without reading
    // on for a marker.
    EXPECT_EQ(frame.runsEnd, Bytes(unmarked) + unmarked.size());
    BuildPixelTables();
    Target t;
    DrawAnimFrame(false, 0, 10, 10, KVRect{0, 0, Target::W, Target::H}, frame);
    EXPECT_EQ(t.at(12, 9), TestPalette()[3]);
    EXPECT_EQ(t.at(10, 10), TestPalette()[4]);
    SkipDrawHandler::shutdown();
}

// ---- Through the data cache: the sample creatures and a damaged record ----

class AnimCacheTest : public ::testing::Test {
protected:
    // The data cache reads from the installation's folder and damage goes into the report log, so
    // both stand before a test starts. The record of reported damage is cleared too; a record
    // already reported by an earlier test would otherwise stay silent.
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
        BuildPixelTables();
        FillBodyTypeTable();
        DefTables::shutdown();
        ResetAnimFrameReports();
        install = std::make_unique<kvtest::TestInstall>(process);
    }
    // The cache is shut down before the installation it reads from is removed.
    void TearDown() override {
        SkipDrawHandler::shutdown();
        CDHDCache::shutdown();
        install.reset();
        ResetAnimFrameReports();
        KVReport::resetForTest();
        kvp::stop();
    }
    // Writes the collected records and then opens the cache on them. Records have to be added to
    // data before this call, because the files are written here once.
    void start() {
        ASSERT_TRUE(data.write(install->hd()));
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(true);
        CDHDCache::Init();
        ASSERT_TRUE(CDHDCache::isInitialised());
    }
    std::string log() const { return kvtest::readFile(process.file(KVReport::currentFileName())); }

    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install;
    kvtest::DataSetWriter data;
};

TEST_F(AnimCacheTest, ADamagedRecordIsReportedOnceAndNotDrawn) {
    AnimFrameSpec f;
    f.runs = {{0, 0, {1, 2, 3}}};
    const std::string good = kvtest::animRecord(TestPalette(), {f, f});
    data.pair("anim.idx").add(Person(400), good);
    // The six bytes missing at the end belong to the second frame, so frame 0 can still be loaded
    // and frame 1 is damaged. Damage is judged for the frame asked for and does not shut out the
    // whole record.
    data.pair("anim.idx").add(Person(400) + 1, good.substr(0, good.size() - 6));
    start();
    AnimFrame frame;
    EXPECT_TRUE(LoadAnimFrame(Person(400), 1, frame));
    EXPECT_FALSE(LoadAnimFrame(Person(400), 2, frame));
    EXPECT_FALSE(LoadAnimFrame(-1, 0, frame));
    EXPECT_FALSE(LoadAnimFrame(Person(400) + 2, 0, frame));  // missing
    EXPECT_TRUE(LoadAnimFrame(Person(400) + 1, 0, frame));   // the first frame is whole
    // Three failed loads of the same frame have to leave one line in the log. A frame drawn many
    // times a second would otherwise fill it.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(LoadAnimFrame(Person(400) + 1, 1, frame));
    const std::string text = log();
    const std::string needle = "animation record " + std::to_string(Person(400) + 1) + " is damaged";
    const size_t first = text.find(needle);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(needle, first + 1), std::string::npos);
}

TEST_F(AnimCacheTest, SampleCreaturesHoldEveryPromisedActionInAllFiveFacings) {
    kvtest::AddSampleCreatures(data);
    start();
    namespace SC = kvtest::SampleCreatures;
    std::vector<uint16_t> sheet;
    constexpr int32_t W = 30, H = 64;
    for (int32_t body : SC::Bodies())
        for (const SC::Action& a : SC::Actions())
            for (int32_t d = 0; d < 8; ++d) {
                // The record the frame choice picks for this direction while the action plays.
                AnimMobileState m;
                m.graphic = body;
                int32_t record = -1, frame = -1;
                GetAnimFrame(body, d, 0, a.frames - 1, a.action, false, record, frame, m);
                // No remap may touch the sample actions: the record has to be the plain sum of
                // base, action and facing offset, or the creature would play something other than
                // what was stored.
                ASSERT_EQ(record, Person(body) + 5 * a.action + AnimDirectionOffset[d]);
                for (int32_t f = 0; f < a.frames; ++f) {
                    AnimFrame af;
                    ASSERT_TRUE(LoadAnimFrame(record, f, af)) << body << " " << a.action << " " << d << " " << f;
                }
                AnimFrame past;
                // The frame after the last is refused, so a record holds as many frames as its
                // action promises and not more.
                EXPECT_FALSE(LoadAnimFrame(record, a.frames, past));
                // The mark stands on the facing side of the head, mirrored for directions 0-2.
                AnimFrame af;
                ASSERT_TRUE(LoadAnimFrame(record, 0, af));
                std::vector<uint16_t> pixels(size_t(W) * H, BACKGROUND);
                // This target has no guard band and starts at offset 0. It points into pixels,
                // which lives for one pass of the loop.
                SetDrawTarget(DrawTarget{pixels.data(), 0, W, W, H});
                const bool mirrored = AnimMirrorTable[d] != 0;
                DrawAnimFrame(mirrored, 0, W / 2, H - 2, KVRect{0, 0, W, H}, af);
                int32_t sx = 0, sy = 0;
                SC::FacingStep(AnimDirectionOffset[d], sx, sy);
                if (mirrored) sx = -sx;
                // Mirroring sends column 0 of the picture to column -1, so the middle of the head
                // moves from x = 15 to x = 14. The facing step is turned to the other side for the
                // same reason.
                const int32_t headX = mirrored ? W / 2 - 1 : W / 2;
                const int32_t headY = H - 2 - SC::HEAD_RISE;
                EXPECT_EQ(pixels[size_t(headY + sy * SC::MARK_REACH) * W + size_t(headX + sx * SC::MARK_REACH)],
                          SC::MARK_COLOR)
                    << body << " action " << a.action << " direction " << d;
                // The opposite side of the head must not carry the mark, which catches a picture
                // that is symmetric or drawn unmirrored.
                EXPECT_NE(pixels[size_t(headY - sy * SC::MARK_REACH) * W + size_t(headX - sx * SC::MARK_REACH)],
                          SC::MARK_COLOR);
                if (a.action == 0) sheet.insert(sheet.end(), pixels.begin(), pixels.end());
            }
    kvtest::writeReviewPng555("sample_creatures.png", sheet.data(), W, int32_t(sheet.size()) / W, W);
}

TEST_F(AnimCacheTest, TheSampleMountLargeCreatureAndEquipmentHoldTheirActionsAndCorpses) {
    kvtest::AddSampleCreatures(data);
    start();
    namespace SC = kvtest::SampleCreatures;
    // Every action of each animation, through the frame choice while it plays, in every
    // direction: all its frames and none past them.
    auto holds = [](int32_t animation, const AnimMobileState& m, const SC::Action& a) {
        // All eight directions are tried although five are stored, so the mirrored ones are shown
        // to lead to existing records too. The checks do not stop at a failure, and one run lists
        // all the gaps.
        for (int32_t d = 0; d < 8; ++d) {
            int32_t record = -1, frame = -1;
            GetAnimFrame(animation, d, 0, 0, a.action, false, record, frame, m);
            for (int32_t f = 0; f < a.frames; ++f) {
                AnimFrame af;
                EXPECT_TRUE(LoadAnimFrame(record, f, af)) << animation << " " << a.action << " " << d << " " << f;
            }
            AnimFrame past;
            EXPECT_FALSE(LoadAnimFrame(record, a.frames, past)) << animation << " " << a.action;
        }
    };
    AnimMobileState beast;
    beast.graphic = SC::MOUNT_BODY;
    for (const SC::Action& a : SC::MountActions()) holds(SC::MOUNT_BODY, beast, a);
    beast.graphic = SC::LARGE_BODY;
    for (const SC::Action& a : SC::LargeActions()) holds(SC::LARGE_BODY, beast, a);
    AnimMobileState rider;
    rider.graphic = SC::MALE;
    rider.hasMount = true;
    for (const SC::Action& a : SC::Actions()) {
        // The ridden animation is asked for actions from 23 up. Mounted walking is +115 in the
        // default rows, which is 5 * 23. Equipment has to hold the whole list, since it is worn on
        // foot and in the saddle.
        if (a.action >= 23) holds(SC::RIDDEN_ANIM, rider, a);
        for (const SC::Equipment& e : SC::EquipmentItems()) holds(e.animation, rider, a);
    }
    // The corpses of both creatures and of a person in worn equipment: both deaths' last
    // frames in every direction.
    for (int32_t body : {SC::MOUNT_BODY, SC::LARGE_BODY, SC::MALE, 433, 580})
        for (uint8_t d = 0; d < 8; ++d)
            for (uint8_t second : {uint8_t(0), uint8_t(0x80)}) {
                int32_t record = -1, frame = -1;
                // The record and the frame both come from the corpse choice, so a death stored
                // with too few frames fails here even when its record exists.
                GetCorpseFrame(body, uint8_t(d | second), record, frame);
                AnimFrame af;
                EXPECT_TRUE(LoadAnimFrame(record, frame, af)) << body << " " << int(d) << " " << int(second);
            }
    // The equipment is grey but for the torch's flame, so that a hue colours it.
    for (const SC::Equipment& e : SC::EquipmentItems()) {
        AnimFrame af;
        // Action 4 is a person's standing action, and offset 0 is the facing of direction 3.
        ASSERT_TRUE(LoadAnimFrame(35000 + 175 * (e.animation - 400) + 5 * 4, 0, af)) << e.name;
        int32_t coloured = 0;
        // The runs lie one behind the other without an index, so the walk steps over 4 header
        // bytes and n pixel bytes each time. A wrong step would read pixels as a header.
        for (const uint8_t* q = af.runs; q < af.runsEnd;) {
            const AnimRun r = UnpackRun(ByteOrder::readLE32(q));
            for (int32_t i = 0; i < r.n; ++i) {
                const uint16_t c = af.palette[q[4 + i]];
                // A pixel is grey when its three channels are equal. The comparison adds 1 for a
                // coloured one, and any such pixel has to mean that the item is a light.
                coloured += ((c >> 10) & 31) != (c & 31) || ((c >> 5) & 31) != (c & 31);
            }
            q += 4 + r.n;
        }
        EXPECT_EQ(coloured > 0, e.light) << e.name;
    }
}

}  // namespace
