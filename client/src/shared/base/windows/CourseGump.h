// The course map of a map item: a picture of a rectangle of the world (counted from the
// overview file "mravodep.rle", or a fixed gump art) with the item's course of numbered pins
// joined by legs. Once the server allows editing, a click appends a pin or inserts one on the
// leg under it, a held press drags a pin (rubber band lines to its neighbours) to a new place
// or off the window to remove it, and the clear button empties the course; every change goes
// to the server as packet 0x56 and into the item's pin list at once.
//
// Pins are window points; the map picture's corner lies at (24, 31) of the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gumps/Bitmap16.h"
#include "gumps/gumps.h"

class CButtonGump;
class CMapObj;

namespace CoursePicture {

// The overview covers a world of this size.
constexpr int32_t WORLD_WIDTH = 5120;
constexpr int32_t WORLD_HEIGHT = 4096;
// A picture larger than this either way opens no window.
constexpr int32_t MAX_SIDE = 1024;
// The hue-table entry (counted from 0) whose ramp colours the land.
constexpr int32_t LAND_HUE_ENTRY = 348;

// The land counts of a picture of width x height pixels (row after row, each 0 to 255) over
// the world rectangle x1, y1 - x2, y2, from the bytes of an overview file. The rectangle is
// ordered (a right or bottom edge before its left or top counts as a zero width) and cut to
// the world; a zero width or height takes one source column or row. False, with no counts,
// for a file shorter than its 8-byte head or a picture size outside 1 to MAX_SIDE. Runs stop
// at the file's width x height pixels and at its end.
bool CountLand(const uint8_t* file, size_t size, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width,
               int32_t height, std::vector<uint8_t>& counts);
// The colours of the counts: with L = 1 + the largest count, count k > 0 takes colour
// (L - 1 - k) x 31 / L of the ramp (widened to 5-6-5 with wide set); 0 for count 0 (the frame
// shows through).
void Colour(const std::vector<uint8_t>& counts, const uint16_t (&ramp)[32], bool wide, std::vector<uint16_t>& out);

}  // namespace CoursePicture

class CCourseGump : public CGump {
public:
    // The map picture's corner in the window.
    static constexpr int32_t MAP_LEFT = 24, MAP_TOP = 31;
    // The window adds and inserts pins up to this many.
    static constexpr int32_t MAX_PINS = 50;
    static constexpr int32_t FRAME_ART = 5021;
    static constexpr int32_t FRAME_PIECES = 5170;
    static constexpr int32_t EDIT_OFF_ART = 5016, EDIT_ON_ART = 5017, CLEAR_ART = 5018, PIN_ART = 5020;
    static constexpr uint16_t LEG_COLOUR = 0x7FFF;

    // The window at x, y of the map item, for gump art art (5021: the framed overview picture
    // of width x height pixels over the world rectangle; a higher art: that art), drawn.
    CCourseGump(int32_t x, int32_t y, int32_t art, CObj* map, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                int32_t pictureWidth, int32_t pictureHeight);
    ~CCourseGump() override;

    // A picture size the window takes (0 to MAX_SIDE either way); a larger one is reported.
    static bool PictureFits(int32_t pictureWidth, int32_t pictureHeight);

    // Draws the frame again: the background (kept from the first draw), the legs, the pins, the
    // highlight and the compass rose.
    void RedrawMap();
    // The edit steps at a window point: a click's append or insert, and the start of a drag of
    // the pressed pin.
    void AddPin(int32_t x, int32_t y);
    void StartPinDrag(int32_t x, int32_t y);
    // The server's edit permission (0x56 action 7): the editable flag, the toggle's state and
    // the clear button's visibility follow it.
    void SetEditMode(bool on);
    // The button callbacks.
    void OnEditToggle();
    void OnClear();

    void Draw(const KVRect& dirty) override { DrawFrameAndChildren(dirty); }
    bool IsPointInside(int32_t x, int32_t y) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void HandleMouseMove(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleMouseIdle() override;
    bool IsCourseGump() const override { return true; }

    // The map item, null once it is gone.
    CMapObj* map() const;

    int32_t art = 0;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t pictureWidth = 0, pictureHeight = 0;
    GumpRef clearButton, editToggle;
    bool editMode = false;
    // The frame as drawn without a rubber band, to erase one.
    Bitmap16 cleanCopy;
    int32_t pressX = 0, pressY = 0;
    bool dragging = false;
    // The pressed pin (the last under the press) and the pin after it; -1 for none.
    int32_t pressedPin = -1, nextPin = -1;
    // The rubber band while a pin is dragged: its neighbours with their shown numbers.
    struct Neighbour {
        int32_t x = 0, y = 0, number = 0;
    };
    int32_t neighbourCount = 0;
    Neighbour neighbours[2];
    int32_t bandX = 0, bandY = 0;
    bool bandDrawn = false;
    // The leg between the two neighbours is hidden while their pin is dragged.
    bool legHidden = false;
    int32_t hiddenLegFrom = -1;
    // The dragged pin, taken out of the list, and its index.
    int32_t draggedIndex = -1;
    bool highlight = false;
    int32_t highlightX = 0, highlightY = 0;

protected:
    // Closing while editable ends the edit (action 6); the map item forgets its window.
    void CloseSteps() override;

private:
    void send(uint8_t action, uint8_t pin, int32_t x, int32_t y);
    // The frame and the overview picture, made once per window.
    void buildBackground();
    void drawPinArt(int32_t x, int32_t y, int32_t number);
    void drawBand(int32_t x, int32_t y);
    void eraseBand();
    bool insideWindow(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // The nearest leg whose line lies within reach of the point (its end pin's index), or -1;
    // box adds the mouse-over test of the leg's bounding box.
    int32_t legNear(int32_t x, int32_t y, bool box) const;

    Bitmap16 m_background;
    bool m_backgroundBuilt = false;
};
