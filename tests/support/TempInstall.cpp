/*
 * Lays out install and disc folders in a scratch folder and records their paths in the settings.
 * The m_process member is built before the constructor's body runs, so XDG_CONFIG_HOME already
 * points into the scratch folder when the settings are reloaded.
 */
#include "support/TempInstall.h"

#include <filesystem>

#include "platform/Settings.h"

namespace kvtest {

namespace {
const char* const INSTALL_KEY = "SOFTWARE\\Halvorn\\Kestravel Online\\1.0";
}

void writeInstallSettings(const std::string& exePath, const std::string& disc) {
    kvp::settings::reload();
    kvp::settings::setString(INSTALL_KEY, "ExePath", exePath);
    if (!disc.empty()) kvp::settings::setString(INSTALL_KEY, "InstCDPath", disc);
}

TempInstall::TempInstall(bool withDisc) {
    m_hd = m_process.dir().path() + "/install/";
    m_disc = m_process.dir().path() + "/disc/";
    std::filesystem::create_directories(m_hd);
    if (withDisc) {
        // Without a disc m_cdClient stays empty, while m_disc still holds a path.
        m_cdClient = m_disc + "client/";
        std::filesystem::create_directories(m_cdClient);
    }
    writeInstallSettings(m_hd + "kvclient", withDisc ? m_disc : std::string());
}

bool TempInstall::put(const std::string& folder, const std::string& relative, const std::string& bytes) {
    const std::filesystem::path p = std::filesystem::path(folder) / relative;
    std::error_code ec;
    // The error is not looked at here: if the folder cannot be made, writeFile fails and returns
    // false.
    std::filesystem::create_directories(p.parent_path(), ec);
    return writeFile(p.string(), bytes);
}

}  // namespace kvtest
