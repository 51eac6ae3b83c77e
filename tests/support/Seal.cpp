#include "support/Seal.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace kvtest {

namespace {

SealedFolders g_sealed;

[[noreturn]] void cannotSeal(const std::string& what) {
    std::fprintf(stderr, "kvtest: cannot seal the process (%s); not running\n", what.c_str());
    std::fflush(stderr);
    std::_Exit(70);
}

std::string executablePath() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) cannotSeal("no path of the executable");
    return self.string();
}

void setVariable(const char* name, const std::string& value) {
    if (setenv(name, value.c_str(), 1) != 0) cannotSeal(std::string("cannot set ") + name);
}

void removeRoot() {
    if (g_sealed.root.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(g_sealed.root, ec);
}

}  // namespace

const SealedFolders& Sealed() { return g_sealed; }

const SealedFolders& SealProcess() {
    if (!g_sealed.root.empty()) return g_sealed;
    namespace fs = std::filesystem;

    // A child of a sealed process (a test that runs itself again under a private bus) keeps
    // the folders its parent chose for it.
    if (const char* inherited = std::getenv("KV_TEST_SEALED"); inherited && *inherited) {
        g_sealed.root = inherited;
        g_sealed.workFolder = fs::path(inherited).parent_path().string();
        auto get = [](const char* name) {
            const char* v = std::getenv(name);
            return std::string(v ? v : "");
        };
        g_sealed.home = get("HOME");
        g_sealed.config = get("XDG_CONFIG_HOME");
        g_sealed.data = get("XDG_DATA_HOME");
        g_sealed.cache = get("XDG_CACHE_HOME");
        g_sealed.runtime = get("XDG_RUNTIME_DIR");
        g_sealed.kvRuntime = get("KV_RUNTIME_DIR");
        g_sealed.tmp = get("TMPDIR");
        // Only the process that made the root removes it.
        return g_sealed;
    }

    const fs::path exe = executablePath();
    const fs::path work = exe.parent_path() / "work" / exe.filename();
    std::error_code ec;
    fs::create_directories(work, ec);
    if (ec) cannotSeal("cannot make " + work.string());

    // A fresh root per process: tests of one suite run side by side in one work folder, and
    // nothing an earlier run left there is seen. Names stay short, since socket paths inside
    // the runtime folder have a small limit.
    std::string pattern = (work / "s.XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) cannotSeal("cannot make a folder in " + work.string());
    SealedFolders s;
    s.workFolder = work.string();
    s.root = buf.data();
    s.home = s.root + "/home";
    s.config = s.root + "/config";
    s.data = s.root + "/data";
    s.cache = s.root + "/cache";
    s.runtime = s.root + "/xrun";
    // The instance marks are shared by the processes of one work folder: they run side by
    // side in it, and the marks number their report files apart.
    s.kvRuntime = s.workFolder + "/run";
    s.tmp = s.root + "/tmp";
    for (const std::string* folder : {&s.home, &s.config, &s.data, &s.cache, &s.runtime, &s.kvRuntime, &s.tmp}) {
        fs::create_directory(*folder, ec);  // false, without an error, for the shared marks' folder
        if (ec) cannotSeal("cannot make " + *folder);
        // The runtime folders are private, as a session's are.
        fs::permissions(*folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    // The root and the temporary folder may be passed through (not listed) by other users, as
    // the system's temporary folder can, so that a test that drops its rights to check a
    // read-only folder still reaches its scratch folders.
    for (const std::string* folder : {&s.root, &s.tmp})
        fs::permissions(*folder, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::replace, ec);
    g_sealed = s;
    std::atexit(removeRoot);

    setVariable("HOME", s.home);
    setVariable("XDG_CONFIG_HOME", s.config);
    setVariable("XDG_DATA_HOME", s.data);
    setVariable("XDG_CACHE_HOME", s.cache);
    setVariable("XDG_RUNTIME_DIR", s.runtime);
    setVariable("KV_RUNTIME_DIR", s.kvRuntime);
    setVariable("TMPDIR", s.tmp);
    setVariable("KV_TEST_SEALED", s.root);
    return g_sealed;
}

}  // namespace kvtest
