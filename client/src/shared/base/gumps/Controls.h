// The small controls windows build into themselves as child gumps: push, toggle and
// auto-repeat buttons (CButtonGump), the thumb of a scroll bar (CThumbGump), the check box with
// its label (CToggleControlGump) and the rubber-band outline of a window being resized
// (CResizeGump).
//
// A control reports to its parent window: a button calls its callback (and a toggle button then
// the parent's HandleChildClick), a thumb sends HandleScroll while dragged and HandleThumbRelease
// when let go, a check box sends HandleChildClick, the resize outline calls its owner's Resize.
// A callback may close the window or the control itself: the control then sends nothing more.
#pragma once

#include <cstdint>
#include <functional>

#include "gumps/gumps.h"

// Places a gump at (x, y) with the size of art sizeArt (its stride the width) and art as its
// art id.
void PlaceAsArt(CGump& gump, int32_t x, int32_t y, int32_t art, int32_t sizeArt);

// The operation a button calls on its window; empty for none.
using ButtonCallback = std::function<void()>;

class CButtonGump : public CGump {
public:
    static constexpr int32_t PUSH = 0, TOGGLE = 1, AUTO_REPEAT = 2;
    // The hue a disabled button's art is drawn in.
    static constexpr int32_t DISABLED_HUE = 961;

    // An art button, the size of its up art (or of its down art when there is no up art).
    CButtonGump(int32_t x, int32_t y, CGump* parent, int32_t type, int32_t initialFrame, ButtonCallback callback,
                int32_t upArt, int32_t downArt, int32_t minimisedMark);
    // A button over the rectangle (x1, y1)-(x2, y2), both corners included, with no art.
    CButtonGump(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CGump* parent, int32_t type, int32_t initialFrame,
                ButtonCallback callback, int32_t minimisedMark);

    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t x, int32_t y) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonDown(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void HandleMouseMove(int32_t x, int32_t y) override;
    void HandleMouseMoveAway() override;
    void HandleMouseIdle() override;
    void Update() override;
    bool IsButtonGump() const override { return true; }

    int32_t type = PUSH;
    int32_t repeatCountdown = 0;
    int32_t value = 0;
    int32_t downArt = 0;
    int32_t hoverArt = 0;
    int32_t blinkOnTime = 10;
    int32_t blinkOffTime = 1;
    int32_t blinkArt = 0;
    int32_t copyOption = 0;
    int32_t disabled = 0;
    int32_t ownBitmap = 0;
    int32_t hovered = 0;
    int32_t pixelHitTest = 0;
    ButtonCallback callback;
    int32_t pressed = 0;
    int32_t blinking = 0;
    int32_t blinkCounter = 0;

private:
    // Copies the value when asked and calls the callback; false when the button or its window
    // closed meanwhile.
    bool fire();
    void drawArt(int32_t art, bool hued, const KVRect& dirty) const;
};

class CThumbGump : public CGump {
public:
    // A vertical thumb runs from y to trackEnd - art height at column x; a horizontal one from x
    // to trackEnd - art width on row y.
    CThumbGump(int32_t x, int32_t y, int32_t vertical, int32_t trackEnd, CGump* parent, int32_t art);

    // Places the thumb at position of range along its track; a range of 0 or less leaves it at
    // the minimum.
    void SetPosition(int32_t position, int32_t range);
    // Places the thumb of a journal view from the parent's text area, first visible line and
    // pixel offset; with no lines, or lines of no height, it stays at the minimum.
    void SetPositionFromText();

    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t x, int32_t y) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonDown(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void HandleMouseMove(int32_t x, int32_t y) override;
    void HandleMouseMoveAway() override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    bool IsThumbGump() const override { return true; }

    int32_t vertical = 1;
    int32_t hovered = 0;
    int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    uint16_t hoverArt = 0;
    int32_t dragging = 0;

private:
    // The position along the track and the track's length (p - min, max - min).
    void report(int32_t& position, int32_t& range) const;
};

// What a journal-style text view gives its thumb: the text area's left and right edges, the
// lines in order, the first visible one and the pixel offset into it.
class CJournalTextSource {
public:
    virtual ~CJournalTextSource() = default;
    virtual int32_t TextLeft() const = 0;
    virtual int32_t TextRight() const = 0;
    virtual int32_t LineCount() const = 0;
    virtual const char* LineText(int32_t index) const = 0;
    virtual int32_t FirstVisibleLine() const = 0;
    virtual int32_t PixelOffset() const = 0;
    // The height the thumb gives line index (asked for in order, 0 first): the line's text
    // wrapped at wrapWidth in font 0. A view may answer from its own measures.
    virtual int32_t ThumbLineHeight(int32_t index, int32_t wrapWidth) const;
};

class CToggleControlGump : public CGump {
public:
    CToggleControlGump(int32_t x, int32_t y, CGump* parent, int32_t uncheckedArt, int32_t checkedArt, int32_t font,
                       int32_t hue, const char* label, int32_t initiallyChecked, int32_t uncheckedDisabledArt,
                       int32_t checkedDisabledArt);

    // Draws the box art for the state into the left of the control's bitmap.
    void Redraw();

    void Draw(const KVRect& dirty) override { DrawFrameOnly(dirty); }
    bool IsPointInside(int32_t x, int32_t y) override { return HitTestFrameBounds(x, y); }
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void HandleMouseMove(int32_t x, int32_t y) override;
    void HandleMouseMoveAway() override;
    bool IsToggleControl() const override { return true; }

    int32_t checkedArt = 0;
    int32_t uncheckedDisabledArt = 0;
    int32_t checkedDisabledArt = 0;
    int32_t hoverArt = 0;
    int32_t checkedHoverArt = 0;
    int32_t pressed = 0;
    int32_t hovered = 0;
    uint8_t checked = 0;
    int32_t disabled = 0;
};

class CResizeGump : public CGump {
public:
    // The creator links it as a top-level gump. It takes the mouse capture.
    CResizeGump(int32_t x, int32_t y, int32_t width, int32_t height, int32_t minWidth, int32_t minHeight,
                int32_t maxWidth, int32_t maxHeight, CGump* owner, int32_t extra);

    // The outline at w x h, limited to the minimum and maximum, the width rounded up to even.
    void SetSize(int32_t w, int32_t h);

    void SaveBackground(const KVRect& dirty) override;
    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t x, int32_t y) override { return NeverHit(x, y); }
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    bool IsClosable() const override { return false; }

    int32_t currentWidth = 0, currentHeight = 0;
    int32_t previousWidth = 0, previousHeight = 0;
    int32_t minWidth = 0, minHeight = 0;
    int32_t maxWidth = 0, maxHeight = 0;
    GumpRef ownerWindow;
    int32_t extra = 0;

private:
    void paintEdges();
    CGump* m_edges[4] = {};
};

// Starts the resize of a window from its grip: a handle at the window's place and size, the
// width fixed, the height from 220 to the screen's bottom less 20 (never below 220).
CResizeGump* StartWindowResize(CGump* window, int32_t extra);

// Before a window takes a new size: the children in its right half move with its right edge, those
// in its lower half with its bottom edge, and a thumb's track grows with the height (a thumb in
// the right half also moves its track across).
void MoveChildrenForResize(CGump& window, int32_t newWidth, int32_t newHeight);
