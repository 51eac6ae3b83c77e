// The hue table: 3,000 palettes of 32 colours that recolour art, loaded from "hues.mul" at
// start-up. A pixel's grey level (5 bits) selects one of a hue's colours. Hue number h (1 to
// 3,000) is entry h - 1; hue number 0 means "no hue" to the table's users.
//
// The drawing code, the fonts, the cursors and the hue picker read the table directly; the
// patch file and server updates write entries in place.
#pragma once

#include <cstddef>
#include <cstdint>

struct HueEntry {
    uint16_t colors[32];  // 15-bit 5-5-5 colours, indexed by a 5-bit level; never 0 after loading
    uint16_t rangeStart;  // read from the file; not used for drawing
    uint16_t rangeEnd;
    char name[20];  // 8-bit text, not necessarily terminated
};

namespace HueManager {

constexpr int HUE_COUNT = 3000;
constexpr int HUES_PER_GROUP = 8;
constexpr int GROUP_COUNT = HUE_COUNT / HUES_PER_GROUP;  // 375
constexpr size_t GROUP_HEADER_SIZE = 4;
constexpr size_t ENTRY_SIZE = 88;  // 64 bytes of colours, 2 + 2 of range, 20 of name
constexpr size_t FILE_SIZE = GROUP_COUNT * (GROUP_HEADER_SIZE + HUES_PER_GROUP * ENTRY_SIZE);  // 265,500
// The colour that stands for every colour the file leaves 0, with bit 15 set, or not at all
// (0 is the transparent value of the drawing code).
constexpr uint16_t FALLBACK_COLOR = 1;

// Logs "HueManager::startup: begin.", reads "hues.mul" through the file layer into the table.
// A missing file is reported as an error and leaves every colour 1; a short file fills the
// entries it holds in full and leaves every colour of the others 1.
void startup();
// Clears the table back to its never-started state (tests).
void shutdown();

// Fills the table from the bytes of a "hues.mul" image (at most FILE_SIZE of them are used).
// Returns the number of entries read in full; every other entry is cleared. Then every colour
// that is 0 or has bit 15 set becomes FALLBACK_COLOR.
int LoadFromBytes(const uint8_t* data, size_t size);

// The table of HUE_COUNT entries, indexed by hue number - 1.
HueEntry* Table();
// The entry of hue number h (1 to HUE_COUNT), or null for 0 and numbers outside the table.
HueEntry* GetHue(int hueNumber);

}  // namespace HueManager
