// A complete small installation for runs of the whole program: an install folder named by the
// settings value "ExePath" (no disc folder) that holds the nine definition files, the 17 data
// files, the fonts (see SampleFonts.h) and an empty "kv.cfg"; the sample installation also has
// the intro movie (see IntroMovie.h).
#pragma once

#include <string>

#include "support/TempDir.h"

namespace kvtest {

// Writes the installation into folder (made when missing) and points the settings store at it.
// With the intro, it also holds the intro movie "music/intro.wve" with its "intro" section, and
// a new "kv.cfg" says "ClientFirstLaunch=yes", so that the program plays the movie at start.
// False when a file or the setting could not be written.
bool WriteClientInstallAt(const std::string& folder, bool withIntro = false);
// The same in the folder "hd" of the process's scratch folder.
bool WriteClientInstall(const IsolatedProcess& process);

// Runs the client binary on the headless back end with the script file, waits for it and gives
// its exit code (-1 when it could not start).
int RunHeadlessClient(const std::string& binary, const std::string& scriptPath);

}  // namespace kvtest
