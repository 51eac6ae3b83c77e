// The graphical effects drawn as gumps over the game area. Not built yet beyond what the gump
// manager moves and closes: the effect's own position, whole pixels and a fraction in 1/65536.
#pragma once

#include <cstdint>
#include <vector>

#include "gumps/gumps.h"

class CEffectGump : public CGump {
public:
    CEffectGump(int32_t x, int32_t y);
    bool IsEffectGump() const override { return true; }
    bool IsPointInside(int32_t px, int32_t py) override { return NeverHit(px, py); }
    int32_t posX = 0, posY = 0;
    int32_t fracX = 0, fracY = 0;
};

// The effects the server asks for: a graphic effect between two ends (a mobile's serial, 0
// for a place; places are x in the low and y in the high 16 bits), with hue and render mode
// or without, and an item moving from one end to the other. Not built yet: each notes its
// call and keeps its arguments for the callers' tests.
struct EffectCall {
    const char* name = "";
    int32_t type = 0;
    uint32_t source = 0, target = 0;
    int32_t graphic = 0;
    uint32_t sourceXY = 0, targetXY = 0;
    int32_t sourceZ = 0, targetZ = 0;
    uint8_t bytes[6] = {};
    uint32_t hue = 0, renderMode = 0;
};
void CreateGraphicEffectEx(const EffectCall& call);
void CreateGraphicEffect(const EffectCall& call);
void CreateMoveEffect(const EffectCall& call);
// The calls made since the last take.
std::vector<EffectCall> TakeEffectCalls();
