// Item and flat land drawing: the handler each item's tile-data flags and hue choose, amount
// art, double stacks, the items never drawn, the ghostly and pointer hues, the preview's
// translucency, and the flat land tile's box and art.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/config.h"
#include "support/ArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/ReviewPng.h"
#include "support/TileDataWriter.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/ItemDrawing.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"
#include "world/TileData.h"

namespace {

using kvtest::ArtPicture;

constexpr uint16_t BACK = 0x1CE7;  // the canvas colour under every item
constexpr int32_t W = 64, H = 64;

// A land diamond of colour base + step x row.
ArtPicture landPicture(uint16_t base, uint16_t step) {
    ArtPicture p(44, 44);
    for (int32_t y = 0; y < 44; ++y)
        for (int32_t x = 0; x < 44; ++x)
            if (kvtest::inLandDiamond(x, y)) p.set(x, y, uint16_t(base + step * y));
    return p;
}

// The canvas, the view offset that puts cell (10, 10) near its middle, and helpers to place
// and draw items there.
class ItemDrawingTest : public ::testing::Test {
protected:
    void SetUp() override { BuildPixelTables(); }
    void TearDown() override {
        for (CDrawItem* item : made) item->Release();
        made.clear();
        GameViewPointerItem = nullptr;
        SetDrawTarget(DrawTarget{});
        world.reset();
    }
    // A 4 x 2 picture: a neutral grey pixel, a red one, a green one and a blue one per row.
    static ArtPicture picture(uint16_t tint) {
        ArtPicture p(4, 2);
        for (int32_t y = 0; y < 2; ++y) {
            p.set(0, y, uint16_t(0x4210 ^ tint));
            p.set(1, y, uint16_t(0x7C00 | tint));
            p.set(2, y, uint16_t(0x03E0 | tint));
            p.set(3, y, uint16_t(0x001F | tint));
        }
        return p;
    }
    static kvtest::ItemTile flagged(uint32_t flags) {
        kvtest::ItemTile row;
        row.flags = flags;
        return row;
    }
    void art(int32_t g, uint16_t tint = 0) {
        data.pair("artidx.mul").add(ART_ITEM_BASE + g, kvtest::encodeItemArt(picture(tint)));
    }
    void start() {
        world = std::make_unique<kvtest::ObjectWorld>(tiles, data);
        DrawManager::viewX = 200;
        DrawManager::viewY = 240;
        pixels.assign(size_t(W) * H, BACK);
        SetDrawTarget(DrawTarget{pixels.data(), 0, W, W, H});
    }
    // A static of the graphic on cell column 10, row 10 at height 0, its bounds set.
    CObj* item(int32_t g, uint16_t hue = 0) {
        CObj* obj = NewStaticObj(g);
        obj->hue = hue;
        return placed(obj);
    }
    // Keeps the object for release, puts it there with its bounds set, and clears the canvas.
    template <class T>
    T* placed(T* obj) {
        made.push_back(obj);
        obj->screenColumn = 10;
        obj->screenRow = 10;
        obj->z = 0;
        obj->UpdateBounds();
        pixels.assign(pixels.size(), BACK);
        return obj;
    }
    void draw(CDrawItem* obj) { obj->Draw(KVRect{0, 0, W, H}); }
    uint16_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * W + x]; }
    // The picture's pixels at its corner's screen position, row y.
    std::vector<uint16_t> row(const CObj* obj, int32_t y, int32_t dx = 0, int32_t dy = 0) const {
        const int32_t sx = obj->bounds().left - DrawManager::viewX + dx, sy = obj->bounds().top - DrawManager::viewY + dy;
        std::vector<uint16_t> r;
        for (int32_t x = 0; x < 4; ++x) r.push_back(at(sx + x, sy + y));
        return r;
    }
    // What a handler makes of the picture's row over the canvas colour.
    static std::vector<uint16_t> expected(SpanHandler h, uint16_t tint = 0) {
        const ArtPicture p = picture(tint);
        std::vector<uint16_t> dst(4, BACK);
        h(dst.data(), p.pixels.data(), 4);
        return dst;
    }
    int64_t drawnCount() const {
        int64_t n = 0;
        for (uint16_t p : pixels) n += p != BACK;
        return n;
    }

    kvtest::TileDataWriter tiles;
    kvtest::DataSetWriter data;
    std::unique_ptr<kvtest::ObjectWorld> world;
    std::vector<uint16_t> pixels;
    std::vector<CDrawItem*> made;
};

TEST_F(ItemDrawingTest, TileFlagsAndHueChooseTheHandler) {
    struct Case {
        uint32_t flags;
        bool hued;
        SpanHandler handler;
    };
    const Case cases[] = {
        {0, false, CopyPixels16},
        {0x20000, false, CopyPixels16},
        {0x40000, false, CopyPixels16},
        {0x60000, false, CopyPixels16},
        {0, true, HueRun},
        {0x20000, true, HueRun},
        {0x40000, true, PartialHueRun},
        {0x60000, true, PartialHueRun},
        {0x8, false, Translucent75Run},
        {0x20008, false, Translucent25Run},
        {0x40008, false, Translucent75Run},
        {0x60008, false, Translucent25Run},
        {0x8, true, HuedTranslucent75Run},
        {0x20008, true, CopyPixels16},
        {0x40008, true, PartialHuedTranslucent75Run},
        {0x60008, true, CopyPixels16},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        tiles.setItem(int(100 + i), flagged(cases[i].flags));
        art(int32_t(100 + i));
    }
    start();
    for (size_t i = 0; i < std::size(cases); ++i) {
        pixels.assign(pixels.size(), BACK);
        CObj* obj = item(int32_t(100 + i), cases[i].hued ? 38 : 0);
        draw(obj);
        SetCurrentHueIndex(cases[i].hued ? 37 : -1);
        EXPECT_EQ(row(obj, 1), expected(cases[i].handler)) << "flags " << std::hex << cases[i].flags << " hued "
                                                             << cases[i].hued;
    }
}

TEST_F(ItemDrawingTest, BoxAmountArtAndDoubleStack) {
    tiles.setItem(3821, flagged(0));
    tiles.setItem(300, flagged(0x800));
    art(3821, 0x0001);
    art(3822, 0x0002);
    art(3823, 0x0003);
    art(300, 0x0004);
    start();

    // The box: bottom 43 below the anchor row, the picture's width centred on the column.
    CObj* coin = item(3821);
    EXPECT_EQ(coin->bounds(), (KVRect{220 - 2, 263 - 2, 220 + 2, 263}));
    for (auto [amount, tint] : {std::pair{1, 1}, {5, 2}, {6, 3}}) {
        pixels.assign(pixels.size(), BACK);
        coin->amount = uint16_t(amount);
        draw(coin);
        EXPECT_EQ(row(coin, 0), expected(CopyPixels16, uint16_t(tint))) << amount;
    }

    // A stackable of amount 2: the box grows by 5 both ways and a second copy lies 5 right and down.
    CObj* stack = item(300);
    stack->amount = 2;
    stack->UpdateBounds();
    EXPECT_EQ(stack->bounds(), (KVRect{220 - 4, 263 - 7, 220 + 5, 263}));
    pixels.assign(pixels.size(), BACK);
    draw(stack);
    EXPECT_EQ(row(stack, 0), expected(CopyPixels16, 4));
    EXPECT_EQ(row(stack, 1, 5, 5), expected(CopyPixels16, 4));
    EXPECT_EQ(drawnCount(), 16);
    // Clipped to a rectangle that cuts the first copy: only its part inside is drawn.
    pixels.assign(pixels.size(), BACK);
    const int32_t sx = stack->bounds().left - DrawManager::viewX;
    stack->Draw(KVRect{sx + 2, 0, W, H});
    EXPECT_EQ(drawnCount(), 4 + 8);
    kvtest::writeReviewPng555("item_double_stack.png", pixels.data(), W, H, W);
}

TEST_F(ItemDrawingTest, ItemsNeverDrawnAndTheMissingArtDiamond) {
    for (int32_t g : {1, 8600, 8610, 8611, 400}) art(g);
    tiles.setItem(400, flagged(0x10000));
    const ArtPicture land = landPicture(0x0421, 0);
    data.pair("artidx.mul").add(0, kvtest::encodeLandArt(land));
    start();
    for (auto [g, drawn] : {std::pair{1, false}, {8600, false}, {8610, false}, {8611, true}, {400, false}}) {
        pixels.assign(pixels.size(), BACK);
        draw(item(g));
        EXPECT_EQ(drawnCount() != 0, drawn) << g;
    }
    // Without art the item's 44 x 44 box at the anchor shows land tile 0.
    pixels.assign(pixels.size(), BACK);
    CObj* bare = item(555);
    EXPECT_EQ(bare->bounds(), (KVRect{220, 220, 264, 264}));
    DrawManager::viewX = 220 - 10;
    DrawManager::viewY = 220 - 10;
    draw(bare);
    EXPECT_EQ(at(10 + 21, 10 + 1), 0x0421);
    EXPECT_EQ(at(10 + 22, 10 + 22), 0x0421);
    EXPECT_EQ(at(10, 10), BACK);
}

TEST_F(ItemDrawingTest, PointerGhostAndPreviewHues) {
    tiles.setItem(500, flagged(0x8));
    tiles.setItem(501, flagged(0x40000));
    art(500);
    art(501);
    start();
    // The item under the pointer takes hue index 53 and a hued handler, even unhued.
    CObj* obj = item(500);
    GameViewPointerItem = obj;
    draw(obj);
    EXPECT_EQ(GetCurrentHueIndex(), 53);
    EXPECT_EQ(row(obj, 0), expected(HuedTranslucent75Run));
    GameViewPointerItem = nullptr;

    // A hidden dynamic item: hue 995 through the full-hue handler, no tile-data translucency.
    CItemObj* hidden = NewDynamicObj(0x40000001, 500, 0);
    hidden->statusFlags = 0x80;
    draw(placed(hidden));
    EXPECT_EQ(GetCurrentHueIndex(), 994);
    EXPECT_EQ(row(hidden, 0), expected(HueRun));

    // A preview piece shows translucent though its row has no such flag, and the row stays so.
    CPreviewObj* preview = placed(new CPreviewObj(501, 3, 3));
    draw(preview);
    EXPECT_EQ(row(preview, 0), expected(Translucent75Run));
    EXPECT_EQ(TileData::Item(501).flags, 0x40000u);
}

TEST_F(ItemDrawingTest, ANegativeFrameOffsetNeverReachesLandArt) {
    tiles.setItem(3, flagged(0));
    art(3);
    const ArtPicture land = landPicture(0x0421, 0);
    data.pair("artidx.mul").add(0x3FFE, kvtest::encodeLandArt(land));
    start();
    CObj* obj = item(3);
    EXPECT_EQ(obj->ArtIndex(), ART_ITEM_BASE + 3);
    obj->frameOffset = -5;
    EXPECT_EQ(obj->ArtIndex(), 0);
    EXPECT_EQ(obj->GetArt(), nullptr);
}

TEST_F(ItemDrawingTest, FlatLandTileBoxAndArt) {
    const ArtPicture land = landPicture(0x0100, 1);
    data.pair("artidx.mul").add(2, kvtest::encodeLandArt(land));
    data.pair("artidx.mul").add(7, kvtest::encodeLandArt(land));
    start();
    for (auto [id, drawn] : {std::pair{7, true}, {2, false}}) {
        CMapTile* tile = NewMapTile();
        made.push_back(tile);
        tile->Set(id, 0, 0, 5);
        tile->screenColumn = 10;
        tile->screenRow = 12;
        tile->UpdateBounds();
        EXPECT_EQ(tile->bounds(), (KVRect{198, 244, 242, 288}));
        DrawManager::viewX = 190;
        DrawManager::viewY = 240;
        pixels.assign(pixels.size(), BACK);
        draw(tile);
        EXPECT_EQ(at(8 + 22, 4 + 10), drawn ? 0x0100 + 10 : BACK) << id;
        if (drawn) kvtest::writeReviewPng555("item_flat_land.png", pixels.data(), W, H, W);
    }
}

}  // namespace
