// A private desktop session for the tests of the secret service: a test program runs one of its
// own tests again inside a private session bus without service activation, with a private home,
// data and runtime folder, so that neither the user's keyring nor any other daemon can be
// reached. With a keyring, a keyring daemon unlocked with a throw-away password serves the
// session and is ended after the test. The test run again sees its mode in SecretSessionMode().
#pragma once

#include <string>

#include "support/TempDir.h"

namespace kvtest {

// The mode of a test run inside a private session, or null in the test program's own run.
const char* SecretSessionMode();

// Whether the programs the sessions need are installed (the keyring daemon only with keyring).
bool SecretSessionTools(bool keyring);

struct SecretSession {
    TempDir home;
    std::string log;
    int status = -1;

    // Runs this test program's test of the given name in the session with the mode; false when
    // the session could not be started. Extra variables ("NAME=value") go to the test's run.
    bool run(const std::string& test, bool keyring, const char* mode, const std::string& extra = "");
    // Whether the test passed inside the session.
    bool passed() const;
};

}  // namespace kvtest
