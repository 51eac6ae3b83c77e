// One test's run of the headless back end with a fresh report log whose fatal reports are
// recorded (recordedFatals) instead of ending the process. Declare it after the test's
// IsolatedProcess, so that the log is written in the test's own folder; the end stops both.
#pragma once

namespace kvtest {

class HeadlessSession {
public:
    HeadlessSession();  // aborts when the back end cannot start
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;
};

}  // namespace kvtest
