/*
 * Turns a creature's state into an animation record and frame number, loads and checks that
 * record, and draws, shades or hit-tests its pixels. FillBodyTypeTable has to run first, since the
 * choice of record rests on the body types. GetAnimFrame or GetCorpseFrame gives the numbers, and
 * FetchAnimFrame gets the bytes from the cache and has CheckAnimFrame verify them. The drawers
 * then walk the runs without bounds checks of their own and rely on that verification. An
 * AnimFrame copies the palette but points into the record's bytes for its runs, so it is usable
 * only while those bytes stay in place.
 */
#include "world/AnimFrames.h"

#include <algorithm>
#include <unordered_set>

#include "app/ByteOrder.h"
#include "app/DHDCache.h"
#include "app/DefTables.h"
#include "app/KVReport.h"
#include "app/Random.h"
#include "world/DrawManager.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"

namespace {

// An inclusive range of ids; a single id is a range of one.
struct IdRange {
    int16_t first;
    int16_t last;
};

template <size_t N>
bool InRanges(const IdRange (&ranges)[N], int32_t id) {
    for (const IdRange& r : ranges)
        if (id >= r.first && id <= r.last) return true;
    return false;
}

// The listed bodies of each type.
constexpr IdRange TYPE0_BODIES[] = {
    {1, 4},     {7, 22},    {24, 24},   {26, 26},   {28, 28},   {30, 31},   {33, 33},   {35, 36},   {38, 51},
    {53, 62},   {66, 80},   {82, 87},   {89, 94},   {96, 96},   {101, 104}, {106, 113}, {123, 126}, {128, 132},
    {135, 143}, {146, 149}, {152, 155}, {157, 166}, {168, 168}, {206, 206}, {215, 215}, {574, 574}};
constexpr IdRange TYPE1_BODIES[] = {{144, 145}, {150, 151}};
constexpr IdRange TYPE2_BODIES[] = {
    {5, 6},     {23, 23},   {25, 25},   {27, 27},   {29, 29},   {34, 34},   {37, 37},   {52, 52},   {63, 65},
    {81, 81},   {88, 88},   {97, 100},  {114, 122}, {127, 127}, {133, 134}, {167, 167}, {170, 171}, {200, 205},
    {207, 214}, {216, 221}, {223, 223}, {225, 226}, {228, 228}, {231, 234}, {237, 238}, {290, 292}};
constexpr IdRange TYPE3_BODIES[] = {{400, 401}, {987, 988}, {990, 991}, {994, 994}};
// Bodies in no list are treated as type 4 as well, through the fallback in GetBodyType.
constexpr IdRange TYPE4_BODIES[] = {
    {404, 419},   {430, 431},   {434, 435},   {447, 449},   {455, 455},   {465, 466},   {468, 469},
    {476, 477},   {479, 480},   {490, 490},   {492, 492},   {500, 505},   {521, 521},   {523, 523},
    {525, 525},   {527, 531},   {538, 538},   {540, 546},   {548, 550},   {554, 557},   {560, 565},
    {576, 582},   {584, 604},   {611, 631},   {633, 633},   {635, 639},   {643, 646},   {648, 649},
    {651, 651},   {653, 672},   {674, 683},   {687, 688},   {690, 703},   {710, 710},   {712, 713},
    {715, 716},   {720, 736},   {740, 740},   {742, 743},   {800, 803},   {820, 820},   {824, 828},
    {846, 846},   {848, 848},   {900, 906},   {909, 913},   {921, 929},   {971, 973},   {980, 985},
    {992, 993},   {1404, 1419}, {1430, 1431}, {1434, 1435}, {1447, 1449}, {1455, 1455}, {1465, 1466},
    {1468, 1469}, {1476, 1477}, {1479, 1480}, {1490, 1490}, {1492, 1492}, {1521, 1521}, {1523, 1523},
    {1525, 1525}, {1527, 1531}, {1538, 1538}, {1540, 1540}, {1542, 1546}, {1548, 1550}, {1554, 1557},
    {1560, 1565}, {1672, 1672}, {1674, 1688}, {1690, 1703}, {1710, 1710}, {1712, 1713}, {1715, 1716},
    {1720, 1736}, {1740, 1740}, {1742, 1743}, {1900, 1903}, {1909, 1913}, {1921, 1929}, {1971, 1971},
    {1973, 1973}};

// The body lists of the frame choice.
constexpr IdRange FULL_ACTION_SET[] = {{5, 6},   {23, 23}, {25, 25}, {27, 27},  {29, 29},   {34, 34},  {37, 37},
                                       {52, 52}, {63, 65}, {81, 81}, {88, 88},  {97, 100},  {127, 127}, {133, 134}};
// Both bodies are listed as type 0 but have their records in the small creature layout, so their
// actions pass through T02 at the end of GetAnimFrame.
constexpr IdRange ANIMAL_LAYOUT[] = {{206, 206}, {215, 215}};
constexpr IdRange IDLE_ACTION_8[] = {{13, 13}, {15, 16}, {158, 160}, {162, 162}, {164, 164}};
constexpr IdRange RUNS_WITH_19[] = {{4, 6},   {9, 10},  {12, 12}, {30, 30},  {38, 40},   {43, 43},  {46, 46},
                                    {49, 49}, {59, 62}, {67, 67}, {73, 73},  {102, 104}, {106, 106}, {130, 130}};
constexpr IdRange KEEPS_ACTION_12[] = {{4, 4},   {8, 10},  {12, 16}, {24, 24},  {29, 29},
                                       {59, 61}, {72, 72}, {85, 85}, {574, 574}};
constexpr IdRange REMAPS_7_TO_16[] = {{22, 22}, {68, 69}};
constexpr IdRange REMAPS_10[] = {{8, 8}, {66, 66}, {129, 129}};
constexpr IdRange REMAPS_21[] = {{12, 12}, {46, 46}, {49, 49}, {59, 62}, {103, 104}, {106, 106}};

// Equipment animation lists, each behind a range test.
constexpr int16_t WAR_STANCE_ANIMS[] = {611, 612, 613, 614, 615, 616, 617, 621, 624, 626,
                                        628, 634, 636, 639, 641, 646, 648, 649, 651};
constexpr int16_t HELD_ITEM_ANIMS[] = {576, 577, 578, 579, 580, 581, 582, 992, 993};

// The action remap tables: values for actions 0 to size - 1, then the value of every larger one.
struct RemapTable {
    const int8_t* values;
    int32_t size;
    int32_t above;
    // A negative action also gets the value for larger ones. T20(3) gives 11, and T20(13) gives 1.
    int32_t operator()(int32_t a) const { return a >= 0 && a < size ? values[a] : above; }
};
constexpr int8_t T20_VALUES[] = {0, 19, 1, 11, 1, 4, 5, 10, 2, 17, 18, 10, 3};
constexpr int8_t T03_VALUES[] = {0, 4, 21, 22, 9, 11, 13, 18, 19, 9, 20, 3, 16, 17, 16, 30, 30, 5, 6, 1, 4, 20};
constexpr int8_t T02_VALUES[] = {0, 2, 8, 12, 5, 6, 5, 5, 5, 5, 7, 3, 5, 5, 5, 2, 2, 9, 10, 1, 2, 7};
constexpr int8_t T01_VALUES[] = {0, 2, 8, 8, 5, 6, 5, 5, 5, 5, 7, 2, 5, 5, 5, 2, 2, 3, 4, 1, 2, 7};
// The first digit is the type of the body before translation and the second the type after it.
// Each size has to match the length of its array, or the lookup reads past the end.
constexpr RemapTable T20{T20_VALUES, 13, 1};
constexpr RemapTable T03{T03_VALUES, 22, 4};
constexpr RemapTable T02{T02_VALUES, 22, 2};
constexpr RemapTable T01{T01_VALUES, 22, 2};

// TC, the table of the bodies with the full action set: r is a random 5 or 6 (4 for body 5)
// and s 18 (17 for body 5).
int32_t RemapTC(int32_t a, int32_t body) {
    // -1 and -2 are marks, resolved below. The -1 case draws a random number, so two calls for the
    // same action can return different results.
    constexpr int8_t VALUES[] = {0, 19, 1, 1, 1, -1, -1, 1, 2, 17, -2, 1, 3};
    if (a < 0 || a > 12) return 1;
    const int32_t v = VALUES[a];
    if (v == -1) return IsBody5(body) ? 4 : (Random::Next() & 1) ? 5 : 6;
    if (v == -2) return IsBody5(body) ? 17 : 18;
    return v;
}

// Without the table the id passes through unchanged.
int32_t Translate(DefTables::Index which, int32_t id) {
    const DefTable* table = DefTables::Get(which);
    return table ? table->Translate(id, 0) : id;
}

constexpr int32_t MAX_ACTION = 34;
// Has to be tested before a header is unpacked: read as a run, it would claim 4095 bytes.
constexpr uint32_t RUN_END_MARKER = 0x7FFF7FFF;
// 256 colours of two bytes each. The frame count follows in four bytes, which puts the offset
// table at 516.
constexpr int32_t PALETTE_SIZE = 512;
constexpr int32_t FRAME_TABLE = 516;
constexpr int32_t FRAME_HEADER_SIZE = 8;

// One run header, unpacked.
using Run = AnimRun;

// Remembers the damaged records already warned about, so that drawing the same one again does not
// flood the log.
std::unordered_set<int32_t>& ReportedRecords() {
    static std::unordered_set<int32_t> reported;
    return reported;
}

}  // namespace

// Eight directions share five stored ones. Directions 0, 1 and 2 use the offsets of 6, 5 and 4,
// and the mirror table flips them; 3 and 7 have offsets of their own.
const int32_t AnimDirectionOffset[8] = {3, 2, 1, 0, 1, 2, 3, 4};
const int32_t AnimMirrorTable[8] = {1, 1, 1, 0, 0, 0, 0, 0};

// Starts with -1 for each body, which GetBodyType reads as type 4 until the lists are filled in.
int32_t BodyTypeTable[BODY_TYPE_COUNT] = {
#define KV_MINUS_ONE_8 -1, -1, -1, -1, -1, -1, -1, -1
#define KV_MINUS_ONE_80 KV_MINUS_ONE_8, KV_MINUS_ONE_8, KV_MINUS_ONE_8, KV_MINUS_ONE_8, KV_MINUS_ONE_8, \
                        KV_MINUS_ONE_8, KV_MINUS_ONE_8, KV_MINUS_ONE_8, KV_MINUS_ONE_8, KV_MINUS_ONE_8
#define KV_MINUS_ONE_400 KV_MINUS_ONE_80, KV_MINUS_ONE_80, KV_MINUS_ONE_80, KV_MINUS_ONE_80, KV_MINUS_ONE_80
    KV_MINUS_ONE_400, KV_MINUS_ONE_400, KV_MINUS_ONE_400, KV_MINUS_ONE_400, KV_MINUS_ONE_400
#undef KV_MINUS_ONE_400
#undef KV_MINUS_ONE_80
#undef KV_MINUS_ONE_8
};

// Each body owns a block of five directions per action: 110 records hold 22 actions, 65 hold 13
// and 175 hold 35. Body 206 in the small layout starts at 22000 + 65 * 6 = 22390. The result can
// be negative: body 32 is in no list and gives 35000 - 64400 = -29400 in the person layout, so
// callers test the record.
int32_t AnimFirstRecord(AnimLayout layout, int32_t body) {
    switch (layout) {
    case AnimLayout::LargeCreature: return 110 * body;
    case AnimLayout::SmallCreature: return 22000 + 65 * (body - 200);
    default: return 35000 + 175 * (body - 400);
    }
}

// Writes without a bounds check, so each listed id has to stay below BODY_TYPE_COUNT. Should an id
// stand in two lists, the later one wins.
void FillBodyTypeTable() {
    auto fill = [](const IdRange* ranges, size_t count, int32_t type) {
        for (size_t i = 0; i < count; ++i)
            for (int32_t b = ranges[i].first; b <= ranges[i].last; ++b) BodyTypeTable[b] = type;
    };
    fill(TYPE0_BODIES, std::size(TYPE0_BODIES), 0);
    fill(TYPE1_BODIES, std::size(TYPE1_BODIES), 1);
    fill(TYPE2_BODIES, std::size(TYPE2_BODIES), 2);
    fill(TYPE3_BODIES, std::size(TYPE3_BODIES), 3);
    fill(TYPE4_BODIES, std::size(TYPE4_BODIES), 4);
}

void ClearBodyTypeTable() { std::fill(std::begin(BodyTypeTable), std::end(BodyTypeTable), -1); }

int32_t GetBodyType(int32_t body) {
    if (body < 0 || body >= BODY_TYPE_COUNT) return 4;
    const int32_t t = BodyTypeTable[body];
    return t < 0 ? 4 : t;
}

bool BodyUsesFullActionSet(int32_t body) { return InRanges(FULL_ACTION_SET, body); }
bool BodyUsesAnimalLayout(int32_t body) { return InRanges(ANIMAL_LAYOUT, body); }
bool IsBody574(int32_t body) { return body == 574; }
bool IsBody5(int32_t body) { return body == 5; }
bool BodyHasIdleAction8(int32_t body) { return InRanges(IDLE_ACTION_8, body); }
bool BodyRunsWithAction19(int32_t body) { return InRanges(RUNS_WITH_19, body); }
bool BodyKeepsAction12(int32_t body) { return InRanges(KEEPS_ACTION_12, body); }
bool BodyRemapsAction7To16(int32_t body) { return InRanges(REMAPS_7_TO_16, body); }
bool BodyRemapsAction10(int32_t body) { return InRanges(REMAPS_10, body); }
bool BodyRemapsAction21(int32_t body) { return InRanges(REMAPS_21, body); }

bool IsWarStanceAnim(int32_t animation) {
    if (animation < 611 || animation > 651) return false;
    return std::find(std::begin(WAR_STANCE_ANIMS), std::end(WAR_STANCE_ANIMS), animation) != std::end(WAR_STANCE_ANIMS);
}

bool IsHeldItemAnim(int32_t animation) {
    if (animation < 576 || animation > 993) return false;
    return std::find(std::begin(HELD_ITEM_ANIMS), std::end(HELD_ITEM_ANIMS), animation) != std::end(HELD_ITEM_ANIMS);
}

// Picks the record and frame in one of two ways. An actionFrame of -1 means no action is playing,
// and the default action follows from the mobile's state. Otherwise the given action is translated
// step by step into the numbering of the body's layout. Animation 0 leaves record and frame at 0,
// while a record that would be negative comes back as -1.
void GetAnimFrame(int32_t animation, int32_t direction, uint32_t walkFrame, int32_t actionFrame, int32_t action,
                  bool running, int32_t& record, int32_t& frame, const AnimMobileState& m) {
    record = 0;
    frame = 0;
    if (animation == 0) return;

    // The body translation; a change of type is remembered for the cross-type remap.
    int32_t b = animation;
    // Stays -1 unless the translation changes the type. A type 0 body replaced by a type 2 one
    // keeps 0 here, and T02 later converts its action.
    int32_t rememberedType = -1;
    if (const DefTable* body = DefTables::Get(DefTables::BODY); body && body->Find(animation)) {
        b = body->Translate(animation, 0);
        if (GetBodyType(animation) != GetBodyType(b)) rememberedType = GetBodyType(animation);
    }
    const int32_t t = GetBodyType(b);
    const int32_t dirOffset = AnimDirectionOffset[direction & 7];

    // The layout and the default action of the creature's state.
    AnimLayout layout;
    int32_t defaultAction;
    // The length of the default action's cycle; it is used only when actionFrame is -1.
    int32_t frames;
    const bool idle = m.idle;
    if (t == 1) {
        layout = AnimLayout::LargeCreature;
        defaultAction = idle ? 2 : running ? 1 : 0;
        frames = idle ? 1 : 10;
    } else if (t == 2 && !BodyUsesFullActionSet(b)) {
        layout = AnimLayout::SmallCreature;
        defaultAction = idle ? 2 : running ? 1 : 0;
        frames = idle ? 1 : 5;
    } else if (t == 0 || t == 2) {
        // Body 574 is listed as type 0 but uses the person layout, with action 0 whether idle or
        // moving.
        if (IsBody574(b)) {
            layout = AnimLayout::Person;
            defaultAction = 0;
            frames = 10;
        } else if (BodyUsesAnimalLayout(b)) {
            layout = AnimLayout::SmallCreature;
            defaultAction = idle ? 2 : running ? 1 : 0;
            frames = idle ? 1 : 5;
        } else {
            layout = AnimLayout::LargeCreature;
            if (idle) {
                defaultAction = BodyHasIdleAction8(b) ? 8 : 1;
                frames = BodyHasIdleAction8(b) ? 6 : 1;
            } else {
                // Large creatures without a running action of their own run with the walking one.
                defaultAction = running && BodyRunsWithAction19(b) ? 19 : 0;
                frames = 10;
            }
        }
    } else {
        layout = AnimLayout::Person;
        const bool mounted = m.graphic >= 400 && m.hasMount;
        // True only when the animation asked for is the layer 2 item itself. The light then cycles
        // through its frames while the idle person holding it stays on one.
        const bool light = m.hasLayer2 && m.layer2Anim == animation && m.layer2IsLight;
        const bool war = m.warMode && !m.ghost;
        // Anything in layer 2 outside the held item list counts as two-handed and changes the
        // walking and running actions, unless the mobile is mounted; a walk in war mode ignores it
        // too.
        const bool twoHanded = m.hasLayer2 && !IsHeldItemAnim(m.layer2Anim);
        if (idle) {
            if (mounted) {
                defaultAction = light ? 28 : 25;
                frames = light ? 7 : 1;
            } else if (war) {
                // The light is tested first, so a lit item keeps its own action even in war mode.
                // After it, a war stance item in either layer selects 8, and otherwise 7 is used.
                defaultAction = light ? 2 : (IsWarStanceAnim(m.layer1Anim) || (m.hasLayer2 && IsWarStanceAnim(m.layer2Anim))) ? 8 : 7;
                frames = light ? 10 : 1;
            } else {
                defaultAction = light ? 0 : 4;
                frames = light ? 10 : 1;
            }
        } else {
            frames = 10;
            if (mounted) {
                defaultAction = running ? 24 : 23;
                frames = 5;
            } else if (running) {
                defaultAction = twoHanded ? 3 : 2;
            } else if (war) {
                defaultAction = 15;
            } else {
                defaultAction = twoHanded ? 1 : 0;
            }
        }
    }
    const int32_t first = AnimFirstRecord(layout, b);

    if (actionFrame == -1) {
        record = first + 5 * defaultAction + dirOffset;
        // A cycle of 10 gives frames 0 to 8 and a cycle of 5 gives 0 to 3. A cycle of 1 is handled
        // apart because the modulo would divide by zero.
        frame = frames == 1 ? 0 : int32_t(walkFrame % uint32_t(frames - 1));
        if (record < 0) record = -1;
        return;
    }

    // A server action: the kept-action rule, the type's action table and bound.
    int32_t a = action & 0xFFFF;
    // Action 12 is kept only for the listed bodies; others get a replacement that depends on their
    // type.
    if (a == 12 && !BodyKeepsAction12(b)) a = t == 0 ? 4 : (t == 1 || t == 2) ? 5 : 16;
    switch (t) {
    case 0:
        a = Translate(DefTables::ANIM3, a);
        // The bounds follow the size of the layout: 21 is the last of 22 actions here, and 12 the
        // last of 13 for type 2. Types 3 and 4 have no bound at this point and are held by
        // MAX_ACTION below.
        if (a > 21) a = 1;
        break;
    case 1:
        a = Translate(DefTables::ANIM4, a);
        if (a > 8) a = 2;
        break;
    case 2:
        a = Translate(DefTables::ANIM1, a);
        if (a > 12) a = 2;
        break;
    default: a = Translate(DefTables::ANIM2, a); break;
    }

    // The cross-type remap of a translated body.
    if (rememberedType == 2 && t == 0) a = T20(a);
    else if (rememberedType == 0 && t == 3) a = T03(a);
    else if (rememberedType == 0 && t == 2) a = T02(a);
    else if (rememberedType == 0 && t == 1) a = T01(a);

    // The per-body remap, then the layout remap.
    if (BodyRemapsAction7To16(b)) {
        if (a >= 7 && a <= 16) a = 4;
        else if (a == 19) a = 0;
        else if (a > 19) a = 1;
    } else if (BodyRemapsAction10(b)) {
        if (a == 10 || a == 15 || a == 16) a = 1;
        else if (a == 11) a = 17;
    } else if (BodyRemapsAction21(b)) {
        if (a == 21) a = 10;
    } else if (IsBody574(b)) {
        // The body sits in the person layout, so its type 0 action is converted with the same
        // table as a change from type 0 to type 3.
        a = T03(a);
    }
    // These bodies are type 2 but have their records in the large layout, so their 13 actions are
    // converted to that numbering last, after the other remaps.
    if (BodyUsesFullActionSet(b)) a = RemapTC(a, b);
    else if (BodyUsesAnimalLayout(b)) a = T02(a);

    // Keeps seven bits, so 130 becomes 2 and -1 becomes 127. What still exceeds 34 falls back to
    // action 0, frame 0, which keeps the record inside the person layout's block of 175.
    a &= 0x7F;
    frame = actionFrame;
    if (a > MAX_ACTION) {
        a = 0;
        frame = 0;
    }
    // Body 400 with action 4 in direction 0 gives 35000 + 20 + 3 = 35023.
    record = first + 5 * a + dirOffset;
    if (record < 0) record = -1;
}

// Bit 0x80 of the direction picks the second of two death actions, where the layout has one, and
// the low three bits give the facing. Body 400 with direction 0x83, if the corpse table leaves it
// alone, uses action 22 and offset 0, so record 35110. The frame is fixed, 3 for the large
// layout's death actions and 5 elsewhere.
void GetCorpseFrame(int32_t body, uint8_t direction, int32_t& record, int32_t& frame) {
    const int32_t b = Translate(DefTables::CORPSE, body);
    const int32_t d = (direction & 0x80) ? 1 : 0;
    const int32_t dirOffset = AnimDirectionOffset[direction & 7];
    const int32_t t = GetBodyType(b);
    frame = 5;
    AnimLayout layout;
    int32_t action;
    if (t == 1) {
        // Type 1 has a single death action, so the 0x80 bit changes nothing here.
        layout = AnimLayout::LargeCreature;
        action = 8;
    } else if (t == 2 && !BodyUsesFullActionSet(b)) {
        layout = AnimLayout::SmallCreature;
        action = 8 + 4 * d;
    } else if (t == 0 || t == 2) {
        if (BodyUsesAnimalLayout(b)) {
            layout = AnimLayout::SmallCreature;
            action = 8 + 4 * d;
        } else if (IsBody574(b)) {
            layout = AnimLayout::Person;
            action = 21 + d;
        } else {
            layout = AnimLayout::LargeCreature;
            action = 2 + d;
            frame = 3;
        }
    } else {
        layout = AnimLayout::Person;
        action = 21 + d;
    }
    record = AnimFirstRecord(layout, b) + 5 * action + dirOffset;
    if (record < 0) record = -1;
}

// Returns -1 when the record is too short to hold the palette and count, or when the count does
// not fit an int32_t.
int32_t AnimRecordFrameCount(const uint8_t* bytes, int32_t length) {
    if (!bytes || length < FRAME_TABLE) return -1;
    const uint32_t count = ByteOrder::readLE32(bytes + PALETTE_SIZE);
    return count > uint32_t(INT32_MAX) ? -1 : int32_t(count);
}

// Returning false with bad unset means that the frame is simply not there; bad set means that the
// record is damaged. On false, out may be partly filled and is not to be used.
bool CheckAnimFrame(const uint8_t* bytes, int32_t length, int32_t frame, AnimFrame& out, bool& bad) {
    bad = false;
    const int32_t count = AnimRecordFrameCount(bytes, length);
    if (count < 0) {
        bad = true;
        return false;
    }
    if (frame < 0 || frame >= count) return false;
    // The frame's offset entry, then its header.
    const int64_t entry = FRAME_TABLE + 4 * int64_t(frame);
    if (entry + 4 > length) {
        bad = true;
        return false;
    }
    const uint32_t offset = ByteOrder::readLE32(bytes + entry);
    // An offset of 0 marks a frame without a picture, which FetchAnimFrame reports as Empty.
    if (offset == 0) return false;
    // Offsets count from the end of the palette, so 100 leads to byte 612. The 64-bit sum keeps a
    // huge offset from wrapping round to a valid one.
    const int64_t start = PALETTE_SIZE + int64_t(offset);
    if (start + FRAME_HEADER_SIZE > length) {
        bad = true;
        return false;
    }
    const uint8_t* p = bytes + start;
    out.centreX = int16_t(ByteOrder::readLE16(p));
    out.centreY = int16_t(ByteOrder::readLE16(p + 2));
    out.width = int16_t(ByteOrder::readLE16(p + 4));
    out.height = int16_t(ByteOrder::readLE16(p + 6));
    // Every run must lie inside the record; without an end marker the runs end at its end.
    const uint8_t* end = bytes + length;
    const uint8_t* q = p + FRAME_HEADER_SIZE;
    out.runs = q;
    while (end - q >= 4) {
        const uint32_t h = ByteOrder::readLE32(q);
        if (h == RUN_END_MARKER) break;
        const int32_t n = int32_t(h & 0xFFF);
        // Compares the bytes left rather than moving the pointer first, so no pointer past the
        // record is formed.
        if (end - q - 4 < n) {
            bad = true;
            return false;
        }
        q += 4 + n;
    }
    if (q != end && end - q < 4) {
        bad = true;  // a part of a run header
        return false;
    }
    // Ends before the marker, so the drawers and the hit test need no test for it.
    out.runsEnd = q;
    out.frameCount = count;
    // Copied into host byte order once, so drawing a pixel is a plain lookup.
    for (int i = 0; i < 256; ++i) out.palette[i] = ByteOrder::readLE16(bytes + 2 * i);
    return true;
}

AnimFetch FetchAnimFrame(int32_t record, int32_t frame, AnimFrame& out, int32_t& count) {
    count = 0;
    if (record < 0) return AnimFetch::NoRecord;
    int32_t length = 0;
    int32_t extra = 0;
    const uint8_t* bytes = CDHDCache::GetCacheItem(DATAFILE_ANIMIDX, DATAFILE_ANIM, record, &length, &extra);
    if (!bytes) return AnimFetch::NoRecord;
    bool bad = false;
    if (CheckAnimFrame(bytes, length, frame, out, bad)) {
        count = out.frameCount;
        return AnimFetch::Ok;
    }
    // insert tells whether the record is new to the set, which limits the warning to one per
    // record until ResetAnimFrameReports.
    if (bad && ReportedRecords().insert(record).second)
        KVReport::warning("LoadAnimFrame: animation record %d is damaged (frame %d, %d bytes); not drawn.\n", record,
                          frame, length);
    count = std::max(AnimRecordFrameCount(bytes, length), 0);
    // Only an unreadable count makes the whole record count as missing. Damage inside a frame that
    // is within the count ends up as Empty, and a frame number outside the count as PastCount.
    if (AnimRecordFrameCount(bytes, length) < 0) return AnimFetch::NoRecord;
    return frame >= count || frame < 0 ? AnimFetch::PastCount : AnimFetch::Empty;
}

// The low 12 bits are the length, the next 10 the row offset and the top 10 the column offset.
// Both offsets are signed with 0x200 as the sign bit, so 0x3FF becomes -1.
AnimRun UnpackRun(uint32_t h) {
    AnimRun r;
    r.n = int32_t(h & 0xFFF);
    r.dy = int32_t((h >> 12) & 0x3FF);
    if (r.dy & 0x200) r.dy -= 0x400;
    r.dx = int32_t(h >> 22);
    if (r.dx & 0x200) r.dx -= 0x400;
    return r;
}

bool LoadAnimFrame(int32_t record, int32_t frame, AnimFrame& out) {
    int32_t count = 0;
    return FetchAnimFrame(record, frame, out, count) == AnimFetch::Ok;
}

void ResetAnimFrameReports() { ReportedRecords().clear(); }

namespace {

// ---- The frame drawers ----
// Each pixel operation writes one target pixel from the palette colour of its byte.
struct PlainOp {
    void operator()(uint16_t* d, uint16_t c) const { *d = c; }
};
struct HueOp {
    const uint16_t* colors;
    // The red level alone chooses among the 32 shades of the hue.
    void operator()(uint16_t* d, uint16_t c) const { *d = colors[(c >> 10) & 31]; }
};
inline bool IsGrey(uint16_t c) {
    const uint16_t r = (c >> 10) & 31;
    return r == ((c >> 5) & 31) && r == (c & 31);
}
struct PartialHueOp {
    const uint16_t* colors;
    // Only grey pixels, those with three equal channels, take the hue; coloured ones keep their
    // palette colour.
    void operator()(uint16_t* d, uint16_t c) const { *d = IsGrey(c) ? colors[(c >> 10) & 31] : c; }
};
// Darkens the target through the shade row 23 - red level (at least 0).
inline uint16_t Darken(uint16_t dst, uint16_t c) {
    // A red level of 0 selects row 23, and levels from 23 up select row 0. Each table is indexed
    // by the target's channel level times 32 plus that row.
    int32_t k = 23 - int32_t((c >> 10) & 31);
    if (k < 0) k = 0;
    return uint16_t(ShadeChannelTables[0][(dst & 31) * 32 + k] | ShadeChannelTables[1][((dst >> 5) & 31) * 32 + k] |
                    ShadeChannelTables[2][((dst >> 10) & 31) * 32 + k]);
}
struct TranslucentOp {
    void operator()(uint16_t* d, uint16_t c) const { *d = Darken(*d, c); }
};
struct PartialTranslucentOp {
    void operator()(uint16_t* d, uint16_t c) const { *d = IsGrey(c) ? Darken(*d, c) : c; }
};

// The clip rectangle cut to the draw target.
KVRect TargetClip(const DrawTarget& t, const KVRect& clip) {
    // The drawers write straight into the target's memory, so this cut is what keeps them inside
    // it.
    return KVRect{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, t.width),
                  std::min(clip.bottom, t.height)};
}

template <bool Mirrored, class Op>
void DrawRuns(const AnimFrame& f, int32_t ax, int32_t ay, const KVRect& c, Op op) {
    const DrawTarget& t = GetDrawTarget();
    for (const uint8_t* q = f.runs; q < f.runsEnd;) {
        const Run r = UnpackRun(ByteOrder::readLE32(q));
        const uint8_t* src = q + 4;
        // Moved on before the row tests, so that continue goes to the next run.
        q = src + r.n;
        const int32_t row = ay + r.dy;
        // Stops the whole frame, which relies on runs being stored from top to bottom; a higher
        // run after this one would not be drawn.
        if (row >= c.bottom) return;
        if (row < c.top) continue;
        uint16_t* line = t.pixels + t.base + int64_t(row) * t.stride;
        if (!Mirrored) {
            const int32_t x0 = ax + r.dx;
            // The clipped start can lie inside the run, so the byte index is counted from x0. A
            // run wholly outside gives an empty loop.
            const int32_t from = std::max(x0, c.left);
            const int32_t to = std::min(x0 + r.n, c.right);
            for (int32_t x = from; x < to; ++x) op(line + x, f.palette[src[x - x0]]);
        } else {
            // Byte i lands on column x - dx - 1 - i.
            const int32_t last = ax - r.dx - 1;
            // The mirror axis lies just left of column ax. With ax 100, dx -2 and n 10, the plain
            // run covers 98 to 107 and the mirrored one 92 to 101, with byte 0 on 101.
            const int32_t from = std::max(last - r.n + 1, c.left);
            const int32_t to = std::min(last + 1, c.right);
            for (int32_t x = from; x < to; ++x) op(line + x, f.palette[src[last - x]]);
        }
    }
}

template <class Op>
void DrawRunsMirror(bool mirrored, const AnimFrame& f, int32_t ax, int32_t ay, const KVRect& c, Op op) {
    if (mirrored) DrawRuns<true>(f, ax, ay, c, op);
    else DrawRuns<false>(f, ax, ay, c, op);
}

}  // namespace

// The top two bits of hue choose the way of drawing and the low 14 the colour table, counted from
// 1. 0x8005 recolours the grey pixels with HueColors(4). The two translucent modes ignore the
// table, and an index of 0 without them draws the plain palette.
void DrawAnimFrame(bool mirrored, uint16_t hue, int32_t x, int32_t y, const KVRect& clip, const AnimFrame& frame) {
    const DrawTarget& t = GetDrawTarget();
    if (!t.pixels || !frame.runs) return;
    const KVRect c = TargetClip(t, clip);
    if (c.empty()) return;
    const int32_t ax = x - DrawManager::viewX;
    const int32_t ay = y - DrawManager::viewY;
    const int32_t index = hue & 0x3FFF;
    const uint16_t* colors = HueColors(index - 1);
    switch (hue & 0xC000) {
    case 0x4000: return DrawRunsMirror(mirrored, frame, ax, ay, c, TranslucentOp{});
    case 0xC000: return DrawRunsMirror(mirrored, frame, ax, ay, c, PartialTranslucentOp{});
    default: break;
    }
    if (index == 0) DrawRunsMirror(mirrored, frame, ax, ay, c, PlainOp{});
    else if (hue & 0x8000) DrawRunsMirror(mirrored, frame, ax, ay, c, PartialHueOp{colors});
    else DrawRunsMirror(mirrored, frame, ax, ay, c, HueOp{colors});
}

void DrawAnimShadow(bool mirrored, int32_t x, int32_t y, const KVRect& clip, const AnimFrame& frame) {
    const DrawTarget& t = GetDrawTarget();
    if (!t.pixels || !frame.runs) return;
    const KVRect c = TargetClip(t, clip);
    if (c.empty()) return;
    const int32_t ax = x - DrawManager::viewX;
    const int32_t ay = y - DrawManager::viewY;
    for (const uint8_t* q = frame.runs; q < frame.runsEnd;) {
        const Run r = UnpackRun(ByteOrder::readLE32(q));
        q += 4 + r.n;
        // Leaving out the odd rows and halving the others squashes the shadow to half height.
        if (r.dy & 1) continue;
        const int32_t half = r.dy >> 1;
        const int32_t row = ay + half;
        if (row >= c.bottom) return;
        if (row < c.top) continue;
        // Subtracting half slants the shadow to the right the higher it goes, in both facings. A
        // run at dy -20 is drawn 10 rows up and 10 columns to the right.
        const int32_t x0 = mirrored ? ax - r.dx - half - r.n : ax + r.dx - half;
        const int32_t from = std::max(x0, c.left);
        const int32_t to = std::min(x0 + r.n, c.right);
        uint16_t* line = t.pixels + t.base + int64_t(row) * t.stride;
        // Halves the three channels at once; the mask clears the bits that the shift moves in from
        // the neighbouring channel. White 0x7FFF becomes 0x3DEF, with each level going from 31 to
        // 15.
        for (int32_t px = from; px < to; ++px) line[px] = uint16_t((line[px] >> 1) & 0x3DEF);
    }
}

// Any pixel covered by a run counts as hit, whatever its colour. The point and the frame's
// position have to be in the same coordinates, since no view offset is applied here.
bool HitTestAnimFrame(int32_t px, int32_t py, bool mirrored, int32_t x, int32_t y, const AnimFrame& frame) {
    if (!frame.runs) return false;
    for (const uint8_t* q = frame.runs; q < frame.runsEnd;) {
        const Run r = UnpackRun(ByteOrder::readLE32(q));
        q += 4 + r.n;
        const int32_t row = y + r.dy;
        // Rows only grow along the runs, so nothing further on can reach py.
        if (row > py) return false;
        if (row != py) continue;
        // The same first column as the mirrored drawer uses, so a hit matches what is on the
        // screen.
        const int32_t first = mirrored ? x - r.dx - r.n : x + r.dx;
        if (first <= px && first + r.n > px) return true;
    }
    return false;
}
