// The patch file's directory and the patches of the in-memory tables: any "verdata.mul" is
// read without reading past it, and every patched record handed out lies inside the file.
// The data cache starts once; each input's bytes go straight to the patch file's reader.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "app/VersionManager.h"
#include "platform/Platform.h"
#include "support/FuzzTarget.h"
#include "support/IndexedFileWriter.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"

namespace {

struct Setup : kvtest::FuzzInstall {
    Setup() {
        kvtest::DataSetWriter data;
        for (int i = 0; i < 16; ++i) data.pair("artidx.mul").add(i, std::string(static_cast<size_t>(i + 1), 'a'));
        for (int i = 0; i < 4; ++i) data.map().setUniformBlock(i, static_cast<uint16_t>(i), 0);
        data.write(install->hd());
        CDHDCache::startup();
        CDHDCache::Init();
    }
    ~Setup() { CDHDCache::shutdown(); }
};

Setup* g_setup = nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (g_setup == nullptr) {
        g_setup = new Setup;
        std::atexit([] { delete g_setup; });
    }
    ReadVersionData(bytes, static_cast<long>(size));
    unsigned sum = 0;
    for (int i = 0; i < 16; ++i) {
        int32_t length = 0, extra = 0;
        const uint8_t* p = CDHDCache::GetCacheItem(DATAFILE_ARTIDX, DATAFILE_ART, i, &length, &extra);
        for (int32_t k = 0; p != nullptr && k < length; ++k) sum += p[k];
        for (int f : {DATAFILE_MAP0, DATAFILE_ARTIDX}) {
            const uint8_t* r = CDHDCache::GetFixedItem(f, i);
            const int rs = DataFileTable[f].recordSize;
            for (int k = 0; r != nullptr && k < rs; ++k) sum += r[k];
        }
    }
    VersionPatches::clear();
    return static_cast<int>(sum & 0);
}
