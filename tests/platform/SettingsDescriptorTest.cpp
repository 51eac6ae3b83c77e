// The settings store's temporary file is made close-on-exec, so that a program started on
// another thread while the store is written does not inherit it. This program watches the
// descriptors the temporary-file calls hand out (it defines them, forwarding to the C library).
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <atomic>

#include "platform/Settings.h"
#include "support/TempDir.h"

namespace {

std::atomic<int> gMade{0};
std::atomic<int> gInherited{0};

int watched(int fd) {
    if (fd >= 0) {
        ++gMade;
        int flags = fcntl(fd, F_GETFD);
        if (flags < 0 || !(flags & FD_CLOEXEC)) ++gInherited;
    }
    return fd;
}

}  // namespace

extern "C" int mkstemp(char* name) {
    using Fn = int (*)(char*);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "mkstemp"));
    return watched(real(name));
}

extern "C" int mkostemp(char* name, int flags) {
    using Fn = int (*)(char*, int);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "mkostemp"));
    return watched(real(name, flags));
}

namespace {

TEST(SettingsDescriptorTest, TheTemporaryFileIsNotInheritedByStartedPrograms) {
    kvtest::IsolatedProcess iso;
    kvp::settings::reload();
    ASSERT_TRUE(kvp::settings::setString("Software\\Test", "Name", "value"));
    ASSERT_TRUE(kvp::settings::setNumber("Software\\Test", "Count", 3));
    ASSERT_TRUE(kvp::settings::removeValue("Software\\Test", "Count"));
    EXPECT_EQ(gMade.load(), 3);
    EXPECT_EQ(gInherited.load(), 0);
    kvp::settings::reload();
}

}  // namespace
