/*
 * Reads the animated-item file through one memory buffer into a separate parser, and leaves the
 * body types to the frame code.
 */
#include "world/AnimTables.h"

#include <vector>

#include "app/FileManager.h"
#include "world/AnimFrames.h"
#include "world/animedit.h"

void LoadAnimData() {
    ClearAnimData();
    std::FILE* f = FileManager::open("animdata.mul", "rb");
    if (!f) return;
    std::vector<uint8_t> bytes(size_t(ANIM_DATA_GROUP_COUNT) * ANIM_DATA_GROUP_SIZE);
    // Item size 1 makes n a byte count, so a short file hands on only what was read.
    const size_t n = FileManager::read(bytes.data(), 1, bytes.size(), f);
    FileManager::close(f);
    LoadAnimDataFromBytes(bytes.data(), long(n));
}

void InitBodyTypeTable() { FillBodyTypeTable(); }
