/*
 * Scans a process's status file under /proc for the line that starts with VmRSS: and divides its
 * kilobyte figure by 1024, giving 0 when the file or the line is absent.
 */
#include "support/ResidentMemory.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace kvtest {

namespace {

double fromStatus(const std::string& path) {
    std::ifstream status(path);
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

}  // namespace

double residentMegabytes() { return fromStatus("/proc/self/status"); }

double residentMegabytesOf(int pid) { return fromStatus("/proc/" + std::to_string(pid) + "/status"); }

}  // namespace kvtest
