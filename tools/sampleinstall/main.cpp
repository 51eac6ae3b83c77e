// kvsampleinstall FOLDER: when the settings store names no installation ("ExePath"), writes a
// small installation into FOLDER (the definition files, the data files, the intro movie and a
// "kv.cfg" that asks for it on the first launch) and names it there, so that the client can
// start without a real one. An installation already named is left alone.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/FileManager.h"
#include "platform/Settings.h"
#include "support/ClientInstall.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvsampleinstall FOLDER\n");
        return 2;
    }
    std::string existing;
    if (kvp::settings::getString(FileManager::INSTALL_KEY, "ExePath", existing) && !existing.empty()) return 0;
    char* full = realpath(argv[1], nullptr);
    std::string folder = full ? full : argv[1];
    std::free(full);
    if (!kvtest::WriteClientInstallAt(folder, true)) {
        std::fprintf(stderr, "kvsampleinstall: cannot write the installation in %s\n", folder.c_str());
        return 1;
    }
    std::printf("kvsampleinstall: a sample installation is in %s\n", folder.c_str());
    return 0;
}
