// Any bytes as "regions.mul": the reader takes whole records only, never reads past the file,
// and every region it keeps has terminated names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/FileManager.h"
#include "app/KVReport.h"
#include "platform/Platform.h"
#include "support/TempDir.h"
#include "support/FuzzTarget.h"
#include "support/TestInstall.h"
#include "world/RegionManager.h"

namespace {

using Setup = kvtest::FuzzInstall;

Setup* g_setup = nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (g_setup == nullptr) {
        g_setup = new Setup;
        std::atexit([] { delete g_setup; });
    }
    kvtest::writeFile(g_setup->install->hd() + "/regions.mul", std::string(reinterpret_cast<const char*>(bytes), size));
    RegionManager::startup();
    // The records read cannot outnumber the whole records the file holds.
    const size_t smallest = 58;
    if (size_t(RegionManager::regionCount()) > size / smallest) std::abort();
    for (int n = 0; n < RegionManager::REGION_SLOTS; ++n) {
        const RegionManager::Region* r = RegionManager::region(n);
        if (!r) continue;
        if (std::strlen(r->name) > 40 || std::strlen(r->secondName) > 40) std::abort();
    }
    RegionManager::shutdown();
    return 0;
}
