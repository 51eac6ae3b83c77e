/*
 * Runs a background thread that returns each 40-byte datagram to its sender and counts the echoes
 * until a pause. start() must succeed before anything is echoed, and the destructor ends the
 * thread through m_stop.
 */
#include "PingEcho.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace shard {

namespace {

constexpr int QUIET_MS = 500;
constexpr size_t PROBE_SIZE = 40;

}  // namespace

PingEcho::~PingEcho() {
    // The order matters: run() sees the flag once its poll returns, and the socket is closed only
    // after the thread has ended, so the thread never uses a closed descriptor.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_fd >= 0) ::close(m_fd);
}

bool PingEcho::start(uint16_t port, std::function<void(const std::string&)> log) {
    m_log = std::move(log);
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(port);
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        m_problem = "cannot echo pings on UDP 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
        return false;
    }
    // Started last, since run() uses m_fd and m_log without a lock.
    m_thread = std::thread([this] { run(); });
    return true;
}

void PingEcho::run() {
    unsigned burst = 0;
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, QUIET_MS) <= 0) {
            if (burst > 0) m_log("ping: " + std::to_string(burst) + " probes echoed");
            burst = 0;
            continue;
        }
        // Larger than a probe, so a longer datagram shows a size other than 40 and is skipped.
        uint8_t probe[64];
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t got = ::recvfrom(m_fd, probe, sizeof probe, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (got != ssize_t(PROBE_SIZE)) continue;  // not a probe
        if (::sendto(m_fd, probe, size_t(got), 0, reinterpret_cast<sockaddr*>(&from), size) == got) ++burst;
    }
}

}  // namespace shard
