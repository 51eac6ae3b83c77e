#include "support/ResidentMemory.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace kvtest {

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

}  // namespace kvtest
