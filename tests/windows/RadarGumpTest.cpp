// The radar over a small written facet: land colours from a written "radarcol.mul", statics by
// height, the wrap and the area beyond it, white replaced, the shading (and none for a ghost),
// the diamond Compose lays into the frame, the centre blink, the render cadence and the drag
// clamp; the mends of bad statics ids and short or missing colour files.
#include "windows/RadarGump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "gumps/gumps.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "platform/Headless.h"
#include "support/GumpArtWriter.h"
#include "support/GumpFixture.h"
#include "support/OverviewFileWriter.h"
#include "support/ReviewPng.h"
#include "support/TempDir.h"
#include "world/CObj.h"
#include "world/GraphicManager.h"
#include "world/LightLevels.h"
#include "world/Mobiles.h"
#include "world/PixelTables.h"
#include "world/objects.h"
#include "support/ObjectWorld.h"
#include "world/WorldLinks.h"
#include "world/thelightthingie.h"

namespace {

// Blocks are numbered down the columns, 512 to each, so a step of one block in x moves the index
// by 512 and a step in y by 1.
constexpr int BLOCKS_DOWN = 512;
constexpr int RADAR_ART = 5010;  // 32 x 32: a picture of 16 x 16 cells
constexpr int SMALL_ART = 5011;  // 16 x 16: a picture of 8 x 8 cells
constexpr uint16_t GRASS = 3, ROCK = 4, SNOWY = 5, FAR_SIDE = 6, DUNGEON = 7;
// HUGE_ID is chosen so that its colour index leaves the table: 0x4000 + 0xC100 is 0x10100, past
// the last entry 0xFFFF.
constexpr uint16_t TREE = 0x0100, BUSH = 0x0101, HIGH = 0x0102, HUGE_ID = 0xC100;

// Takes cell coordinates and drops the place inside the 8 x 8 block: (104, 104) is block column
// 13, row 13, so 13 * 512 + 13 = 6669.
int blockOf(int x, int y) { return (x / 8) * BLOCKS_DOWN + y / 8; }

// Table colour of an entry: distinct, never white unless asked.
uint16_t colourOf(int index) {
    // Land ids index the table directly and static ids follow from 0x4000. An entry without a case
    // gets the default, so a lookup that goes astray shows a colour no probe expects.
    switch (index) {
        case GRASS: return 0x03E0;
        case ROCK: return 0x4210;
        case SNOWY: return 0x7FFF;
        case FAR_SIDE: return 0x001F;
        case DUNGEON: return 0x7C00;
        case 0x4000 + TREE: return 0x0200;
        case 0x4000 + BUSH: return 0x0300;
        case 0x4000 + HIGH: return 0x2000;
        default: return uint16_t(0x0842);
    }
}

// Writes the gump arts, statics, facet and colour table, then starts the world over them. The
// light and hue tables are global state, so SetUp gives them known values.
class RadarGumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::IndexedFileWriter& gumps = data.pair("gumpidx.mul");
        // The frames paint the marker colour wherever the picture may go.
        kvtest::AddGumpArt(gumps, RADAR_ART, kvtest::GumpPicture(32, 32, 0x0421));
        kvtest::GumpPicture small(16, 16, 0x0421);
        small.at(9, 2) = 0x1234;  // a frame pixel inside the diamond that keeps its colour
        kvtest::AddGumpArt(gumps, SMALL_ART, small);
        // Statics: over the land, under it, two on one cell (the higher first), a hued one and
        // one whose colour index passes the table.
        statics.addAt(100, 100, 10, TREE);
        // The land lies at height 0, so this static at -5 has to lose to the grass.
        statics.addAt(101, 100, -5, BUSH);
        statics.addAt(102, 100, 20, HIGH);
        statics.addAt(102, 100, 10, TREE);
        statics.addAt(104, 100, 5, TREE, 5);
        statics.addAt(103, 100, 30, HUGE_ID);
        statics.writeInto(data.pair("staidx0.mul"));
        world = kvtest::GumpWorld::over(data);
        // The facet: grass round the centre, a rock block, a white block, the far side of the
        // wrap and the area beyond it.
        for (int bx = 10; bx <= 14; ++bx)
            for (int by = 10; by <= 14; ++by) map.setUniformBlock(bx * BLOCKS_DOWN + by, GRASS, 0);
        // One block covers 8 x 8 cells, here 104 to 111 both ways, which puts the probed cell
        // (105, 105) inside the rock.
        map.setUniformBlock(blockOf(104, 104), ROCK, 0);
        map.setUniformBlock(blockOf(92, 104), SNOWY, 0);
        for (int by = 10; by <= 14; ++by) {
            // Block column 639 holds cells 5112 to 5119, the last before the wrap, and column 640
            // starts at 5120, the first cell beyond it.
            map.setUniformBlock(639 * BLOCKS_DOWN + by, FAR_SIDE, 0);
            map.setUniformBlock(640 * BLOCKS_DOWN + by, DUNGEON, 0);
            map.setUniformBlock(0 * BLOCKS_DOWN + by, GRASS, 0);
        }
        // The cache is down while map0.mul is written and starts again afterwards, so that Init
        // meets the finished facet.
        CDHDCache::shutdown();
        ASSERT_TRUE(map.write(world->hd() + "/map0.mul"));
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(true);
        CDHDCache::Init();
        std::vector<uint16_t> table(65536);
        for (int i = 0; i < 65536; ++i) table[size_t(i)] = colourOf(i);
        writeColours(table);
        // Hue 5 sits at index 4. Each ramp entry carries its own index in the low bits, so the
        // colour drawn tells which grey level was looked up.
        for (int i = 0; i < 32; ++i) HueManager::Table()[4].colors[i] = uint16_t(0x4000 | i);
        GlobalLightLevel = 0;
        thelightthingie::ResetLightLevels();
        // Built after both light sources are cleared, so the tests start from unshaded colours.
        BuildShadeTables();
        centre(100, 100);
    }
    void TearDown() override {
        GraphicManager::setUse565(false);
        GlobalLightLevel = 0;
        thelightthingie::ResetLightLevels();
        world.reset();
    }
    void writeColours(const std::vector<uint16_t>& table) {
        // A fatal assertion leaves only this helper; the calling test runs on with its failure
        // recorded.
        ASSERT_TRUE(kvtest::writeFile(CApp::MakeDataPath("radarcol.mul"), kvtest::MakeRadarColourFile(table)));
    }
    static void centre(int x, int y) { kvtest::ObjectWorld::CentreAt(x, y); }
    CRadarGump* open(int art = RADAR_ART) {
        auto* r = new CRadarGump(art);
        r->Attach(nullptr);
        return r;
    }
    // The picture pixel of world cell (x, y) with the centre at (cx, cy) (16 x 16 picture).
    static uint16_t cell(const CRadarGump& r, int x, int y, int cx = 100, int cy = 100) {
        // The picture starts 8 cells left of and above the centre: with the centre at 100, cell
        // (105, 105) is column 13, row 13. There is no range check, so x and y must stay within
        // centre - 8 to centre + 7.
        const int j = x - (cx - 8), i = y - (cy - 8);
        return r.picture()[size_t(i) * 16 + size_t(j)];
    }
    // Picture pixels carry a set lowest bit, so a table colour of 0x03E0 is expected back as
    // 0x03E1.
    static uint16_t shown(uint16_t c) { return uint16_t(c | 1); }

    kvtest::DataSetWriter data;
    kvtest::SparseMapFileWriter map;
    kvtest::StaticsFileWriter statics;
    std::unique_ptr<kvtest::GumpWorld> world;
};

// Attaching already fills the picture, so the probes read it with no Render call of their own.
TEST_F(RadarGumpTest, LandAndStaticsTakeTheirTableColoursByHeight) {
    CRadarGump* r = open();
    ASSERT_EQ(r->pictureWidth(), 16);
    ASSERT_EQ(r->pictureHeight(), 16);
    struct Probe {
        const char* what;
        int x, y;
        uint16_t colour;
    };
    // The hued probe works out as follows: TREE's 0x0200 has red 0, green 16 and blue 0, the
    // average 16 / 3 is 5, and entry 5 of the ramp is 0x4005.
    const Probe probes[] = {
        {"grass", 95, 95, colourOf(GRASS)},
        {"rock", 105, 105, colourOf(ROCK)},
        {"a static above the land", 100, 100, colourOf(0x4000 + TREE)},
        {"a static below the land", 101, 100, colourOf(GRASS)},
        {"the higher of two statics", 102, 100, colourOf(0x4000 + HIGH)},
        {"an id past the table is not drawn", 103, 100, colourOf(GRASS)},
        {"a hued static: the hue's ramp at its grey level", 104, 100, uint16_t(0x4000 | (0 + 16 + 0) / 3)},
        {"white is replaced", 93, 105, GraphicManager::MakeColor(243, 243, 243)},
    };
    for (const Probe& p : probes) EXPECT_EQ(cell(*r, p.x, p.y), shown(p.colour)) << p.what;
    // Index 8 * 16 + 8 is the centre cell (100, 100), where TREE stands at 10. Heights are stored
    // 128 up, which leaves room for negative ones.
    EXPECT_EQ(r->heights()[8 * 16 + 8], 10 + 128) << "the static's height";
    const Bitmap16* d = r->display();
    kvtest::writeReviewPng555("radar_town.png", d->data(), d->width, d->height, d->width);
}

TEST_F(RadarGumpTest, MultiComponentsAreDrawnLikeStaticsWithAnyHue) {
    // Hue 2000 reads entry 1999. With TREE's grey level of 5 the expected colour is 0x0805.
    for (int i = 0; i < 32; ++i) HueManager::Table()[1999].colors[i] = uint16_t(0x0800 | i);
    CObj* plain = NewStaticObj(TREE);
    plain->SetPosition(105, 95, 40);
    CObj* hued = NewStaticObj(TREE);
    hued->SetPosition(106, 95, 40);
    hued->hue = 2000;  // a component's hue is not limited to 1024
    CObj* low = NewStaticObj(BUSH);
    low->SetPosition(107, 95, -20);
    // The components must be listed before the radar opens, because the checks read the picture
    // made on opening.
    for (CObj* o : {plain, hued, low}) AddMultiComp(o);
    CRadarGump* r = open();
    EXPECT_EQ(cell(*r, 105, 95), shown(colourOf(0x4000 + TREE)));
    EXPECT_EQ(cell(*r, 106, 95), shown(uint16_t(0x0800 | (0 + 16 + 0) / 3)));
    EXPECT_EQ(cell(*r, 107, 95), shown(colourOf(GRASS))) << "below the land";
    for (CObj* o : {plain, hued, low}) {
        RemoveMultiComp(o);
        o->Release();
    }
}

TEST_F(RadarGumpTest, NearTheWrapThePictureContinuesAndBeyondItTheMarkerShows) {
    // The picture now spans x -6 to 9. Negative cells come from the far side, -6 + 5120 = 5114,
    // while 0 and up are ordinary land.
    centre(2, 100);
    CRadarGump* r = open();
    EXPECT_EQ(cell(*r, -6, 100, 2, 100), shown(colourOf(FAR_SIDE))) << "x -6 wraps to 5114";
    EXPECT_EQ(cell(*r, -1, 100, 2, 100), shown(colourOf(FAR_SIDE)));
    EXPECT_EQ(cell(*r, 0, 100, 2, 100), shown(colourOf(GRASS)));
    // The picture now spans 5114 to 5129. Cells under 5120 belong to the main land and must not
    // appear next to the area beyond it, so they show the marker.
    centre(5122, 100);
    r->Render();
    EXPECT_EQ(cell(*r, 5119, 100, 5122, 100), shown(CRadarGump::MarkerColour())) << "outside the area beyond the wrap";
    EXPECT_EQ(cell(*r, 5114, 100, 5122, 100), shown(CRadarGump::MarkerColour()));
    EXPECT_EQ(cell(*r, 5120, 100, 5122, 100), shown(colourOf(DUNGEON)));
    EXPECT_EQ(r->heights()[8 * 16 + 0], 128) << "the marker's height is 0";
}

TEST_F(RadarGumpTest, TheLightShadesEveryColourButAGhostSeesNoDarkness) {
    // Set before opening, so the first picture is already shaded.
    GlobalLightLevel = 16;
    CRadarGump* r = open();
    const uint16_t grass = colourOf(GRASS);  // green 31
    // Green 31 at half light is 31 * 16 / 32 = 15, giving 0x01E0, or 0x01E1 once the low bit is
    // set.
    const uint16_t half = uint16_t(((grass >> 5 & 31) * 16 / 32) << 5);
    EXPECT_EQ(cell(*r, 95, 95), shown(half));
    thelightthingie::AddPersonalLightLevel(16);
    r->Render();
    EXPECT_EQ(cell(*r, 95, 95), shown(grass)) << "the personal light lifts it";
    // The personal light goes first, so that it cannot be what brightens the picture for the
    // ghost.
    thelightthingie::ResetLightLevels();
    CPlayerMobile* player = kvtest::ObjectWorld::AddPlayer(7);
    player->graphic = 402;
    r->Render();
    EXPECT_EQ(cell(*r, 95, 95), shown(grass)) << "a ghost";
    GraphicManager::setUse565(true);
    r->Render();
    EXPECT_EQ(cell(*r, 95, 95), uint16_t((31 << 6) | 1)) << "green moved up a bit in 5-6-5";
}

// The probed pixels fit x = 7 + column - row and y = column + row, with the second laying one row
// lower: picture (1, 1) falls on (7, 2) and (7, 3).
TEST_F(RadarGumpTest, ComposeLaysEachPictureRowTwiceAlongTheDiagonal) {
    CRadarGump* r = open(SMALL_ART);
    ASSERT_EQ(r->pictureWidth(), 8);
    const Bitmap16* d = r->display();
    auto disp = [&](int x, int y) { return d->pixels[size_t(y) * 16 + size_t(x)]; };
    auto pic = [&](int x, int row) { return r->picture()[size_t(row) * 8 + size_t(x)]; };
    EXPECT_EQ(disp(8, 1), pic(1, 0));
    EXPECT_EQ(disp(8, 2), pic(1, 0)) << "the row laid again one display row down";
    EXPECT_EQ(disp(7, 3), pic(1, 1));
    EXPECT_EQ(disp(14, 7), pic(7, 0));
    EXPECT_EQ(disp(9, 2), 0x1234) << "a frame pixel that is not the marker stays";
    EXPECT_EQ(disp(0, 0), 0x0421) << "outside the diamond";
    EXPECT_EQ(disp(8, 8), CRadarGump::WhiteColour()) << "the centre is white at once";
}

TEST_F(RadarGumpTest, TheCentreBlinksFiveFramesEachWay) {
    CRadarGump* r = open(SMALL_ART);
    const Bitmap16* d = r->display();
    const uint16_t white = CRadarGump::WhiteColour();
    std::string seen;
    for (int frame = 0; frame < 20; ++frame) {
        // The pixel is read before the blink step, so the first W is the state on opening and the
        // fifth BlinkCentre call is the one that changes it. Twenty frames cover two whole
        // periods.
        seen += d->pixels[8 * 16 + 8] == white ? 'W' : 'c';
        r->BlinkCentre();
    }
    EXPECT_EQ(seen, "WWWWWccccc" "WWWWWccccc");
}

TEST_F(RadarGumpTest, RendersTwiceASecondOnItsOwnOnceAFrameOnRequestAndAtOnceOnLight) {
    CRadarGump* r = open();
    const int first = r->renderCount();
    // 499 ms is one short of the half second; the next single millisecond makes the render due.
    kvp::headless::advance(499);
    r->Update();
    EXPECT_EQ(r->renderCount(), first);
    kvp::headless::advance(1);
    r->Update();
    EXPECT_EQ(r->renderCount(), first + 1);
    ConnectGumpWorldLinks();
    for (int i = 0; i < 10; ++i) WorldLink().renderRadar();
    EXPECT_EQ(r->renderCount(), first + 1) << "requests wait for the frame";
    // The clock has not moved since the last render, so this one can come only from the waiting
    // requests.
    r->Update();
    EXPECT_EQ(r->renderCount(), first + 2) << "ten requests, one render";
    const uint8_t light[2] = {0x4F, 9};
    PacketView view(light, sizeof light);
    // No Update follows the packet, so the handler itself has to cause the render.
    FindPacketHandler(0x4F)(view);
    EXPECT_EQ(r->renderCount(), first + 3) << "a light change renders at once";
}

TEST_F(RadarGumpTest, DraggingKeeps160PixelsOnTheScreen) {
    CRadarGump* r = open();
    struct Case {
        int toX, toY, x, y;
    };
    // Pressing at (5, 5) and dragging to (25, 35) moves by (20, 30), from 200 to (220, 230). The
    // far cases stop with the left edge 160 pixels before the screen's right side, or with the
    // 32-pixel picture's right edge at 160.
    const Case cases[] = {{5000, 5000, 640 - 160, 480 - 160}, {-5000, -5000, 160 - 32, 160 - 32}, {25, 35, 220, 230}};
    for (const Case& c : cases) {
        // Put back for each case, since the drag before it has moved the window.
        r->x = r->y = 200;
        r->HandleLButtonDown(5, 5);
        r->HandleMouseDrag(c.toX, c.toY);
        EXPECT_EQ(r->x, c.x) << c.toX;
        EXPECT_EQ(r->y, c.y) << c.toY;
        r->HandleLButtonUp(c.toX, c.toY);
    }
}

TEST_F(RadarGumpTest, ShortOrMissingColourFilesKeepWhatTheyHold) {
    // One hundred entries fill indices 0 to 99, so 100 is the first that must fall back to grey.
    std::vector<uint16_t> some(100, 0x1111);
    writeColours(some);
    CRadarGump* r = open();
    EXPECT_EQ(r->colourTable()[99], 0x1111);
    EXPECT_EQ(r->colourTable()[100], CRadarGump::MISSING_TABLE_GREY);
    r->Close();
    std::remove(CApp::MakeDataPath("radarcol.mul").c_str());
    // The new radar must read its own table: the earlier one held 0x1111 for GRASS, and that value
    // must not live on.
    r = open();
    EXPECT_EQ(r->colourTable()[GRASS], CRadarGump::MISSING_TABLE_GREY);
    EXPECT_EQ(cell(*r, 95, 95), shown(CRadarGump::MISSING_TABLE_GREY));
}

}  // namespace
