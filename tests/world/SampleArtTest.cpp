// The sample installation's art: every catalogue entry is in "art.mul" and reads back as drawn,
// the pictures never change between runs, and each looks the way the catalogue says in the ways
// a test can see. A contact sheet of all of it is saved for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "platform/Platform.h"
#include "support/ArtCatalogue.h"
#include "support/ArtWriter.h"
#include "support/ClientInstall.h"
#include "support/FatalRecorder.h"
#include "support/IndexedFileWriter.h"
#include "support/Pixels.h"
#include "support/SampleArt.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"

namespace {

using namespace kvtest;

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

class SampleArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
        KVReport::setFatalHook(recordFatal);
        recordedFatals().clear();
        BuildPixelTables();
        SkipDrawHandler::shutdown();
    }
    void TearDown() override {
        SkipDrawHandler::shutdown();
        CDHDCache::shutdown();
        install.reset();
        KVReport::setFatalHook(nullptr);
        KVReport::resetForTest();
        kvp::stop();
    }
    void startOverSampleInstall() {
        install = std::make_unique<TestInstall>(process, false);
        ASSERT_TRUE(WriteClientInstall(process));
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(true);
        CDHDCache::Init();
        ASSERT_TRUE(CDHDCache::isInitialised());
        ASSERT_TRUE(recordedFatals().empty());
    }

    // The test's own working folder (under the build folder), where the sheet is saved: the
    // scratch folder the process moves into is removed at the end.
    const std::string outputDir = std::filesystem::current_path().string();
    IsolatedProcess process;
    std::unique_ptr<TestInstall> install;
};

TEST_F(SampleArtTest, EveryCatalogueEntryReadsBackAsDrawn) {
    startOverSampleInstall();
    BuildLandRowTables();
    std::vector<uint16_t> sheet(size_t(660) * 330, 0x0C63);
    const int32_t sheetW = 660;
    SetDrawTarget(DrawTarget{sheet.data(), 0, sheetW, sheetW, 330});

    int32_t at = 0;
    for (const SampleLandTile& tile : sampleLandTiles()) {
        const ArtRecord* art = GetArtCacheItem(tile.id);
        ASSERT_NE(art, nullptr) << tile.name << " " << tile.id;
        EXPECT_TRUE(art->isLand());
        EXPECT_EQ(art->length(), 2048) << tile.id;
        const ArtPicture want = drawSampleLandTile(tile.id);
        // Each row of the record in the order of the land rows, every stored pixel compared.
        int32_t index = 0;
        for (int32_t y = 0; y < 44; ++y)
            for (int32_t x = 0; x < 44; ++x)
                if (inLandDiamond(x, y)) {
                    ASSERT_TRUE(want.isOpaque(x, y));
                    EXPECT_EQ(le16(art->bytes() + 2 * index), want.at(x, y)) << tile.id << " " << x << "," << y;
                    ++index;
                }
        EXPECT_EQ(index, 1012);
        // On the sheet through the land row table, as the land drawing reads it.
        const int32_t ox = (at % 14) * 46, oy = (at / 14) * 46;
        for (int32_t r = 0; r < 44; ++r) {
            const LandRow& row = LandRowTables[r];
            for (int32_t i = 0; i < row.width; ++i)
                sheet[size_t(oy + r) * sheetW + ox + row.firstColumn + i] = le16(art->bytes() + 2 * (row.index + i));
        }
        ++at;
    }
    int32_t x = 0, y = 100, rowHeight = 0;
    for (const SampleGraphic& g : sampleGraphics()) {
        const ArtRecord* art = GetArtCacheItem(ART_ITEM_BASE + g.graphic);
        ASSERT_NE(art, nullptr) << g.name;
        const ArtPicture want = drawSampleGraphic(g.graphic);
        ASSERT_EQ(art->width(), want.width) << g.name;
        ASSERT_EQ(art->height(), want.height) << g.name;
        for (int32_t py = 0; py < want.height; ++py)
            for (int32_t px = 0; px < want.width; ++px)
                ASSERT_EQ(GetRleArtPixel(art, px, py), want.isOpaque(px, py) ? want.at(px, py) : 0)
                    << g.name << " " << px << "," << py;
        if (x + want.width > sheetW) {
            x = 0;
            y += rowHeight + 4;
            rowHeight = 0;
        }
        DrawRleArt(CopyPixels16, art, x, y);
        x += want.width + 4;
        rowHeight = std::max(rowHeight, want.height);
    }
    writePng555(outputDir + "/sample_art.png", sheet.data(), sheetW, 330, sheetW);
    // The map code's fallbacks are there.
    for (uint16_t id : {SampleArt::LAND_VOID, SampleArt::LAND_UNUSED, SampleArt::LAND_EDGE})
        EXPECT_NE(GetArtCacheItem(id), nullptr) << id;
}

TEST(SampleArtLooks, SameOnEveryRun) {
    DataSetWriter a, b;
    AddSampleArt(a);
    AddSampleArt(b);
    EXPECT_EQ(a.pair("artidx.mul").dataBytes(), b.pair("artidx.mul").dataBytes());
    EXPECT_EQ(a.pair("artidx.mul").indexBytes(), b.pair("artidx.mul").indexBytes());
}

// The average of each channel over a picture's drawn pixels.
struct Mean {
    double r = 0, g = 0, b = 0;
};
Mean meanOf(const ArtPicture& p) {
    Mean m;
    int n = 0;
    for (size_t i = 0; i < p.pixels.size(); ++i)
        if (p.opaque[i]) {
            m.r += (p.pixels[i] >> 10) & 31;
            m.g += (p.pixels[i] >> 5) & 31;
            m.b += p.pixels[i] & 31;
            ++n;
        }
    if (n) m.r /= n, m.g /= n, m.b /= n;
    return m;
}

// The most runs of any row of the picture.
int mostRunsInARow(const ArtPicture& p) {
    int most = 0;
    for (int32_t y = 0; y < p.height; ++y) {
        int runs = 0;
        for (int32_t x = 0; x < p.width; ++x) runs += p.isOpaque(x, y) && (x == 0 || !p.isOpaque(x - 1, y));
        most = std::max(most, runs);
    }
    return most;
}

TEST(SampleArtLooks, PicturesMatchTheirLooks) {
    // No drawn pixel is 0, which the transparent-row handlers would skip.
    for (const SampleLandTile& t : sampleLandTiles()) {
        const ArtPicture p = drawSampleLandTile(t.id);
        for (size_t i = 0; i < p.pixels.size(); ++i)
            if (p.opaque[i]) {
                ASSERT_NE(p.pixels[i], 0) << t.name << " " << t.id;
            }
        const Mean m = meanOf(p);
        switch (t.terrain) {
        case Terrain::Grass: EXPECT_TRUE(m.g > m.r && m.g > m.b) << t.id; break;
        case Terrain::Dirt: EXPECT_TRUE(m.r > m.g && m.g > m.b) << t.id; break;
        case Terrain::Sand: EXPECT_TRUE(m.r > 20 && m.g > 18 && m.b < m.g) << t.id; break;
        case Terrain::Rock: EXPECT_TRUE(m.r > 10 && std::abs(m.r - m.b) < 3) << t.id; break;
        case Terrain::Water: EXPECT_TRUE(m.b > m.g && m.g > m.r) << t.id; break;
        case Terrain::Void: EXPECT_TRUE(m.r < 4 && m.g < 4 && m.b < 4) << t.id; break;
        }
    }
    // Variants of one terrain differ from each other.
    EXPECT_NE(drawSampleLandTile(SampleArt::LAND_GRASS).pixels, drawSampleLandTile(SampleArt::LAND_GRASS + 1).pixels);
    for (const SampleGraphic& g : sampleGraphics()) {
        const ArtPicture p = drawSampleGraphic(g.graphic);
        ASSERT_GT(p.width, 0) << g.name;
        for (size_t i = 0; i < p.pixels.size(); ++i)
            if (p.opaque[i]) {
                ASSERT_NE(p.pixels[i], 0) << g.name;
            }
    }
    // The canopy has holes and the fence stands open between its posts.
    EXPECT_GE(mostRunsInARow(drawSampleGraphic(SampleArt::TREE_CANOPY)), 2);
    EXPECT_GE(mostRunsInARow(drawSampleGraphic(SampleArt::FENCE_ALONG_X)), 3);
    // The two facings of a wall mirror each other in shape.
    const ArtPicture wx = drawSampleGraphic(SampleArt::WALL_ALONG_X), wy = drawSampleGraphic(SampleArt::WALL_ALONG_Y);
    ASSERT_EQ(wx.width, wy.width);
    ASSERT_EQ(wx.height, wy.height);
    for (int32_t y = 0; y < wx.height; ++y)
        for (int32_t x = 0; x < wx.width; ++x)
            EXPECT_EQ(wx.isOpaque(x, y), wy.isOpaque(43 - x, y)) << x << "," << y;
    // The open door is another picture from the closed one, turned the other way.
    const ArtPicture closed = drawSampleGraphic(SampleArt::DOOR_CLOSED), open = drawSampleGraphic(SampleArt::DOOR_OPEN);
    EXPECT_TRUE(closed.isOpaque(43, 21 + 10) && !closed.isOpaque(0, 10));
    EXPECT_TRUE(open.isOpaque(10, 11 + 10) && !open.isOpaque(43, 30));
    // The lantern is yellow: the lamp post's top holds pixels with strong red and green.
    const ArtPicture lamp = drawSampleGraphic(SampleArt::LAMP_POST);
    const uint16_t glass = lamp.at(19, 5);
    EXPECT_GT((glass >> 10) & 31, 24);
    EXPECT_GT((glass >> 5) & 31, 20);
    EXPECT_LT(glass & 31, 15);
}

}  // namespace
