// A test installation: an install folder "hd" and a disc whose client folder is "cd/client",
// inside the process's scratch folder, named in the settings store ("ExePath", "InstCDPath"),
// with the file layer started over them. The file layer is stopped again at the end.
#pragma once

#include <string>

#include "support/TempDir.h"

namespace kvtest {

class TestInstall {
public:
    // withDisc false leaves "InstCDPath" unset (no disc folder is known).
    explicit TestInstall(const IsolatedProcess& process, bool withDisc = true);
    ~TestInstall();
    TestInstall(const TestInstall&) = delete;
    TestInstall& operator=(const TestInstall&) = delete;

    // The folders data files go into.
    const std::string& hd() const { return m_hd; }
    const std::string& cd() const { return m_cd; }

private:
    std::string m_hd;
    std::string m_cd;
};

}  // namespace kvtest
