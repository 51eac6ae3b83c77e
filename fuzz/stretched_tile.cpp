// Any bytes as the land texture files ("texidx.mul" and "texmaps.mul"), drawn by stretched land
// tiles over corner heights taken from the input, into a small guarded target: the drawing
// never reads past a texture record, nor writes outside the target.
//
// Input: four corner heights, a land texture number (little-endian 16-bit), a 16-bit length,
// that many bytes of "texidx.mul", then the rest (repeated) as "texmaps.mul".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/DHDCache.h"
#include "support/FuzzTarget.h"
#include "support/IndexedFileWriter.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/ItemDrawing.h"
#include "world/PixelTables.h"
#include "world/TileData.h"
#include "world/objects.h"

namespace {

constexpr int32_t W = 72, H = 72, GUARD = 4;
constexpr uint16_t FILL = 0x1234;
constexpr int32_t LAND = 3;

struct Setup : kvtest::FuzzInstall {
    Setup() {
        kvtest::DataSetWriter data;
        data.write(install->hd());
        BuildPixelTables();
        BuildVisibleCellList();
        // The tile data once: the texture number of the land row changes per input.
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(true);
        CDHDCache::Init();
        CObjectManager::startup();
        CDHDCache::shutdown();
    }
    ~Setup() { CObjectManager::shutdown(); }
};

Setup* g_setup = nullptr;

}  // namespace

using kvtest::takeFuzzLE16;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (g_setup == nullptr) {
        g_setup = new Setup;
        std::atexit([] { delete g_setup; });
    }
    const uint8_t* p = bytes;
    const uint8_t* end = bytes + size;
    int8_t corners[4] = {};
    for (int8_t& c : corners) c = p < end ? int8_t(*p++) : 0;
    const int32_t texture = takeFuzzLE16(p, end) & 0xFFFF;
    const size_t indexLength = size_t(takeFuzzLE16(p, end) & 0xFFFF);
    const size_t n = indexLength < size_t(end - p) ? indexLength : size_t(end - p);
    const std::string& hd = g_setup->install->hd();
    kvtest::writeFile(hd + "/texidx.mul", std::string(reinterpret_cast<const char*>(p), n));
    p += n;
    // The rest, repeated to 40,000 bytes, so that short inputs hold whole textures of both sizes.
    std::string maps(reinterpret_cast<const char*>(p), size_t(end - p));
    if (!maps.empty())
        while (maps.size() < 40000) maps += maps;
    kvtest::writeFile(hd + "/texmaps.mul", maps);

    CDHDCache::startup();
    CDHDCache::setMaximumInstall(true);
    CDHDCache::Init();
    ResetTextureReports();
    if (LandTileRow* row = TileData::MutableLand(LAND)) row->texture = uint16_t(texture);

    kvtest::GuardedFuzzTarget target(W, H, GUARD, FILL);
    target.use();
    CStretchedMapTile* tile = NewStretchedMapTile();
    tile->Set(LAND, 10, 10, 0, corners);
    tile->screenColumn = 0;
    tile->screenRow = 20;
    tile->UpdateBounds();
    DrawManager::SetViewOffset(tile->bounds().left - 10, 22 * 20 - 30);
    tile->Draw(KVRect{0, 0, W, H});
    tile->Draw(KVRect{5, 7, 40, 33});
    tile->Release();
    if (!target.guardIntact()) std::abort();

    CDHDCache::shutdown();
    return 0;
}
