// A spell's icon on the desktop. Not built yet beyond its kind, its place and its spell: the
// desktop makes it where it was left.
#pragma once

#include <cstdint>

#include "gumps/gumps.h"

class CSpellIconGump : public CGump {
public:
    CSpellIconGump(int32_t x, int32_t y, uint8_t spell);
    bool IsSpellIconGump() const override { return true; }
    uint8_t spell = 0;
};
