// A frame of the sample world through the client's own draw path: the managers started on the
// headless back end over the sample installation, the map's land and statics listed by the map
// code round a view on the hills' foot, a small scene placed there (a person in a hued shirt
// facing a mirrored direction, a tree, a wall, a translucent item over grass, a double stack,
// a person seated on a chair with a back), then GraphicManager::DrawFrame and the gump pass's
// present. Probe pixels of the presented frame are checked against values worked from the
// written data; the frame is saved as a PNG for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/DisplayLinks.h"
#include "app/hue.h"
#include "gumps/gumps.h"
#include "gumps/mouse.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "support/AnimWriter.h"
#include "support/ArtCatalogue.h"
#include "support/ArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/Pixels.h"
#include "support/ReviewPng.h"
#include "support/SampleArt.h"
#include "support/SampleCreatures.h"
#include "support/SampleObjects.h"
#include "support/SampleWorld.h"
#include "support/SdlDesktop.h"
#include "support/TempDir.h"
#include "support/TileDataWriter.h"
#include "world/AnimFrames.h"
#include "world/BackBuffer.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/PixelTables.h"
#include "world/SeatedPose.h"
#include "world/SkipDrawHandler.h"
#include "world/objects.h"

#if KV_HAVE_SDL
#include "../../platform/src/sdl/SdlBackend.h"

// The X and GL libraries keep allocations until the process ends, some from libraries that are
// unloaded by then: leak checks cannot tell them apart in this program.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

namespace {

using namespace kvtest::SampleArt;
namespace SC = kvtest::SampleCreatures;

constexpr int32_t W = 640, H = 480;
// The view centre, on flat grass south-east of the hills.
constexpr int32_t CX = 52, CY = 58;
// The scene's own graphics: a translucent pane and a stackable brick. The shirt and the chair
// with a back (back mode 1, seating facing 0) are the sample's.
constexpr uint16_t PANE = 0x0301, BRICK = 0x0302;
constexpr uint16_t SHIRT_HUE = 33;
constexpr uint16_t PANE_COLOUR = 0x7C1F, BRICK_COLOUR = 0x7FE0;

// The cell a screen step (a = change of x - y, b = change of x + y) away from the centre.
struct Cell {
    int32_t x, y;
};
constexpr Cell At(int32_t a, int32_t b) { return Cell{CX + (a + b) / 2, CY + (b - a) / 2}; }

kvtest::ArtPicture Solid(int32_t w, int32_t h, uint16_t colour) {
    kvtest::ArtPicture p(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) p.set(x, y, colour);
    return p;
}

// A presented frame in 5-5-5 pixels, row after row.
struct Shown {
    int32_t width = 0, height = 0;
    std::vector<uint16_t> pixels;
};

class TownFrameTest : public ::testing::Test {
protected:
    // Everything started over the scene's data, the window on the named back end (the world's
    // data come up on the headless one); false when it could not.
    bool Start(const char* backend = "headless") {
        CallRecord::enable(false);
        FillBodyTypeTable();
        BuildPixelTables();
        kvtest::DataSetWriter data;
        kvtest::AddSampleArt(data);
        if (!kvtest::AddSampleWorld(data, scratch.path())) return false;
        kvtest::AddSampleCreatures(data);
        kvtest::TileDataWriter tiles = kvtest::sampleTileData();
        // The scene's own graphics.
        kvtest::ItemTile pane;
        pane.flags = 0x8;
        tiles.setItem(PANE, pane);
        kvtest::ItemTile brick;
        brick.flags = 0x800;
        tiles.setItem(BRICK, brick);
        data.pair("artidx.mul").add(ART_ITEM_BASE + PANE, kvtest::encodeItemArt(Solid(20, 20, PANE_COLOUR)));
        data.pair("artidx.mul").add(ART_ITEM_BASE + BRICK, kvtest::encodeItemArt(Solid(10, 10, BRICK_COLOUR)));
        world = std::make_unique<kvtest::ObjectWorld>(tiles, data);
        // A player stands off the view: without one the hiding rules hide every object.
        world->AddPlayer(0x00001000);
        if (std::string(backend) != "headless" && !kvp::start(backend)) return false;

        // The screen, the gump manager's back buffer and the window the present goes to.
        GraphicManager::screenWidth = W;
        GraphicManager::screenHeight = H;
        GraphicManager::gameAreaX = GraphicManager::gameAreaY = 0;
        Option(BoolOption::UseCircleTrans) = 0;
        MouseManager::startup();
        CGumpManager::startup();
        CGumpManager::RecreateDC();
        kvp::WindowDesc desc;
        desc.className = "Kestravel Online";
        desc.title = "town";
        desc.width = W;
        desc.height = H;
        if (!kvp::backend().window().create(desc)) return false;
        kvp::backend().window().show(true);
        Links().gameConnection = [] { return true; };
        Links().drawAllGumps = CGumpManager::DrawAllGumps;
        for (int k = 0; k < 32; ++k) HueManager::Table()[SHIRT_HUE - 1].colors[k] = uint16_t(0x0400 * 3 + 0x20 * k + 7);

        // The map code lists the land and the statics round the centre; the view is centred.
        MapManager::SetCenter(CX, CY, 0, -1);
        MapManager::RefreshView();
        DrawManager::SetViewOffset(22 * (MapManager::mapWidth() + CX - CY) - W / 2, 22 * (CX + CY) - H / 2);
        return true;
    }
    void TearDown() override {
        if (!world) return;
        for (CDrawItem* i : placed) i->Release();
        placed.clear();
        kvp::backend().window().destroy();
        CGumpManager::shutdown();
        MouseManager::shutdown();
        ResetDisplayLinks();
        HueManager::shutdown();
        world.reset();
        // The sdl back end ends before its X server does.
        if (std::string(kvp::backend().name()) != "headless") kvp::stop();
    }
    // The map's statics placed in the world (the scene's own are not placed yet).
    static int MapStatics() {
        int n = 0;
        for (CObj* o = CObjectManager::Lists().placed.head; o; o = o->placed.next) n += !o->IsDynamic();
        return n;
    }
    // No sample static stands on the cell or beside it (the scene's probes stay clear).
    static bool Clear(Cell c) {
        for (const kvtest::SampleStatic& s : kvtest::sampleStatics())
            if (std::abs(s.x - c.x) <= 1 && std::abs(s.y - c.y) <= 1) return false;
        return true;
    }
    CObj* Static(uint16_t g, Cell c, int32_t z = 0) {
        CObj* o = NewStaticObj(g);
        o->PlaceInWorld(PackXY(c.x, c.y), z);
        o->AddToDrawList();
        placed.push_back(o);
        return o;
    }
    CMobile* Person(int32_t body, Cell c, uint8_t facing, uint32_t serial) {
        auto* m = new CMobile(serial, body, 0);
        m->PlaceInWorld(PackXY(c.x, c.y), 0);
        m->lightId = facing;
        m->AddToDrawList();
        placed.push_back(m);
        return m;
    }
    // Draws and presents a frame; read gives back what the back end shows.
    Shown Frame() {
        DirtyRect_FullScreen();
        GraphicManager::DrawFrame();
        return read();
    }
    static uint16_t Pixel(const Shown& f, int32_t x, int32_t y) {
        return f.pixels[size_t(y) * size_t(f.width) + size_t(x)];
    }
    void Scene(const char* picture);
    // The screen position of a world pixel.
    static int32_t Sx(int32_t wx) { return wx - DrawManager::viewX; }
    static int32_t Sy(int32_t wy) { return wy - DrawManager::viewY; }

    // The private X server of a test of the sdl back end: it outlives everything drawn on it.
    std::unique_ptr<kvtest::SdlDesktop> desk;
    kvtest::TempDir scratch;
    std::unique_ptr<kvtest::ObjectWorld> world;
    std::vector<CDrawItem*> placed;
    std::function<Shown()> read;
};

void TownFrameTest::Scene(const char* picture) {
    // Each part on the first cell near its place that is flat and clear of the sample's statics.
    std::vector<Cell> taken;
    auto place = [&](int32_t a, int32_t b) {
        for (int32_t r = 0; r < 8; ++r)
            for (int32_t da = -r; da <= r; ++da)
                for (int32_t db : {-r, r}) {
                    const int32_t pa = a + 2 * da, pb = b + 2 * db;
                    // Well inside the frame: its anchor 60 from the top and 40 from the rest.
                    if (22 * pa < 40 - W / 2 || 22 * pa > W / 2 - 40 || 22 * pb < 60 - H / 2 || 22 * pb > H / 2 - 40)
                        continue;
                    const Cell c = At(pa, pb);
                    bool near = false;
                    for (const Cell& t : taken) near = near || (std::abs(t.x - c.x) <= 2 && std::abs(t.y - c.y) <= 2);
                    if (near || !Clear(c) || kvtest::sampleLandAt(c.x, c.y).z != 0) continue;
                    bool flatAround = true;
                    for (int32_t j = -1; j <= 2; ++j)
                        for (int32_t i = -1; i <= 2; ++i) flatAround = flatAround && kvtest::sampleLandAt(c.x + i, c.y + j).z == 0;
                    if (!flatAround) continue;
                    taken.push_back(c);
                    return c;
                }
        ADD_FAILURE() << "no clear cell near " << a << "," << b;
        return At(a, b);
    };
    const Cell person = place(0, 0), tree = place(-8, 0), wall = place(8, 0), pane = place(-8, 8),
               stack = place(0, 8), seat = place(8, 8), flat = place(-4, 4);
    // The person facing 1 (drawn from stored facing 2, mirrored) in the sample's shirt, hued.
    CMobile* walker = Person(SC::MALE, person, 1, 0x100);
    const uint16_t shirtGraphic = SC::EquipmentItems()[0].graphic;
    CItemObj* shirt = NewDynamicObj(0x40000100, shirtGraphic, 0);
    shirt->SetGraphic(shirtGraphic, shirt->serial());
    // A pooled item keeps the hues its last use left: the caller sets both, as the packets do.
    shirt->hue = shirt->drawHue = SHIRT_HUE;
    shirt->EquipOn(walker, SC::EquipmentItems()[0].layer);
    Static(TREE_TRUNK, tree);
    CObj* canopy = Static(TREE_CANOPY, tree);
    CObj* stone = Static(WALL_ALONG_X, wall);
    CItemObj* bricks = NewDynamicObj(0x40000101, BRICK, 0);
    bricks->SetGraphic(BRICK, bricks->serial());
    bricks->hue = bricks->drawHue = 0;
    bricks->amount = 2;
    bricks->PlaceInWorld(PackXY(stack.x, stack.y), 0);
    bricks->AddToDrawList();
    placed.push_back(bricks);
    CObj* chair = Static(CHAIR_WITH_BACK, seat);
    CMobile* sitter = Person(SC::FEMALE, seat, 0, 0x101);
    ASSERT_TRUE(SeatedPose::IsSeated(sitter));

    const Shown plain = Frame();
    CObj* glass = Static(PANE, pane);
    const Shown f = Frame();
    ASSERT_EQ(f.width, W);
    ASSERT_EQ(f.height, H);
    kvtest::writeReviewPng555(picture, f.pixels.data(), W, H, W);

    // Flat grass: the middle of its diamond is the land art's middle pixel.
    const int32_t fx = 22 * (MapManager::mapWidth() + flat.x - flat.y), fy = 22 * (flat.x + flat.y);
    const kvtest::ArtPicture land = kvtest::drawSampleLandTile(kvtest::sampleLandAt(flat.x, flat.y).tile);
    EXPECT_EQ(Pixel(f, Sx(fx - 22 + 22), Sy(fy + 22)), land.at(22, 22)) << "flat grass";

    // The hills' slope: a stretched cell up-left draws its shaded texture, grass greener than
    // red or blue, rock grey.
    int checked = 0;
    for (int32_t b = -7; b <= -2 && checked < 3; ++b) {
        for (int32_t a = -8; a <= 8 && checked < 3; a += 2) {
            const Cell c = At(a, b + ((a + b) & 1));
            const kvtest::SampleLandCell l = kvtest::sampleLandAt(c.x, c.y);
            if (l.z < 4 || !Clear(c)) continue;
            const int8_t* z = MapManager::GetCornerZs(c.x, c.y);
            const int32_t cx = 22 * (MapManager::mapWidth() + c.x - c.y), row = 22 * (c.x + c.y);
            const int32_t px = Sx(cx), py = Sy(row + 22 - 2 * (z[0] + z[2]));
            if (px < 0 || px >= W || py < 0 || py >= H) continue;
            const uint16_t p = Pixel(f, px, py);
            const int r = (p >> 10) & 31, g = (p >> 5) & 31, bl = p & 31;
            const bool grass = l.tile >= LAND_GRASS && l.tile < LAND_GRASS + LAND_VARIANTS;
            if (grass) EXPECT_TRUE(g > r && g > bl) << c.x << "," << c.y << " " << std::hex << p;
            else EXPECT_TRUE(std::abs(r - g) <= 3 && std::abs(g - bl) <= 3) << c.x << "," << c.y << " " << std::hex << p;
            const CDrawItem* shown = nullptr;
            for (CDrawItem* i = DrawMap_Head(c.x, c.y); i; i = i->next)
                if (i->IsMapTile() && i->x == c.x && i->y == c.y) shown = i;
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->IsStretchedMapTile()) << c.x << "," << c.y;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3) << "slope cells in view";

    // The person: the shirt in its hue, the facing mark on the right (facing 1 is stored
    // facing 2, "left", mirrored).
    const int32_t ax = Sx(22 * (MapManager::mapWidth() + person.x - person.y) + 1);
    const int32_t ay = Sy(22 * (person.x + person.y) + 20);
    EXPECT_EQ(Pixel(f, ax, ay - 30), HueManager::Table()[SHIRT_HUE - 1].colors[18]) << "the hued shirt (grey 18)";
    const int32_t headY = ay - SC::HEAD_RISE;
    EXPECT_EQ(Pixel(f, ax + SC::MARK_REACH, headY), SC::MARK_COLOR) << "the mark on the mirrored side";
    EXPECT_NE(Pixel(f, ax - SC::MARK_REACH, headY), SC::MARK_COLOR);

    // The tree and the wall: pixels of their art where the data put them (five opaque pixels of
    // the art's lower half, sampled across it; how many were in the frame and how many showed).
    auto artPixels = [&](const CObj* o, const kvtest::ArtPicture& art) {
        const int32_t left = Sx(o->bounds().left), top = Sy(o->bounds().top);
        int shown = 0, tried = 0;
        for (int32_t y = art.height / 2; y < art.height && tried < 5; y += 3)
            for (int32_t x = 0; x < art.width && tried < 5; x += 5) {
                if (!art.isOpaque(x, y) || left + x < 0 || left + x >= W || top + y < 0 || top + y >= H) continue;
                ++tried;
                shown += Pixel(f, left + x, top + y) == art.at(x, y);
            }
        return std::make_pair(tried, shown);
    };
    auto artPixelShown = [&](const CObj* o, uint16_t g, const char* what) {
        const kvtest::ArtPicture art = kvtest::drawSampleGraphic(g);
        ASSERT_EQ(o->bounds().right - o->bounds().left, art.width) << what;
        const auto [tried, shown] = artPixels(o, art);
        EXPECT_EQ(tried, 5) << what;
        EXPECT_EQ(shown, tried) << what;
    };
    artPixelShown(canopy, TREE_CANOPY, "the tree's leaves");
    artPixelShown(stone, WALL_ALONG_X, "the wall");
    // The map's own statics in view (trees and bushes of the hills): those wholly in the frame
    // that nothing stands in front of show their art.
    int mapStaticsShown = 0;
    for (CObj* o = CObjectManager::Lists().placed.head; o; o = o->placed.next) {
        if (o->IsDynamic() || std::find(placed.begin(), placed.end(), o) != placed.end() || !o->inList) continue;
        const auto [tried, shown] = artPixels(o, kvtest::drawSampleGraphic(o->graphic));
        mapStaticsShown += tried == 5 && shown == 5;
    }
    EXPECT_GE(mapStaticsShown, 3) << "map statics shown";

    // The pane over grass: three quarters of its colour over what the frame without it held.
    const int32_t gx = Sx(glass->bounds().left) + 10, gy = Sy(glass->bounds().top) + 10;
    uint16_t blended = Pixel(plain, gx, gy);
    Translucent75Run(&blended, &PANE_COLOUR, 1);
    EXPECT_EQ(Pixel(f, gx, gy), blended);
    EXPECT_NE(blended, PANE_COLOUR);

    // The double stack: the first copy at its box's corner, the second 5 right and 5 down (its
    // lower part lies under the land of the cells in front, drawn later).
    const int32_t bx = Sx(bricks->bounds().left), by = Sy(bricks->bounds().top);
    EXPECT_EQ(bricks->bounds().right - bricks->bounds().left, 15);
    EXPECT_EQ(Pixel(f, bx + 1, by + 1), BRICK_COLOUR) << "the first copy";
    EXPECT_EQ(Pixel(f, bx + 13, by + 8), BRICK_COLOUR) << "the second copy";
    EXPECT_NE(Pixel(f, bx + 13, by + 1), BRICK_COLOUR);

    // The sitter faces 0 on the chair; its nearer (left) half is drawn again over her: left of
    // the middle plus the back mode the chair shows, right of it the sitter.
    const int32_t sx = Sx(22 * (MapManager::mapWidth() + seat.x - seat.y) + 1);
    const int32_t sy = Sy(22 * (seat.x + seat.y) + 20);
    const int32_t middle = Sx(chair->bounds().left) + 22;
    const int32_t figureY = sy + 26 - 36;  // the torso row, lowered 26 by the seated table
    const kvtest::ArtPicture chairArt = kvtest::drawSampleGraphic(CHAIR_WITH_BACK);
    const int32_t chairTop = Sy(chair->bounds().top);
    ASSERT_TRUE(chairArt.isOpaque(20, figureY - chairTop));
    EXPECT_EQ(Pixel(f, middle - 2, figureY), chairArt.at(20, figureY - chairTop)) << "the chair back over the sitter";
    // The sample person's dress (grey 14, unhued) right of the back.
    EXPECT_EQ(Pixel(f, sx + 5, figureY), uint16_t(14 << 10 | 14 << 5 | 14)) << "the sitter beside the back";
}

TEST_F(TownFrameTest, TheSceneThroughTheDrawPathShowsEveryPartWhereTheDataPutsIt) {
    ASSERT_TRUE(Start());
    read = [] {
        const kvp::headless::Frame f = kvp::headless::lastFrame();
        return Shown{f.width, f.height, f.pixels};
    };
    Scene("town_frame.png");
}

// A world started again in the same program, at the same centre, shows the same scene: the
// first world's end takes the map's statics out of the world with the map's window of loaded
// blocks, and the second world's items show no hue their pooled objects last had.
TEST_F(TownFrameTest, ASecondWorldInTheSameProgramShowsTheSameScene) {
    read = [] {
        const kvp::headless::Frame f = kvp::headless::lastFrame();
        return Shown{f.width, f.height, f.pixels};
    };
    ASSERT_TRUE(Start());
    const int first = MapStatics();
    EXPECT_GT(first, 0);
    Scene("town_frame_first_world.png");
    TearDown();
    ASSERT_TRUE(Start());
    EXPECT_EQ(MapStatics(), first);
    Scene("town_frame_second_world.png");
}

#if KV_HAVE_SDL
TEST_F(TownFrameTest, TheSameProbesHoldOnAScreenshotOfTheSdlWindow) {
    desk = std::make_unique<kvtest::SdlDesktop>("software");
    kvtest::SdlDesktop& on = *desk;
    if (!on.problem().empty()) GTEST_SKIP() << on.problem();
    ASSERT_TRUE(Start("sdl"));
    ASSERT_STREQ(kvp::backend().name(), "sdl");
    // The window mapped and placed (the back end moves its client area where it was asked to
    // be once the window manager has framed it), its client area the frame's size.
    int wx = -1, wy = -1, ww = 0, wh = 0, steady = 0;
    kvp::Event e;
    for (int i = 0; i < 150 && steady < 5; ++i) {
        while (kvp::backend().events().peek(e)) {}
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        int x = 0, y = 0;
        const bool found = on.desktop().findWindow("Kestravel Online", x, y, ww, wh);
        steady = found && x == wx && y == wy ? steady + 1 : 0;
        wx = x;
        wy = y;
    }
    ASSERT_GE(steady, 5) << "the window did not settle";
    ASSERT_EQ(ww, W);
    ASSERT_EQ(wh, H);
    // A frame is the screenshot once the screen shows what was presented: the back end's own
    // read-back of its window, which the screen takes a moment to catch up with.
    read = [&] {
        Shown s{W, H, std::vector<uint16_t>(size_t(W) * size_t(H), 0)};
        std::vector<uint32_t> shot, want;
        int rw = 0, rh = 0;
        const bool readBack = kvp::sdl::readBackFrame(want, rw, rh) && rw == W && rh == H;
        EXPECT_TRUE(readBack);
        bool same = false;
        for (int attempt = 0; attempt < 40 && !same; ++attempt) {
            if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            while (kvp::backend().events().peek(e)) {}
            if (!on.desktop().grab(wx, wy, W, H, shot) || shot.size() != want.size()) continue;
            same = true;
            for (size_t i = 0; i < shot.size() && same; ++i) same = (shot[i] & 0xFFFFFF) == (want[i] & 0xFFFFFF);
        }
        EXPECT_TRUE(same) << "the screen does not show what the back end presented";
        for (size_t i = 0; i < shot.size() && i < s.pixels.size(); ++i) s.pixels[i] = kvtest::narrowRgbTo555(shot[i]);
        return s;
    };
    Scene("town_frame_sdl.png");
}
#endif


}  // namespace
