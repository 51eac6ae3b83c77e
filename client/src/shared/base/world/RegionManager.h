// The named regions of the world, read from "regions.mul" at start-up and kept until exit.
//
// The file comes in three layouts, told apart by its first 16-bit word (little-endian):
//   below 0xFACE  58-byte records from offset 0 (the word is part of the first name)
//   0xFACE        103-byte records from offset 2
//   above 0xFACE  107-byte records from offset 2
// Every record starts with a 40-byte name, the region number and six 16-bit values; the two
// longer layouts add a second name and a short tail. At most 8,192 records are read.
#pragma once

#include <cstdint>

namespace RegionManager {

constexpr int REGION_SLOTS = 8192;
constexpr int NAME_LENGTH = 40;

struct Region {
    char name[NAME_LENGTH + 1];        // at most 40 characters, always terminated
    uint16_t values[6];                // the record's second to seventh words
    char secondName[NAME_LENGTH + 1];  // empty in layout 1
    uint16_t tailA;                    // the tail of layouts 2 and 3 (0 where the layout has none)
    uint16_t tailB;
    uint16_t tailC;                    // layout 3 only
    uint8_t tailByte;
    uint16_t tailD;                    // layout 3 only
};

// Empties the table, then reads the file.
void startup();
// Reads "regions.mul" into the table, each record into the slot of its region number (a later
// record of a number replaces the earlier one; numbers of 8,192 or more are skipped). A missing
// file is a warning; a cut record ends the reading.
void readRegionsIntoMemory();
// Frees every region record.
void shutdown();
bool isStarted();

// The region of a number, or null.
const Region* region(int number);
int regionCount();

}  // namespace RegionManager
