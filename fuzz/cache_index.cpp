// Index entries of any value, in hard-disk and disc mode: a record is either refused or lies
// wholly inside its data file, and copies into the cache never read past a mapping.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "platform/Platform.h"
#include "support/IndexedFileWriter.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"

namespace {

struct Setup {
    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install;
    Setup() {
        kvp::start("headless");
        install = std::make_unique<kvtest::TestInstall>(process);
        kvtest::DataSetWriter data;
        data.pair("gumpidx.mul").appendData(std::string(5000, 'g'));
        data.write(install->hd());
        // The gump pair also on the disc, for the disc-mode pass.
        data.write(install->cd(), {"gumpidx.mul", "gumpart.mul"});
    }
};

Setup* g_setup = nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 13) return 0;
    if (g_setup == nullptr) {
        g_setup = new Setup;
        std::atexit([] { delete g_setup; });
    }
    const bool disc = (bytes[0] & 1) != 0;
    const std::string index(reinterpret_cast<const char*>(bytes + 1), size - 1);
    const std::string folder = disc ? g_setup->install->cd() : g_setup->install->hd();
    kvtest::writeFile(folder + "/gumpidx.mul", index);
    if (disc) {
        std::remove((g_setup->install->hd() + "/gumpidx.mul").c_str());
        std::remove((g_setup->install->hd() + "/gumpart.mul").c_str());
    } else {
        kvtest::writeFile(g_setup->install->hd() + "/gumpart.mul",
                          kvtest::readFile(g_setup->install->cd() + "/gumpart.mul"));
    }
    CDHDCache::startup();
    CDHDCache::setMaximumInstall(!disc);
    CDHDCache::setCacheSize(1);
    CDHDCache::Init();
    unsigned sum = 0;
    const int entries = static_cast<int>((size - 1) / 12);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i <= entries; ++i) {
            int32_t length = 0, extra = 0;
            const uint8_t* p = CDHDCache::GetCacheItem(DATAFILE_GUMPIDX, DATAFILE_GUMPART, i, &length, &extra);
            for (int32_t k = 0; p != nullptr && k < length; ++k) sum += p[k];
        }
    }
    CDHDCache::shutdown();
    return static_cast<int>(sum & 0);
}
