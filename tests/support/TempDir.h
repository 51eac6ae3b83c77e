// Scratch folders for tests. Tests of one suite may run at the same time in the same working
// folder, so anything that writes files (reports, marks, settings) works in a folder of its own.
#pragma once

#include <string>

namespace kvtest {

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TempDir {
public:
    TempDir();
    // A fresh folder in the given parent folder instead.
    explicit TempDir(const std::string& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Makes a test's process look like a fresh installation: a new working folder, and the
// runtime folder (instance marks) and config folder (settings) inside it. Restores the old
// working folder and variables at the end.
class IsolatedProcess {
public:
    IsolatedProcess();
    ~IsolatedProcess();
    const TempDir& dir() const { return m_dir; }
    std::string file(const std::string& name) const { return m_dir.file(name); }

private:
    TempDir m_dir;
    std::string m_oldCwd;
    std::string m_oldRuntime, m_oldConfig;
    bool m_hadRuntime = false, m_hadConfig = false;
};

// Whole-file helpers.
std::string readFile(const std::string& path);
bool writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);

}  // namespace kvtest
