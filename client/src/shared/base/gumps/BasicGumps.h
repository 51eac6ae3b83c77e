// The basic gumps. Of them only the modal waiting box stands here yet, with what the gump
// manager reads of it: its text, the gump that asked for it (its owner) with the three option
// values, and the focus it gives back when it closes.
#pragma once

#include <cstdint>
#include <string>

#include "gumps/gumps.h"

class CWaitingGump : public CGump {
public:
    // (-1, -1) centres the box in the game area.
    CWaitingGump(int32_t x, int32_t y, const char* text, CGump* owner, int32_t a, int32_t b, int32_t c);
    bool IsWaitingGump() const override { return true; }
    bool IsViewportRelative() const override { return true; }
    // Enter acts as the box's button.
    void HandleKey(int32_t key) override {
        if (key == 13) OnClose();
    }
    // The box's button: shows the gump it hid, then logs out (close action set) or closes.
    void OnClose();

    std::string text;
    GumpRef ownerGump;
    GumpRef previousFocus;
    int32_t options[3] = {};
    // What the box's first button runs before the box closes; null: the button only closes it.
    void (*firstButton)() = nullptr;
    // The first button pressed: its call, then the box closes.
    void PressFirstButton();

protected:
    // Gives the focus back to the gump that had it when the box opened.
    void CloseSteps() override;
};

// A plain picture of a given size, from pixels or from gump art; never hit and never closed by
// the closing of all windows. The resize outline's edges and the weather particles are these.
class CDumbGump : public CGump {
public:
    // pixels (width x height, rows width apart) are copied in when given; gumpArt is drawn in at
    // (0, 0) when it is not -1. The creator sets the flags and links the gump.
    CDumbGump(int32_t x, int32_t y, CGump* parent, int32_t width, int32_t height, int32_t artRecord,
              const uint16_t* pixels, int32_t gumpArt);
    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t x, int32_t y) override { return NeverHit(x, y); }
    bool IsClosable() const override { return false; }

    int32_t artMode = 0;
    int32_t translucent = 0;
    int32_t artRecord = 0;
};

// The kind of a container art (the kind places items and text inside the art); 9 for an art
// the table does not hold.
int32_t GetContainerKind(int32_t art);
// The item area of a kind inside its art (left, top, right, bottom); (0, 0, 200, 200) for a
// kind the table does not hold.
void GetContainerBounds(int32_t kind, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);

// A sign or note: its gump art with the text drawn into the item area of the art's kind. It is
// dragged with the left button and closed with the right.
class CSignGump : public CGump {
public:
    // The title is not shown.
    CSignGump(int32_t x, int32_t y, int32_t art, const char* title, const char* text, CObj* owner);
    void Draw(const KVRect& dirty) override { DrawFrameOnly(dirty); }
    bool IsPointInside(int32_t x, int32_t y) override { return HitTestFramePixel(x, y); }
    void HandleLButtonDown(int32_t x, int32_t y) override;
    // Ends the drag: a later drag with no press moves nothing.
    void HandleLButtonUp(int32_t x, int32_t y) override {
        dragging = 0;
        EndDragRelease(x, y);
    }
    void HandleRButtonUp(int32_t x, int32_t y) override { CloseOnRightUp(x, y); }
    void HandleMouseDrag(int32_t x, int32_t y) override;
    bool IsSignGump() const override { return true; }

    int32_t dragging = 0;
};

// The one-line display of the text typed into the speech entry line, at the bottom of the
// game area. Every display draws from one pixel buffer the class owns (grown when a larger
// line needs it), not a frame of its own. Clicks on it only release the capture; it stays
// through the closing of all windows.
class CInputGump : public CGump {
public:
    // Linked at the front of the top-level list, then laid out.
    CInputGump(const char* text, uint16_t hue, uint16_t font);
    CInputGump(const char16_t* text, uint16_t hue, uint16_t font);

    // Lays the line out again: raised (keeping the focus), sized to the text in the font (an
    // unloaded font keeps the size), placed on the game area's bottom line, drawn in the hue.
    void Redraw(const char* text, uint16_t hue, uint16_t font);
    // The same for 16-bit text in the unicode font, outlined; the third value is not used.
    void RedrawUnicode(const char16_t* text, uint16_t hue, int);

    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t px, int32_t py) override;
    void HandleLButtonDown(int32_t px, int32_t py) override { ReleaseCaptureHandler(px, py); }
    void HandleLButtonUp(int32_t px, int32_t py) override { ReleaseCaptureHandler(px, py); }
    void HandleRButtonDown(int32_t px, int32_t py) override { ReleaseCaptureHandler(px, py); }
    void HandleRButtonUp(int32_t px, int32_t py) override { ReleaseCaptureHandler(px, py); }
    bool IsInputGump() const override { return true; }
    bool IsViewportRelative() const override { return true; }
    bool IsClosable() const override { return false; }

    // The shared pixels (width x height of the last layout, rows width apart).
    static const Bitmap16& SharedPixels();

private:
    // Linked at the front with no size; the public constructors lay it out.
    CInputGump();
    uint32_t m_lastRedraw = 0;
};
