// Feeds arbitrary bytes as the installation's "kv.cfg" through the reader, the one-directive
// writer, the look-up and the whole-file save, then checks that the saved text splits into
// lines again and that no password line stays in it. The bytes go straight to the steps the file readers and
// writers use, so no file is written per input.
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
#include "platform/Headless.h"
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
        FileManager::startup();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    ResetConfigOptions();
    ResetConfigSettings();
    std::strcpy(CApp::name, "KV Player");

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ApplyConfigText(bytes, true, false);
    char buffer[8] = "";
    FindConfigValue(bytes, CFG_UserLanguageCodeString, buffer, sizeof buffer);
    if (std::strlen(buffer) >= sizeof buffer) std::abort();
    // saveConfigDirective(CFG_Sound, "on"), then the whole-file save.
    bool found = false;
    std::string written = ReplaceDirectiveLines(bytes, CFG_Sound, "Sound=on", found);
    if (!found) {
        if (!written.empty() && written.back() != '\r' && written.back() != '\n') written += "\r\n";
        written += "Sound=on\r\n";
    }
    const std::string saved = RebuildConfigText(written, false, "");

    for (const ConfigLine& line : SplitConfigLines(saved)) {
        const std::string name = ConfigLineName(saved.data() + line.start, saved.data() + line.end);
        const int d = FindConfigDirective(name.c_str());
        if (d == CFG_Password || d == CFG_AcctPassword || d == CFG_FilterPassword) std::abort();
    }
    // The boxes of fatal reports (a tenth search path) are recorded by the back end: forgotten
    // per input, so that memory does not grow with the run.
    kvp::headless::clearRecords();
    return 0;
}
