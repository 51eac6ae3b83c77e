/*
 * Starts an Xvfb process, learns its display number through a pipe and ends the process when the
 * object is destroyed. Each failure in the constructor leaves its reason in m_problem and
 * m_display empty, so running() is false.
 */
#include "support/Xvfb.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/Process.h"

namespace kvtest {

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // With "/a:/b" the first pass ends at 2, the second runs from 3 to 5, and start 6 stops the
    // loop; an empty entry has end == start and is skipped.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::string();
}

Xvfb::Xvfb() {
    std::string program = findProgram("Xvfb");
    if (program.empty()) {
        m_problem = "Xvfb is not installed";
        return;
    }
    // Xvfb picks a free display itself and writes its number to the pipe once it listens.
    int fds[2];
    if (pipe(fds) != 0) {
        m_problem = "no pipe";
        return;
    }
    m_pid = kvp::launchProcess(program, {"-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24",
                                         "-nolisten", "tcp", "-noreset"});
    // While this process held a write end, an exit of Xvfb would not end the read below, and poll
    // would wait out its 10 seconds.
    close(fds[1]);
    if (m_pid <= 0) {
        close(fds[0]);
        m_problem = "Xvfb did not start";
        return;
    }
    std::string number;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) break;
        char c;
        if (read(fds[0], &c, 1) != 1) break;
        if (c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        m_problem = "Xvfb gave no display number";
        kill(m_pid, SIGTERM);
        kvp::waitProcess(m_pid);
        // The process is already waited for, so the destructor must not signal this pid again.
        m_pid = -1;
        return;
    }
    m_display = ":" + number;
}

Xvfb::~Xvfb() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        kvp::waitProcess(m_pid);
    }
}

}  // namespace kvtest
