// Feeds arbitrary bytes as the installation's "kv.cfg" through the reader, the one-directive
// writer, the look-up and the whole-file save, then checks that the saved file reads back and
// that no password text stays in it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/ConfigFile.h"
#include "app/ConfigOptions.h"
#include "app/ConfigValues.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/config.h"
#include "app/multcli.h"
#include "platform/NameLookup.h"
#include "platform/Platform.h"
#include "support/TempDir.h"
#include "support/TempInstall.h"

namespace {

void ignoreFatal(const char*) {}

bool noLookup(const std::string&, std::vector<uint32_t>&) { return false; }

struct Setup {
    // Its own working and settings folder, so the report log and the settings stay out of the caller's.
    kvtest::IsolatedProcess process;
    std::string hd;
    Setup() {
        kvp::start("headless");
        KVReport::setFatalHook(&ignoreFatal);
        kvp::names::setResolver(&noLookup);
        hd = process.dir().path() + "/";
        kvtest::writeInstallSettings(hd + "kvclient", "");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    FileManager::shutdown();
    FileManager::startup();
    ResetConfigOptions();
    ResetConfigSettings();
    std::strcpy(CApp::name, "KV Player");

    const std::string path = setup.hd + "kv.cfg";
    if (!kvtest::writeFile(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;
    CApp::readConfig("kv.cfg", true);
    char buffer[8] = "";
    getKVCfgDirective(CFG_UserLanguageCodeString, buffer, sizeof buffer);
    if (std::strlen(buffer) >= sizeof buffer) std::abort();
    saveConfigDirective(CFG_Sound, "on");
    SaveConfigOptionsOldWay();

    const std::string saved = kvtest::readFile(path);
    for (const ConfigLine& line : SplitConfigLines(saved)) {
        const std::string name = ConfigLineName(saved.data() + line.start, saved.data() + line.end);
        const int d = FindConfigDirective(name.c_str());
        if (d == CFG_Password || d == CFG_AcctPassword || d == CFG_FilterPassword) std::abort();
    }
    return 0;
}
