// A complete small installation for runs of the whole program: inside the process's scratch
// folder, an install folder "hd" named by the settings value "ExePath" (no disc folder) that
// holds the nine definition files, the 17 data files and an empty "kv.cfg". The definition
// files are also written to the working folder, where they are looked for before the file
// layer knows the install folder.
#pragma once

#include <string>

#include "support/TempDir.h"

namespace kvtest {

// False when a file could not be written.
bool WriteClientInstall(const IsolatedProcess& process);

}  // namespace kvtest
