// Server-sent art records of any bytes, index and length: a record is stored only with a length
// that fits the bytes received, and reading its header never goes past them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/DisplayLinks.h"
#include "app/KVReport.h"
#include "platform/Platform.h"
#include "support/TempDir.h"
#include "world/GraphicManager.h"

namespace {

int g_received = 0;

void checkStored(int, const uint8_t*, int length, uint32_t) {
    if (length < 0 || length > g_received) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The report log of the warnings goes to a scratch folder.
    static kvtest::IsolatedProcess process;
    static bool ready = [] {
        kvp::start("headless");
        Links().storeArt = checkStored;
        return true;
    }();
    (void)ready;
    if (size < 6) return 0;
    int32_t index, length;
    std::memcpy(&index, data, 4);
    uint16_t shortLength;
    std::memcpy(&shortLength, data + 4, 2);
    // The length the packet claims: mostly close to what arrived, sometimes anything.
    length = (index & 1) ? int32_t(shortLength) - 0x8000 : int32_t(size - 6);
    index = (index & 0x10) ? index : (index & 0x1FFFF);
    // The record in a buffer of exactly the claimed size when it fits, so that a read past it
    // shows.
    const size_t have = size - 6;
    g_received = length < 0 ? 0 : std::min<int32_t>(length, int32_t(have));
    std::vector<uint8_t> record(data + 6, data + 6 + size_t(g_received));
    GraphicManager::UpdateArt(record.empty() ? nullptr : record.data(), index, length > int32_t(have) ? int32_t(have) : length,
                              0);
    return 0;
}
