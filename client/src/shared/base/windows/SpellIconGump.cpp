/*
 * Makes a gump that records its position and spell number.
 */
#include "windows/SpellIconGump.h"

CSpellIconGump::CSpellIconGump(int32_t px, int32_t py, uint8_t number)
    : CGump(px, py, nullptr, nullptr, 1, 0, 0), spell(number) {
    nameTag = "spell icon gump";
}
