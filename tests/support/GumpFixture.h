// A world for the gump tests: the object world (headless platform, data cache over a test
// installation with the given gump arts, object store), a 640 x 480 screen whose back buffer
// and save buffer the gump manager made, and the gump manager started. Test gumps of own
// frames with hooks for their operations.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gumps/ListControls.h"
#include "gumps/gumps.h"
#include "support/IndexedFileWriter.h"
#include "support/ObjectWorld.h"

namespace kvtest {

class GumpWorld {
public:
    // Arts as (number, width, height), each a solid picture of a colour of its own.
    struct Art {
        int art, width, height;
    };
    explicit GumpWorld(const std::vector<Art>& arts, int screenWidth = 640, int screenHeight = 480);
    // The same over a data set of the test's own (drawn arts, item art), on a 640 x 480 screen.
    static std::unique_ptr<GumpWorld> over(const DataSetWriter& data);
    // The same with tile data of the test's own.
    static std::unique_ptr<GumpWorld> over(const DataSetWriter& data, const TileDataWriter& tiles);
    ~GumpWorld();
    GumpWorld(const GumpWorld&) = delete;
    GumpWorld& operator=(const GumpWorld&) = delete;
    // The installation's folder (for files a test adds, such as fonts).
    const std::string& hd() const { return m_world->hd(); }

private:
    struct Unstarted {};
    GumpWorld(Unstarted, Unstarted) {}
    void start(const DataSetWriter& data, int screenWidth, int screenHeight, const TileDataWriter& tiles = {});
    std::unique_ptr<ObjectWorld> m_world;
};

// A gump of one own frame filled with a colour (0 leaves it transparent), with hooks.
class TestGump : public CGump {
public:
    TestGump(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour = 0x1234);
    std::function<void(TestGump&)> onButtonUp, onUpdate, onDraw;
    int updates = 0;
    bool button = false, closable = true, viewport = false, chat = false, hue = false, options = false;
    bool mapView = false, inputDisplay = false, edge = false, effect = false;

    void HandleLButtonUp(int32_t, int32_t) override {
        if (onButtonUp) onButtonUp(*this);
    }
    void Update() override {
        ++updates;
        if (onUpdate) onUpdate(*this);
    }
    void Draw(const KVRect& dirty) override {
        CGump::Draw(dirty);
        if (onDraw) onDraw(*this);
    }
    bool IsButtonGump() const override { return button; }
    bool IsClosable() const override { return closable; }
    bool IsViewportRelative() const override { return viewport; }
    bool IsChatGump() const override { return chat; }
    bool IsHueGump() const override { return hue; }
    bool IsOptionsGump() const override { return options; }
    bool IsMapGump() const override { return mapView; }
    bool IsInputGump() const override { return inputDisplay; }
    bool IsGameAreaEdgeGump() const override { return edge; }
    bool IsEffectGump() const override { return effect; }
    // Paints one pixel of the frame (frame coordinates, rows stride apart).
    void paint(int32_t px, int32_t py, uint16_t colour);
};

// Writes the three unicode font files into folder, each code of codes a solid 5 x 8 glyph
// from row 4; false when a file cannot be written.
bool WriteSolidUnicodeFonts(const std::string& folder, const std::u16string& codes);

// Links (top level when parent is null).
TestGump* AddGump(CGump* parent, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour = 0x1234);

// Loads the sample installation's bitmap fonts ("fonts.mul") into the font manager; false
// when they cannot be made.
bool LoadSampleBitmapFonts();
// A point inside row `row` of a choice list's rows (list coordinates), as the list's row font
// measures them; false when that font measures no height.
bool ChoiceRowPoint(const CChoiceListGump& list, int row, int32_t& x, int32_t& y);

}  // namespace kvtest
