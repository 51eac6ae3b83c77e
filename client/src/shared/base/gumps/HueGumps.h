// The hue swatch grid (CHueControlGump): a grid of cells, each showing one entry of the hue
// table, laid out by one of six modes, from which its owner window takes the hue under the
// pointer and the one clicked. The hue dialog (CHuePickerGump): a movable window with a palette
// of 200 cells over five interleaved pages, a preview of the chosen hue and an OK button, which
// hands its choice to the options window or answers the server's dye request when it closes.
#pragma once

#include <cstdint>

#include "gumps/gumps.h"

class CButtonGump;
class CThumbGump;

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

    // A hidden grid draws nothing: its owner's drawing of all children passes over it.
    void Draw(const KVRect& dirty) override {
        if (visible) DrawFrameAndChildren(dirty);
    }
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

class CHuePickerGump : public CGump {
public:
    // The dialog's face (and its size), the OK button's up art (down and hover follow), the
    // thumb and its lit form.
    static constexpr int32_t FACE_ART = 2310, OK_ART = 2311, THUMB_ART = 2117, THUMB_HOVER_ART = 2118;
    // The palette: cells of 8 x 8 whose top-left corners lie within this rectangle (inclusive),
    // 20 columns and 10 rows; five pages of entries 1 to 1000.
    static constexpr int32_t GRID_LEFT = 34, GRID_TOP = 34, GRID_RIGHT = 193, GRID_BOTTOM = 113;
    static constexpr int32_t CELL = 8, COLUMNS = 20, LAST_PAGE = 4;

    // The options dialog at (x, y), previewing gump art previewArt in the chosen hue.
    CHuePickerGump(int32_t x, int32_t y, int32_t previewArt, int32_t initialHue);
    // The dialog of the server's dye request, centred, previewing the item's art.
    CHuePickerGump(uint32_t serial, uint16_t requestValue, uint16_t itemGraphic);

    // Paints the palette of the page, the mark on the chosen cell and the preview into the frame.
    void Redraw();
    // The arrows' operations: one page down or up within 0 to 4, the choice with it.
    void StepLeft();
    void StepRight();

    void Draw(const KVRect& dirty) override { DrawFrameAndChildren(dirty); }
    bool IsPointInside(int32_t x, int32_t y) override { return HitTestFrameBounds(x, y); }
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleScroll(int32_t position, int32_t range, CGump* thumb) override;
    bool IsHueGump() const override { return true; }

    CThumbGump* thumb = nullptr;
    CButtonGump* leftArrow = nullptr;
    CButtonGump* rightArrow = nullptr;
    int32_t dragging = 0;
    int32_t gumpArtPreview = 0;
    int32_t itemPreview = 0;
    int32_t answerServer = 0;
    uint8_t optionsCallback = 0;
    uint32_t serial = 0;
    uint16_t requestValue = 0;
    uint16_t itemGraphic = 0;
    uint16_t selectedHue = 0;
    uint16_t palettePage = 0;

    // Shared by every dialog: a right click cancelled the one closing, and the last left press
    // hit the palette.
    static int32_t cancelled;
    static int32_t picking;

protected:
    // Reports the choice once: the dye reply to the server, the hue (or -1) to the options window.
    void CloseSteps() override;

private:
    // The frame with the face art, the palette and the children; the page from the choice.
    void build(int32_t x, int32_t y);
    // Chooses the cell under (x, y) when it lies on the palette; false otherwise.
    bool pickAt(int32_t x, int32_t y);
    // Turns to the page, the choice moving with it so that the mark keeps its cell.
    void turnTo(int32_t page);
    void drawItemPreview(Bitmap16& picture);
};
