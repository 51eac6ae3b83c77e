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
