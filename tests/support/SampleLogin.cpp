/*
 * Builds the login file's text in memory, one server line and seven freshly drawn keys, then
 * writes it in one go.
 */
#include "support/SampleLogin.h"

#include <cstdio>
#include <random>

#include "support/TempDir.h"

namespace kvtest {

bool WriteSampleLoginFile(const std::string& folder) {
    std::random_device random;
    char line[64];
    std::snprintf(line, sizeof line, "LoginServer=127.0.0.1,%u\n", unsigned(SAMPLE_LOGIN_PORT));
    std::string text = line;
    // Four 16-bit constants, then three 32-bit ones; none of them 0.
    for (int i = 0; i < 7; ++i) {
        // Starting at 0 forces a first draw, and a drawn 0 is drawn again.
        uint32_t key = 0;
        while (key == 0) key = i < 4 ? uint32_t(random() & 0xFFFF) : uint32_t(random());
        std::snprintf(line, sizeof line, "LoginKey%d=0x%X\n", i + 1, unsigned(key));
        text += line;
    }
    return writeFile(folder + "/login.cfg", text);
}

}  // namespace kvtest
