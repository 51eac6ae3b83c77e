/*
 * Draws the shop and bill windows and the goods sold in them, and describes those goods in tables
 * and tile data. A graphic number links the parts: the ware tables name it, AddSampleShop stores
 * its picture and AddSampleShopTiles its row. The last two write to different targets and can run
 * in either order. The small drawing functions set only the pixels inside a shape and leave the
 * rest of the picture as it was created.
 */
#include "support/SampleShop.h"

#include "support/SampleBoard.h"

#include "support/ArtWriter.h"
#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/TileDataWriter.h"

namespace kvtest {

namespace {

uint16_t rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }

// A parchment face inside a dark wooden rim, the list well a shade darker.
GumpPicture sheet(int w, int h, int wellLeft, int wellTop, int wellRight, int wellBottom) {
    GumpPicture p(w, h, rgb(26, 23, 17));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The rim is tested first, so a well that reached the edge would not cover it. The
            // well's bounds are inclusive: 30 to 228 is 199 pixels wide.
            if (x < 4 || y < 4 || x >= w - 4 || y >= h - 4) p.at(x, y) = rgb(10, 6, 3);
            else if (x >= wellLeft && x <= wellRight && y >= wellTop && y <= wellBottom) p.at(x, y) = rgb(23, 20, 14);
        }
    return p;
}

// A small square button with a sign on it: a bar across, and a bar down for the plus.
// The same arts (55 plus, 56 minus) are the bulletin boards' folded and shown boxes: their
// faces take the boards' colours.
GumpPicture sign(bool plus) {
    const int s = SampleShop::LINE_BUTTON_SIZE;
    GumpPicture p(s, s, plus ? SampleBoard::FOLDED_BOX : SampleBoard::SHOWN_BOX);
    for (int i = 3; i < s - 3; ++i) {
        p.at(i, s / 2) = rgb(31, 31, 28);
        if (plus) p.at(s / 2, i) = rgb(31, 31, 28);
    }
    return p;
}

ArtPicture solidShape(int w, int h, uint16_t colour, uint16_t edge) {
    ArtPicture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.set(x, y, (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? edge : colour);
    return p;
}

// A shirt: a body with two short sleeves.
ArtPicture shirt() {
    ArtPicture p(30, 28);
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 30; ++x) {
            // The sleeves are just the top ten rows at full width; below them only columns 7 to 22
            // are set. Where x + y is a multiple of 7 the cloth is darker, which draws diagonal
            // stripes.
            const bool body = x >= 7 && x < 23;
            const bool sleeve = y < 10;
            if (body || sleeve) p.set(x, y, (x + y) % 7 == 0 ? rgb(20, 20, 22) : rgb(26, 26, 28));
        }
    return p;
}

// Trousers: two legs under a waistband.
ArtPicture trousers() {
    ArtPicture p(26, 34);
    // From row 8 down, columns 11 to 14 stay unset, which parts the legs.
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 26; ++x)
            if (y < 8 || x < 11 || x >= 15) p.set(x, y, y < 3 ? rgb(6, 4, 2) : rgb(8, 10, 18));
    return p;
}

// A cloak, taller than a list entry's 44 pixels.
ArtPicture cloak() {
    ArtPicture p(40, 50);
    for (int y = 0; y < 50; ++y) {
        // Widens the cloak from 12 pixels at the top (half 6) to 38 at row 49, where 49 * 14 / 50
        // is 13 and half is 19. That still fits the picture's width of 40.
        const int half = 6 + y * 14 / 50;
        for (int x = 20 - half; x < 20 + half; ++x) p.set(x, y, x < 20 ? rgb(20, 4, 4) : rgb(16, 3, 3));
    }
    return p;
}

// A torch: a stick with a flame on top.
ArtPicture torch() {
    ArtPicture p(12, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 12; ++x) {
            if (y < 12) p.set(x, y, y < 6 ? rgb(31, 28, 4) : rgb(31, 16, 2));
            else if (x >= 4 && x < 8) p.set(x, y, rgb(12, 7, 3));
        }
    return p;
}

ArtPicture gem() {
    ArtPicture p(14, 12);
    for (int y = 0; y < 12; ++y) {
        // Half grows from 3 to 6 over the top four rows, is 7 at row 4 and shrinks to 1 at row 11,
        // where 7 * 7 / 8 gives 6. A half above 7 would put x outside the 14 columns.
        const int half = y < 4 ? 3 + y : 7 - (y - 4) * 7 / 8;
        for (int x = 7 - half; x < 7 + half; ++x) p.set(x, y, y < 4 ? rgb(12, 24, 31) : rgb(4, 12, 26));
    }
    return p;
}

}  // namespace

const std::vector<SampleWare>& sampleWares() {
    using namespace SampleShop;
    // A ware with a new graphic also needs a picture in AddSampleShop and a row in
    // AddSampleShopTiles.
    static const std::vector<SampleWare> wares{
        {0x40000603, SHIRT, 20, 8, "shirt", STOCK_LAYER},
        {0x40000604, TROUSERS, 10, 12, "trousers", STOCK_LAYER},
        {0x40000605, TORCH, 50, 3, "torch", STOCK_LAYER},
        {0x40000606, CLOAK, 1, 40, "cloak", SINGLE_LAYER},
    };
    return wares;
}

const std::vector<SampleWare>& samplePackGoods() {
    static const std::vector<SampleWare> goods{
        {0x40000611, SampleShop::GEM, 5, 25, "gem", 0},
    };
    return goods;
}

void AddSampleShop(DataSetWriter& data) {
    using namespace SampleShop;
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    // The shop lists' well is their list area; the bills' their line area.
    AddGumpArt(gumps, 2160, sheet(SHOP_WIDTH, SHOP_HEIGHT, 30, 58, 228, 236));
    AddGumpArt(gumps, 2162, sheet(SHOP_WIDTH, SHOP_HEIGHT, 30, 58, 228, 236));
    AddGumpArt(gumps, 2161, sheet(BILL_WIDTH, BILL_HEIGHT, 32, 66, 228, 156));
    AddGumpArt(gumps, 2163, sheet(BILL_WIDTH, BILL_HEIGHT, 32, 66, 228, 156));
    AddGumpArt(gumps, 2088, GumpPicture(THUMB_WIDTH, THUMB_HEIGHT, rgb(12, 8, 4)));
    AddGumpArt(gumps, 55, sign(true));
    AddGumpArt(gumps, 56, sign(false));
    // The three pieces share the middle bar: 57 adds an upright at its left edge, 58 has none and
    // 59 has one at its right edge.
    for (int i = 0; i < 3; ++i) {
        GumpPicture bar(SEPARATOR_WIDTH, SEPARATOR_HEIGHT);
        for (int x = 0; x < SEPARATOR_WIDTH; ++x) bar.at(x, SEPARATOR_HEIGHT / 2) = rgb(12, 8, 4);
        if (i != 1)
            for (int y = 1; y < SEPARATOR_HEIGHT - 1; ++y) bar.at(i == 0 ? 0 : SEPARATOR_WIDTH - 1, y) = rgb(12, 8, 4);
        AddGumpArt(gumps, 57 + i, bar);
    }
    IndexedFileWriter& art = data.pair("artidx.mul");
    // Item pictures come after the 0x4000 land tiles, hence the offset; the tile rows use the bare
    // graphic.
    art.add(0x4000 + SHIRT, encodeItemArt(shirt()));
    art.add(0x4000 + TROUSERS, encodeItemArt(trousers()));
    art.add(0x4000 + CLOAK, encodeItemArt(cloak()));
    art.add(0x4000 + TORCH, encodeItemArt(torch()));
    art.add(0x4000 + GEM, encodeItemArt(gem()));
    art.add(0x4000 + CONTAINER_GRAPHIC, encodeItemArt(solidShape(4, 4, rgb(10, 6, 3), rgb(6, 4, 2))));
}

void AddSampleShopTiles(TileDataWriter& tiles) {
    using namespace SampleShop;
    constexpr uint32_t ARTICLE_A = 0x4000, STACKABLE = 0x800, CONTAINER = 0x200000;
    auto row = [](uint32_t flags, const char* name) {
        ItemTile t;
        t.flags = flags;
        t.height = 1;
        t.weight = 1;
        t.name = name;
        return t;
    };
    tiles.setItem(SHIRT, row(ARTICLE_A, "shirt"));
    // No article flag, since the name is a plural.
    tiles.setItem(TROUSERS, row(0, "trousers"));
    tiles.setItem(CLOAK, row(ARTICLE_A, "cloak"));
    tiles.setItem(TORCH, row(ARTICLE_A, "torch"));
    // The part between the percent signs is the ending for more than one: gem, gems.
    tiles.setItem(GEM, row(ARTICLE_A | STACKABLE, "gem%s%"));
    tiles.setItem(CONTAINER_GRAPHIC, row(CONTAINER, "goods"));
}

}  // namespace kvtest
