/*
 * Gives tests scratch folders, a process environment of their own and whole-file helpers.
 * IsolatedProcess saves the working folder and two variables, points them into its TempDir and
 * puts them back in its destructor, whose body runs before the TempDir member removes the folder.
 */
#include "support/TempDir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace kvtest {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& parent) {
    std::string base = parent + "/kvtest.XXXXXX";
    // mkdtemp overwrites the X characters in place, so it needs a writable buffer ending in 0.
    // When it fails, m_path stays empty and the destructor removes nothing.
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()))
        m_path = buf.data();
}

TempDir::~TempDir() {
    if (!m_path.empty()) {
        std::error_code ec;
        // With ec a failed removal is reported there instead of thrown out of the destructor.
        std::filesystem::remove_all(m_path, ec);
    }
}

namespace {
bool saveEnv(const char* name, std::string& out) {
    const char* v = std::getenv(name);
    if (v)
        out = v;
    // Tells an unset variable from one set to an empty text, so restoreEnv knows whether to set or
    // unset it.
    return v != nullptr;
}
void restoreEnv(const char* name, bool had, const std::string& value) {
    if (had)
        setenv(name, value.c_str(), 1);
    else
        unsetenv(name);
}
}  // namespace

IsolatedProcess::IsolatedProcess() {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd))
        m_oldCwd = cwd;
    m_hadRuntime = saveEnv("KV_RUNTIME_DIR", m_oldRuntime);
    m_hadConfig = saveEnv("XDG_CONFIG_HOME", m_oldConfig);
    std::filesystem::create_directories(m_dir.file("run"));
    std::filesystem::create_directories(m_dir.file("config"));
    setenv("KV_RUNTIME_DIR", m_dir.file("run").c_str(), 1);
    setenv("XDG_CONFIG_HOME", m_dir.file("config").c_str(), 1);
    // If the new folder was not entered there is nothing to go back to; the empty m_oldCwd tells
    // the destructor so.
    if (chdir(m_dir.path().c_str()) != 0)
        m_oldCwd.clear();
}

IsolatedProcess::~IsolatedProcess() {
    if (!m_oldCwd.empty() && chdir(m_oldCwd.c_str()) != 0) {
    }
    restoreEnv("KV_RUNTIME_DIR", m_hadRuntime, m_oldRuntime);
    restoreEnv("XDG_CONFIG_HOME", m_hadConfig, m_oldConfig);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    // A file that could not be opened gives an empty string, just as an empty file does.
    ss << in.rdbuf();
    return ss.str();
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace kvtest
