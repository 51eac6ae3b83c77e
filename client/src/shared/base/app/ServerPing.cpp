#include "app/ServerPing.h"

#include <algorithm>
#include <cstring>

#include "app/ByteOrder.h"
#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "app/multcli.h"
#include "frontend/LoginRecords.h"
#include "gumps/gumps.h"
#include "gumps/mouse.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Sockets.h"

namespace ServerPing {

namespace {

uint16_t g_port = SERVER_PORT;

// The ping's tables, per server and round: the tick of the send, the round trip (0: no
// answer) and whether the probe went.
struct Tables {
    uint32_t sendTick[MAX_SERVERS][ROUNDS] = {};
    uint32_t roundTrip[MAX_SERVERS][ROUNDS] = {};
    bool sent[MAX_SERVERS][ROUNDS] = {};
};
Tables g_tables;

// While nothing arrives the wait sleeps in slices of real time; a clock that did not move
// meanwhile (the manual clock of tests) is moved by the rest, so the limit is always reached.
constexpr uint32_t WAIT_SLICE_MS = 50;
constexpr uint32_t SEND_RETRY_MS = 10;
constexpr int BUSY_CURSOR = 17;

void writeTimes(int pinged) {
    auto& entries = ServerListInfo.Entries;
    for (int s = 0; s < int(entries.size()); ++s) {
        if (s >= pinged) {
            entries[size_t(s)].PingTime = NOT_PINGED;
            continue;
        }
        uint32_t sum = 0;
        for (int r = 0; r < ROUNDS; ++r) sum += g_tables.roundTrip[s][r] ? g_tables.roundTrip[s][r] : MISSING_MS;
        entries[size_t(s)].PingTime = uint16_t(std::min<uint32_t>(sum, 0xFFFE));
    }
}

// Sends the rounds' probes; how many went. Once a send failed for SEND_LIMIT_MS the box says
// so and the other rounds are skipped (each would wait as long again).
int sendRounds(kvp::sockets::Handle socket, int pinged, kvp::ClockService& clock) {
    int sent = 0;
    g_tables = Tables();
    for (int r = 0; r < ROUNDS; ++r) {
        for (int s = 0; s < pinged; ++s) {
            uint8_t probe[PROBE_SIZE] = {};
            ByteOrder::writeBE16(probe, SERVER_PORT);
            probe[2] = uint8_t(s);
            probe[3] = uint8_t(r);
            const uint32_t first = clock.tickCount();
            while (kvp::sockets::sendTo(socket, ServerListInfo.Entries[size_t(s)].Address, g_port, probe, PROBE_SIZE)
                       .status != kvp::sockets::IoStatus::Done) {
                if (clock.tickCount() - first >= SEND_LIMIT_MS) {
                    CGumpManager::OpenWaitingGump("Couldn't send for 4 seconds.", nullptr, 0, 0, 0);
                    return sent;
                }
                clock.sleepMs(SEND_RETRY_MS);
            }
            g_tables.sendTick[s][r] = clock.tickCount();
            g_tables.sent[s][r] = true;
            ++sent;
        }
    }
    return sent;
}

// Takes the echoes until one per probe sent came or the limit passed. An echo counts only from its
// server's address and port, and only for a probe of this ping not answered yet.
void receiveEchoes(kvp::sockets::Handle socket, int pinged, int expected, kvp::ClockService& clock) {
    int taken = 0;
    bool bogusShown = false;
    const uint32_t start = clock.tickCount();
    while (taken < expected) {
        const uint32_t elapsed = clock.tickCount() - start;
        if (elapsed >= RECEIVE_LIMIT_MS) break;
        const uint32_t slice = std::min(WAIT_SLICE_MS, RECEIVE_LIMIT_MS - elapsed);
        const uint32_t before = clock.tickCount();
        if (!kvp::sockets::waitReadable(socket, slice)) {
            const uint32_t moved = clock.tickCount() - before;
            if (moved < slice) clock.sleepMs(slice - moved);
            continue;
        }
        uint8_t echo[PROBE_SIZE + 8];
        for (;;) {
            echo[2] = echo[3] = 255;
            uint32_t from = 0;
            uint16_t fromPort = 0;
            const kvp::sockets::IoResult got = kvp::sockets::receiveFrom(socket, echo, sizeof echo, from, fromPort);
            if (got.status != kvp::sockets::IoStatus::Done) break;
            bool fromServer = false;
            for (int s = 0; s < pinged && !fromServer; ++s)
                fromServer = fromPort == g_port && from == ServerListInfo.Entries[size_t(s)].Address;
            if (!fromServer) continue;  // not an echo of ours: neither counted nor timed
            ++taken;
            const uint8_t s = echo[2], r = echo[3];
            if ((s & 0x80) || s >= pinged || r >= ROUNDS) {
                if (!bogusShown) CGumpManager::OpenWaitingGump("Bogus return ping", nullptr, 0, 0, 0);
                bogusShown = true;
                continue;
            }
            if (from != ServerListInfo.Entries[s].Address || !g_tables.sent[s][r] || g_tables.roundTrip[s][r]) continue;
            g_tables.roundTrip[s][r] = std::max<uint32_t>(1, clock.tickCount() - g_tables.sendTick[s][r]);
        }
    }
}

}  // namespace

void setServerPortForTests(uint16_t port) { g_port = port ? port : SERVER_PORT; }
uint16_t serverPort() { return g_port; }

}  // namespace ServerPing

void CApp::PingServers() {
    using namespace ServerPing;
    CallRecord::note("CApp::PingServers");
    kvp::ClockService& clock = kvp::backend().clock();
    MouseManager::BeginBusy();
    MouseManager::SetCursorKind(BUSY_CURSOR);
    int error = 0;
    kvp::sockets::Handle socket = kvp::sockets::openUdp(error);
    if (socket == kvp::sockets::INVALID_HANDLE) {
        KVReport::warning("CApp::PingServers: no UDP socket: %s.\n", kvp::sockets::errorText(error).c_str());
        CGumpManager::OpenWaitingGump("Socket Creation Failed", nullptr, 0, 0, 0);
    } else {
        const int pinged = std::min<int>(MAX_SERVERS, ServerListInfo.Count());
        receiveEchoes(socket, pinged, sendRounds(socket, pinged, clock), clock);
        writeTimes(pinged);
        kvp::sockets::close(socket);
    }
    MouseManager::EndBusy();
    MouseManager::SetCursorKind(BUSY_CURSOR);
}
