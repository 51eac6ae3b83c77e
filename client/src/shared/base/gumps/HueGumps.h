// The hue swatch grid (CHueControlGump): a grid of cells, each showing one entry of the hue
// table, laid out by one of six modes, from which its owner window takes the hue under the
// pointer and the one clicked.
#pragma once

#include <cstdint>

#include "gumps/gumps.h"

class CHueControlGump : public CGump {
public:
    static constexpr int32_t MAX_CELLS = 100;
    // The mode's grid: rows, columns and the range of values.
    struct Mode {
        int32_t rows, columns, firstHue, lastHue;
    };
    // Modes 0 to 5; any other number is mode 0.
    static Mode ModeOf(int32_t mode);

    // With randomStart a random cell is selected, else the first. The creator links it.
    CHueControlGump(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mode, CGump* owner,
                    int32_t backgroundArt, int32_t randomStart);

    // Tiles the background and paints every cell, with a white dot in the selected one.
    void DrawSwatches();
    // Selects the cell under (x, y), limited to the grid.
    void SelectAt(int32_t x, int32_t y);
    int32_t Value(int32_t row, int32_t column) const { return values[row * MAX_CELLS + column]; }

    void Draw(const KVRect& dirty) override { DrawFrameAndChildren(dirty); }
    bool IsPointInside(int32_t x, int32_t y) override { return visible && HitTestFrameBounds(x, y); }
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override { ReleaseCaptureHandler(x, y); }
    void HandleRButtonUp(int32_t x, int32_t y) override { ReleaseCaptureHandler(x, y); }
    void HandleMouseMove(int32_t x, int32_t y) override;
    bool IsHueGump() const override { return true; }

    int32_t leftMargin = 0, topMargin = 0;
    int32_t gridWidth = 0, gridHeight = 0;
    int32_t selectedRow = 0, selectedColumn = 0;
    uint16_t selectedHue = 0;
    int32_t rows = 0, columns = 0;
    int32_t cellWidth = 0, cellHeight = 0;
    int32_t firstHue = 0, lastHue = 0;
    int32_t mode = 0;
    GumpRef ownerWindow;
    int32_t backgroundArt = 0;
    int32_t values[MAX_CELLS * MAX_CELLS] = {};

private:
    // Tells the owner of the selection; false when the owner closed this control meanwhile.
    bool tellOwner();
};
