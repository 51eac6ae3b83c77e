// A temporary installation for tests of code that finds its files through FileManager: an
// install folder and a disc folder under a fresh scratch folder (also the working folder and
// the settings folder, see IsolatedProcess), with the settings values "ExePath" and
// "InstCDPath" pointing at them.
#pragma once

#include <string>

#include "support/TempDir.h"

namespace kvtest {

class TempInstall {
public:
    // withDisc false leaves "InstCDPath" unset.
    explicit TempInstall(bool withDisc = true);

    // The install folder and the disc's client folder, each ending with "/".
    const std::string& hdPath() const { return m_hd; }
    const std::string& cdClientPath() const { return m_cdClient; }
    // The disc folder itself, as "InstCDPath" holds it.
    const std::string& discPath() const { return m_disc; }
    // The scratch folder (working folder of the test).
    const std::string& root() const { return m_process.dir().path(); }

    // Writes bytes to folder + relative (which may contain "/"), making the folders on the way.
    static bool put(const std::string& folder, const std::string& relative, const std::string& bytes);

private:
    IsolatedProcess m_process;
    std::string m_hd, m_disc, m_cdClient;
};

// Writes the settings values of the installation key: ExePath (a file path in the install
// folder) and, when disc is not empty, InstCDPath. Reloads the store first.
void writeInstallSettings(const std::string& exePath, const std::string& disc);

}  // namespace kvtest
