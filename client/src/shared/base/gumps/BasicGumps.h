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
