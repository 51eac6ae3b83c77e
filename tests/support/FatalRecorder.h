// Fatal reports kept for a test: install recordFatal with KVReport::setFatalHook and the
// report's text is added to recordedFatals() instead of ending the process.
#pragma once

#include <string>
#include <vector>

namespace kvtest {

std::vector<std::string>& recordedFatals();
void recordFatal(const char* text);

}  // namespace kvtest
