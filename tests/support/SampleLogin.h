// The sample installation's login server file "login.cfg": the login server line and the seven
// login keystream constants, picked at random each time the file is written. The client reads
// the constants from it, and so does the test shard's play mode, so no constant is in the code.
#pragma once

#include <cstdint>
#include <string>

namespace kvtest {

// The port the login server line names until a run puts the shard's own port in.
constexpr uint16_t SAMPLE_LOGIN_PORT = 2593;

// Writes "login.cfg" into the folder with fresh constants; false when it cannot be written.
bool WriteSampleLoginFile(const std::string& folder);

}  // namespace kvtest
