// The UDP ping of the shard list: probes to every listed server in 20 rounds, the echoes
// collected for at most 8 seconds, and per server the sum of the round trips (a missing answer
// counts 200 ms) in its PingTime. CApp::PingServers runs it; the shard choice sorts by it.
#pragma once

#include <cstdint>

namespace ServerPing {

// The servers' UDP port (the client's own socket takes any free one).
constexpr uint16_t SERVER_PORT = 12000;
constexpr int ROUNDS = 20;
constexpr int MAX_SERVERS = 32;
constexpr int PROBE_SIZE = 40;
constexpr uint32_t SEND_LIMIT_MS = 4000;
constexpr uint32_t RECEIVE_LIMIT_MS = 8000;
constexpr uint32_t MISSING_MS = 200;
// The time of a server past the 32nd, which is not pinged: after every pinged one in a sort.
constexpr uint16_t NOT_PINGED = 0xFFFF;

// Tests point the probes at another port (0 restores the servers' port).
void setServerPortForTests(uint16_t port);
uint16_t serverPort();

}  // namespace ServerPing
