// The resident memory of this process, for the benchmarks that report it.
#pragma once

namespace kvtest {

// Megabytes of memory the process holds in RAM now (VmRSS); 0 when the system does not say.
double residentMegabytes();

}  // namespace kvtest
