/*
 * Tells what machine the program runs on: processor, memory, disks and time zone. read() prefers
 * facts given through setFacts, then default ones when the headless back end runs, and otherwise
 * measures the host anew at each call. The mutex guards just the given facts and is released
 * before the slower host reads.
 */
#include "platform/SystemInfo.h"

#include <mntent.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace kvp {

namespace sysinfo {

namespace {

std::mutex g_lock;
std::optional<Facts> g_set;

// The first "cpu MHz" line of the kernel's processor list, rounded; 0 when there is none.
uint32_t hostClockMHz() {
    FILE* f = std::fopen("/proc/cpuinfo", "r");
    if (!f) return 0;
    char line[256];
    uint32_t mhz = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "cpu MHz", 7) != 0) continue;
        const char* colon = std::strchr(line, ':');
        if (colon) {
            const double value = std::strtod(colon + 1, nullptr);
            // The bounds keep the cast within 32 bits and drop a value that is not a number.
            // 2893.437 becomes 2893, and 2893.5 becomes 2894.
            if (value > 0 && value < 4.0e9) mhz = static_cast<uint32_t>(value + 0.5);
        }
        break;
    }
    std::fclose(f);
    return mhz;
}

// Every mounted block device counts as a fixed disk; each device is counted once.
std::vector<uint64_t> hostFixedDisks() {
    std::vector<uint64_t> sizes;
    std::vector<std::string> seen;
    FILE* mounts = setmntent("/proc/mounts", "r");
    if (!mounts) return sizes;
    while (struct mntent* m = getmntent(mounts)) {
        // Leaves out file systems with no device behind them, such as proc and tmpfs.
        if (std::strncmp(m->mnt_fsname, "/dev/", 5) != 0) continue;
        bool known = false;
        for (const std::string& s : seen) known = known || s == m->mnt_fsname;
        if (known) continue;
        seen.emplace_back(m->mnt_fsname);
        struct statvfs st;
        // f_blocks counts units of f_frsize, not of f_bsize. A disk that cannot be queried still
        // gets an entry, of size 0, so the number of disks stays right.
        sizes.push_back(statvfs(m->mnt_dir, &st) == 0 ? uint64_t(st.f_blocks) * uint64_t(st.f_frsize) : 0);
    }
    endmntent(mounts);
    return sizes;
}

Facts hostFacts() {
    Facts f;
#if defined(__i386__) || defined(__x86_64__)
    f.processorClass = ProcessorClass::I586;
#else
    f.processorClass = ProcessorClass::Other;
#endif
    f.clockMHz = hostClockMHz();
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    f.processorCount = processors > 0 ? static_cast<uint32_t>(processors) : 1;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    f.physicalMemoryBytes = pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
    f.fixedDiskBytes = hostFixedDisks();
    const time_t now = std::time(nullptr);
    struct tm local;
    f.haveTimeZone = localtime_r(&now, &local) != nullptr;
    // tm_gmtoff counts seconds east of UTC while the bias counts minutes west, hence the sign: one
    // hour east is 3600, which gives -60.
    f.timeZoneBiasMinutes = f.haveTimeZone ? static_cast<int32_t>(-local.tm_gmtoff / 60) : 0;
    return f;
}

}  // namespace

Facts read() {
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (g_set) return *g_set;
    }
    // Keeps scripted and test runs independent of the machine they run on.
    if (std::strcmp(backend().name(), "headless") == 0) return Facts();
    return hostFacts();
}

void setFacts(const Facts& facts) {
    std::lock_guard<std::mutex> hold(g_lock);
    // Stays in force until clearFacts, for every later read().
    g_set = facts;
}

void clearFacts() {
    std::lock_guard<std::mutex> hold(g_lock);
    g_set.reset();
}

}  // namespace sysinfo

}  // namespace kvp
