// The play mode's ping echo (kvshard --play --ping-echo): a UDP socket on 127.0.0.1 at the
// servers' ping port that sends every probe back to its sender, and logs how many probes a
// ping brought once it has been quiet for half a second.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace shard {

class PingEcho {
public:
    PingEcho() = default;
    ~PingEcho();
    PingEcho(const PingEcho&) = delete;
    PingEcho& operator=(const PingEcho&) = delete;

    // Binds the port and starts echoing; false (with the reason in problem) when the port is
    // taken or no socket can be made.
    bool start(uint16_t port, std::function<void(const std::string&)> log);
    const std::string& problem() const { return m_problem; }

private:
    void run();

    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::function<void(const std::string&)> m_log;
    std::string m_problem;
};

}  // namespace shard
