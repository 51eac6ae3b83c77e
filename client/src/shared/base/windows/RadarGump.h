// The radar: the overview window of the world around the view centre, one pixel per cell,
// coloured from the radar colour table "radarcol.mul" (land tiles 0 to 0x3FFF, statics at
// 0x4000 + item id), shaded by the light level and turned by 45 degrees into the diamond its
// frame art (5010 or 5011) paints in the marker colour. The cell under the centre blinks white.
// One radar at most (the gump manager's radarGump).
//
// Renders are asked for by the world (the map view, objects and the personal light change) and
// may come many times a frame: those requests are gathered and served by the next frame's
// update, with the timed render every 500 ms. The light packet renders at once.
#pragma once

#include <cstdint>
#include <vector>

#include "gumps/Bitmap16.h"
#include "gumps/gumps.h"

class CRadarGump : public CGump {
public:
    static constexpr int32_t MINIMISED_WIDTH = 40, MINIMISED_HEIGHT = 20;
    static constexpr uint16_t MINIMISED_FILL = 0x1414;
    static constexpr uint32_t RENDER_INTERVAL_MS = 500;
    // The part of the radar that stays on the screen while it is dragged.
    static constexpr int32_t KEEP_ON_SCREEN = 160;
    static constexpr int32_t COLOUR_COUNT = 65536;
    // The colour of every table entry when "radarcol.mul" cannot be read.
    static constexpr uint16_t MISSING_TABLE_GREY = 0x4210;

    explicit CRadarGump(int32_t frameArt);
    ~CRadarGump() override;

    // The marker colour the frame paints the diamond in (0x0421, or 0x0841 in 5-6-5), and white.
    static uint16_t MarkerColour();
    static uint16_t WhiteColour();

    // The timed refresh (500 ms after the last render at the earliest) and the renders asked
    // for since the last frame.
    void Update() override;
    // Every 5th call flips the centre pixel between white and its own colour.
    void BlinkCentre();
    // Builds the picture from the map, statics and multis around the view centre, shades it and
    // composes it into the frame.
    void Render();
    // Draws the frame art into the display and lays the picture into its diamond.
    void Compose();
    // A render asked for by the world: done by the next frame's update (one per frame).
    void RequestRender() { m_renderRequested = true; }

    void Draw(const KVRect& dirty) override { DrawMinimizable(dirty); }
    bool IsPointInside(int32_t x, int32_t y) override { return HitTestMinimizablePixel(x, y); }
    void HandleLButtonDown(int32_t x, int32_t y) override { DragButtonDown(x, y); }
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override { CloseOnRightUp(x, y); }
    void HandleMouseDrag(int32_t x, int32_t y) override;
    bool IsRadarGump() const override { return true; }

    int32_t frameArt() const { return m_frameArt; }
    int32_t pictureWidth() const { return m_rw; }
    int32_t pictureHeight() const { return m_rh; }
    // The picture (RW x RH colours, shaded, row after row) and the heights (z + 128) it shows.
    const std::vector<uint16_t>& picture() const { return m_picture; }
    const std::vector<uint8_t>& heights() const { return m_heights; }
    // The display bitmap (frame 0): the frame art with the picture composed into it.
    const Bitmap16* display() const { return frame(0); }
    const std::vector<uint16_t>& colourTable() const { return m_colours; }
    uint32_t lastRenderTick() const { return m_lastRender; }
    int32_t renderCount() const { return m_renders; }

protected:
    void CloseSteps() override;

private:
    void loadColours();
    // Draws an object of graphic g at world cell (wx, wy) and height z with hue (0 none).
    void drawObject(int32_t left, int32_t top, int32_t wx, int32_t wy, int32_t z, int32_t g, int32_t hue);

    int32_t m_frameArt;
    std::vector<uint16_t> m_colours;
    int32_t m_rw = 0, m_rh = 0;
    std::vector<uint16_t> m_picture;
    std::vector<uint8_t> m_heights;
    uint16_t m_blinkSaved = 0;
    int32_t m_blinkCounter = 0;
    uint32_t m_lastRender = 0;
    bool m_renderRequested = false;
    int32_t m_renders = 0;
};
