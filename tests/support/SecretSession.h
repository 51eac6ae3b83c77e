// A private desktop session for the tests of the secret service: a test program runs one of its
// own tests again inside a private session bus without service activation, with a private home,
// data and runtime folder, so that neither the user's keyring nor any other daemon can be
// reached. With a keyring, a keyring daemon unlocked with a throw-away password serves the
// session and is ended after the test. The test run again sees its mode in SecretSessionMode().
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/SecretStore.h"
#include "support/TempDir.h"

namespace kvtest {

// The mode of a test run inside a private session, or null in the test program's own run.
const char* SecretSessionMode();

// Whether the programs the sessions need are installed (the keyring daemon only with keyring).
bool SecretSessionTools(bool keyring);

struct SecretSession {
    TempDir home;
    // The session's runtime folder (the bus's and the keyring's sockets). A socket's path has
    // at most 107 bytes, more than a deep work folder leaves, so it is a short private folder
    // of the system's.
    TempDir runtime{"/tmp"};
    std::string log;
    int status = -1;

    // Runs this test program's test of the given name in the session with the mode; false when
    // the session could not be started. Extra variables ("NAME=value") go to the test's run.
    bool run(const std::string& test, bool keyring, const char* mode, const std::string& extra = "");
    // Whether the test passed inside the session.
    bool passed() const;
};

// Inside a session with a keyring: the desktop's secret store once the keyring daemon answers
// (it takes a moment to own the service); null, with the session marked, when it never does.
std::unique_ptr<kvp::SecretStore> KeyringStore();

// The test program's own run of a test that needs a keyring: runs it again in a session with
// one and the mode, and fails when it failed there; skipped where no secret service can start.
inline void RunTestWithKeyring(const std::string& test, const char* mode, const std::string& extra = "") {
    if (!SecretSessionTools(true))
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is not installed; no secret service can be started";
    SecretSession session;
    ASSERT_TRUE(session.run(test, true, mode, extra)) << session.log;
    if (fileExists(session.home.file("no-service")))
        GTEST_SKIP() << "no secret service could be started: " << session.log;
    EXPECT_TRUE(session.passed()) << session.log;
}

}  // namespace kvtest
