/*
 * Reads the hue file into one fixed table and hands out pointers into it. startup loads the bytes,
 * LoadFromBytes decodes them and repairs the colours, and GetHue and Table then expose the entries
 * for reading or writing. A missing or short file still leaves usable colours, since unread
 * entries get the fallback.
 */
#include "app/hue.h"

#include <cstring>

#include "app/ByteOrder.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/MemoryManager.h"

namespace {

constexpr const char* kHueFileName = "hues.mul";

HueEntry g_table[HueManager::HUE_COUNT];


// Colour 0 and values with bit 15 set are replaced, so 0x8001 becomes the fallback while 0x7FFF
// stays.
void FixColors() {
    for (HueEntry& e : g_table) {
        for (uint16_t& c : e.colors) {
            if (c == 0 || (c & 0x8000) != 0) {
                c = HueManager::FALLBACK_COLOR;
            }
        }
    }
}

}  // namespace

namespace HueManager {

int LoadFromBytes(const uint8_t* data, size_t size) {
    std::memset(g_table, 0, sizeof g_table);
    // With size 0 the loop stops before it touches data.
    if (data == nullptr) {
        size = 0;
    }
    int read = 0;
    size_t offset = 0;
    for (int i = 0; i < HUE_COUNT; ++i) {
        if (i % HUES_PER_GROUP == 0) {
            offset += GROUP_HEADER_SIZE;
        }
        // A partly present entry is dropped whole.
        if (offset + ENTRY_SIZE > size) {
            break;
        }
        HueEntry& e = g_table[i];
        const uint8_t* p = data + offset;
        for (int c = 0; c < 32; ++c) {
            e.colors[c] = ByteOrder::readLE16(p + 2 * c);
        }
        e.rangeStart = ByteOrder::readLE16(p + 64);
        e.rangeEnd = ByteOrder::readLE16(p + 66);
        std::memcpy(e.name, p + 68, sizeof e.name);
        offset += ENTRY_SIZE;
        ++read;
    }
    // Must follow the loop: it also fills the entries still zeroed by the memset.
    FixColors();
    return read;
}

void startup() {
    KVReport::message("HueManager::startup: begin.\n");
    uint8_t* data = nullptr;
    const long size = FileManager::load(kHueFileName, &data);
    if (size <= 0 || data == nullptr) {
        KVReport::error("HueManager::startup: cannot read '%s'; every hue colour is %d.\n", kHueFileName,
                        static_cast<int>(FALLBACK_COLOR));
        LoadFromBytes(nullptr, 0);
        return;
    }
    const int read = LoadFromBytes(data, static_cast<size_t>(size));
    MemoryManager::FreeMem(data);
    if (read < HUE_COUNT) {
        KVReport::warning("HueManager::startup: '%s' holds %d of %d hues (%ld bytes); the rest have colour %d.\n",
                          kHueFileName, read, HUE_COUNT, size, static_cast<int>(FALLBACK_COLOR));
    }
}

// Leaves colours at 0, not the fallback, until the next load.
void shutdown() { std::memset(g_table, 0, sizeof g_table); }

HueEntry* Table() { return g_table; }

// Hue numbers start at 1: hue 1 is g_table[0], and 0 gives null.
HueEntry* GetHue(int hueNumber) {
    if (hueNumber < 1 || hueNumber > HUE_COUNT) {
        return nullptr;
    }
    return &g_table[hueNumber - 1];
}

}  // namespace HueManager
