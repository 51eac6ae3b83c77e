// The frame clock while the client logs in to a login server named by host name and the name
// service takes 600 ms to answer: the main loop's passes (the socket poll of every connection,
// paced as the frame clock paces them) go on while the name is looked up, and the longest gap
// between two passes is reported (aim: under 60 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/LoginServerList.h"
#include "app/ServerConnection.h"
#include "app/WinMain.h"
#include "app/multcli.h"
#include "frontend/LoginRecords.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "platform/Headless.h"
#include "platform/NameLookup.h"
#include "platform/Platform.h"
#include "platform/Sockets.h"
#include "support/ScriptedShard.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kLoopback = 0x7F000001;
constexpr uint32_t kResolverDelayMs = 600;
// The login keystream constants of the run, as the login server file and the shard's script
// give them.
constexpr uint32_t kKeys[7] = {0x1357, 0x2468, 0xA5A5, 0x0F0F, 0x12345678u, 0x9ABCDEF0u, 0x0BADF00Du};

bool benchResolver(const std::string& host, std::vector<uint32_t>& out) {
    if (host != "login.bench") return false;
    out.push_back(kLoopback);
    return true;
}

std::string keyFileText() {
    std::string text;
    char line[64];
    for (int i = 0; i < 7; ++i) {
        std::snprintf(line, sizeof line, "LoginKey%d=0x%X\n", i + 1, kKeys[i]);
        text += line;
    }
    return text;
}

std::string shardScript() {
    std::string text = "keys";
    for (uint32_t k : kKeys) text += " " + std::to_string(k);
    return text + "\naccept 10000\nseed\nexpect 0x80 10000\n";
}

void BM_LongestFrameGapDuringALoginByHostName(benchmark::State& state) {
    if (!kvp::start("headless") || !SetLoginKeyConstants(keyFileText())) {
        state.SkipWithError("the platform or the login keys did not start");
        return;
    }
    kvp::sockets::setOwnIPv4(0x0A0B0C0D);
    kvp::names::setResolver(benchResolver);
    kvp::headless::setResolverDelay(kResolverDelayMs);
    std::strcpy(CApp::accountName, "traveller");
    std::strcpy(CApp::accountPassword, "secret words");
    double longestMs = 0, loginMs = 0;
    for (auto _ : state) {
        ServerConnections::clear();
        CApp::gameConnection = nullptr;
        LoginSession = LoginSessionRecord();
        ResetLoginServerLists();
        shard::ScriptedShard server;
        std::vector<shard::Step> steps;
        std::string error;
        if (!server.listen() || !shard::parseScript(shardScript(), steps, error)) {
            state.SkipWithError("the login server did not start");
            break;
        }
        server.start(std::move(steps));
        LoginServers.add(("login.bench," + std::to_string(server.port())).c_str());
        // The first pass starts the login, as the account panel's Next does; every later pass
        // polls the connections, one pass per millisecond at most.
        const Clock::time_point start = Clock::now();
        Clock::time_point last = start;
        double longest = 0;
        auto pass = [&] {
            const Clock::time_point now = Clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        };
        if (CApp::ConnectToLoginServer())
            CApp::SendAccountLogin(CApp::accountName, CApp::accountPassword, LoginSession.NextLoginKey);
        pass();
        while (!server.done() && Clock::now() - start < std::chrono::seconds(10)) {
            PollServerConnections();
            pass();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const bool loggedIn = server.finish();
        if (!loggedIn) {
            state.SkipWithError("the account login did not reach the login server");
            break;
        }
        longestMs = std::max(longestMs, longest);
        loginMs = std::chrono::duration<double, std::milli>(last - start).count();
        ServerConnections::clear();
        CApp::gameConnection = nullptr;
        CGumpManager::CloseAllGumps();
        CGumpManager::FreeRetired();
    }
    state.counters["longest_gap_ms"] = longestMs;
    state.counters["login_ms"] = loginMs;
    state.counters["resolver_ms"] = kResolverDelayMs;
    kvp::names::setResolver(nullptr);
    ForgetLoginKeyConstants();
    kvp::sockets::setOwnIPv4(0);
    kvp::stop();
}
BENCHMARK(BM_LongestFrameGapDuringALoginByHostName)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
