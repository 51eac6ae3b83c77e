// Feeds arbitrary bytes as the installation's "speech.mul" and "chardata.mul" through their
// readers: every keyword read must lie inside the file, and the walk must end.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/multcli.h"
#include "platform/Platform.h"
#include "support/TempDir.h"
#include "support/TempInstall.h"

namespace {

void ignoreFatal(const char*) {}

struct Setup {
    kvtest::IsolatedProcess process;
    std::string hd;
    Setup() {
        kvp::start("headless");
        KVReport::setFatalHook(&ignoreFatal);
        hd = process.dir().path() + "/";
        kvtest::writeInstallSettings(hd + "kvclient", "");
        FileManager::startup();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!kvtest::writeFile(setup.hd + "speech.mul", bytes) || !kvtest::writeFile(setup.hd + "chardata.mul", bytes))
        std::abort();
    CApp::LoadSpeechKeywords();
    size_t total = 0;
    for (const SpeechKeyword& k : CApp::speechKeywords) total += 4 + k.text.size();
    if (total > size) std::abort();
    CApp::characterSlot = size % 7;  // slots outside 0-4 too
    CApp::LoadCharData();
    return 0;
}
