// The UDP ping of the shard list against echoes on 127.0.0.1 (the servers' port pointed at the
// test's echo): the sums per server, a silent server, a bogus echo, the 32-server limit, an
// echo from a stranger, a send that keeps failing, and the servers' port held locally.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "app/ServerPing.h"
#include "app/multcli.h"
#include "frontend/LoginRecords.h"
#include "gumps/gumps.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "support/TempDir.h"
#include "support/TestInstall.h"

namespace {

constexpr uint32_t LOOPBACK = 0x7F000001;

int udpSocket(uint32_t address, uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int room = 1 << 20;  // every probe of a ping at once
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(address);
    at.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

uint16_t portOf(int fd) {
    sockaddr_in at{};
    socklen_t size = sizeof at;
    getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
    return ntohs(at.sin_port);
}

// The servers' side on 127.0.0.1: each probe goes to the answer rule, which may change it,
// drop it (false) or have a stranger's socket send it.
class Echo {
public:
    enum class Reply { Back, Drop, FromStranger };
    using Rule = std::function<Reply(std::vector<uint8_t>& probe)>;
    explicit Echo(Rule rule) : m_rule(std::move(rule)) {
        m_fd = udpSocket(LOOPBACK, 0);
        m_stranger = udpSocket(LOOPBACK, 0);
        m_thread = std::thread([this] { run(); });
    }
    ~Echo() {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
        ::close(m_stranger);
    }
    uint16_t port() const { return portOf(m_fd); }
    int probes() const { return m_probes; }
    int maxServerByte() const { return m_maxServer; }

private:
    void run() {
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            std::vector<uint8_t> probe(64);
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t got = ::recvfrom(m_fd, probe.data(), probe.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
            if (got <= 0) continue;
            probe.resize(size_t(got));
            ++m_probes;
            if (got >= 4) m_maxServer = std::max<int>(m_maxServer, probe[2]);
            const Reply reply = m_rule(probe);
            if (reply == Reply::Drop) continue;
            ::sendto(reply == Reply::FromStranger ? m_stranger : m_fd, probe.data(), probe.size(), 0,
                     reinterpret_cast<sockaddr*>(&from), size);
        }
    }

    Rule m_rule;
    int m_fd = -1, m_stranger = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_probes{0}, m_maxServer{-1};
    std::thread m_thread;
};

class ServerPingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
        install = std::make_unique<kvtest::TestInstall>(process);
        CGumpManager::startup();
        CallRecord::enable(true);
        CallRecord::take();
    }
    void TearDown() override {
        CallRecord::enable(false);
        ServerPing::setServerPortForTests(0);
        ServerListInfo.Entries.clear();
        CGumpManager::shutdown();
        install.reset();
        KVReport::resetForTest();
    }
    static void list(const std::vector<uint32_t>& addresses) {
        ServerListInfo.Entries.clear();
        for (uint32_t a : addresses) {
            ServerListEntry e;
            e.Name = "shard";
            e.Address = a;
            ServerListInfo.Entries.push_back(e);
        }
    }
    static int waitBoxes() {
        int n = 0;
        for (const std::string& note : CallRecord::take()) n += note == "CGumpManager::OpenWaitingGump";
        return n;
    }

    kvtest::IsolatedProcess process;
    std::unique_ptr<kvtest::TestInstall> install;
};

// On the manual clock an echo that comes before the clock moves counts 1 a round.
TEST_F(ServerPingTest, AnsweringServersSumTheirRoundsAndABogusEchoChangesNoTime) {
    Echo echo([](std::vector<uint8_t>& probe) {
        if (probe[2] == 1 && probe[3] == 5) probe[3] = 20;  // server 1's round 5 comes back bogus
        return Echo::Reply::Back;
    });
    ServerPing::setServerPortForTests(echo.port());
    list({LOOPBACK, LOOPBACK, LOOPBACK});
    CApp::PingServers();
    const auto& e = ServerListInfo.Entries;
    EXPECT_EQ(e[0].PingTime, 20) << "twenty rounds of 1 ms";
    EXPECT_EQ(e[1].PingTime, 19 + 200) << "the bogus round counts as missing";
    EXPECT_EQ(e[2].PingTime, 20);
    EXPECT_EQ(echo.probes(), 60);
    EXPECT_EQ(waitBoxes(), 1);
    EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "Bogus return ping");
}

// Forty servers: the first 32 are pinged, the rest sort after them. A server whose echoes
// come from another port, and one that never answers, get 200 a round; the receiving ends at
// 8 s of the platform clock.
TEST_F(ServerPingTest, SilentAndStrangeServersGet4000AndOnly32ArePinged) {
    Echo echo([](std::vector<uint8_t>& probe) {
        if (probe[2] == 3) return Echo::Reply::Drop;
        if (probe[2] == 4) return Echo::Reply::FromStranger;
        return Echo::Reply::Back;
    });
    ServerPing::setServerPortForTests(echo.port());
    list(std::vector<uint32_t>(40, LOOPBACK));
    const uint32_t before = kvp::backend().clock().tickCount();
    CApp::PingServers();
    EXPECT_GE(kvp::backend().clock().tickCount() - before, ServerPing::RECEIVE_LIMIT_MS);
    const auto& e = ServerListInfo.Entries;
    // A loaded machine may drop some of the burst; none is ever sent past the 32nd server.
    EXPECT_LE(echo.probes(), 32 * 20);
    EXPECT_EQ(echo.maxServerByte(), 31);
    EXPECT_EQ(e[3].PingTime, 4000);
    EXPECT_EQ(e[4].PingTime, 4000);
    for (int s : {0, 5, 31}) EXPECT_LT(e[size_t(s)].PingTime, 4000) << s;
    for (int s = 32; s < 40; ++s) EXPECT_EQ(e[size_t(s)].PingTime, ServerPing::NOT_PINGED) << s;
    EXPECT_EQ(waitBoxes(), 0);
}

// A send that keeps failing (a broadcast address, refused without the broadcast option): after
// 4 s of the platform clock the box shows once and no other round is tried.
TEST_F(ServerPingTest, ASendFailingFor4SecondsShowsTheBoxOnceAndSkipsTheRest) {
    list({0xFFFFFFFFu, LOOPBACK});
    const uint32_t before = kvp::backend().clock().tickCount();
    CApp::PingServers();
    const uint32_t took = kvp::backend().clock().tickCount() - before;
    EXPECT_GE(took, ServerPing::SEND_LIMIT_MS);
    EXPECT_LT(took, 2 * ServerPing::SEND_LIMIT_MS) << "one wait, not one a round";
    EXPECT_EQ(waitBoxes(), 1);
    EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "Couldn't send for 4 seconds.");
    EXPECT_EQ(ServerListInfo.Entries[0].PingTime, 4000);
    EXPECT_EQ(ServerListInfo.Entries[1].PingTime, 4000);
}

// The client's socket takes any free port: the servers' own port held by another program on
// this machine does not stop the ping.
TEST_F(ServerPingTest, ThePingRunsWhileTheServersPortIsHeldLocally) {
    const int held = udpSocket(0, ServerPing::SERVER_PORT);  // may fail when another holds it: held anyway
    Echo echo([](std::vector<uint8_t>&) { return Echo::Reply::Back; });
    ServerPing::setServerPortForTests(echo.port());
    list({LOOPBACK});
    CApp::PingServers();
    EXPECT_EQ(ServerListInfo.Entries[0].PingTime, 20);
    EXPECT_EQ(waitBoxes(), 0);
    if (held >= 0) ::close(held);
}

}  // namespace
