// Container windows, the held item and the secure trade window, on the real object store and a
// real game connection: the drop table (bytes sent, or sound 81 with the item kept on the
// pointer), the clicks of a container window on the manual clock, the pixels of its contents
// and of the held item's picture (also written as PNG files for review), closing, the bank box
// on a step, the shared animation threshold, and the trade window's boxes, right click, names,
// hit test and ending.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/DisplayLinks.h"
#include "app/config.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "audio/SoundManager.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/NetTestSupport.h"
#include "net/PacketManager.h"
#include "platform/Headless.h"
#include "support/ArtWriter.h"
#include "support/GumpArtWriter.h"
#include "support/GumpFixture.h"
#include "support/IndexedFileWriter.h"
#include "support/ReviewPng.h"
#include "support/SampleContainers.h"
#include "support/StoreCheck.h"
#include "support/TileDataWriter.h"
#include "support/WalkWorld.h"
#include "windows/ContainerGump.h"
#include "windows/DragGump.h"
#include "windows/MapGump.h"
#include "windows/PaperdollGump.h"
#include "windows/TradeGump.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/WalkManager.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace {

using kvtest::WalkWorld;
using nettest::hex;
namespace SC = kvtest::SampleContainers;
// Map coordinate of the player, on both axes. The cells of the cases are given as distances from
// it, such as C + 3 for three cells away.
constexpr int C = WalkWorld::CENTRE;

// Item graphics of the test, each with its own picture.
constexpr uint16_t THING = 0x0700;   // 20 x 20, plain
constexpr uint16_t WIDE = 0x0701;    // 70 x 10
constexpr uint16_t MID = 0x0702;     // 60 x 10
constexpr uint16_t GEM = 0x0703;     // 10 x 10, stackable
constexpr uint16_t TABLE = 0x0704;   // a surface 6 high
constexpr uint16_t WALL = 0x0705;    // blocks
constexpr uint16_t CHEST = 2711;     // a container of kind 77 (its item area 64 x 56)
constexpr uint16_t BAG = 0x0706;     // a container of kind 9
constexpr uint16_t HAIR = 0x0707;    // worn in layer 11
constexpr uint16_t PIECE = 13700;    // a small piece: gump art 2331
constexpr uint16_t LOW = 0x0708;     // no gump art below 0: item art in a small-piece box
constexpr uint16_t SCROLL = 3827;
constexpr uint16_t COINS = 3821;     // amount art 3821, 3822, 3823
constexpr uint16_t BELT = 0x0709;    // wearable in layer 9
constexpr uint16_t NO_PIECE = 13769; // its gump art (2400) is missing; item art it has

// Each picture is one plain colour, so a single pixel read from a window tells which item was
// drawn there. Grey serves for items whose pixels are not checked.
constexpr uint16_t THING_COLOUR = 0x0C63, WIDE_COLOUR = 0x1CE7, GEM_COLOUR = 0x4210, GREY = 0x294A;
// In the order of the arts: colour i belongs to item art COINS + i.
constexpr uint16_t COIN_COLOURS[3] = {0x0111, 0x0222, 0x0333};
constexpr uint16_t BAG_FACE = 0x0842;  // the window art's face
// The art number chooses the kind of window. SMALL_ART opens the board that draws small pieces
// from gump art.
constexpr int BAG_ART = 60, SMALL_ART = 2350, BOX_ART = 62;

// Fills the whole rectangle, so every point inside an item counts as a hit and no transparent
// pixel disturbs the drop and click cases.
kvtest::ArtPicture solid(int w, int h, uint16_t c) {
    kvtest::ArtPicture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.set(x, y, c);
    return p;
}

// The tile flags decide what a drop may do with an item: stack on it, enter it, stand on it or be
// blocked by it. TABLE's height of 6 is what puts an item dropped on it 6 above its base.
kvtest::TileDataWriter tiles() {
    kvtest::TileDataWriter w;
    kvtest::SetStandingTile(w, THING, 0, 1, 1);
    kvtest::SetStandingTile(w, WIDE, 0, 1, 1);
    kvtest::SetStandingTile(w, MID, 0, 1, 1);
    kvtest::SetStandingTile(w, GEM, TileFlag::STACKABLE, 1, 1);
    kvtest::SetStandingTile(w, TABLE, 0x200, 6, 255);
    kvtest::SetStandingTile(w, WALL, 0x40, 20, 255);
    kvtest::SetStandingTile(w, CHEST, TileFlag::CONTAINER, 2, 255);
    kvtest::SetStandingTile(w, BAG, TileFlag::CONTAINER, 2, 1);
    kvtest::SetStandingTile(w, PIECE, 0, 1, 1);
    kvtest::SetStandingTile(w, LOW, 0, 1, 1);
    kvtest::SetStandingTile(w, NO_PIECE, 0, 1, 1);
    kvtest::SetStandingTile(w, SCROLL, 0, 1, 1);
    kvtest::SetStandingTile(w, COINS, TileFlag::STACKABLE, 0, 1);
    kvtest::ItemTile hair;
    // For a wearable tile the quality holds the layer it is worn in: 11 for the hair, 9 for the
    // belt. The paperdoll test expects that 9 in its request.
    hair.flags = 0x400000;
    hair.quality = 11;
    hair.name = "hair";
    w.setItem(HAIR, hair);
    kvtest::ItemTile belt;
    belt.flags = 0x400000;
    belt.quality = 9;
    belt.weight = 1;
    belt.name = "belt";
    w.setItem(BELT, belt);
    kvtest::AddSampleContainerTiles(w);
    return w;
}

// Builds the data files the world loads: the land with its raised cells, the item pictures and the
// window art.
kvtest::DataSetWriter data() {
    kvtest::DataSetWriter d;
    // The land round the centre: flat but for two raised cells east of it.
    std::array<kvtest::MapCell, 64> cells{};
    for (auto& c : cells) c = kvtest::MapCell{3, 0};
    // Turns a map coordinate into a place in the 8 x 8 block, row by row. The remainder drops the
    // block number, so it must only be used for cells of the centre block.
    auto at = [&](int x, int y) -> kvtest::MapCell& { return cells[size_t((y % 8) * 8 + (x % 8))]; };
    // These heights feed the two land cases. Cell (C + 1, C) has corner 1 at (C + 2, C), height
    // 10, and corner 3 at (C + 1, C + 1), height 5.
    at(C + 2, C).z = 10;
    at(C + 1, C + 1).z = 5;
    at(C - 1, C).z = -5;  // corner 1 of (C - 2, C)
    d.map().setUniformBlock(0, 3, 0);
    // Blocks before the centre one are flat land at height 0, so only the centre block has heights
    // that matter.
    for (int b = 1; b < WalkWorld::CENTRE_BLOCK; ++b) d.map().setUniformBlock(b, 3, 0);
    d.map().setBlock(WalkWorld::CENTRE_BLOCK, 0, cells);
    kvtest::IndexedFileWriter& art = d.pair("artidx.mul");
    // Item pictures are stored at 0x4000 plus the graphic, after the land pictures. PIECE gets no
    // entry here, because a small piece is drawn from gump art.
    art.add(0x4000 + THING, kvtest::encodeItemArt(solid(20, 20, THING_COLOUR)));
    art.add(0x4000 + WIDE, kvtest::encodeItemArt(solid(70, 10, WIDE_COLOUR)));
    art.add(0x4000 + MID, kvtest::encodeItemArt(solid(60, 10, WIDE_COLOUR)));
    art.add(0x4000 + GEM, kvtest::encodeItemArt(solid(10, 10, GEM_COLOUR)));
    art.add(0x4000 + TABLE, kvtest::encodeItemArt(solid(20, 20, GREY)));
    art.add(0x4000 + WALL, kvtest::encodeItemArt(solid(20, 20, GREY)));
    art.add(0x4000 + CHEST, kvtest::encodeItemArt(solid(20, 20, GREY)));
    art.add(0x4000 + BAG, kvtest::encodeItemArt(solid(20, 20, GREY)));
    art.add(0x4000 + HAIR, kvtest::encodeItemArt(solid(20, 20, 0x7FFF)));
    art.add(0x4000 + LOW, kvtest::encodeItemArt(solid(8, 8, THING_COLOUR)));
    art.add(0x4000 + SCROLL, kvtest::encodeItemArt(solid(10, 10, GREY)));
    art.add(0x4000 + BELT, kvtest::encodeItemArt(solid(10, 10, GREY)));
    art.add(0x4000 + NO_PIECE, kvtest::encodeItemArt(solid(8, 8, WIDE_COLOUR)));
    // The widths 8, 12 and 16 differ as well as the colours, so the drag gump's width alone shows
    // which amount art was taken.
    for (int i = 0; i < 3; ++i) art.add(0x4000 + COINS + i, kvtest::encodeItemArt(solid(8 + 4 * i, 8, COIN_COLOURS[i])));
    // The sample's arts (art 80, the pieces, the trade window), then the test's own windows: a
    // plain bag of 200 x 190 with its item area (44, 65)-(186, 159), a small-piece board, a box.
    kvtest::AddSampleContainers(d);
    kvtest::IndexedFileWriter& gumps = d.pair("gumpidx.mul");
    // The size matters to the tests: the item area and the minimise mark that they click both lie
    // within these 200 x 190 pixels.
    kvtest::AddGumpArt(gumps, BAG_ART, kvtest::GumpPicture(200, 190, BAG_FACE));
    kvtest::AddGumpArt(gumps, SMALL_ART, kvtest::GumpPicture(282, 210, BAG_FACE));
    kvtest::AddGumpArt(gumps, 9, kvtest::GumpPicture(130, 200, BAG_FACE));
    kvtest::AddGumpArt(gumps, CPaperdollGump::OWN_ART, kvtest::GumpPicture(200, 240, BAG_FACE));
    kvtest::AddGumpArt(gumps, CPaperdollGump::OTHER_ART, kvtest::GumpPicture(200, 240, BAG_FACE));
    return d;
}

// The picks of the world view: rectangles of view pixels with their object, and the land cell
// the ground pick finds.
struct Spot {
    // The right and bottom edges are outside the rectangle.
    KVRect area;
    // Not owned. The drop table releases the object itself before it clears the list.
    CObj* obj;
};
// What lies under the pointer is decided by these variables instead of a drawn scene. They outlive
// a test, so TearDown and the end of each drop case must clear them, or the next drop would find
// objects that are gone.
std::vector<Spot> g_spots;
// A negative g_groundX means that there is no land under the pointer.
int g_groundX = -1, g_groundY = -1;
CDrawItem* g_groundItem = nullptr;
std::vector<int> g_heard;
std::vector<CObj*> g_targeted;

// Searched from the back, so of two overlapping rectangles the one added last is on top.
CObj* spotAt(int32_t x, int32_t y) {
    for (auto it = g_spots.rbegin(); it != g_spots.rend(); ++it)
        if (x >= it->area.left && x < it->area.right && y >= it->area.top && y < it->area.bottom) return it->obj;
    return nullptr;
}

// Finds the land tile in the cell's draw list, where it stands among the objects and statics.
// Answers null if the list holds none for this cell.
CDrawItem* landAt(int x, int y) {
    for (CDrawItem* i = DrawMap_Head(x, y); i; i = i->next)
        if (i->IsMapTile() && i->x == x && i->y == y) return i;
    return nullptr;
}

// Fixed width with the highest digit first, the byte order of the packets, so the pieces can be
// joined and compared with what was sent.
std::string h32(uint32_t v) {
    char b[12];
    std::snprintf(b, sizeof b, "%08X", v);
    return b;
}
std::string h16(uint16_t v) {
    char b[8];
    std::snprintf(b, sizeof b, "%04X", v);
    return b;
}
std::string h8(uint8_t v) {
    char b[4];
    std::snprintf(b, sizeof b, "%02X", v);
    return b;
}
// The drop request's bytes.
std::string drop(uint32_t item, uint16_t x, uint16_t y, int8_t z, uint32_t target) {
    // Request 08 is the item, x, y, z and the target, 14 bytes in all. A z of -2 becomes FE. A
    // target of FFFFFFFF means the ground, and a place of FFFF, FFFF names no spot inside the
    // target.
    return "08" + h32(item) + h16(x) + h16(y) + h8(uint8_t(z)) + h32(target);
}

// A window that is a spellbook to the drop (its owner the book).
class BookWindow : public kvtest::TestGump {
public:
    // The drop takes its target from the window's owner, so the book must be set before the window
    // is used.
    BookWindow(int32_t x, int32_t y, CObj* book) : TestGump(x, y, 100, 100) { setOwner(book); }
    bool IsSpellbookGump() const override { return true; }
    bool IsDropTarget() const override { return true; }
};

// Runs the windows on a real world without a screen: the pointer is moved by calls to
// MouseManager, time passes only through advance, and results are read from three places, the
// bytes sent, the sounds heard and the pixels of a gump's frames. Much of the state is global, so
// SetUp must set all of it and TearDown put it back.
class ContainerGumpTest : public ::testing::Test {
public:
    void SetUp() override {
        // The world comes first: the data, the player and the connection must exist before windows
        // and links refer to them.
        world = std::make_unique<WalkWorld>(tiles(), data());
        GraphicManager::screenWidth = 640;
        GraphicManager::screenHeight = 480;
        // A game area at (0, 0) makes view pixels and screen pixels the same, so a spot's
        // rectangle can be used directly as the release point.
        GraphicManager::gameAreaX = GraphicManager::gameAreaY = 0;
        InGame = 1;
        MouseManager::startup();
        CGumpManager::startup();
        ConnectPacketWorldLinks();
        ConnectMapGumpLinks();
        ConnectContainerLinks();
        MapPicks().objectAt = spotAt;
        // The order is that of a drop: an object under the pointer wins, then a static set as
        // ground item, then the land. When only objects are wanted the search ends after the first
        // step.
        MapPicks().itemAt = [](int32_t x, int32_t y, bool objectsOnly) -> CDrawItem* {
            if (CObj* o = spotAt(x, y)) return o;
            if (objectsOnly) return nullptr;
            if (g_groundItem) return g_groundItem;
            return g_groundX >= 0 ? landAt(g_groundX, g_groundY) : nullptr;
        };
        // Popup help is switched off so that resting the pointer while the clock runs opens no
        // further window.
        PopupHelp.enabled = 0;
        view = CreateMapGump();
        world->player()->SetSerial(0x00000001);
        // The pack is worn in layer 21. Its serial appears again in the requests expected from
        // drops into its window.
        pack = new CContainerObj(0x40000F00, BAG, 0, true);
        ASSERT_TRUE(pack->EquipOn(world->player(), 21));
        g_heard.clear();
        // Only the sound's number is kept, in the order played.
        SoundManager::SetPlayObserver([](int id, int, int) { g_heard.push_back(id); });
        // Hue n is at index n - 1 of the table. All shades of a hue get the same colour, so a hued
        // item has one known colour whatever its own shade was.
        for (uint16_t& c : HueManager::Table()[CContainerGump::HOT_HUE - 1].colors) c = HOT_COLOUR;
        for (uint16_t& c : HueManager::Table()[0].colors) c = HUE1_COLOUR;
        for (uint16_t& c : HueManager::Table()[1].colors) c = HUE2_COLOUR;
        for (uint16_t& c : HueManager::Table()[99].colors) c = HUE100_COLOUR;
    }
    void TearDown() override {
        SoundManager::SetPlayObserver(nullptr);
        CApp::targeting = 0;
        CApp::targetCallback = nullptr;
        // The contents test leaves 5-6-5 on, and the next test compares unwidened colours.
        GraphicManager::setUse565(false);
        // Gumps go before the mouse manager and the world, in the reverse order of SetUp, because
        // an open window still refers to both.
        CGumpManager::shutdown();
        MouseManager::shutdown();
        ResetMapPicks();
        ResetWorldLinks();
        ResetDisplayLinks();
        PopupHelp.enabled = 1;
        g_spots.clear();
        g_groundX = g_groundY = -1;
        g_groundItem = nullptr;
        g_targeted.clear();
        InGame = 0;
        HueManager::shutdown();
        // Last, since everything above may still reach objects of the store.
        world.reset();
    }

    // Five-bit colours that no item picture uses, so a hued pixel cannot be mistaken for an unhued
    // one.
    static constexpr uint16_t HOT_COLOUR = 0x7C1F, HUE1_COLOUR = 0x03FF, HUE2_COLOUR = 0x5555, HUE100_COLOUR = 0x7FE0;

    static void move(int x, int y) { MouseManager::OnMouseMove(x, y); }
    static void down(int x, int y) { MouseManager::OnLButtonDown(x, y); }
    static void up(int x, int y) { MouseManager::OnLButtonUp(x, y); }
    // One turn of the main loop: pointer moves and waiting clicks take effect here and not in the
    // call that reports them.
    static void frame() { MouseManager::Update(); }
    static void advance(uint32_t ms) { kvp::headless::advance(ms); }
    // Takes the bytes away, so a second call answers an empty string unless something more was
    // sent.
    std::string sent() { return hex(world->TakeSent()); }

    // An item of the player's pack at (x, y) inside it.
    CItemObj* packItem(uint16_t graphic, uint16_t amount = 1, int x = 50, int y = 70, uint16_t hue = 0,
                       CContainerObj* into = nullptr) {
        // Each item gets a fresh serial, so a request for an earlier item cannot pass for one
        // about this item.
        CItemObj* item = NewDynamicObj(nextSerial++, graphic, 0);
        item->amount = amount;
        item->hue = item->drawHue = hue;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has one to
        // return.
        EXPECT_TRUE(item->PutInContainer(into ? into : pack, PackXY(x, y), 0));
        return item;
    }
    // Picks up an item of the pack with the pointer at (sx, sy): the drag gump.
    CDragGump* hold(uint16_t graphic, uint16_t amount = 1, int sx = 300, int sy = 200, uint16_t hue = 0) {
        CItemObj* item = packItem(graphic, amount, 50, 70, hue);
        // The serial is kept by value: the expected bytes need it after the drop, when the item
        // may be gone.
        held = item->serial();
        // The pointer moves before the pick-up, since the drag gump centres itself on the pointer
        // when it is made.
        move(sx, sy);
        CObjectManager::GetObject(item, amount);
        // Drops the bytes of the pick-up request, and the next line its sounds, so that a test
        // sees only what the release causes.
        world->TakeSent();
        g_heard.clear();
        return dragGump();
    }
    // Searches the open gumps from the front and answers null when nothing is on the pointer,
    // which is how the tests see that a drop went through.
    static CDragGump* dragGump() {
        for (CGump* g = CGumpManager::Front(); g; g = g->next)
            if (g->IsDragGump()) return static_cast<CDragGump*>(g);
        return nullptr;
    }
    // A container placed in the world.
    CContainerObj* worldContainer(uint16_t graphic, int x, int y) {
        // The store keeps the container once it is placed. The tests hold plain pointers and must
        // not delete them.
        auto* c = new CContainerObj(nextSerial++, graphic, 0, true);
        c->PlaceInWorld(PackXY(x, y), 0);
        return c;
    }
    // A world object under a 30 x 30 square of the view at (vx, vy).
    template <class T>
    T* spot(T* obj, int vx, int vy) {
        // The usual release point (390, 230) lies 10 pixels inside the rectangle of a spot at
        // (380, 220).
        g_spots.push_back({KVRect{vx, vy, vx + 30, vy + 30}, obj});
        return obj;
    }
    CContainerGump* openWindow(CContainerObj* c, int art, int x = 100, int y = 100) {
        int32_t w = 0, h = 0;
        // The window takes the size of its art, so coordinates inside it match the picture's
        // pixels.
        GetGumpArtSize(art, &w, &h);
        auto* window = new CContainerGump(x, y, nullptr, c, 1, w, h, art);
        // A null parent makes it a window of its own. From here the gump manager frees it.
        window->Attach(nullptr);
        return window;
    }
    static uint16_t pixel(const CGump& g, int x, int y, int frameIndex = 0) {
        const Bitmap16* b = g.frame(frameIndex);
        // Rows are b->width apart, which may differ from the gump's width. The point must lie
        // inside the bitmap, as nothing here checks it.
        return b->pixels[size_t(y) * b->width + size_t(x)];
    }
    static void review(const CGump& g, const char* name) {
        const Bitmap16* b = g.frame(0);
        kvtest::writeReviewPng555(name, b->data(), g.width, g.height, b->width);
    }

    std::unique_ptr<WalkWorld> world;
    CMapGump* view = nullptr;
    CContainerObj* pack = nullptr;
    // Counts up from below the fixed serials such as 0x40000E00 and 0x40000F00 that some tests
    // give their containers.
    uint32_t nextSerial = 0x40000A00;
    uint32_t held = 0;
    // What a drop case put where it drops.
    CItemObj* chest = nullptr;
    CItemObj* stack = nullptr;
    CMobile* creature = nullptr;
    CContainerObj* book = nullptr;
};

// ---- The drop table ----

TEST_F(ContainerGumpTest, DropsGoOutAsRequestsOrAreRefusedWithSound81) {
    // The scene returns where the button is released. A case without an expected function is a
    // refusal.
    struct Case {
        const char* name;
        uint16_t graphic;
        uint16_t amount;
        // Sets the scene up and returns the screen point of the release.
        std::function<std::pair<int, int>(ContainerGumpTest&)> scene;
        // The bytes expected (empty: a refusal with sound 81, or nothing at all when quiet).
        std::function<std::string(ContainerGumpTest&)> expected;
        // Set when the window under the pointer is no drop target at all: then not even the
        // refusal sound may play.
        bool quiet = false;
    };
    // Ground picks get the pointer shifted by (w / 2 - 22, h / 2 - 22); the world view's pixels
    // are screen pixels here.
    const std::vector<Case> cases = {
        {"ground 3 cells east: the land's height there", THING, 1,
         [](ContainerGumpTest&) {
             // Three cells is the farthest drop still sent. The two cases that follow try four
             // cells, once along each axis.
             g_groundX = C + 3;
             g_groundY = C;
             return std::make_pair(400, 240);
         },
         [](ContainerGumpTest& t) { return drop(t.held, C + 3, C, 0, 0xFFFFFFFF); }},
        {"ground 4 cells east is too far", THING, 1,
         [](ContainerGumpTest&) {
             g_groundX = C + 4;
             g_groundY = C;
             return std::make_pair(400, 240);
         },
         nullptr},
        {"ground 4 cells south is too far", THING, 1,
         [](ContainerGumpTest&) {
             g_groundX = C;
             g_groundY = C + 4;
             return std::make_pair(400, 240);
         },
         nullptr},
        {"a wall on the line refuses", THING, 1,
         [](ContainerGumpTest& t) {
             // The target cell at C + 2 is free and near enough. Only the wall in the cell between
             // it and the player stops the drop.
             t.world->AddStatic(WALL, C + 1, C, 0);
             g_groundX = C + 2;
             g_groundY = C;
             return std::make_pair(400, 240);
         },
         nullptr},
        {"land: the mean of corners 1 and 3", THING, 1,
         [](ContainerGumpTest&) {
             // The corners are 10 and 5 high: 15 / 2 gives 7 in whole numbers.
             g_groundX = C + 1;
             g_groundY = C;
             return std::make_pair(400, 240);
         },
         [](ContainerGumpTest& t) { return drop(t.held, C + 1, C, 7, 0xFFFFFFFF); }},
        {"land: the mean rounds towards 0", THING, 1,
         [](ContainerGumpTest&) {
             // The corners are -5 and 0 high: -5 / 2 gives -2, where rounding down would give -3.
             g_groundX = C - 2;
             g_groundY = C;
             return std::make_pair(400, 240);
         },
         [](ContainerGumpTest& t) { return drop(t.held, C - 2, C, -2, 0xFFFFFFFF); }},
        {"a surface: its top", THING, 1,
         [](ContainerGumpTest& t) {
             // The table stands at height 3 and is 6 high, so the item goes to 9.
             g_groundItem = t.world->AddStatic(TABLE, C + 1, C - 1, 3);
             return std::make_pair(400, 240);
         },
         [](ContainerGumpTest& t) { return drop(t.held, C + 1, C - 1, 9, 0xFFFFFFFF); }},
        {"a blocking item under the pointer refuses", THING, 1,
         [](ContainerGumpTest& t) {
             // The wall is itself the picked item here, while the earlier wall case has it on the
             // way to the cell.
             g_groundItem = t.world->AddStatic(WALL, C - 1, C - 1, 0);
             return std::make_pair(400, 240);
         },
         nullptr},
        {"a 70-pixel picture into a 64-pixel area is refused", WIDE, 1,
         [](ContainerGumpTest& t) {
             // The chest's window is not open, yet its item area is still the measure: the picture
             // must fit before the request is sent.
             t.spot(t.worldContainer(CHEST, C + 1, C), 380, 220);
             return std::make_pair(390, 230);
         },
         nullptr},
        {"a 60-pixel picture fits it", MID, 1,
         [](ContainerGumpTest& t) {
             // The request names no place inside the chest, since the drop was made on the object
             // in the world and not in its window.
             t.chest = t.spot(t.worldContainer(CHEST, C + 1, C), 380, 220);
             return std::make_pair(390, 230);
         },
         [](ContainerGumpTest& t) { return drop(t.held, 0xFFFF, 0xFFFF, 0, t.chest->serial()); }},
        {"a stack of the same hue takes the gems", GEM, 3,
         [](ContainerGumpTest& t) {
             // The request carries the stack's own cell and height, with the stack's serial as
             // target in place of the ground.
             t.stack = t.spot(t.world->AddItem(GEM, C + 1, C + 1, 2), 380, 220);
             t.stack->amount = 5;
             return std::make_pair(390, 230);
         },
         [](ContainerGumpTest& t) { return drop(t.held, C + 1, C + 1, 2, t.stack->serial()); }},
        {"a stack of another hue is no surface: refused", GEM, 3,
         [](ContainerGumpTest& t) {
             t.stack = t.spot(t.world->AddItem(GEM, C + 1, C + 1, 2), 380, 220);
             t.stack->amount = 5;
             // The held gems have hue 0. Without an equal hue the stack is an ordinary item under
             // the pointer, and it offers no top to stand on.
             t.stack->hue = 33;
             return std::make_pair(390, 230);
         },
         nullptr},
        {"a mobile takes the item", THING, 1,
         [](ContainerGumpTest& t) {
             t.creature = t.spot(t.world->AddCreature(400, C + 1, C, 0), 380, 220);
             return std::make_pair(390, 230);
         },
         [](ContainerGumpTest& t) { return drop(t.held, 0xFFFF, 0xFFFF, 0, t.creature->serial()); }},
        {"a mobile out of sight refuses", THING, 1,
         [](ContainerGumpTest& t) {
             // Five cells away, against one cell in the case above that is accepted.
             t.spot(t.world->AddCreature(400, C + 5, C, 0), 380, 220);
             return std::make_pair(390, 230);
         },
         nullptr},
        {"a scroll into a spellbook window", SCROLL, 1,
         [](ContainerGumpTest& t) {
             t.book = new CContainerObj(0x40000E00, BAG, 0, true);
             // The book lies in the player's own pack, so reach cannot be the reason for a
             // refusal.
             EXPECT_TRUE(t.book->PutInContainer(t.pack, PackXY(60, 90), 0));
             (new BookWindow(100, 300, t.book))->Attach(nullptr);
             return std::make_pair(150, 350);
         },
         [](ContainerGumpTest& t) { return drop(t.held, 0xFFFF, 0xFFFF, 0, t.book->serial()); }},
        {"anything else into a spellbook window is refused", THING, 1,
         [](ContainerGumpTest& t) {
             t.book = new CContainerObj(0x40000E00, BAG, 0, true);
             // The same book and window as in the scroll case: only the held graphic differs.
             EXPECT_TRUE(t.book->PutInContainer(t.pack, PackXY(60, 90), 0));
             (new BookWindow(100, 300, t.book))->Attach(nullptr);
             return std::make_pair(150, 350);
         },
         nullptr},
        {"no drop target: nothing at all", THING, 1,
         [](ContainerGumpTest&) {
             // This plain gump covers the release point, so the drop must not fall through it to
             // the world below.
             kvtest::AddGump(nullptr, 100, 300, 100, 100);
             return std::make_pair(150, 350);
         },
         nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDragGump* drag = hold(c.graphic, c.amount);
        ASSERT_NE(drag, nullptr);
        // The scene is set up only once the item is in hand, so its windows and spots cannot get
        // in the way of the pick-up.
        const auto [sx, sy] = c.scene(*this);
        move(sx, sy);
        // The frame lets the drag gump follow the pointer before the button comes up.
        frame();
        up(sx, sy);
        // Asked for only now, because the expected bytes hold serials that the scene has just
        // created.
        const std::string expected = c.expected ? c.expected(*this) : "";
        EXPECT_EQ(sent(), expected);
        if (c.expected) {
            EXPECT_EQ(dragGump(), nullptr) << "the drag gump goes with the request";
            EXPECT_FALSE(CObjectManager::ItemHeld());
            EXPECT_TRUE(g_heard.empty());
        } else {
            EXPECT_EQ(dragGump(), drag) << "the item stays on the pointer";
            EXPECT_TRUE(CObjectManager::ItemHeld());
            EXPECT_EQ(g_heard, c.quiet ? std::vector<int>{} : std::vector<int>{CDragGump::REFUSED_SOUND});
            // After a refusal the drag gump must still own the mouse, or the next release would
            // not reach it.
            EXPECT_EQ(MouseManager::GetCapture(), drag);
            drag->Close();
        }
        // The scene goes again.
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
        // The map gump is asked for again after all gumps were closed, so view does not keep an
        // old pointer.
        view = TheMapGump();
        // Objects are released before the list is cleared. The player is left out because the
        // following cases need him.
        for (const Spot& s : g_spots)
            if (s.obj && s.obj != world->player()) s.obj->Release();
        g_spots.clear();
        if (g_groundItem) static_cast<CObj*>(g_groundItem)->Release();
        g_groundItem = nullptr;
        g_groundX = g_groundY = -1;
        // The wall between player and target was never stored in g_groundItem, so it has to be
        // looked up in its cell. If it stayed, it would block the later drops to the east.
        for (CDrawItem* i = DrawMap_Head(C + 1, C); i;) {
            // Read before the release, which can take the item out of the list.
            CDrawItem* following = i->next;
            if (i->IsObject() && !static_cast<CObj*>(i)->IsDynamic() && static_cast<CObj*>(i)->graphic == WALL)
                static_cast<CObj*>(i)->Release();
            i = following;
        }
        // A drop leaves the client waiting for the server's answer, which never comes here.
        // Without this the next hold could not start from a clear state.
        CObjectManager::ClearPickUpPending();
        g_heard.clear();
    }
}

TEST_F(ContainerGumpTest, AWindowsDropClampsToItsItemAreaAndTheTargetsItGives) {
    CContainerGump* window = openWindow(pack, BAG_ART, 100, 100);
    struct Case {
        const char* name;
        uint16_t graphic;
        int gx, gy;  // the release in window coordinates
        std::function<std::string(ContainerGumpTest&, uint32_t)> expected;
    };
    // The bag's item area is (44, 65)-(186, 159); the 20 x 20 thing is centred on the pointer.
    const std::vector<Case> cases = {
        {"in the middle", THING, 100, 100, [](ContainerGumpTest&, uint32_t s) { return drop(s, 90, 90, 0, 0x40000F00); }},
        {"near the right edge: moved left to fit", THING, 185, 100,
         [](ContainerGumpTest&, uint32_t s) { return drop(s, 166, 90, 0, 0x40000F00); }},
        {"near the bottom edge: moved up", THING, 100, 158,
         [](ContainerGumpTest&, uint32_t s) { return drop(s, 90, 139, 0, 0x40000F00); }},
        {"near the left and top edges: the area's corner", THING, 45, 66,
         [](ContainerGumpTest&, uint32_t s) { return drop(s, 44, 65, 0, 0x40000F00); }},
    };
    // The 20 x 20 picture is centred, so the place is the pointer less 10, then held inside the
    // area. At x 185 that is 175, but the picture would end at 195, past 186, so it becomes 166.
    // At y 158 it becomes 139, from 159 less 20. At (45, 66) the result (35, 56) is raised to (44,
    // 65).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDragGump* drag = hold(c.graphic);
        ASSERT_NE(drag, nullptr);
        up(window->x + c.gx, window->y + c.gy);
        EXPECT_EQ(sent(), c.expected(*this, held));
        EXPECT_EQ(dragGump(), nullptr);
        CGumpManager::FreeRetired();
    }
    // Onto a stack of the same gems inside the window: at its place with its serial.
    CItemObj* gems = packItem(GEM, 4, 120, 120);
    CDragGump* drag = hold(GEM, 2);
    ASSERT_NE(drag, nullptr);
    // The request gives the stack's own place, (120, 120). Centring the 10 x 10 gem on the pointer
    // would have given (117, 117).
    up(window->x + 122, window->y + 122);
    EXPECT_EQ(sent(), drop(held, 120, 120, 0, gems->serial()));
    // Onto a bag inside the window: into it.
    CItemObj* inner = new CContainerObj(nextSerial++, BAG, 0, true);
    ASSERT_TRUE(inner->PutInContainer(pack, PackXY(60, 120), 0));
    hold(THING);
    // The point is inside the 20 x 20 picture of the bag at (60, 120), so the drop goes to that
    // bag and not to the window's pack.
    up(window->x + 62, window->y + 122);
    EXPECT_EQ(sent(), drop(held, 0xFFFF, 0xFFFF, 0, inner->serial()));
    // A window whose container is out of sight refuses.
    CContainerObj* far = worldContainer(BAG, C + 6, C);
    // The window itself is open and under the pointer. The refusal comes from its container, six
    // cells from the player.
    CContainerGump* farWindow = openWindow(far, BAG_ART, 400, 200);
    drag = hold(THING);
    g_heard.clear();
    up(farWindow->x + 100, farWindow->y + 100);
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(g_heard, std::vector<int>{CDragGump::REFUSED_SOUND});
    EXPECT_EQ(dragGump(), drag);
    // An empty answer means that the object store found its own links consistent after all these
    // moves.
    EXPECT_EQ(kvtest::StoreFault(), "");
}

TEST_F(ContainerGumpTest, AWearableDroppedOnAPaperdollWithTheLayerFreeIsWorn) {
    CMobile* other = world->AddCreature(400, C + 1, C, 0);
    auto* doll = new CPaperdollGump(300, 100, 0, 0, other, "", 0);
    doll->Attach(nullptr);
    doll->Redraw();
    // Checked first, because a transparent point of the doll would let the release through to the
    // world. Window point (100, 100) is screen point (400, 200).
    ASSERT_TRUE(doll->IsPointInside(100, 100));
    CDragGump* drag = hold(BELT);
    move(400, 200);
    // The highlight is worked out in the frame after the move, and the drop that follows is to the
    // layer it found.
    frame();
    EXPECT_TRUE(drag->highlightedPaperdoll.is(doll)) << "the belt's layer is free";
    EXPECT_EQ(drag->highlightedLayer, 9);
    up(400, 200);
    // Request 13 holds the item, the layer and the wearer: the belt is worn directly and never
    // laid in a pack.
    EXPECT_EQ(sent(), "13" + h32(held) + "09" + h32(other->serial()));
    EXPECT_EQ(dragGump(), nullptr);
    // With something worn there already: no highlight, and the drop is refused.
    CItemObj* worn = NewDynamicObj(nextSerial++, BELT, 0);
    // Layer 9 is now taken, so the same release that worked above has nothing to highlight.
    ASSERT_TRUE(worn->EquipOn(other, 9));
    drag = hold(BELT);
    move(400, 200);
    frame();
    EXPECT_FALSE(drag->highlightedPaperdoll);
    up(400, 200);
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(g_heard, std::vector<int>{CDragGump::REFUSED_SOUND});
    EXPECT_EQ(dragGump(), drag);
}

TEST_F(ContainerGumpTest, TheGreetingCardGoesToAMobileOrIsJustLetGo) {
    CMobile* other = spot(world->AddCreature(400, C + 1, C, 0), 380, 220);
    move(390, 230);
    // The card is a drag gump made from window art alone. It has no item behind it, so letting it
    // go must not touch the held item.
    auto* card = new CDragGump(SC::TRADE_GUMP + 1);
    card->isCard = 1;
    up(390, 230);
    // Request BB names the mobile twice, and the card closes with it.
    EXPECT_EQ(sent(), "BB" + h32(other->serial()) + h32(other->serial()));
    EXPECT_FALSE(card->IsOpen());
    move(100, 100);
    card = new CDragGump(SC::TRADE_GUMP + 1);
    card->isCard = 1;
    // No spot lies under (100, 100), so there is nobody to give the card to.
    up(100, 100);
    EXPECT_EQ(sent(), "") << "anywhere else the card is dropped quietly";
    EXPECT_FALSE(card->IsOpen());
    EXPECT_TRUE(g_heard.empty());
}

TEST_F(ContainerGumpTest, APartnersTradeSideRefusesDropsAndPickUps) {
    CMobile* partner = world->AddCreature(400, C + 1, C, 0);
    // The trade window finds its two sides by serial, so both containers must be in the store
    // before it is made.
    auto* mine = new CContainerObj(SC::OWN_TRADE_CONTAINER, SC::TRADE_CONTAINER, 0, true);
    ASSERT_TRUE(mine->PutInContainer(world->player(), PackXY(0, 0), 0));
    auto* theirs = new CContainerObj(SC::PARTNER_TRADE_CONTAINER, SC::TRADE_CONTAINER, 0, true);
    ASSERT_TRUE(theirs->PutInContainer(partner, PackXY(0, 0), 0));
    CItemObj* apple = packItem(THING, 1, 20, 20, 0, theirs);
    auto* trade = new CTradeGump(partner, SC::OWN_TRADE_CONTAINER, SC::PARTNER_TRADE_CONTAINER, "Mirela");
    trade->Attach(nullptr);
    // Stops here if the side was not found, since the lines below use it.
    ASSERT_NE(trade->partnerContainer(), nullptr);
    CContainerGump* side = trade->partnerContainer();
    int32_t sx = 30, sy = 30;
    // Changes both numbers in place, from the side window's coordinates to the screen's. The apple
    // covers (20, 20) to (40, 40), so the point is on it.
    side->GumpToScreenCoords(sx, sy);
    // A drop on their side is refused.
    CDragGump* drag = hold(THING);
    up(sx, sy);
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(g_heard, std::vector<int>{CDragGump::REFUSED_SOUND});
    EXPECT_EQ(dragGump(), drag);
    drag->Close();
    // Clears the unanswered pick-up, so that the press on the apple is refused only because the
    // side is the partner's.
    CObjectManager::ClearPickUpPending();
    // On their apple a press highlights it, a drag past 4 pixels picks nothing up.
    down(sx - 5, sy - 5);
    EXPECT_EQ(side->hotItem.get(), apple);
    // Ten pixels would be ample for a pick-up in an ordinary container window.
    move(sx + 10, sy);
    frame();
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(dragGump(), nullptr);
    up(sx + 10, sy);
    // On our side a drop goes in at the window's place.
    CContainerGump* own = trade->ownContainer();
    int32_t ox = 50, oy = 30;
    own->GumpToScreenCoords(ox, oy);
    hold(THING);
    up(ox, oy);
    // The 20 x 20 thing is centred on (50, 30), which gives (40, 20).
    EXPECT_EQ(sent(), drop(held, 40, 20, 0, SC::OWN_TRADE_CONTAINER));
}

// ---- Clicks in a container window ----

TEST_F(ContainerGumpTest, ClicksOnTheManualClock) {
    // With 300 ms set, an advance of 301 is the smallest that surely passes the limit.
    kvp::headless::setDoubleClickTime(300);
    CContainerGump* window = openWindow(pack, BAG_ART, 100, 100);
    CItemObj* thing = packItem(THING, 1, 60, 80);
    // The item was put in after the window was opened, so it has to be drawn before it is clicked.
    window->RedrawContents(KVRect{0, 0, window->width, window->height});
    // Five pixels inside the thing at (60, 80), which leaves room for the small drags.
    const int sx = window->x + 65, sy = window->y + 85;
    struct Case {
        const char* name;
        std::function<void(ContainerGumpTest&)> run;
        std::function<std::string(ContainerGumpTest&)> expected;
    };
    // The lambdas hold thing by reference: the loop replaces it after a pick-up, and later cases
    // must see the new serial.
    const std::vector<Case> cases = {
        {"a click asks the name once the double-click time ran out",
         [&](ContainerGumpTest&) {
             down(sx, sy);
             up(sx, sy);
             frame();
             // The first click has to wait, because a second one would turn the name request into
             // a use.
             EXPECT_EQ(world->TakeSent().size(), 0u) << "not before the time ran out";
             advance(301);
             frame();
         },
         [&](ContainerGumpTest&) { return "09" + h32(thing->serial()); }},
        {"a double click uses it",
         [&](ContainerGumpTest&) {
             // The clock stands still between the two clicks, so they count as one double click,
             // and no name request may be sent as well.
             down(sx, sy);
             up(sx, sy);
             down(sx, sy);
             up(sx, sy);
         },
         [&](ContainerGumpTest&) { return "06" + h32(thing->serial()); }},
        {"with a target cursor the callback gets it",
         [&](ContainerGumpTest&) {
             CApp::targeting = 1;
             // A captured-nothing lambda records the object in a global, since it runs later from
             // the frame.
             CApp::targetCallback = [](CDrawItem* d) { g_targeted.push_back(static_cast<CObj*>(d)); };
             down(sx, sy);
             up(sx, sy);
             advance(301);
             frame();
             // Exactly one call, even though the frame after 301 ms would have asked for the name
             // without a target cursor.
             EXPECT_EQ(g_targeted, std::vector<CObj*>{thing});
             CApp::targeting = 0;
             CApp::targetCallback = nullptr;
         },
         [](ContainerGumpTest&) { return std::string(); }},
        {"a drag of 4 pixels is still a click",
         [&](ContainerGumpTest&) {
             down(sx, sy);
             // Four pixels on both axes at once, the most that a shaky click may move.
             move(sx + 4, sy - 4);
             frame();
             up(sx + 4, sy - 4);
             advance(301);
             frame();
         },
         [&](ContainerGumpTest&) { return "09" + h32(thing->serial()); }},
        {"a drag of 5 pixels picks it up",
         [&](ContainerGumpTest&) {
             down(sx, sy);
             // One pixel more than the case before. The pick-up request 07 ends with the amount,
             // 0001.
             move(sx + 5, sy);
             frame();
             EXPECT_NE(dragGump(), nullptr);
             EXPECT_TRUE(CObjectManager::ItemHeld());
         },
         [&](ContainerGumpTest&) { return "07" + h32(thing->serial()) + "0001"; }},
        {"holding the button past the double-click time picks it up",
         [&](ContainerGumpTest&) {
             down(sx, sy);
             // The pointer does not move here: time alone turns the press into a pick-up.
             advance(301);
             frame();
             EXPECT_NE(dragGump(), nullptr);
         },
         [&](ContainerGumpTest&) { return "07" + h32(thing->serial()) + "0001"; }},
        {"a ghost picks nothing up and uses nothing",
         [&](ContainerGumpTest& t) {
             // The player's graphic makes him a ghost. He then tries the drag and the double click
             // that worked above, and gets his living graphic back for the next case.
             t.world->player()->graphic = 402;
             down(sx, sy);
             move(sx + 10, sy);
             frame();
             up(sx + 10, sy);
             down(sx, sy);
             up(sx, sy);
             down(sx, sy);
             up(sx, sy);
             t.world->player()->graphic = 400;
         },
         [](ContainerGumpTest&) { return std::string(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run(*this);
        EXPECT_EQ(sent(), c.expected(*this));
        // The item back in the pack for the next case.
        if (CDragGump* drag = dragGump()) {
            // The release is over the pack's own window, so the item is normally dropped back into
            // it. If it is still on the pointer, the drag gump is closed by hand.
            up(sx, sy);
            if ((drag = dragGump())) drag->Close();
            world->TakeSent();
            // A new item at the same spot, so the screen point stays valid while the serial
            // changes.
            thing = packItem(THING, 1, 60, 80);
        }
        CObjectManager::ClearPickUpPending();
        // Long enough for any click still waiting to fire, so a request that came late would be
        // caught in its own case.
        advance(1000);
        frame();
        EXPECT_EQ(sent(), "") << "nothing owed";
        window->clickState = 0;
    }
}

TEST_F(ContainerGumpTest, AMinimisedBagIsRestoredByADoubleClickAndShowsArt80Meanwhile) {
    CContainerGump* window = openWindow(pack, BAG_ART, 100, 100);
    // Frame 0 is the open window, frame 1 the small picture shown while it is minimised.
    ASSERT_EQ(window->frameCount, 2);
    EXPECT_EQ(pixel(*window, 0, 0, 1), pixel(*window, 1, 1, 1) == 0 ? 0 : pixel(*window, 0, 0, 1));
    // The minimise mark is a button at (103, 161)-(123, 180).
    down(window->x + 110, window->y + 170);
    // A single click on the mark is enough to minimise. It needs no wait for the double-click
    // time.
    up(window->x + 110, window->y + 170);
    ASSERT_EQ(window->minimised, 1);
    // The items inside cannot be hit while the window is small.
    EXPECT_EQ(window->GetObjectAt(5, 5), nullptr);
    const int mx = window->x + 5, my = window->y + 5;
    EXPECT_TRUE(window->IsPointInside(5, 5)) << "art 80's pixels while minimised";
    // The hit test must use the small picture's width: this point is inside the 200-pixel window
    // but past the small one.
    EXPECT_FALSE(window->IsPointInside(window->minimisedWidth + 2, 5));
    down(mx, my);
    up(mx, my);
    down(mx, my);
    up(mx, my);
    EXPECT_EQ(window->minimised, 0);
    // Restoring belongs to the client alone, so the double click must not reach the server as a
    // use.
    EXPECT_EQ(sent(), "");
}

// ---- Pixels ----

TEST_F(ContainerGumpTest, ContentsPixels) {
    // The hot item in hue 53, a double stack, a hue past the table, an unhued item.
    CItemObj* thing = packItem(THING, 1, 50, 70);
    // Four gems are drawn twice: at (100, 70) and again at (105, 75), so the second copy ends
    // before (115, 85). Point (116, 86) is therefore bare window.
    packItem(GEM, 4, 100, 70);
    packItem(GEM, 1, 140, 70, 3001);
    packItem(GEM, 1, 140, 100, 100);
    packItem(GEM, 1, 160, 70, 60001);
    CContainerGump* window = openWindow(pack, BAG_ART);
    review(*window, "container_contents.png");
    EXPECT_EQ(pixel(*window, 55, 75), THING_COLOUR);
    EXPECT_EQ(pixel(*window, 102, 72), GEM_COLOUR);
    EXPECT_EQ(pixel(*window, 112, 82), GEM_COLOUR) << "the second of a double stack, 5 pixels on";
    EXPECT_EQ(pixel(*window, 116, 86), BAG_FACE);
    EXPECT_EQ(pixel(*window, 142, 72), HUE1_COLOUR) << "hue 3001 is drawn as hue 1, inside the table";
    EXPECT_EQ(pixel(*window, 142, 102), HUE100_COLOUR);
    EXPECT_EQ(pixel(*window, 162, 72), HUE1_COLOUR) << "so is a hue past 60000";
    // Called directly, without the mouse manager: the item under the point becomes hot and is
    // drawn again at once.
    window->HandleMouseMove(55, 75);
    EXPECT_EQ(window->hotItem.get(), thing);
    review(*window, "container_hot.png");
    EXPECT_EQ(pixel(*window, 55, 75), HOT_COLOUR);
    // The hot item must return to its own colour when the pointer leaves.
    window->HandleMouseMoveAway();
    EXPECT_EQ(pixel(*window, 55, 75), THING_COLOUR);
    // 5-6-5: the items widened, colour 0 left.
    GraphicManager::setUse565(true);
    // The format changed after the window was drawn, so its contents must be drawn again before
    // the pixels are read.
    window->RedrawContents(KVRect{0, 0, window->width, window->height});
    EXPECT_EQ(pixel(*window, 55, 75), GraphicManager::Widen565(THING_COLOUR));
    EXPECT_EQ(pixel(*window, 102, 72), GraphicManager::Widen565(GEM_COLOUR));
}

TEST_F(ContainerGumpTest, NoHairOnACorpseAndSmallPieces) {
    auto* corpse = new CContainerObj(0x40000E10, BAG, 0, true);
    corpse->PlaceInWorld(PackXY(C + 1, C), 0);
    // The hair's tile is wearable in layer 11, and that is what keeps it out. The thing beside it
    // shows that the rest of the contents is drawn.
    packItem(HAIR, 1, 60, 90, 0, corpse);
    packItem(THING, 1, 100, 90, 0, corpse);
    CContainerGump* window = openWindow(corpse, BAG_ART);
    EXPECT_EQ(pixel(*window, 65, 95), BAG_FACE) << "hair is not drawn";
    EXPECT_EQ(window->GetObjectAt(65, 95), nullptr) << "nor hit";
    EXPECT_EQ(pixel(*window, 105, 95), THING_COLOUR);

    auto* board = new CContainerObj(0x40000E11, BAG, 0, true);
    board->PlaceInWorld(PackXY(C - 1, C), 0);
    CItemObj* piece = packItem(PIECE, 1, 30, 30, 0, board);
    CItemObj* low = packItem(LOW, 1, 80, 30, 0, board);
    CItemObj* missing = packItem(NO_PIECE, 1, 120, 30, 0, board);
    // Only this window art draws its items as small pieces. The gump art is the graphic less
    // 11369: 13700 gives 2331, 13769 gives 2400, and LOW would fall below 0.
    CContainerGump* small = openWindow(board, SMALL_ART, 300, 100);
    review(*small, "container_small_pieces.png");
    // The piece's head (gump art 2331) at its place, its transparent corner not hit.
    EXPECT_NE(pixel(*small, 30 + 5, 30 + 1), BAG_FACE);
    EXPECT_EQ(small->GetObjectAt(30 + 5, 30 + 1), piece);
    // The hit test follows the piece's own pixels and not its rectangle.
    EXPECT_EQ(small->GetObjectAt(30, 30), nullptr);
    // A graphic below 11369 and one whose gump art is missing: item art, drawn and hit.
    EXPECT_EQ(pixel(*small, 82, 32), THING_COLOUR);
    // The fallback must be the same for drawing and hitting, or an item could be seen but not
    // clicked.
    EXPECT_EQ(small->GetObjectAt(82, 32), low);
    EXPECT_EQ(pixel(*small, 122, 32), WIDE_COLOUR);
    EXPECT_EQ(small->GetObjectAt(122, 32), missing);
}

TEST_F(ContainerGumpTest, DragPicturesOfAmounts) {
    struct Case {
        uint16_t amount;
        uint16_t colour;
        int width;
    };
    // One coin uses the first art, three the second and six the third, which are 8, 12 and 16
    // pixels wide.
    for (const Case& c : {Case{1, COIN_COLOURS[0], 8}, Case{3, COIN_COLOURS[1], 12}, Case{6, COIN_COLOURS[2], 16}}) {
        SCOPED_TRACE(c.amount);
        CDragGump* drag = hold(COINS, c.amount);
        ASSERT_NE(drag, nullptr);
        EXPECT_EQ(drag->width, c.width) << "amount art, never doubled";
        EXPECT_EQ(pixel(*drag, 1, 1), c.colour);
        review(*drag, ("drag_coins_" + std::to_string(c.amount) + ".png").c_str());
        // For 12 pixels that is 294, with the pointer at 300.
        EXPECT_EQ(drag->x, 300 - c.width / 2) << "centred on the pointer";
        drag->Close();
        // The pick-up is never answered, so it is cleared before the next stack is taken.
        CObjectManager::ClearPickUpPending();
    }
    // A stack of gems is drawn twice, 5 pixels apart.
    CDragGump* drag = hold(GEM, 3);
    // The 10-pixel picture and its copy 5 pixels on take 15 pixels together.
    EXPECT_EQ(drag->width, 15);
    EXPECT_EQ(pixel(*drag, 12, 12), GEM_COLOUR);
    // Right of the first copy and above the second, so the pixel stays transparent.
    EXPECT_EQ(pixel(*drag, 12, 2), 0);
    drag->Close();
    EXPECT_FALSE(CObjectManager::ItemHeld());
}

// ---- Closing ----

TEST_F(ContainerGumpTest, ClosingForgetsABackpacksContentsButNotACorpses) {
    CItemObj* thing = packItem(THING, 1, 60, 80);
    // Kept as a number, because closing the window destroys the item and its pointer may not be
    // used afterwards.
    const uint32_t serial = thing->serial();
    CContainerGump* window = openWindow(pack, BAG_ART);
    // The container holds the window's id and not a pointer. An id of 0 means that no window is
    // open.
    EXPECT_EQ(pack->containerWindow, window->id());
    g_heard.clear();
    window->HandleRButtonUp(10, 10);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(pack->containerWindow, 0u);
    // A lookup by serial is the proof here: the item must be gone from the store, not just from
    // the window.
    EXPECT_EQ(CObjectManager::FindObject(serial), nullptr) << "the pack's contents are forgotten";
    EXPECT_EQ(g_heard, std::vector<int>{88});

    EXPECT_EQ(kvtest::StoreFault(), "");
}

TEST_F(ContainerGumpTest, ACorpsesWindowKeepsItsContents) {
    // A true CCorpse is needed: the object's type is what separates this from the pack, whose
    // contents are dropped.
    auto* body = new CCorpse(0x40000E20, Graphic::CORPSE);
    body->PlaceInWorld(PackXY(C + 1, C), 0);
    CItemObj* thing = packItem(THING, 1, 60, 80, 0, body);
    const uint32_t serial = thing->serial();
    CContainerGump* window = openWindow(body, BAG_ART);
    window->HandleRButtonUp(10, 10);
    EXPECT_FALSE(window->IsOpen());
    // The same pointer must come back, so the item was kept and not made anew.
    EXPECT_EQ(CObjectManager::FindObject(serial), thing) << "a corpse keeps what it holds";
    EXPECT_EQ(body->containerWindow, 0u);
}

TEST_F(ContainerGumpTest, TheBankWindowClosesOnAStepAndItsObjectGoes) {
    auto* bank = new CContainerObj(0x40000E30, BAG, 0, true);
    // Layer 29 is what marks the container as the bank box, so the gump manager finds its window
    // without being told.
    ASSERT_TRUE(bank->EquipOn(world->player(), 29));
    packItem(THING, 1, 60, 80, 0, bank);
    CContainerGump* window = openWindow(bank, BAG_ART);
    EXPECT_EQ(CGumpManager::BankBoxGump(), window);
    // Asking for a step is enough. The window closes without the server having allowed the step.
    WalkManager::RequestStep(2, 0, 1);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(CGumpManager::BankBoxGump(), nullptr);
    // Unlike a pack, the bank box goes from the store itself, and the player's layer 29 is empty
    // again.
    EXPECT_EQ(CObjectManager::FindObject(0x40000E30), nullptr);
    EXPECT_EQ(world->player()->Equipment(29), nullptr);
    EXPECT_EQ(kvtest::StoreFault(), "");
    // A bank box the server deletes while its window is open takes the window along, once.
    bank = new CContainerObj(0x40000E31, BAG, 0, true);
    ASSERT_TRUE(bank->EquipOn(world->player(), 29));
    window = openWindow(bank, BAG_ART);
    // Joined only for this part: the release of an object must now reach the window that shows it.
    ConnectGumpWorldLinks();
    bank->Release();
    // Window and container each end the other, so the store check below also shows that neither
    // was taken down twice.
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(CGumpManager::BankBoxGump(), nullptr);
    EXPECT_EQ(kvtest::StoreFault(), "");
}

TEST_F(ContainerGumpTest, TwoAnimatedWindowsShareOneThreshold) {
    auto* other = new CContainerObj(0x40000E40, BAG, 0, true);
    ASSERT_TRUE(other->PutInContainer(pack, PackXY(60, 90), 0));
    // The threshold is static and changes as windows animate, so an earlier test may have left
    // another value. It must be reset for the count of 20 to hold.
    CContainerGump::animationThreshold = CContainerGump::FIRST_THRESHOLD;
    CContainerGump* a = openWindow(pack, 9, 10, 10);
    CContainerGump* b = openWindow(other, 9, 200, 10);
    // Nineteen updates are one short of the first threshold. The twentieth, below, changes the
    // frame.
    for (int i = 0; i < 19; ++i) a->Update();
    EXPECT_EQ(a->animationFrame, 0);
    a->Update();
    EXPECT_EQ(a->animationFrame, 1);
    EXPECT_EQ(pixel(*a, 46, 31), 0x001F) << "art 70 drawn at (45, 30)";
    // Reaching the threshold draws a new one at random, from 5 to 24, so the test reads it instead
    // of expecting a fixed number.
    const int32_t next = CContainerGump::animationThreshold;
    EXPECT_GE(next, 5);
    EXPECT_LT(next, 25);
    // The second window counts to the new threshold, not to 20.
    for (int i = 0; i < next - 1; ++i) b->Update();
    EXPECT_EQ(b->animationFrame, 0);
    // The update that makes the count equal to the new threshold changes the frame.
    b->Update();
    EXPECT_EQ(b->animationFrame, 1);
}

// ---- The trade window ----

class TradeGumpTest : public ContainerGumpTest {
public:
    void SetUp() override {
        // The base must run first: the world, the hue table and the links are used by everything
        // below.
        ContainerGumpTest::SetUp();
        ASSERT_TRUE(kvtest::LoadSampleBitmapFonts());
        // One colour for all shades of the text hue lets the name test find the letters by a plain
        // comparison.
        for (uint16_t& c : HueManager::Table()[CTradeGump::TEXT_HUE - 1].colors) c = TEXT_COLOUR;
        partner = world->AddCreature(400, C + 1, C, 0);
        // Own and partner containers have fixed serials, which the window looks up and the
        // expected packets repeat.
        mine = new CContainerObj(SC::OWN_TRADE_CONTAINER, SC::TRADE_CONTAINER, 0, true);
        ASSERT_TRUE(mine->PutInContainer(world->player(), PackXY(0, 0), 0));
        theirs = new CContainerObj(SC::PARTNER_TRADE_CONTAINER, SC::TRADE_CONTAINER, 0, true);
        ASSERT_TRUE(theirs->PutInContainer(partner, PackXY(0, 0), 0));
    }
    CTradeGump* open(const char* name = "Mirela") {
        // The window does not own its containers at first sight, but closing it removes them, so a
        // test that opens a second one must create them again.
        auto* t = new CTradeGump(partner, SC::OWN_TRADE_CONTAINER, SC::PARTNER_TRADE_CONTAINER, name);
        t->Attach(nullptr);
        return t;
    }
    static void click(CGump* box) {
        // A point just inside the box, moved to screen coordinates so that the click takes the
        // usual way through the mouse manager.
        int32_t sx = 2, sy = 2;
        box->GumpToScreenCoords(sx, sy);
        down(sx, sy);
        up(sx, sy);
    }
    std::string trade(uint8_t action, uint32_t a, uint32_t b) {
        // The packet is 17 bytes, 0011 in its length field: the number 6F, the length, the action,
        // the own container, two values and a closing 00.
        return "6F0011" + h8(action) + h32(SC::OWN_TRADE_CONTAINER) + h32(a) + h32(b) + "00";
    }
    static constexpr uint16_t TEXT_COLOUR = 0x7FFF;
    CMobile* partner = nullptr;
    CContainerObj* mine = nullptr;
    CContainerObj* theirs = nullptr;
};

TEST_F(TradeGumpTest, TheBoxesAskTheServerAndShowOnlyItsAnswer) {
    struct Case {
        const char* name;
        bool connected;
        bool partnerBox;
        uint8_t before;
        std::string expected;
    };
    // Action 2 carries the state wished for, the opposite of the one shown. The box itself keeps
    // its old state, because the click is only a question.
    const std::vector<Case> cases = {
        {"a clear box asks for 1 and stays clear", true, false, 0, trade(2, 1, 0)},
        {"a ticked box asks for 0 and stays ticked", true, false, 1, trade(2, 0, 0)},
        {"the partner's box is inert", true, true, 0, ""},
        {"no connection: nothing sent, the box unchanged", false, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTradeGump* t = open();
        t->SetChecks(c.before != 0, false);
        // The connection is taken away just for the click and put back before anything else runs,
        // since the sent bytes and TearDown need it.
        CClientSock* connection = CApp::gameConnection;
        if (!c.connected) CApp::gameConnection = nullptr;
        CToggleControlGump* box = c.partnerBox ? t->partnerBox() : t->ownBox();
        click(box);
        CApp::gameConnection = connection;
        EXPECT_EQ(sent(), c.expected);
        EXPECT_EQ(box->checked, c.partnerBox ? 0 : c.before) << "only the server sets the box";
        EXPECT_TRUE(t->IsOpen());
        t->Close();
        CGumpManager::FreeRetired();
        // Closing the trade removed both containers, so the next case needs new ones under the
        // same serials.
        mine = new CContainerObj(SC::OWN_TRADE_CONTAINER, SC::TRADE_CONTAINER, 0, true);
        ASSERT_TRUE(mine->PutInContainer(world->player(), PackXY(0, 0), 0));
        theirs = new CContainerObj(SC::PARTNER_TRADE_CONTAINER, SC::TRADE_CONTAINER, 0, true);
        ASSERT_TRUE(theirs->PutInContainer(partner, PackXY(0, 0), 0));
    }
    // Without an own container the box still shows only the server's word, and nothing goes.
    {
        // No object has this serial, so the window opens without an own side and has no container
        // to name in a request.
        auto* lone = new CTradeGump(partner, 0x40000FFF, SC::PARTNER_TRADE_CONTAINER, "Mirela");
        lone->Attach(nullptr);
        ASSERT_EQ(lone->ownContainer(), nullptr);
        click(lone->ownBox());
        EXPECT_EQ(sent(), "");
        EXPECT_EQ(lone->ownBox()->checked, 0);
        lone->Close();
        CGumpManager::FreeRetired();
        // Only the partner's side is made again: this window never knew the own container, so mine
        // is still in the store.
        theirs = new CContainerObj(SC::PARTNER_TRADE_CONTAINER, SC::TRADE_CONTAINER, 0, true);
        ASSERT_TRUE(theirs->PutInContainer(partner, PackXY(0, 0), 0));
    }
    // The server's action 2 sets both boxes.
    CTradeGump* t = open();
    // Stands for the server's answer, and is what changes the partner's box, which no click can.
    t->SetChecks(true, true);
    EXPECT_EQ(t->ownBox()->checked, 1);
    EXPECT_EQ(t->partnerBox()->checked, 1);
    EXPECT_EQ(pixel(*t->partnerBox(), 5, 5), SC::TICKED_BOX);
}

TEST_F(TradeGumpTest, ARightClickAsksToCancelOnceAndTheWindowStays) {
    CTradeGump* t = open();
    const int sx = t->x + 20, sy = t->y + 20;
    // Sent through the mouse manager and not to the window, so the test covers who receives the
    // right click as well.
    MouseManager::OnRButtonDown(sx, sy);
    MouseManager::OnRButtonUp(sx, sy);
    const std::vector<uint8_t> bytes = world->TakeSent();
    ASSERT_EQ(bytes.size(), 17u);
    EXPECT_EQ(hex(bytes), trade(1, 0, 0));
    // A trade may only end when the server says so. The window must not close on its own as a
    // container window does.
    EXPECT_TRUE(t->IsOpen());
    // On the own container window the right click goes to the trade window too.
    int32_t ox = 30, oy = 30;
    // A container window closes on a right click when it stands alone. Inside a trade it must stay
    // and pass the click on.
    t->ownContainer()->GumpToScreenCoords(ox, oy);
    MouseManager::OnRButtonDown(ox, oy);
    MouseManager::OnRButtonUp(ox, oy);
    EXPECT_EQ(sent(), trade(1, 0, 0));
    EXPECT_TRUE(t->IsOpen());
    EXPECT_TRUE(t->ownContainer()->IsOpen());
}

TEST_F(TradeGumpTest, NamesTheHitTestAndTheEnd) {
    // 31 characters is the longest name kept, and W is wide, so the name runs far to the left.
    const std::string name31(31, 'W');
    CTradeGump* t = open(name31.c_str());
    EXPECT_EQ(std::string(t->partnerName), name31);
    review(*t, "trade_window.png");
    // The name's drawn columns lie between 260 less its width and 260.
    const Bitmap16* f = t->frame(0);
    // Start values that no pixel can give: if no text is found, the checks on right below fail.
    int right = -1, left = 9999;
    for (int y = 160; y < 190 && y < f->height; ++y)
        for (int x = 0; x < f->width; ++x)
            if (f->pixels[size_t(y) * f->width + size_t(x)] == TEXT_COLOUR) {
                right = std::max(right, x);
                left = std::min(left, x);
            }
    int w = 0, h = 0, baseline = 0;
    // Measures the same text in the same font, so the expected left edge follows from the font and
    // not from a fixed number.
    FontManager::CalcInfo(CTradeGump::TEXT_FONT, name31.c_str(), &w, &h, &baseline);
    ASSERT_GT(w, 100);
    EXPECT_LT(right, 260) << "the name ends at x 260";
    // A few pixels are allowed because the last glyph may end in blank columns. The left edge gets
    // the same allowance.
    EXPECT_GE(right, 256);
    EXPECT_GE(left, 260 - w) << "drawn whole, from 260 less its width";
    EXPECT_LE(left, 260 - w + 3);
    t->Close();
    CGumpManager::FreeRetired();
    EXPECT_EQ(CObjectManager::FindObject(SC::OWN_TRADE_CONTAINER), nullptr) << "both containers go";
    EXPECT_EQ(CObjectManager::FindObject(SC::PARTNER_TRADE_CONTAINER), nullptr);
    // The partner must not keep the id of a closed window.
    EXPECT_EQ(partner->tradeWindow, 0u);
    EXPECT_EQ(kvtest::StoreFault(), "");

    // A name of 40 characters is cut to 31.
    mine = new CContainerObj(SC::OWN_TRADE_CONTAINER, SC::TRADE_CONTAINER, 0, true);
    ASSERT_TRUE(mine->PutInContainer(world->player(), PackXY(0, 0), 0));
    const std::string name40(40, 'n');
    t = open(name40.c_str());
    EXPECT_EQ(std::string(t->partnerName), std::string(31, 'n'));
    // A transparent pixel of art 2150 (the notch in its bottom rim) lets clicks through.
    auto* below = kvtest::AddGump(nullptr, 0, 0, 640, 480);
    below->closable = false;
    // The gump added last lies on top and covers the whole screen, so the trade window has to be
    // raised before the hit tests.
    t->BringToFront(0);
    // Eight pixels apart in the same column: the first point is in the notch, the second in the
    // solid rim above it.
    EXPECT_FALSE(t->IsPointInside(160, SC::TRADE_HEIGHT - 2));
    EXPECT_TRUE(t->IsPointInside(160, SC::TRADE_HEIGHT - 10));
    // The search goes on behind a transparent pixel and finds the gump below.
    EXPECT_EQ(CGumpManager::GetGumpAt(t->x + 160, t->y + SC::TRADE_HEIGHT - 2, nullptr, 1), below);
    EXPECT_EQ(CGumpManager::GetGumpAt(t->x + 160, t->y + SC::TRADE_HEIGHT - 10, nullptr, 1), t);
    // The partner goes: the cancel is sent and the window closes.
    world->TakeSent();
    partner->Release();
    // The mobile is gone, so the pointer is cleared to keep it from being used again.
    partner = nullptr;
    // The cancel is the same packet as after a right click, but here the window closes without
    // waiting for an answer.
    EXPECT_EQ(sent(), trade(1, 0, 0));
    EXPECT_FALSE(t->IsOpen());
    CGumpManager::FreeRetired();
    EXPECT_EQ(kvtest::StoreFault(), "");
}

}  // namespace
