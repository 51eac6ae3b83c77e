// Index entries of any value, for a pair on the hard disk and a pair on the disc: a record is
// either refused or lies wholly inside its data file, and copies into the cache never read
// past a mapping. The cache starts once (outside a maximum install, so both kinds of pair are
// served); each input's bytes are the index of both pairs, served from memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "platform/Platform.h"
#include "support/FuzzTarget.h"
#include "support/IndexedFileWriter.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"

namespace {

struct Setup : kvtest::FuzzInstall {
    Setup() {
        kvtest::DataSetWriter data;
        data.pair("gumpidx.mul").appendData(std::string(5000, 'g'));
        data.pair("multi.idx").appendData(std::string(5000, 'm'));
        // The gump pair lives on the disc only, every other file in the install folder.
        std::vector<std::string> onHd{kvtest::DataSetWriter::MAP_NAME};
        for (const auto& names : kvtest::DataSetWriter::pairNames())
            if (std::string(names[0]) != "gumpidx.mul") onHd.insert(onHd.end(), {names[0], names[1]});
        data.write(install->hd(), onHd);
        data.write(install->cd(), {"gumpidx.mul", "gumpart.mul"});
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(false);
        CDHDCache::setCacheSize(1);
        CDHDCache::Init();
        if (CDHDCache::isOnHardDisk(DATAFILE_GUMPIDX) || !CDHDCache::isOnHardDisk(DATAFILE_MULTIIDX)) std::abort();
    }
    ~Setup() { CDHDCache::shutdown(); }
};

Setup* g_setup = nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 13) return 0;
    if (g_setup == nullptr) {
        g_setup = new Setup;
        std::atexit([] { delete g_setup; });
    }
    // The first byte is passed over, as the inputs of the file-based target had it.
    const uint8_t* index = bytes + 1;
    const long length = static_cast<long>(size - 1);
    CDHDCache::ServeFileFromMemory(DATAFILE_GUMPIDX, index, length);
    CDHDCache::ServeFileFromMemory(DATAFILE_MULTIIDX, index, length);
    // Records of the disc pair cached for the last input's index are forgotten with it.
    CDHDCache::DropCachedFile(DATAFILE_GUMPART);
    unsigned sum = 0;
    const int entries = static_cast<int>(length / 12);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i <= entries; ++i) {
            for (auto [x, d] : {std::pair{DATAFILE_GUMPIDX, DATAFILE_GUMPART}, std::pair{DATAFILE_MULTIIDX, DATAFILE_MULTI}}) {
                int32_t recordLength = 0, extra = 0;
                const uint8_t* p = CDHDCache::GetCacheItem(x, d, i, &recordLength, &extra);
                for (int32_t k = 0; p != nullptr && k < recordLength; ++k) sum += p[k];
            }
        }
    }
    // The views must not outlive the input's bytes.
    CDHDCache::ServeFileFromMemory(DATAFILE_GUMPIDX, nullptr, 0);
    CDHDCache::ServeFileFromMemory(DATAFILE_MULTIIDX, nullptr, 0);
    return static_cast<int>(sum & 0);
}
