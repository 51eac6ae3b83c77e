// Starting other programs with an argument vector (never through a shell).
#pragma once

#include <string>
#include <vector>

namespace kvp {

// Starts program with the given arguments (argv[0] is program). Does not wait. Returns the
// process id, or -1 when it could not be started.
int launchProcess(const std::string& program, const std::vector<std::string>& args);
// Waits for a process started by launchProcess; returns its exit code, or -1.
int waitProcess(int pid);
// Ends a process started by launchProcess: asks it to stop, and after two seconds forces it;
// waits for it, so that nothing of it stays behind. False when there was no such process.
bool terminateProcess(int pid);
// Starts program as launchProcess does, for a caller that never waits for it: the process is
// reaped when it ends, so that no finished process stays behind. Returns the process id (for
// reports only), or -1 when it could not be started.
int launchDetached(const std::string& program, const std::vector<std::string>& args);

}  // namespace kvp
