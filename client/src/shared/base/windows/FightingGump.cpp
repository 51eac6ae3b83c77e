#include "windows/FightingGump.h"

CFightingGump::CFightingGump(int32_t px, int32_t py) : CGump(px, py, nullptr, nullptr, 1, 0, 0) {
    nameTag = "fighting gump";
}
