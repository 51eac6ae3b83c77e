// Seals a test, fuzz or benchmark process from the folders of whoever runs it: its home,
// settings, data, cache, runtime and temporary folders are made fresh, under the work folder
// of its executable ("work/<name>" beside it), and the environment names them. Programs the
// process starts (the client, the shard, a copy of itself) inherit them.
#pragma once

#include <string>

namespace kvtest {

struct SealedFolders {
    std::string workFolder;  // work/<name> beside the executable
    std::string root;        // this process's fresh folder inside it
    std::string home, config, data, cache, runtime, kvRuntime, tmp;
};

// Makes the folders and points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME,
// XDG_RUNTIME_DIR and TMPDIR at folders in the root, which is removed at exit, and
// KV_RUNTIME_DIR at the work folder's "run", shared with the other processes of that work folder
// (they write their report files side by side there, numbered apart by the instance marks). A process
// started sealed (KV_TEST_SEALED names its root) keeps what it was given. A process that
// cannot be sealed ends at once with a message: it must never run on the tester's folders.
const SealedFolders& SealProcess();

// The folders of the last seal (empty before it).
const SealedFolders& Sealed();

}  // namespace kvtest
