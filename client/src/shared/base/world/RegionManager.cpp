/*
 * Loads region records into a fixed table indexed by region number and answers lookups from it.
 * startup empties the table and then reads, and shutdown empties it again; the reader itself does
 * not clear, so calling it alone lays the file over what is already held. The table owns the
 * records, so a pointer from region() lasts only until its slot is replaced or cleared.
 */
#include "world/RegionManager.h"

#include <array>
#include <cstring>
#include <memory>

#include "app/ByteOrder.h"
#include "app/FileManager.h"
#include "app/KVReport.h"

namespace RegionManager {

namespace {

constexpr const char* FILE_NAME = "regions.mul";
constexpr uint16_t LAYOUT_MARK = 0xFACE;

// Record sizes of the three layouts, and where their fields lie.
constexpr size_t SHORT_RECORD = 58;
// The tail starts at 98: two words and a byte end at 103, while three words, a byte and another
// word end at 107.
constexpr size_t MARKED_RECORD = 103;
constexpr size_t LONG_RECORD = 107;
constexpr size_t LARGEST_RECORD = LONG_RECORD;
constexpr size_t NUMBER_AT = 40;
constexpr size_t VALUES_AT = 42;
constexpr size_t SECOND_NAME_AT = 58;
constexpr size_t TAIL_AT = 98;

std::array<std::unique_ptr<Region>, REGION_SLOTS> g_table;
bool g_started = false;

// A name field of 40 bytes: up to its first zero, at most 40 characters, always terminated.
void copyName(char (&to)[NAME_LENGTH + 1], const uint8_t* field) {
    // A field filled to all 40 bytes has no zero, so the length test comes first and keeps the
    // index inside it; the terminator then lands at index 40.
    size_t n = 0;
    while (n < NAME_LENGTH && field[n] != 0) ++n;
    std::memcpy(to, field, n);
    to[n] = '\0';
}

void clearTable() {
    for (auto& slot : g_table) slot.reset();
}

}  // namespace

void startup() {
    clearTable();
    // Set before the read, so isStarted() is true even when the file cannot be opened.
    g_started = true;
    readRegionsIntoMemory();
}

void readRegionsIntoMemory() {
    std::FILE* f = FileManager::open(FILE_NAME, "rb");
    if (!f) {
        KVReport::warning("RegionManager::readRegionsIntoMemory: cannot open file '%s'.\n", FILE_NAME);
        return;
    }
    KVReport::warning("RegionManager::readRegionsIntoMemory: ???.\n");

    uint8_t word[2];
    if (FileManager::read(word, 1, sizeof word, f) != sizeof word) {
        FileManager::close(f);
        return;
    }
    const uint16_t first = ByteOrder::readLE16(word);
    size_t recordSize = LONG_RECORD;
    if (first < LAYOUT_MARK) {
        recordSize = SHORT_RECORD;
        // Without the step back every record would be read two bytes late.
        FileManager::seek(f, 0, SEEK_SET);
    } else if (first == LAYOUT_MARK) {
        recordSize = MARKED_RECORD;
    }

    uint8_t record[LARGEST_RECORD];
    for (int n = 0; n < REGION_SLOTS; ++n) {
        if (FileManager::read(record, 1, recordSize, f) != recordSize) break;
        const uint16_t number = ByteOrder::readLE16(record + NUMBER_AT);
        // A skipped record still uses up one of the 8,192 passes.
        if (number >= REGION_SLOTS) continue;

        // make_unique zeroes the record, which leaves the second name and the tail fields empty
        // where the layout lacks them.
        auto region = std::make_unique<Region>();
        copyName(region->name, record);
        for (int v = 0; v < 6; ++v) region->values[v] = ByteOrder::readLE16(record + VALUES_AT + 2 * v);
        if (recordSize != SHORT_RECORD) {
            copyName(region->secondName, record + SECOND_NAME_AT);
            const uint8_t* tail = record + TAIL_AT;
            region->tailA = ByteOrder::readLE16(tail);
            region->tailB = ByteOrder::readLE16(tail + 2);
            if (recordSize == MARKED_RECORD) {
                region->tailByte = tail[4];
            } else {
                region->tailC = ByteOrder::readLE16(tail + 4);
                region->tailByte = tail[6];
                region->tailD = ByteOrder::readLE16(tail + 7);
            }
        }
        g_table[number] = std::move(region);
    }
    FileManager::close(f);
}

void shutdown() {
    clearTable();
    g_started = false;
}

bool isStarted() { return g_started; }

const Region* region(int number) {
    return number >= 0 && number < REGION_SLOTS ? g_table[size_t(number)].get() : nullptr;
}

int regionCount() {
    int count = 0;
    for (const auto& slot : g_table) count += slot ? 1 : 0;
    return count;
}

}  // namespace RegionManager
