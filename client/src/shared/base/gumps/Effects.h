// The graphical effects drawn as gumps over the game area. Not built yet beyond what the gump
// manager moves and closes: the effect's own position, whole pixels and a fraction in 1/65536.
#pragma once

#include <cstdint>

#include "gumps/gumps.h"

class CEffectGump : public CGump {
public:
    CEffectGump(int32_t x, int32_t y);
    bool IsEffectGump() const override { return true; }
    bool IsPointInside(int32_t px, int32_t py) override { return NeverHit(px, py); }
    int32_t posX = 0, posY = 0;
    int32_t fracX = 0, fracY = 0;
};
