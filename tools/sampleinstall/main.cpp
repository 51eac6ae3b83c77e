// kvsampleinstall FOLDER: writes a small installation into FOLDER (the definition files, the
// data files, the intro movie, a "kv.cfg" that asks for it on the first launch, and a
// "login.cfg" with fresh login keys for the test shard) and names it in the settings store
// ("ExePath"), so that the client can start without a real one. A sample installation it made
// before is written again, so that its content follows the code; the player's "kv.cfg" stays.
// When the settings name another installation, nothing is written and the exit code is 3.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/FileManager.h"
#include "platform/Settings.h"
#include "support/ClientInstall.h"
#include "support/SampleLogin.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvsampleinstall FOLDER\n");
        return 2;
    }
    char* full = realpath(argv[1], nullptr);
    std::string folder = full ? full : argv[1];
    std::free(full);
    std::string existing;
    if (kvp::settings::getString(FileManager::INSTALL_KEY, "ExePath", existing) && !existing.empty() &&
        existing != folder + "/kvclient") {
        std::printf("kvsampleinstall: the settings name the installation %s; no sample is written\n", existing.c_str());
        return 3;
    }
    if (!kvtest::WriteClientInstallAt(folder, true) || !kvtest::WriteSampleLoginFile(folder)) {
        std::fprintf(stderr, "kvsampleinstall: cannot write the installation in %s\n", folder.c_str());
        return 1;
    }
    std::printf("kvsampleinstall: a sample installation is in %s\n", folder.c_str());
    return 0;
}
