// What the host tells about its machine: processors, their clock, memory, the fixed disks and
// the time zone. The sdl back end reads the host; the headless back end gives what a test has
// set (nothing set: one processor of class "other" at an unknown clock, no memory, no disk,
// time zone UTC). A test may set the facts under either back end.
#pragma once

#include <cstdint>
#include <vector>

namespace kvp {

namespace sysinfo {

enum class ProcessorClass { I386 = 1, I486 = 2, I586 = 3, Other = 4 };

struct Facts {
    ProcessorClass processorClass = ProcessorClass::Other;
    // The clock of the first processor in MHz; 0 when it cannot be read.
    uint32_t clockMHz = 0;
    uint32_t processorCount = 1;
    uint64_t physicalMemoryBytes = 0;
    // The total size of every fixed disk, in bytes (0 for one whose size cannot be read).
    std::vector<uint64_t> fixedDiskBytes;
    // Whether the time zone could be read, and its bias in minutes (UTC = local time + bias).
    bool haveTimeZone = true;
    int32_t timeZoneBiasMinutes = 0;
};

// The facts a test set, else the headless defaults under the headless back end, else the host's.
Facts read();
// Tests set the facts that read gives; clearFacts returns to the back end's own.
void setFacts(const Facts& facts);
void clearFacts();

}  // namespace sysinfo

}  // namespace kvp
