// Every test process runs on folders of its own: nothing it or the programs it starts read or
// write is in the home of whoever runs the tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/InstanceMark.h"
#include "platform/Settings.h"
#include "support/Seal.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string variable(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// True when path lies inside folder (both made absolute and free of "..").
bool inside(const std::string& path, const std::string& folder) {
    if (path.empty()) return false;
    const fs::path p = fs::weakly_canonical(path), f = fs::weakly_canonical(folder);
    auto [endF, endP] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
    return endF == f.end() && p != f;
}

const char* const kSealedVariables[] = {"HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                        "XDG_RUNTIME_DIR", "KV_RUNTIME_DIR", "TMPDIR"};

TEST(SealTest, EveryFolderVariableNamesAFreshFolderUnderTheTestsOwnWorkFolder) {
    const std::string work = KV_TEST_WORK_DIR;
    const std::string root = kvtest::Sealed().root;
    ASSERT_TRUE(inside(root, work)) << root << " is not under " << work;
    for (const char* name : kSealedVariables) {
        const std::string value = variable(name);
        SCOPED_TRACE(name);
        // The instance marks' folder is the work folder's own, shared by its processes.
        EXPECT_TRUE(inside(value, std::string(name) == "KV_RUNTIME_DIR" ? work : root)) << value;
        EXPECT_TRUE(fs::is_directory(value)) << value;
    }
    // Fresh: nothing of an earlier run is in the home or the settings folder.
    EXPECT_TRUE(fs::is_empty(variable("HOME")));
    EXPECT_FALSE(fs::exists(kvp::settings::storePath()));
}

TEST(SealTest, ThePlatformsSettingsAndRuntimeFoldersAndChildProgramsStayInside) {
    const std::string root = kvtest::Sealed().root;
    EXPECT_TRUE(inside(kvp::settings::storePath(), root)) << kvp::settings::storePath();
    EXPECT_TRUE(inside(kvp::runtimeFolder(), KV_TEST_WORK_DIR)) << kvp::runtimeFolder();
    EXPECT_TRUE(inside(std::filesystem::temp_directory_path().string(), root));

    // A program the test starts sees the same folders.
    std::FILE* child = popen("printf '%s\\n%s\\n%s' \"$HOME\" \"$XDG_CONFIG_HOME\" \"$KV_RUNTIME_DIR\"", "r");
    ASSERT_NE(child, nullptr);
    char line[4096];
    std::string seen;
    while (std::fgets(line, sizeof line, child)) seen += line;
    pclose(child);
    EXPECT_EQ(seen, variable("HOME") + "\n" + variable("XDG_CONFIG_HOME") + "\n" + variable("KV_RUNTIME_DIR"));
}

TEST(SealTest, TwoProcessesOfOneSuiteGetDifferentFolders) {
    // Run this test program again for the first test alone: it finds its home empty, so it
    // did not take ours, which now holds a file.
    kvtest::writeFile(variable("HOME") + "/mark", "x");
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string command = "env -u KV_TEST_SEALED '" + self +
                                "' --gtest_filter=SealTest.EveryFolderVariableNamesAFreshFolderUnderTheTestsOwnWorkFolder "
                                "--gtest_brief=0 >/dev/null 2>&1 && echo ok; printf '%s' \"$HOME\"";
    std::FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    char line[4096];
    std::string seen;
    while (std::fgets(line, sizeof line, child)) seen += line;
    pclose(child);
    EXPECT_EQ(seen, "ok\n" + variable("HOME"));
}

}  // namespace
