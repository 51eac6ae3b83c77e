// The fighting style window. Not built yet beyond its kind and its place: the desktop makes it
// where it was left.
#pragma once

#include <cstdint>

#include "gumps/gumps.h"

class CFightingGump : public CGump {
public:
    CFightingGump(int32_t x, int32_t y);
    bool IsFightingGump() const override { return true; }
};
