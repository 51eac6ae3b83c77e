// The resident memory of this process or of a child, for the benchmarks that report it.
#pragma once

namespace kvtest {

// Megabytes of memory the process holds in RAM now (VmRSS); 0 when the system does not say.
double residentMegabytes();
// The same for another process by its id.
double residentMegabytesOf(int pid);

}  // namespace kvtest
