// Feeds arbitrary bytes to the language section loader: whatever the sizes, counts and texts
// in the file, the loader must refuse bad data with a report and never read outside the
// buffer, loop or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <unistd.h>

#include "app/KVReport.h"
#include "src/LanguageSection.h"
#include "support/TempDir.h"

namespace {

void ignoreFatal(const char*) {}

std::unique_ptr<kvtest::TempDir> g_reports;

}  // namespace

extern "C" int KVFuzzSetUp(int*, char***) {
    // The report log is opened in a scratch folder of its own; the working folder is given
    // back at once, since the fuzzer's corpus and artifact paths are relative to it.
    g_reports = std::make_unique<kvtest::TempDir>();
    char here[4096];
    if (!getcwd(here, sizeof here) || chdir(g_reports->path().c_str()) != 0)
        return 0;
    KVReport::startup();
    if (chdir(here) != 0)
        return 0;
    KVReport::setFatalHook(ignoreFatal);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An odd first byte wraps the rest in FORM "DATA" / FORM "LANG" with sizes that fit, so
    // that the chunk readers are reached at once; an even one gives the rest as it is.
    // Either way the loader gets an exact-size copy, so that any read past the end is caught.
    std::vector<uint8_t> copy;
    if (size > 0 && (data[0] & 1)) {
        const uint32_t rest = static_cast<uint32_t>(size - 1);
        auto tag = [&](const char* t) { copy.insert(copy.end(), t, t + 4); };
        auto be32 = [&](uint32_t v) {
            for (int i = 3; i >= 0; --i)
                copy.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        tag("FORM");
        be32(rest + 16);
        tag("DATA");
        tag("FORM");
        be32(rest + 4);
        tag("LANG");
        copy.insert(copy.end(), data + 1, data + size);
    } else if (size > 0) {
        copy.assign(data + 1, data + size);
    }
    LanguageSection section;
    if (section.loadFromMemory(copy.data(), copy.size(), "fuzz.enu")) {
        for (int n : {0, 1, section.getCount() - 1, section.getCount(), 500000})
            section.getStr(n, true);
        int index = 0;
        for (int frame : {0, 100, -1})
            section.getStrForFrame(frame, &index);
    }
    return 0;
}
