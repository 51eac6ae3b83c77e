/*
 * Brackets a test between starting and stopping the headless back end, with the report log reset
 * at both ends.
 */
#include "support/HeadlessSession.h"

#include <cstdio>
#include <cstdlib>

#include "app/KVReport.h"
#include "platform/Platform.h"
#include "support/FatalRecorder.h"

namespace kvtest {

HeadlessSession::HeadlessSession() {
    if (!kvp::start("headless")) {
        std::fprintf(stderr, "HeadlessSession: the headless back end does not start\n");
        std::abort();
    }
    KVReport::resetForTest();
    KVReport::startup();
    // The destructor leaves the recorded list alone, so entries from an earlier session are
    // dropped here.
    recordedFatals().clear();
    KVReport::setFatalHook(recordFatal);
}

HeadlessSession::~HeadlessSession() {
    KVReport::setFatalHook(nullptr);
    KVReport::resetForTest();
    kvp::stop();
}

}  // namespace kvtest
