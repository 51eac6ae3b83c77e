/*
 * Builds the tables in memory and writes them one after another, stopping at the first failure,
 * which leaves the earlier files in place.
 */
#include "support/SampleTables.h"

#include "support/TempDir.h"
#include "support/VerdataWriter.h"

namespace kvtest {

namespace {

constexpr int ANIM_INFO_BODIES = 1000;

}  // namespace

bool WriteSampleTables(const std::string& folder) {
    if (!VerdataWriter{}.write(folder + "/verdata.mul")) return false;
    std::string anim;
    for (int i = 0; i < ANIM_INFO_BODIES; ++i) anim += std::string{char(4), char(2)};
    if (!writeFile(folder + "/animinfo.mul", anim)) return false;
    std::string palette;
    // Three equal bytes a colour, 768 in all.
    for (int i = 0; i < 256; ++i) palette += std::string(3, char(i));
    return writeFile(folder + "/palette.mul", palette);
}

}  // namespace kvtest
