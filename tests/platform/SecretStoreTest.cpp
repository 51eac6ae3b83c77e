#include "platform/SecretStore.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/Platform.h"
#include "support/TempDir.h"

namespace {

using Result = kvp::SecretStore::Result;

// The behaviour every store shares, run against the store given.
void exerciseStore(kvp::SecretStore& store) {
    ASSERT_TRUE(store.available());
    std::string value;
    EXPECT_EQ(store.remove("Password", "alice"), Result::NotFound);
    EXPECT_EQ(store.lookup("Password", "alice", value), Result::NotFound);
    ASSERT_EQ(store.store("Password", "alice", "first secret"), Result::Ok);
    ASSERT_EQ(store.store("Password", "bob", "bob's"), Result::Ok);
    ASSERT_EQ(store.store("FilterPassword", "alice", "filter"), Result::Ok);
    ASSERT_EQ(store.store("Password", "alice", "second secret"), Result::Ok);
    ASSERT_EQ(store.lookup("Password", "alice", value), Result::Ok);
    EXPECT_EQ(value, "second secret");
    ASSERT_EQ(store.lookup("Password", "bob", value), Result::Ok);
    EXPECT_EQ(value, "bob's");
    ASSERT_EQ(store.lookup("FilterPassword", "alice", value), Result::Ok);
    EXPECT_EQ(value, "filter");
    EXPECT_EQ(store.remove("Password", "alice"), Result::Ok);
    EXPECT_EQ(store.lookup("Password", "alice", value), Result::NotFound);
    ASSERT_EQ(store.lookup("Password", "bob", value), Result::Ok);
    EXPECT_EQ(store.remove("Password", "bob"), Result::Ok);
    EXPECT_EQ(store.remove("FilterPassword", "alice"), Result::Ok);
}

TEST(MemorySecretStore, KeepsOneEntryPerKindAndAccount) {
    auto store = kvp::createMemorySecretStore();
    exerciseStore(*store);
}

class NeverAvailable final : public kvp::SecretStore {
public:
    const char* name() const override { return "never"; }
    bool available() override { return false; }
    Result store(const std::string&, const std::string&, const std::string&) override { return Result::Unavailable; }
    Result lookup(const std::string&, const std::string&, std::string&) override { return Result::Unavailable; }
    Result remove(const std::string&, const std::string&) override { return Result::Unavailable; }
};

TEST(SecretStoreChoice, TheRunningBackEndPicksTheStore) {
    ASSERT_TRUE(kvp::start("headless"));
    kvp::resetSecretStore();
    EXPECT_STREQ(kvp::secretStore().name(), "memory");
    ASSERT_EQ(kvp::secretStore().store("Password", "a", "x"), Result::Ok);
    kvp::resetSecretStore();
    std::string value;
    EXPECT_EQ(kvp::secretStore().lookup("Password", "a", value), Result::NotFound);

    kvp::registerSecretStore("headless", [] { return std::unique_ptr<kvp::SecretStore>(new NeverAvailable); });
    kvp::resetSecretStore();
    EXPECT_STREQ(kvp::secretStore().name(), "never");
    kvp::registerSecretStore("headless", &kvp::createMemorySecretStore);
    kvp::resetSecretStore();
    EXPECT_STREQ(kvp::secretStore().name(), "memory");
    kvp::stop();
}

#ifdef KV_HAVE_SDL

const char* const CHILD_FLAG = "KV_SECRET_SESSION_CHILD";

bool executable(const char* path) { return access(path, X_OK) == 0; }

// In the private session: waits for the keyring daemon to own the service, then runs the
// shared checks against it.
void runInPrivateSession() {
    std::unique_ptr<kvp::SecretStore> store;
    for (int i = 0; i < 100; ++i) {
        store = kvp::createLibsecretSecretStore();
        if (store && store->available()) break;
        store.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!store) {
        std::ofstream(std::string(std::getenv("HOME")) + "/no-service") << "x";
        GTEST_SKIP() << "the keyring daemon did not answer in the private session";
    }
    EXPECT_STREQ(store->name(), "libsecret");
    exerciseStore(*store);
}

struct PrivateSession {
    kvtest::TempDir home;
    std::string log;
    int status = -1;

    // Runs this test program's test of the given name in a private session bus without
    // service activation, with a private home, data and runtime folder, so that neither the
    // user's keyring nor any other daemon can be reached. With a keyring, a keyring daemon
    // unlocked with a throw-away password serves the session and is ended after the test.
    bool run(const std::string& test, bool keyring, const char* mode) {
        const std::string runtime = home.file("run");
        if (mkdir(runtime.c_str(), 0700) != 0) return false;
        const std::string busConfig = home.file("session.conf");
        if (!kvtest::writeFile(busConfig,
                               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                               "<busconfig><type>session</type><listen>unix:tmpdir=" + runtime +
                                   "</listen><auth>EXTERNAL</auth>"
                                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n"))
            return false;
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return false;
        self[n] = '\0';
        const std::string daemon = keyring
            ? "printf kvtest | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 & "
              "pid=$!; "
            : "pid=; ";
        const std::string script = daemon + "\"$0\" --gtest_filter=" + test +
                                   "; rc=$?; [ -n \"$pid\" ] && kill $pid 2>/dev/null && wait $pid 2>/dev/null; exit $rc";
        const std::string command = "env -i PATH=/usr/bin:/bin HOME='" + home.path() + "' XDG_DATA_HOME='" +
                                    home.file("data") + "' XDG_CONFIG_HOME='" + home.file("config") +
                                    "' XDG_RUNTIME_DIR='" + runtime + "' KV_PLATFORM=headless " + CHILD_FLAG + "=" +
                                    mode + " dbus-run-session --config-file='" + busConfig + "' -- sh -c '" + script +
                                    "' '" + self + "' >'" + home.file("child.log") + "' 2>&1";
        status = std::system(command.c_str());
        log = kvtest::readFile(home.file("child.log"));
        return WIFEXITED(status);
    }
    bool passed() const { return WEXITSTATUS(status) == 0 && log.find("[  PASSED  ] 1 test") != std::string::npos; }
};

TEST(LibsecretStore, RoundTripInAPrivateKeyring) {
    const char* mode = std::getenv(CHILD_FLAG);
    if (mode && std::strcmp(mode, "keyring") == 0) {
        runInPrivateSession();
        return;
    }
    if (mode) return;
    if (!executable("/usr/bin/dbus-run-session") || !executable("/usr/bin/gnome-keyring-daemon"))
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is not installed; no secret service can be started";
    PrivateSession session;
    ASSERT_TRUE(session.run("LibsecretStore.RoundTripInAPrivateKeyring", true, "keyring")) << session.log;
    if (kvtest::fileExists(session.home.file("no-service")))
        GTEST_SKIP() << "no secret service could be started: " << session.log;
    EXPECT_TRUE(session.passed()) << session.log;
}

TEST(LibsecretStore, UnavailableWhenNoServiceAnswers) {
    const char* mode = std::getenv(CHILD_FLAG);
    if (mode && std::strcmp(mode, "none") == 0) {
        auto store = kvp::createLibsecretSecretStore();
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->available());
        std::string value;
        EXPECT_EQ(store->store("Password", "alice", "x"), Result::Unavailable);
        EXPECT_EQ(store->lookup("Password", "alice", value), Result::Unavailable);
        EXPECT_EQ(store->remove("Password", "alice"), Result::Unavailable);
        return;
    }
    if (mode) return;
    if (!executable("/usr/bin/dbus-run-session"))
        GTEST_SKIP() << "dbus-run-session is not installed; no private session bus can be started";
    PrivateSession session;
    ASSERT_TRUE(session.run("LibsecretStore.UnavailableWhenNoServiceAnswers", false, "none")) << session.log;
    EXPECT_TRUE(session.passed()) << session.log;
}

#endif

}  // namespace
