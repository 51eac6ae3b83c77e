// The sample installation's cursor arts read back by the mouse manager: every kind loaded with
// the hot spot its art was drawn with, every image present with an even width; and its tooltip
// frame accepted by the tooltips.
#include <gtest/gtest.h>

#include "gumps/ToolTip.h"
#include "gumps/mouse.h"
#include "support/IndexedFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/SampleCursors.h"
#include "support/TileDataWriter.h"

namespace {

TEST(SampleCursors, EveryKindLoadsWithTheHotSpotItWasDrawnWith) {
    kvtest::DataSetWriter data;
    kvtest::AddSampleCursors(data);
    kvtest::ObjectWorld world(kvtest::TileDataWriter{}, data);
    MouseManager::startup();
    MouseManager::LoadCursors();
    for (int k = 0; k < MouseManager::KIND_COUNT; ++k) {
        SCOPED_TRACE(k);
        const MouseManager::CursorKind& kind = MouseManager::GetKind(k);
        EXPECT_EQ(kind.loaded, 1);
        int hx = -1, hy = -1;
        const kvtest::ArtPicture art = kvtest::drawSampleCursor(kind.firstArt, hx, hy);
        EXPECT_EQ(kind.hotX, hx);
        EXPECT_EQ(kind.hotY, hy);
        // The hot spot lies on the image.
        EXPECT_LT(hx, art.width);
        EXPECT_LT(hy, art.height);
    }
    for (int i = 0; i < MouseManager::IMAGE_COUNT; ++i) {
        SCOPED_TRACE(i);
        const MouseManager::CursorImage& image = MouseManager::GetImage(i, false);
        EXPECT_GT(image.width, 0);
        EXPECT_EQ(image.width % 2, 0);
        EXPECT_FALSE(image.pixels.empty());
    }
    EXPECT_TRUE(ToolTipGump::CheckArt());
    MouseManager::shutdown();
}

}  // namespace
