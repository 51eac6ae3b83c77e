// A fresh installation for tests of the configuration files: an install folder known to the
// file layer, the report log started in the scratch folder, and every configuration module
// (directive settings, option tables, login lists, the application's names, the secret store)
// at its start values. Fatal reports are counted instead of ending the process.
#pragma once

#include <memory>
#include <string>

#include "support/TempInstall.h"

namespace kvtest {

class ConfigScratch {
public:
    ConfigScratch();
    ~ConfigScratch();
    ConfigScratch(const ConfigScratch&) = delete;
    ConfigScratch& operator=(const ConfigScratch&) = delete;

    // A file of the install folder, by a path relative to it.
    std::string path(const std::string& relative) const { return m_install.hdPath() + relative; }
    bool put(const std::string& relative, const std::string& bytes) const;
    std::string get(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    // Everything the report log holds so far.
    std::string log() const;

    // Sets the account, shard and character names.
    static void setNames(const char* account, const char* shard, const char* character);

    static int fatalCount();
    static const std::string& lastFatal();

private:
    TempInstall m_install;
};

}  // namespace kvtest
