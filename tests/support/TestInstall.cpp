/*
 * Makes the folders, stores their paths and then restarts FileManager, in that order, so that
 * startup runs with the new settings in place.
 */
#include "support/TestInstall.h"

#include <sys/stat.h>

#include "app/FileManager.h"
#include "platform/Settings.h"

namespace kvtest {

TestInstall::TestInstall(const IsolatedProcess& process, bool withDisc)
    : m_hd(process.file("hd")), m_cd(process.file("cd") + "/client") {
    ::mkdir(m_hd.c_str(), 0755);
    ::mkdir(process.file("cd").c_str(), 0755);
    ::mkdir(m_cd.c_str(), 0755);
    kvp::settings::reload();
    kvp::settings::setString(FileManager::INSTALL_KEY, "ExePath", m_hd + "/kvclient");
    // Without a disc the value is removed, so that one stored earlier does not remain.
    if (withDisc) kvp::settings::setString(FileManager::INSTALL_KEY, "InstCDPath", process.file("cd"));
    else kvp::settings::removeValue(FileManager::INSTALL_KEY, "InstCDPath");
    FileManager::shutdown();
    FileManager::startup();
}

TestInstall::~TestInstall() { FileManager::shutdown(); }

}  // namespace kvtest
