/*
 * Runs one test of the current executable again in a child process and judges it by exit status
 * and log. run() writes a bus configuration, builds one shell command around dbus-run-session and
 * stores the outcome in status and log, which passed() reads afterwards. Inside the child,
 * SecretSessionMode() reads the mode from the environment, and KeyringStore() waits for the secret
 * service or leaves a marker file for the outer process.
 */
#include "support/SecretSession.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/InstanceMark.h"

namespace kvtest {

namespace {

const char* const CHILD_FLAG = "KV_SECRET_SESSION_CHILD";

bool executable(const char* path) { return access(path, X_OK) == 0; }

}  // namespace

const char* SecretSessionMode() { return std::getenv(CHILD_FLAG); }

bool SecretSessionTools(bool keyring) {
    return executable("/usr/bin/dbus-run-session") && (!keyring || executable("/usr/bin/gnome-keyring-daemon"));
}

bool SecretSession::run(const std::string& test, bool keyring, const char* mode, const std::string& extra) {
    if (runtime.path().empty()) return false;
    const std::string busConfig = home.file("session.conf");
    if (!writeFile(busConfig,
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:tmpdir=" + runtime.path() +
                       "</listen><auth>EXTERNAL</auth>"
                       "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n"))
        return false;
    char self[4096];
    // readlink adds no terminator, so one byte is kept back for the 0 written below.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return false;
    self[n] = '\0';
    // With a keyring the daemon runs in the background under pid; otherwise pid is empty and the
    // kill is passed over. The test's exit code is saved in rc first, so ending the daemon cannot
    // change the result.
    const std::string daemon = keyring
        ? "printf kvtest | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 & "
          "pid=$!; "
        : "pid=; ";
    const std::string script = daemon + "\"$0\" --gtest_filter=" + test +
                               "; rc=$?; [ -n \"$pid\" ] && kill $pid 2>/dev/null && wait $pid 2>/dev/null; exit $rc";
    // The child shares the instance marks' folder with the test's other processes, so that their
    // report files in the one working folder are numbered apart.
    const std::string command = "env -i PATH=/usr/bin:/bin HOME='" + home.path() + "' XDG_DATA_HOME='" +
                                home.file("data") + "' XDG_CONFIG_HOME='" + home.file("config") +
                                "' XDG_RUNTIME_DIR='" + runtime.path() + "' KV_RUNTIME_DIR='" + kvp::runtimeFolder() +
                                "' TMPDIR='" + home.path() + "' KV_TEST_SEALED='" +
                                home.path() + "' KV_PLATFORM=headless " + CHILD_FLAG + "=" + mode +
                                (extra.empty() ? "" : " " + extra) + " dbus-run-session --config-file='" + busConfig +
                                "' -- sh -c '" + script + "' '" + self + "' >'" + home.file("child.log") + "' 2>&1";
    status = std::system(command.c_str());
    log = readFile(home.file("child.log"));
    // True after any normal exit of the shell, even when the test failed.
    return WIFEXITED(status);
}

std::unique_ptr<kvp::SecretStore> KeyringStore() {
    // A hundred tries with 100 ms pauses: about ten seconds before giving up.
    for (int i = 0; i < 100; ++i) {
        std::unique_ptr<kvp::SecretStore> store = kvp::createLibsecretSecretStore();
        if (store && store->available()) return store;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // HOME is the session's home folder here, where RunTestWithKeyring looks for this file and
    // then skips instead of failing.
    if (const char* home = std::getenv("HOME")) std::ofstream(std::string(home) + "/no-service") << "x";
    return nullptr;
}

bool SecretSession::passed() const {
    // GoogleTest also exits with 0 when the filter matches nothing or the test is skipped, so the
    // log must count one passed test.
    return WEXITSTATUS(status) == 0 && log.find("[  PASSED  ] 1 test") != std::string::npos;
}

}  // namespace kvtest
