// Creature, player and corpse drawing from written animation records: the layer order of each
// facing and the mount bodies against their published tables, the highlight precedence, the
// bounds (shadow room, mount), the drawing order of mount shadow, mount, rider and layers, the
// layer substitutions and hiding, the anchor-line clip of small bodies, a death-linked corpse,
// and the draw-list forms (large-creature pieces, the party kept by a flush). Each block body,
// mount and layer has a colour of its own so that the order shows; review pictures are saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/ServerConnection.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "support/AnimWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/ReviewPng.h"
#include "support/TileDataWriter.h"
#include "windows/PartyList.h"
#include "world/AnimFrames.h"
#include "world/DrawManager.h"
#include "world/MapManager.h"
#include "world/MobileDrawing.h"
#include "world/Mobiles.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"
#include "world/objects.h"

namespace {

using kvtest::AnimFrameSpec;
using kvtest::AnimPicture;

// Rows of numbers as published ("25, 5, 4").
std::vector<int32_t> Numbers(const std::string& text) {
    // std::stoi skips the blank that getline leaves after each comma, so "25, 5" gives 25 and 5.
    // An empty text gives an empty vector; a field without digits would throw.
    std::vector<int32_t> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) out.push_back(std::stoi(item));
    return out;
}

TEST(MobileTables, LayerDrawOrderOfEveryFacingIsThePublishedOne) {
    // The rows differ only in where layers 2, 20 and 21 fall. Facings 0, 6 and 7 end in 2, 21, 20.
    // Facings 1, 2, 4 and 5 put 2 last of all. Facing 3 moves 20 forward to second place and ends
    // in 2, 21.
    const std::string r0 = "25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20";
    const std::string r1 = "25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2";
    const std::string r3 = "25, 20, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21";
    const std::string rows[8] = {r0, r1, r1, r3, r1, r1, r0, r0};
    for (int facing = 0; facing < 8; ++facing) {
        const std::vector<int32_t> want = Numbers(rows[facing]);
        // A row of the wrong length must end the test here, as the loop below reads want[i] up to
        // index 24 without a check of its own.
        ASSERT_EQ(want.size(), 25u);
        for (size_t i = 0; i < 25; ++i) EXPECT_EQ(LayerDrawOrder[facing][i], want[i]) << facing << " " << i;
    }
}

TEST(MobileTables, MountBodiesBothWaysNotorietyHuesAndShadowlessBodies) {
    // Both lists are matched by position: 16032 pairs with 226, 16052 with 122. The run leaves out
    // 16046, which is tested below as an item that falls back to body 200.
    const std::vector<int32_t> items = Numbers("16032, 16033, 16034, 16035, 16036, 16037, 16038, 16039, 16040, 16041, "
                                               "16042, 16043, 16044, 16045, 16047, 16048, 16049, 16050, 16051, 16052");
    const std::vector<int32_t> bodies =
        Numbers("226, 228, 204, 210, 218, 219, 220, 116, 117, 114, 115, 170, 171, 132, 120, 121, 119, 118, 144, 122");
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(MountItemBody(items[i]), bodies[i]) << items[i];
    for (int32_t other : {16031, 16046, 16053, 0, 400}) EXPECT_EQ(MountItemBody(other), 200) << other;
    // The way back is not a full inverse. Body 116 comes from item 16039 but goes back to 16031,
    // the same item as the fallback body 200, and 16031 in turn gives 200.
    const std::pair<int32_t, int32_t> back[] = {{204, 16034}, {210, 16035}, {218, 16036}, {219, 16037},
                                                {220, 16038}, {226, 16032}, {228, 16033}, {116, 16031},
                                                {200, 16031}};
    for (const auto& [body, item] : back) EXPECT_EQ(MountItemForBody(body), item) << body;
    // The index is the notoriety itself, 0 to 6, and 3 and 4 share a hue. Higher notorieties have
    // no entry to compare here; the highlight test below covers 7 and 106.
    const uint16_t hues[7] = {0, 89, 63, 946, 946, 144, 34};
    for (int n = 0; n < 7; ++n) EXPECT_EQ(NotorietyHues[n], hues[n]);
    EXPECT_EQ(GetNotorietyHue(nullptr), 0);
    for (int32_t b = 0; b < 1000; ++b) {
        const bool listed = b == 21 || b == 52 || b == 95 || b == 150 || b == 151 || b == 221;
        EXPECT_EQ(BodyHasNoShadow(b), listed) << b;
    }
}

constexpr uint16_t BACK = 0x1CE7;
constexpr uint16_t GREY = 0x4210;  // red, green and blue 16
constexpr uint16_t MOUNT_COLOUR = 0x03E0;
constexpr uint16_t RIDER_COLOUR = 0x7C00;
constexpr uint16_t SHIRT_COLOUR = 0x001F;
constexpr int32_t W = 96, H = 112;
// The anchor's place on the canvas.
constexpr int32_t AX = 48, AY = 90;

// The mount's pictures are found through the item's tile-data animation, so the mounted tests
// write their records under MOUNT_ANIM and not under body 226, which MountItemBody gives for this
// item.
constexpr int32_t MOUNT_ITEM = 16032;
constexpr int32_t MOUNT_ANIM = 991;
constexpr int32_t SHIRT_ITEM = 5399;
constexpr int32_t SHIRT_ANIM = 433;

// A w x h block of palette index 1, anchored in the middle of its bottom edge, or reaching
// below the anchor by `below` rows.
AnimFrameSpec Block(int32_t w, int32_t h, int32_t below = 0) {
    AnimPicture p(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) p.set(x, y, 1);
    AnimFrameSpec f;
    // Block(10, 40) has its centre at (5, 0) and covers 5 columns to each side of the anchor and
    // the 40 rows above it. With below = 8 the centre row is -8, so 32 rows stand above the anchor
    // and 8 hang under it.
    f.centreX = int16_t(w / 2);
    f.centreY = int16_t(-below);
    f.width = uint16_t(w);
    f.height = uint16_t(h);
    f.runs = kvtest::encodeAnimRuns(p, w / 2, h - below);
    return f;
}

// A test first adds its tile rows and animation records to tiles and data, then calls start(),
// which builds the world from both, and only then makes creatures and draws them. Each test
// releases the objects it still holds before TearDown takes the world away.
class MobileDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        CallRecord::enable(false);
        // standing() and corpseFigure() ask the frame choice for record numbers before start() has
        // run, so the tables are filled here and not together with the world.
        FillBodyTypeTable();
        BuildPixelTables();
        SkipDrawHandler::shutdown();
        // Hue entries whose colours differ from every palette colour and from each other.
        for (int e : {0, 4, 7, 33, 52, 88, 367, 945, 994})
            for (int k = 0; k < 32; ++k) HueManager::Table()[e].colors[k] = uint16_t(0x8000 | (e % 29 + 1) << 10 | k);
        tiles.setItem(MOUNT_ITEM, row(MOUNT_ANIM));
        tiles.setItem(SHIRT_ITEM, row(SHIRT_ANIM));
    }
    void TearDown() override {
        // The draw target holds a bare pointer into pixels, which goes away with the fixture, so
        // it is cleared before anything else.
        SetDrawTarget(DrawTarget{});
        // These are globals that outlive the fixture. A serial left in one of them could highlight
        // a creature of the next test, since the tests reuse serials such as 0x1000.
        GameViewPointerMobile = StaffSelectedSerial = 0;
        CApp::targeting = CApp::warMode = 0;
        ServerConnections::clear();
        PartyList::Reset();
        world.reset();
        HueManager::shutdown();
        SkipDrawHandler::shutdown();
    }
    static kvtest::ItemTile row(uint16_t animation, uint32_t flags = 0, uint8_t layer = 0) {
        kvtest::ItemTile t;
        t.animation = animation;
        t.flags = flags;
        // The layer travels in the tile row's quality field; the apron below uses it to claim
        // layer 16.
        t.quality = layer;
        return t;
    }
    // Records of an animation's action in all five stored facings, one frame, colour at index 1.
    void figure(int32_t animation, int32_t action, const AnimFrameSpec& frame, uint16_t colour) {
        // Each action takes five records in a row, one for each stored facing. Action 4 fills
        // records 20 to 24 after the animation's first one, action 25 fills 125 to 129.
        std::array<uint16_t, 256> palette{};
        palette[1] = colour;
        for (int32_t offset = 0; offset < 5; ++offset)
            data.pair("anim.idx").add(AnimFirstRecord(AnimLayout::Person, animation) + 5 * action + offset,
                                      kvtest::animRecord(palette, {frame}));
    }
    // The same through the frame choice of a standing creature of that body, for layouts other
    // than the person's.
    void standing(int32_t body, const AnimFrameSpec& frame, uint16_t colour) {
        std::array<uint16_t, 256> palette{};
        palette[1] = colour;
        // Facings 3 to 7 are the stored ones; the others show one of these mirrored. GetAnimFrame
        // names the record, so the layouts' arithmetic is not repeated here.
        for (int32_t d = 3; d < 8; ++d) {
            int32_t record = 0, f = 0;
            AnimMobileState s;
            s.graphic = body;
            GetAnimFrame(body, d, 0, -1, 0, false, record, f, s);
            data.pair("anim.idx").add(record, kvtest::animRecord(palette, {frame}));
        }
    }
    void corpseFigure(int32_t body, const AnimFrameSpec& frame, uint16_t colour) {
        std::array<uint16_t, 256> palette{};
        palette[1] = colour;
        // GetCorpseFrame also chooses a frame number, which is not looked at here. Six equal
        // frames give the same picture for any choice from 0 to 5.
        std::vector<std::optional<AnimFrameSpec>> frames(6, frame);
        for (uint8_t d = 3; d < 8; ++d) {
            int32_t record = 0, f = 0;
            GetCorpseFrame(body, d, record, f);
            data.pair("anim.idx").add(record, kvtest::animRecord(palette, frames));
        }
    }
    void start() {
        world = std::make_unique<kvtest::ObjectWorld>(tiles, data);
        pixels.assign(size_t(W) * H, BACK);
        SetDrawTarget(DrawTarget{pixels.data(), 0, W, W, H});
    }
    // A creature at (100, 100) facing 4, the view placed so that its anchor is (AX, AY).
    CMobile* creature(int32_t body, uint32_t serial = 0x1000) {
        CMobile* m = new CMobile(serial, body, 0);
        m->PlaceInWorld(PackXY(100, 100), 0);
        m->lightId = 4;
        // At (100, 100) x - y is 0 and x + y is 200, which puts the anchor at (22 * mapWidth + 1,
        // 22 * 200 + 20) in world pixels. Taking AX and AY off moves it to (48, 90) on the canvas.
        // A creature placed in another cell would need another offset.
        DrawManager::SetViewOffset(22 * MapManager::mapWidth() + 1 - AX, 22 * 200 + 20 - AY);
        return m;
    }
    CItemObj* wear(CMobile* m, int32_t g, int32_t layer, uint32_t serial, uint16_t hue = 0) {
        // The wearer's release takes its worn items with it, so the tests release the creature
        // alone and must not use the returned pointer after that.
        CItemObj* item = NewDynamicObj(serial, g, 0);
        item->hue = hue;
        item->EquipOn(m, layer);
        return item;
    }
    void draw(CDrawItem* item) {
        // Assigning the same size keeps the vector's storage, so the pointer given to the draw
        // target in start() stays valid. The bounds are worked out anew because tests change the
        // mobile between two draws.
        pixels.assign(pixels.size(), BACK);
        item->UpdateBounds();
        item->Draw(KVRect{0, 0, W, H});
    }
    // There is no range check: x must lie in 0 to 95 and y in 0 to 111.
    uint16_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * W + x]; }
    // Hue n is table entry n - 1, and the pixel's red part picks the colour in it. GREY has red
    // 16, so hue 946 reads colour 16 of entry 945, which SetUp made 0xC810.
    static uint16_t hued(uint16_t hue, uint16_t colour) { return HueColors(hue - 1)[(colour >> 10) & 31]; }
    // Halves the three 5-bit parts at once; the mask drops the bit that each part shifts into its
    // neighbour. BACK, with 7 in each part, becomes 0x0C63, with 3 in each.
    static uint16_t shadowed(uint16_t p) { return uint16_t((p >> 1) & 0x3DEF); }

    kvtest::TileDataWriter tiles;
    kvtest::DataSetWriter data;
    std::unique_ptr<kvtest::ObjectWorld> world;
    std::vector<uint16_t> pixels;
};

TEST_F(MobileDrawingTest, HighlightPrecedenceChoosesTheBodyHue) {
    figure(400, 4, Block(10, 40), GREY);
    start();
    CMobile* m = creature(400);
    m->hue = 5;
    auto entry = std::make_unique<ServerConnection>();
    // The list takes ownership of the entry and TearDown clears it; the pointer kept here only
    // serves to change the serial set from case to case.
    ServerConnection* connection = ServerConnections::add(std::move(entry));
    ServerConnections::setCurrent(connection);
    // The player is a second mobile, apart from the one drawn, because the combatant is read from
    // the player object.
    auto* player = new CPlayerMobile(0x77, 400, 0);
    CApp::playerObject = player;
    CApp::playerSerial = 0x77;

    struct Case {
        const char* what;
        int notoriety;
        bool pointed, targeting, combatant, hidden, inSet, staff;
        uint16_t hue;  // 0: the palette colour
    };
    // Some cases switch on two states at once to show which one wins: "hidden" is also the
    // combatant and still gives 995, and "in the serial set" is also hidden and still gives 8.
    // Staff selection changes the hue of either state, 995 to 53 and 8 to 368.
    const Case cases[] = {
        {"no highlight: the mobile's hue", 3, false, false, false, false, false, false, 5},
        {"pointed without targeting or war: no highlight", 3, true, false, false, false, false, false, 5},
        {"pointed while targeting: notoriety 3", 3, true, true, false, false, false, false, 946},
        {"notoriety 7 highlighted gives 0", 7, true, true, false, false, false, false, 0},
        {"notoriety 106 reads as 6", 106, false, false, true, false, false, false, 34},
        {"the combatant: notoriety 1", 1, false, false, true, false, false, false, 89},
        {"hidden", 1, false, false, true, true, false, false, 995},
        {"hidden and staff-selected", 1, false, false, false, true, false, true, 53},
        {"in the serial set", 1, false, false, false, true, true, false, 8},
        {"in the serial set and staff-selected", 1, false, false, false, false, true, true, 368},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each input is written in every round, zeros included, so that no case inherits a state
        // from the one before. War mode stays 0 throughout, so pointing counts only through
        // targeting.
        m->notoriety = c.notoriety;
        GameViewPointerMobile = c.pointed ? m->serial() : 0;
        CApp::targeting = c.targeting ? 1 : 0;
        player->combatantSerial = c.combatant ? m->serial() : 0;
        m->statusFlags = c.hidden ? 0x80 : 0;
        connection->serialSet = c.inSet ? std::vector<uint32_t>{m->serial()} : std::vector<uint32_t>{};
        StaffSelectedSerial = c.staff ? m->serial() : 0;
        draw(m);
        // The sample lies in the middle of the 10 x 40 block. With hue 0 the palette colour must
        // come through, not the mobile's own hue 5.
        EXPECT_EQ(at(AX, AY - 20), c.hue ? hued(c.hue, GREY) : GREY);
    }
    m->Release();
}

TEST_F(MobileDrawingTest, BoundsLeaveShadowRoomExceptForShadowlessBodiesAndTheMountReachesFurther) {
    figure(400, 4, Block(10, 40), GREY);
    standing(221, Block(10, 40), GREY);
    figure(400, 25, Block(10, 40), RIDER_COLOUR);
    figure(MOUNT_ANIM, 25, Block(30, 20), MOUNT_COLOUR);
    start();
    const int32_t ax = 22 * MapManager::mapWidth() + 1, ay = 22 * 200 + 20;
    CMobile* person = creature(400, 0x10);
    person->lightId = 2;  // mirrored: the centre is w - cx, the same for this block
    person->UpdateBounds();
    // The block spans ax - 5 to ax + 5, and the further 20 on the right is the shadow's room. Body
    // 221, on the shadowless list, has the same block without it.
    EXPECT_EQ(person->bounds(), (KVRect{ax - 5, ay - 40, ax + 5 + 20, ay}));
    EXPECT_EQ(person->anchorRow, ay);
    CMobile* beast = creature(221, 0x11);
    beast->UpdateBounds();
    EXPECT_EQ(beast->bounds(), (KVRect{ax - 5, ay - 40, ax + 5, ay}));
    // Mounted: the mount's 30-pixel frame reaches 15 further right than its box.
    wear(person, MOUNT_ITEM, 25, 0x40000001);
    person->lightId = 4;
    person->UpdateBounds();
    // The union of two frames: the left edge comes from the 30-wide mount, the top from the
    // 40-high rider, and the right edge is the mount's half width of 15 plus its reach of 15.
    EXPECT_EQ(person->bounds(), (KVRect{ax - 15, ay - 40, ax + 15 + 15, ay}));
    // The overhead bounds over the same frames agree on the mount's reach.
    EXPECT_EQ(person->GetBodyBounds(KVRect{}).right, ax + 30);
    // A body of 1000 or more is empty at its anchor.
    beast->graphic = 1200;
    beast->UpdateBounds();
    EXPECT_EQ(beast->bounds(), (KVRect{ax, ay, ax, ay}));
    person->Release();
    beast->Release();
}

TEST_F(MobileDrawingTest, MountShadowMountRiderThenLayers) {
    // Action 25 is the riding pose. Rider, mount and worn layer are all looked up under it once a
    // mount is in layer 25, so each needs its records there.
    figure(400, 25, Block(10, 40), RIDER_COLOUR);
    figure(MOUNT_ANIM, 25, Block(30, 20), MOUNT_COLOUR);
    figure(SHIRT_ANIM, 25, Block(6, 30), GREY);
    start();
    CMobile* m = creature(400);
    wear(m, MOUNT_ITEM, 25, 0x40000001);
    wear(m, SHIRT_ITEM, 5, 0x40000002, 5);
    draw(m);
    kvtest::writeReviewPng555("mobile_mounted.png", pixels.data(), W, H, W);
    // The blocks have different widths and heights so that each point singles out one of them.
    // Around column 48 the shirt covers columns 45 to 50, the rider 43 to 52 and the mount 33 to
    // 62; the shirt is 30 rows high, the rider 40 and the mount 20.
    EXPECT_EQ(at(AX, AY - 5), hued(5, GREY)) << "the shirt over the rider";
    EXPECT_EQ(at(AX + 3, AY - 5), RIDER_COLOUR) << "the rider over the mount";
    EXPECT_EQ(at(AX + 10, AY - 10), MOUNT_COLOUR) << "the mount over the shadows";
    EXPECT_EQ(at(AX + 20, AY - 10), shadowed(BACK)) << "the mount's shadow, sheared right";
    EXPECT_EQ(at(AX + 3, AY - 35), RIDER_COLOUR) << "the rider above the mount";
    EXPECT_EQ(at(AX + 20, AY - 30), BACK);
    m->Release();
}

TEST_F(MobileDrawingTest, LayerSubstitutionsAndHiding) {
    constexpr int32_t CLOAK_ITEM = 5397, HOOD_ITEM = 8270, APRON_ITEM = 5437;
    constexpr uint16_t A = 0x7FE0, B = 0x03FF;
    tiles.setItem(CLOAK_ITEM, row(538));
    // The hood's animation is 0 and no picture is written for it, so the only change it can make
    // to the canvas is what it hides.
    tiles.setItem(HOOD_ITEM, row(0));
    // The apron is worn in layer 10 below, while its tile row says 16; the two numbers differ on
    // purpose in this case.
    tiles.setItem(APRON_ITEM, row(434, 0, 16));
    for (int32_t body : {400, 401}) figure(body, 4, Block(10, 40), RIDER_COLOUR);
    figure(538, 4, Block(4, 10), A);
    figure(986, 4, Block(4, 10), B);
    // At 30 rows the apron stands above the 10-row cloak, so a sample at AY - 25 sees the apron or
    // the bare body, and one at AY - 5 can show the cloak.
    figure(434, 4, Block(2, 30), SHIRT_COLOUR);
    start();
    CMobile* man = creature(400, 0x20);
    wear(man, CLOAK_ITEM, 20, 0x40000010);
    draw(man);
    EXPECT_EQ(at(AX, AY - 5), A);
    man->Release();
    CMobile* woman = creature(401, 0x21);
    wear(woman, CLOAK_ITEM, 20, 0x40000011);
    draw(woman);
    EXPECT_EQ(at(AX, AY - 5), B) << "538 on body 401 draws 986";
    // The apron (tile-data layer 16) shows, and the hood of 8270 in layer 22 hides it.
    wear(woman, APRON_ITEM, 10, 0x40000012);
    draw(woman);
    EXPECT_EQ(at(AX, AY - 25), SHIRT_COLOUR);
    wear(woman, HOOD_ITEM, 22, 0x40000013);
    draw(woman);
    EXPECT_EQ(at(AX, AY - 25), RIDER_COLOUR);
    woman->Release();
}

TEST_F(MobileDrawingTest, SmallBodiesStopAtTheAnchorLineUnlessAPieceDrawsThem) {
    standing(200, Block(10, 40, 8), GREY);
    start();
    CMobile* m = creature(200);
    m->UpdateBounds();
    // The bounds still take in the 8 rows under the anchor line; only the drawing stops there, as
    // the sample at AY + 3 shows.
    EXPECT_EQ(m->bounds().bottom - m->anchorRow, 8);
    draw(m);
    EXPECT_EQ(at(AX, AY - 1), GREY);
    EXPECT_EQ(at(AX, AY + 3), BACK);
    // The flag is static and lifts the clip for whatever is drawn while it is set, so it goes back
    // to false straight after this one draw.
    CBigMobComponent::drawingPiece = true;
    draw(m);
    CBigMobComponent::drawingPiece = false;
    EXPECT_EQ(at(AX, AY + 3), GREY);
    // Listed, its lower band becomes a piece in the cell in front.
    m->AddToDrawList();
    ASSERT_TRUE(m->pieces);
    EXPECT_EQ(m->pieces->count(), 1);
    EXPECT_EQ(m->pieces->at(0)->bounds().bottom, m->anchorRow + 8);
    // Leaving the list empties the piece list but keeps the object that holds it, so pieces can
    // still be read afterwards.
    m->RemoveFromDrawList();
    EXPECT_EQ(m->pieces->count(), 0);
    m->Release();
}

TEST_F(MobileDrawingTest, ADeathLinkedCorpseIsNotDrawn) {
    corpseFigure(400, Block(30, 8), GREY);
    start();
    DrawManager::SetViewOffset(22 * MapManager::mapWidth() + 1 - AX, 22 * 200 + 20 - AY);
    auto* corpse = new CCorpse(0x500, 8198);
    // A corpse carries its body in amount: 400 here matches the body whose corpse records were
    // written above.
    corpse->amount = 400;
    corpse->PlaceInWorld(PackXY(100, 100), 0);
    corpse->lightId = 4;
    // The link alone hides the corpse, as no creature 0x80000600 exists here. The high bit is the
    // one a dying creature's serial takes on.
    DeathLinkTable::Add(0x500, 0x80000600u, 4, 1);
    draw(corpse);
    EXPECT_EQ(at(AX, AY - 2), BACK);
    DeathLinkTable::Clear();
    draw(corpse);
    EXPECT_EQ(at(AX, AY - 2), GREY);
    // A corpse gets no shadow room: the 30 x 8 block gives 15 columns to each side and 8 rows up,
    // with nothing added on the right.
    EXPECT_EQ(corpse->bounds(), (KVRect{22 * MapManager::mapWidth() + 1 - 15, 22 * 200 + 20 - 8,
                                        22 * MapManager::mapWidth() + 1 + 15, 22 * 200 + 20}));
    corpse->Release();
}

TEST_F(MobileDrawingTest, AFlushKeepsAPartyMembersCreatureAndReleasesTheOthers) {
    figure(400, 4, Block(10, 40), GREY);
    start();
    CMobile* member = creature(400, 0x30);
    CMobile* stranger = creature(400, 0x31);
    member->AddToDrawList();
    stranger->AddToDrawList();
    ASSERT_TRUE(member->inList);
    PartyList::members()[3].serial = 0x30;
    // The draw list's cells are addressed by the low six bits of each coordinate, so cell 100 is
    // 36.
    DrawMap_FlushCell(100 & 63, 100 & 63);
    // The flush has released the stranger, so its pointer is dead from here on and only its serial
    // may be looked up. The member survives unlisted and is still this test's to release.
    EXPECT_EQ(CObjectManager::FindObject(0x31), nullptr);
    ASSERT_EQ(CObjectManager::FindObject(0x30), member);
    EXPECT_FALSE(member->inList);
    member->Release();
}

}  // namespace

namespace {

TEST_F(MobileDrawingTest, ListedCreaturesMarkTheLightsTheyWearAndAStepMarksThemTwice) {
    constexpr int32_t TORCH = 0x0F6B, CAP = 0x1540;
    // The torch's row carries a flag that the cap's row lacks, so the exact comparison below also
    // shows that worn items without a light are passed over.
    tiles.setItem(TORCH, row(580, 0x800000));
    tiles.setItem(CAP, row(0));
    figure(400, 4, Block(10, 40), GREY);
    start();
    CMobile* m = creature(400);
    wear(m, TORCH, 2, 0x40000020);
    wear(m, CAP, 6, 0x40000021);
    // Takes the creature off the list in case placing or dressing it has put it there, as the
    // first check needs it unlisted.
    m->RemoveFromDrawList();
    CallRecord::enable(true);
    m->InvalidateLights();
    EXPECT_TRUE(CallRecord::take().empty()) << "not listed";
    m->AddToDrawList();
    // take() hands over the recorded calls and empties the record; here it throws away those made
    // by the listing itself.
    CallRecord::take();
    m->InvalidateLights();
    EXPECT_EQ(CallRecord::take(), std::vector<std::string>{"thelightthingie::InvalidateLight"}) << "the torch only";
    // A step taken by the world tick: marked as it leaves its cell and again when listed.
    ObjectInfo info;
    info.serial = m->serial();
    info.graphic = 400;
    info.direction = 2;
    // This only queues the step to (101, 100). Its calls are dropped too, so the count of 2 below
    // comes from UpdateCreature alone: one light, marked once on leaving and once on being listed.
    CObjectManager::HandleCreatureMove(m, info, 101, 100, 0);
    CallRecord::take();
    ASSERT_TRUE(CObjectManager::UpdateCreature(m));
    std::vector<std::string> calls = CallRecord::take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "thelightthingie::InvalidateLight"), 2);
    CallRecord::enable(false);
    m->Release();
}

}  // namespace
