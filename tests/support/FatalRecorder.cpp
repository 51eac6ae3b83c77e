/*
 * Collects report texts in one function-local static list, keeping a null text as an empty string.
 */
#include "support/FatalRecorder.h"

namespace kvtest {

std::vector<std::string>& recordedFatals() {
    static std::vector<std::string> fatals;
    return fatals;
}

void recordFatal(const char* text) { recordedFatals().emplace_back(text ? text : ""); }

}  // namespace kvtest
