// The spellbook and the scroll that teaches a spell, which the player's backpack holds, with
// their item art and tile data, and the spellbook window's arts: the open book (2220) and the minimised book
// (2234), the bookmark (2221-2224), the circle tabs (2225-2232, a colour per circle), the page
// corners (2235, 2236), the rule (2101) and the 64 spell icons (2240-2303), each in its
// circle's colour showing the spell's number.
#pragma once

#include <cstdint>
#include <vector>

namespace kvtest {

class DataSetWriter;
class TileDataWriter;

namespace SampleSpellbook {

// The spellbook and the scroll of Fireball in the player's backpack, at their places in its
// window (the coins and the gems lie at 40, 50 and 90, 80; the window keeps its contents
// below 65).
constexpr uint32_t BOOK_SERIAL = 0x40000A00;
constexpr uint32_t SCROLL_SERIAL = 0x40000A01;
constexpr int BOOK_X = 140, BOOK_Y = 90, SCROLL_X = 60, SCROLL_Y = 130;
// The spells' items inside the book: serial FIRST_SPELL_SERIAL + spell number.
constexpr uint32_t FIRST_SPELL_SERIAL = 0x40000A10;
constexpr uint16_t BOOK_GRAPHIC = 3834;
// The spell scrolls' graphics run from 7981 (spell 1) to 8044 (spell 64).
constexpr uint16_t FIRST_SCROLL_GRAPHIC = 7981;
constexpr int SCROLL_SPELL = 18;
constexpr uint16_t SCROLL_GRAPHIC = FIRST_SCROLL_GRAPHIC + SCROLL_SPELL - 1;
// The spells the book holds at the start: seven over circles 1, 2 and 4.
const std::vector<int>& StartSpells();

// The colours the world shows nowhere else: the book's cover and the scroll's paper.
constexpr uint16_t BOOK_COVER = uint16_t(9 << 10 | 2 << 5 | 17);
constexpr uint16_t SCROLL_PAPER = uint16_t(30 << 10 | 27 << 5 | 14);
// The window's arts.
constexpr int OPEN_ART = 2220, MINIMISED_ART = 2234, FIRST_TAB_ART = 2225, FIRST_ICON_ART = 2240;
constexpr int OPEN_WIDTH = 372, OPEN_HEIGHT = 186, ICON_SIZE = 44, TAB_WIDTH = 26, TAB_HEIGHT = 18;
constexpr uint16_t PAGE = uint16_t(29 << 10 | 27 << 5 | 21);
constexpr uint16_t WINDOW_COVER = uint16_t(10 << 10 | 3 << 5 | 16);
// A circle's colour (circle 0 to 7).
uint16_t CircleColour(int circle);

}  // namespace SampleSpellbook

// The window's arts and the two items' art.
void AddSampleSpellbookArt(DataSetWriter& data);
// The two items' rows of "tiledata.mul" (the spellbook a container) and the spell scrolls'.
void AddSampleSpellbookTiles(TileDataWriter& tiles);

}  // namespace kvtest
