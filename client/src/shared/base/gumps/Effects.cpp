#include "gumps/Effects.h"

CEffectGump::CEffectGump(int32_t px, int32_t py) : CGump(px, py, nullptr, nullptr, 1, 0, 0), posX(px), posY(py) {
    nameTag = "effect gump";
}
