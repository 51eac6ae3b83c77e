#include "support/ClientInstall.h"

#include <sys/stat.h>

#include "app/FileManager.h"
#include "platform/Settings.h"
#include "support/DefFileWriter.h"
#include "support/IndexedFileWriter.h"

namespace kvtest {

bool WriteClientInstall(const IsolatedProcess& process) {
    const std::string hd = process.file("hd");
    ::mkdir(hd.c_str(), 0755);
    kvp::settings::reload();
    if (!kvp::settings::setString(FileManager::INSTALL_KEY, "ExePath", hd + "/kvclient")) return false;
    kvp::settings::removeValue(FileManager::INSTALL_KEY, "InstCDPath");
    if (!WriteDefFolder(hd, {}) || !WriteDefFolder(process.dir().path(), {})) return false;
    DataSetWriter data;
    if (!data.write(hd)) return false;
    return writeFile(hd + "/kv.cfg", "");
}

}  // namespace kvtest
