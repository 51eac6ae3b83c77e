// Any bytes as "macros.txt" (with the standard "keynames.txt"): every macro the reader keeps has
// at most ten actions of known types with texts of at most 127 characters and a key of
// "keynames.txt"; the list saved and loaded again is the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/multcli.h"
#include "platform/Platform.h"
#include "support/MacroFiles.h"
#include "support/TempDir.h"
#include "support/TempInstall.h"
#include "windows/Macros.h"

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
        if (!kvtest::WriteTextFile(hd + "keynames.txt", kvtest::KeyNamesText(kvtest::StandardKeyNames())))
            std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    if (!kvtest::WriteTextFile(setup.hd + "macros.txt", std::string(reinterpret_cast<const char*>(data), size)))
        std::abort();
    CApp::LoadMacros();
    const std::vector<CMacro> loaded = MacroList();
    for (const CMacro& m : loaded) {
        if (m.actionCount < 0 || m.actionCount > MACRO_ACTION_LIMIT) std::abort();
        if ((m.keyData >> 16) >= uint32_t(KEY_NAME_COUNT) || KeyNames()[m.keyData >> 16].empty()) std::abort();
        if ((m.ctrl | m.alt | m.shift) & ~1) std::abort();
        for (const MacroAction& a : m.actions) {
            if (a.type < 0 || a.type > MACRO_TYPE_COUNT) std::abort();
            if (a.text.size() > size_t(MACRO_TEXT_LIMIT)) std::abort();
        }
    }
    if (!CApp::SaveMacros()) std::abort();
    MacroList().clear();
    CApp::LoadMacros();
    if (MacroList() != loaded) std::abort();
    return 0;
}
