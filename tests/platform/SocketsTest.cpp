#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/Events.h"
#include "platform/Platform.h"
#include "platform/Sockets.h"

namespace {

namespace ks = kvp::sockets;
constexpr uint32_t kLoopback = 0x7F000001;

// A listening loopback socket on a free port (the test side, in plain POSIX).
struct Listener {
    int fd = -1;
    uint16_t port = 0;
    explicit Listener(int backlog = 4) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && ::listen(fd, backlog) == 0) {
            socklen_t size = sizeof at;
            getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
            port = ntohs(at.sin_port);
        }
    }
    ~Listener() {
        if (fd >= 0) ::close(fd);
    }
    int accept() { return ::accept(fd, nullptr, nullptr); }
};

// Polls until the predicate holds or a second of real time has passed.
template <typename F>
bool within(F ready) {
    for (int i = 0; i < 1000; ++i) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ready();
}

ks::Handle connected(const Listener& l) {
    ks::ConnectStatus status;
    int error = 0;
    ks::Handle h = ks::connectTcp(kLoopback, l.port, status, error);
    EXPECT_NE(status, ks::ConnectStatus::Failed) << ks::errorText(error);
    ks::Readiness r;
    EXPECT_TRUE(within([&] { return ks::pollReady(h, true, r) && (r.writable || r.failed); }));
    EXPECT_EQ(ks::connectError(h), 0);
    return h;
}

TEST(SocketsTest, SendReceiveTellAnEmptySocketTheEndOfTheStreamAndAGonePeerApart) {
    Listener l;
    ASSERT_NE(l.port, 0);
    ks::Handle h = connected(l);
    const int peer = l.accept();
    ASSERT_GE(peer, 0);

    uint8_t buffer[16];
    EXPECT_EQ(ks::receive(h, buffer, sizeof buffer).status, ks::IoStatus::WouldBlock);
    ks::Readiness r;
    ASSERT_TRUE(ks::pollReady(h, false, r));
    EXPECT_FALSE(r.readable);

    const uint8_t hello[3] = {1, 2, 3};
    const ks::IoResult sent = ks::send(h, hello, 3);
    EXPECT_EQ(sent.status, ks::IoStatus::Done);
    EXPECT_EQ(sent.count, 3u);
    ASSERT_EQ(::recv(peer, buffer, sizeof buffer, 0), 3);

    ASSERT_EQ(::send(peer, "ab", 2, 0), 2);
    ::close(peer);
    ASSERT_TRUE(within([&] { return ks::pollReady(h, false, r) && r.readable; }));
    ks::IoResult got = ks::receive(h, buffer, sizeof buffer);
    EXPECT_EQ(got.status, ks::IoStatus::Done);
    EXPECT_EQ(got.count, 2u) << "the bytes before the close come first";
    got = ks::receive(h, buffer, sizeof buffer);
    EXPECT_EQ(got.status, ks::IoStatus::EndOfStream);

    // Sending to the closed peer fails (after its reset) and raises no signal: the test would
    // end here otherwise.
    ks::IoResult last;
    EXPECT_TRUE(within([&] {
        last = ks::send(h, hello, 3);
        return last.status == ks::IoStatus::Failed;
    }));
    EXPECT_NE(last.error, 0);
    EXPECT_FALSE(ks::errorText(last.error).empty());

    EXPECT_EQ(ks::close(h), 0);
    EXPECT_EQ(h, ks::INVALID_HANDLE);
    EXPECT_EQ(ks::close(h), -1) << "nothing left to close";
}

TEST(SocketsTest, AConnectToAClosedPortIsRefused) {
    uint16_t port;
    {
        Listener l;
        port = l.port;
    }
    ks::ConnectStatus status;
    int error = 0;
    ks::Handle h = ks::connectTcp(kLoopback, port, status, error);
    if (status == ks::ConnectStatus::Failed) {
        EXPECT_EQ(h, ks::INVALID_HANDLE);
        EXPECT_NE(error, 0);
        return;
    }
    ks::Readiness r;
    ASSERT_TRUE(within([&] { return ks::pollReady(h, true, r) && (r.writable || r.failed); }));
    EXPECT_NE(ks::connectError(h), 0);
    ks::close(h);
}

TEST(SocketsTest, AConnectThatIsNotAnsweredStaysPendingAndThePollDoesNotWait) {
    // A listener that never accepts and whose queue is full drops further connects' first
    // packets: such a connect stays under way.
    Listener l(0);
    std::vector<ks::Handle> fillers;
    ks::Handle h = ks::INVALID_HANDLE;
    ks::ConnectStatus status = ks::ConnectStatus::Connected;
    for (int i = 0; i < 8 && status != ks::ConnectStatus::Pending; ++i) {
        int error = 0;
        if (h >= 0) fillers.push_back(h);
        h = ks::connectTcp(kLoopback, l.port, status, error);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ks::Readiness r;
        if (status == ks::ConnectStatus::Pending && ks::pollReady(h, true, r) && r.writable) status = ks::ConnectStatus::Connected;
    }
    ASSERT_EQ(status, ks::ConnectStatus::Pending);
    const auto before = std::chrono::steady_clock::now();
    ks::Readiness r;
    ASSERT_TRUE(ks::pollReady(h, true, r));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
    EXPECT_FALSE(r.writable);
    EXPECT_FALSE(r.failed);
    ks::close(h);
    for (ks::Handle f : fillers) ks::close(f);
}

TEST(SocketsTest, TheOwnAddressIsTheTestsWhileSetAndTheLookupsOtherwise) {
    ks::setOwnIPv4(0x0A000005);
    EXPECT_EQ(ks::ownIPv4(), 0x0A000005u);
    ks::setOwnIPv4(0);
    const uint32_t looked = ks::ownIPv4();
    EXPECT_NE(looked, 0x0A000005u);
}


// Takes every queued event of the running back end; how many were wakes.
int takeWakes() {
    kvp::Event e;
    int wakes = 0;
    while (kvp::backend().events().peek(e))
        if (e.type == kvp::EventType::Wake) ++wakes;
    return wakes;
}

// Waits up to a second for the first wake, then a moment more for any other.
int wakesWithin() {
    int wakes = 0;
    within([&] { return (wakes += takeWakes()) > 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return wakes + takeWakes();
}

int wakesAfterAMoment() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return takeWakes();
}

TEST(SocketsTest, TheWatchWakesTheQueueOnceForBytesThenRestsUntilArmedAgain) {
    ASSERT_TRUE(kvp::start("headless"));
    Listener l;
    ASSERT_NE(l.port, 0);
    ks::Handle h = connected(l);
    const int peer = l.accept();
    ASSERT_GE(peer, 0);
    takeWakes();

    ASSERT_TRUE(ks::watchReadable(&h, 1));
    EXPECT_EQ(wakesAfterAMoment(), 0) << "nothing to receive, no wake";
    const uint8_t byte = 7;
    ASSERT_EQ(::send(peer, &byte, 1, 0), 1);
    EXPECT_EQ(wakesWithin(), 1);
    EXPECT_EQ(wakesAfterAMoment(), 0) << "the byte is still unread, but the watch rests";

    // Armed again with the byte unread: one more wake; the same set while armed changes nothing.
    ASSERT_TRUE(ks::watchReadable(&h, 1));
    ASSERT_TRUE(ks::watchReadable(&h, 1));
    EXPECT_EQ(wakesWithin(), 1);
    uint8_t got[4];
    ASSERT_EQ(ks::receive(h, got, sizeof got).count, 1u);
    ASSERT_TRUE(ks::watchReadable(&h, 1));
    EXPECT_EQ(wakesAfterAMoment(), 0) << "all read";

    // An empty set stops the watch; bytes then wake nothing until the socket is armed again.
    ASSERT_TRUE(ks::watchReadable(nullptr, 0));
    ASSERT_EQ(::send(peer, &byte, 1, 0), 1);
    EXPECT_EQ(wakesAfterAMoment(), 0);
    ASSERT_TRUE(ks::watchReadable(&h, 1));
    EXPECT_EQ(wakesWithin(), 1);

    // The peer's end of the stream wakes too; a back end that stops ends the armed watch, and
    // the next one can arm it anew.
    ASSERT_EQ(ks::receive(h, got, sizeof got).count, 1u);
    ASSERT_TRUE(ks::watchReadable(&h, 1));
    ::close(peer);
    EXPECT_EQ(wakesWithin(), 1);
    ASSERT_TRUE(ks::watchReadable(&h, 1));
    kvp::stop();
    ASSERT_TRUE(kvp::start("headless"));
    ASSERT_TRUE(ks::watchReadable(&h, 1));
    EXPECT_EQ(wakesWithin(), 1);
    ks::watchReadable(nullptr, 0);
    ks::close(h);
    kvp::stop();
}

}  // namespace
