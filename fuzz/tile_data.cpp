// Any bytes as "tiledata.mul", and their first group as a server update: the reader fills
// only the rows the file wholly holds, every name stays terminated, and an update of the wrong
// group or length is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/KVReport.h"
#include "platform/Platform.h"
#include "support/TempDir.h"
#include "support/FuzzTarget.h"
#include "support/TestInstall.h"
#include "world/TileData.h"
#include "world/objects.h"

namespace {

using Setup = kvtest::FuzzInstall;

Setup* g_setup = nullptr;

void checkNames() {
    for (int32_t id = 0; id < TileData::ROWS; id += 97) {
        if (std::strlen(TileData::Item(id).name) > 20 || std::strlen(TileData::Land(id).name) > 20) std::abort();
        (void)CObjectManager::GetTileName(id, (id & 1) != 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (g_setup == nullptr) {
        g_setup = new Setup;
        std::atexit([] { delete g_setup; });
    }
    const std::string path = g_setup->install->hd() + "/tiledata.mul";
    kvtest::writeFile(path, std::string(reinterpret_cast<const char*>(bytes), size));
    TileData::Clear();
    CObjectManager::ReadTileData();
    checkNames();

    // The first two bytes pick a group; the rest is its content.
    if (size >= 2) {
        const int32_t group = int32_t(bytes[0] | bytes[1] << 8) % 1100;
        const bool item = CObjectManager::SetItemTileData(group, bytes + 2, size - 2);
        const bool land = CObjectManager::SetLandTileData(group, bytes + 2, size - 2);
        if (item && (group < 512 || size - 2 != size_t(TileData::ITEM_GROUP_SIZE))) std::abort();
        if (land && (group >= 512 || size - 2 != size_t(TileData::LAND_GROUP_SIZE))) std::abort();
        checkNames();
    }
    return 0;
}
