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
