// Process launch with an argument vector through posix_spawn: no shell ever sees the arguments.
#include "platform/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <thread>

extern char** environ;

namespace kvp {

int launchProcess(const std::string& program, const std::vector<std::string>& args) {
    if (program.empty()) return -1;
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    std::string arg0 = program;
    argv.push_back(arg0.data());
    std::vector<std::string> copies(args);
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    // A bare name is looked up on PATH, a path is taken as it is.
    int rc = program.find('/') == std::string::npos
                 ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                 : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        std::fprintf(stderr, "platform: cannot start %s: %s\n", program.c_str(), std::strerror(rc));
        return -1;
    }
    return int(pid);
}

int waitProcess(int pid) {
    if (pid <= 0) return -1;
    int status = 0;
    pid_t rc;
    do {
        rc = waitpid(pid_t(pid), &status, 0);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return -1;
}

bool terminateProcess(int pid) {
    if (pid <= 0 || ::kill(pid_t(pid), SIGTERM) != 0) return false;
    // A process that does not end on the request within two seconds is killed.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int status = 0;
    for (;;) {
        const pid_t rc = waitpid(pid_t(pid), &status, WNOHANG);
        if (rc == pid_t(pid) || (rc < 0 && errno != EINTR)) return true;
        if (std::chrono::steady_clock::now() >= limit) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid_t(pid), SIGKILL);
    waitProcess(pid);
    return true;
}

int launchDetached(const std::string& program, const std::vector<std::string>& args) {
    const int pid = launchProcess(program, args);
    // A thread of its own waits for the end: the caller goes on, the process table does not
    // keep the finished one.
    if (pid > 0) std::thread([pid] { waitProcess(pid); }).detach();
    return pid;
}

}  // namespace kvp
