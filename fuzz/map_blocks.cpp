// Any bytes as the map file, the statics index and records and the block check's table, through
// the view's refresh, steps across the wrap column and the queries: the land window is always
// whole, every static lies in the statics window, distances are never negative, and nothing is
// read past the files.
//
// Input: three little-endian 16-bit lengths, then the map bytes, the index bytes and the statics
// bytes of those lengths; the rest, repeated, fills the check's table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "platform/Platform.h"
#include "support/FuzzTarget.h"
#include "support/IndexedFileWriter.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "world/BackBuffer.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/MapManager.h"
#include "world/objects.h"


namespace {

struct Setup : kvtest::FuzzInstall {
    Setup() {
        kvtest::DataSetWriter data;
        data.write(install->hd());
        BuildVisibleCellList();
    }
};

Setup* g_setup = nullptr;

std::string take(const uint8_t*& p, size_t& left, size_t n) {
    n = n < left ? n : left;
    std::string out(reinterpret_cast<const char*>(p), n);
    p += n;
    left -= n;
    return out;
}

size_t length16(const uint8_t*& p, size_t& left) {
    if (left < 2) return 0;
    const size_t n = size_t(p[0] | p[1] << 8);
    p += 2;
    left -= 2;
    return n;
}

void checkWindows() {
    int land = 0;
    const int32_t bx0 = MapManager::staticsCornerX(), by0 = MapManager::staticsCornerY();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            for (CDrawItem* i = DrawMap_Head(x, y); i; i = i->next) {
                if (i->IsMapTile()) {
                    ++land;
                } else if (i->IsObject() && !i->IsDynamic()) {
                    const int32_t bx = i->x >> 3, by = i->y >> 3;
                    if (bx < bx0 || bx >= bx0 + 6 || by < by0 || by >= by0 + 6) std::abort();
                }
            }
        }
    }
    // The 37 x 37 cells around the centre, and the few left over from the cells behind it.
    if (land < 37 * 37 || land > 64 * 64) std::abort();
    if (MapManager::loadedStaticsBlocks() > 36) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (g_setup == nullptr) {
        g_setup = new Setup;
        std::atexit([] { delete g_setup; });
    }
    const uint8_t* p = bytes;
    size_t left = size;
    const size_t mapLength = length16(p, left), indexLength = length16(p, left), staticsLength = length16(p, left);
    const std::string map = take(p, left, mapLength);
    const std::string index = take(p, left, indexLength);
    const std::string statics = take(p, left, staticsLength);
    std::string table;
    if (left > 0) {
        table.assign(reinterpret_cast<const char*>(p), left);
        while (table.size() < size_t(MapManager::CHECK_TABLE_SIZE)) table += table;
        table.resize(size_t(MapManager::CHECK_TABLE_SIZE));
    }
    const std::string& hd = g_setup->install->hd();
    kvtest::writeFile(hd + "/map0.mul", map);
    kvtest::writeFile(hd + "/staidx0.mul", index);
    kvtest::writeFile(hd + "/statics0.mul", statics);
    kvtest::writeFile(hd + "/" + MapManager::CHECK_TABLE_NAME, table);

    CDHDCache::startup();
    CDHDCache::setMaximumInstall(true);
    CDHDCache::Init();
    DrawMap_Clear();
    CObjectManager::startup();
    MapManager::startup();
    MapManager::EnableMapCheck();

    // Near the wrap column, so that the windows take blocks from both of its sides.
    MapManager::SetCenter(3, 20, 0, -1);
    MapManager::RefreshView();
    checkWindows();
    for (int step = 0; step < 12; ++step) {
        MapManager::MoveCenter(step < 6 ? -1 : 1, step % 3 == 0 ? 1 : 0, int(step));
        MapManager::RefreshView();
        checkWindows();
    }
    for (int x = -2; x < 10; ++x) {
        for (int y = 14; y < 30; ++y) {
            MapManager::GetSurfaceZ(x, y);
            MapManager::GetLandTile(x, y);
            MapManager::GetShownLandTile(x, y);
        }
    }
    MapManager::IsLineOfSightClear(-5, 10, 0, 12, 30, 40, 0x40);
    MapManager::IsLineOfSightClear(12, 30, -128, -5, 10, 127, 0xFFFFFFFF);
    for (size_t i = 0; i + 8 <= size; i += 8) {
        const auto at = [&](size_t k) { return int16_t(bytes[i + k] | bytes[i + k + 1] << 8); };
        if (MapManager::GetDistance({at(0), at(2)}, {at(4), at(6)}) < 0) std::abort();
    }

    CObjectManager::ReleaseWorldObjects();
    DrawMap_FlushAll();
    DrawMap_Clear();
    CObjectManager::shutdown();
    MapManager::shutdown();
    CDHDCache::shutdown();
    return 0;
}
