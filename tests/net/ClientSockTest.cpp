// The client's connections against the scripted test shard over the loopback.
#include <gtest/gtest.h>

#include <atomic>

#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "gumps/Journal.h"
#include "net/Packet.h"
#include "net/PacketSizeTable.h"
#include "world/LightLevels.h"
#include "platform/Headless.h"
#include "support/ScriptedShard.h"
#include "support/TempDir.h"
#include "net/NetTestSupport.h"
#include "platform/NameLookup.h"

namespace {

using namespace nettest;

// Builds the account login by hand: 1 byte for the id, 30 for the account, 30 for the password and
// 1 for the key make 62. The field is cleared before each use, so the rest of a short name is zero
// and nothing of the account shows behind a shorter password.
std::vector<uint8_t> accountLogin(const char* account, const char* password, uint8_t key) {
    uint8_t bytes[62];
    PacketBuffer packet(bytes);
    Packet_Begin(packet, 0x80);
    char field[30];
    std::memset(field, 0, sizeof field);
    std::strncpy(field, account, sizeof field);
    Packet_PutBytes(packet, field, sizeof field);
    std::memset(field, 0, sizeof field);
    std::strncpy(field, password, sizeof field);
    Packet_PutBytes(packet, field, sizeof field);
    Packet_PutByte(packet, key);
    return std::vector<uint8_t>(bytes, bytes + sizeof bytes);
}

// Sends a finished packet, header included, through the client's own SendPacket. Packet_Begin
// makes the header anew from the id, so only what follows it is copied: from byte 3 for a packet
// of variable size, which carries two length bytes, and from byte 1 otherwise. The 62-byte login
// thus gives 61 bytes. A variable packet needs at least its 3 header bytes, since the subtraction
// is unsigned and would wrap.
void queue(CClientSock* connection, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> copy = bytes;
    PacketBuffer packet(copy.data(), copy.size());
    Packet_Begin(packet, copy[0]);
    if (copy.size() > 1) Packet_PutBytes(packet, bytes.data() + (PacketSizes::isVariable(copy[0]) ? 3 : 1),
                                         bytes.size() - (PacketSizes::isVariable(copy[0]) ? 3 : 1));
    // The local copy is gone after this call, so the connection must have taken the bytes over by
    // then.
    CClientSock::SendPacket(connection, packet);
}

class ClientSockTest : public ConnectionTest {};

TEST_F(ClientSockTest, TheSeedGoesFirstInClearAndTheAccountLoginDeciphersUnderEachConstantSet) {
    struct Case {
        const KeySet* keys;
        uint32_t storedSeed;  // the connection seed before the connect (0: the own address)
        uint32_t wireSeed;
    };
    // With a stored seed of 0 the machine's own address is used and stored; any other stored value
    // is sent as it is.
    const Case cases[] = {{&kKeysA, 0, kOwnAddress}, {&kKeysB, 0xA1B2C3D4u, 0xA1B2C3D4u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wireSeed);
        ASSERT_TRUE(SetLoginKeyConstants(clientKeyText(*c.keys)));
        CApp::connectionSeed = c.storedSeed;
        const std::vector<uint8_t> login = accountLogin("traveller", "secret words", 7);
        // A second packet shows that the login cipher goes on where the first packet ended. A
        // cipher that started afresh for each packet would pass the first check and fail this one.
        const std::vector<uint8_t> second = {0x73, 0x00};
        shard::ScriptedShard server;
        ASSERT_TRUE(server.listen());
        server.start(script(shardKeyStep(*c.keys) + "accept\nseed " + seedHex(c.wireSeed) + "\nexpect 0x80 5000 " +
                            hex(login) + "\nexpect 0x73 5000 " + hex(second) + "\n"));
        CClientSock* connection = addConnection("", true);
        ASSERT_TRUE(connection->Connect(kLoopback, server.port()));
        // Queued while the connect is under way: the seed still goes first.
        queue(connection, login);
        queue(connection, second);
        EXPECT_TRUE(pollUntil([&] { return server.done(); }));
        EXPECT_TRUE(server.finish()) << server.failure();
        EXPECT_EQ(CApp::connectionSeed, c.wireSeed) << "the seed used is the one stored";
        ServerConnections::clear();
        // Set to null so that the next row does not begin with a pointer to this row's connection.
        CApp::gameConnection = nullptr;
    }
}

TEST_F(ClientSockTest, ALoginModeConnectIsRefusedWithoutTheConstants) {
    shard::ScriptedShard server;
    ASSERT_TRUE(server.listen());
    ForgetLoginKeyConstants();
    CClientSock* connection = addConnection("", true);
    // The refusal comes from Connect itself, before a socket is opened, and not later through the
    // poll.
    EXPECT_FALSE(connection->Connect(kLoopback, server.port()));
    EXPECT_FALSE(connection->isOpen());
    // Two of the seven constants are refused as a whole and leave nothing usable behind, so the
    // connect below fails just as before.
    EXPECT_FALSE(SetLoginKeyConstants("LoginKey1=1\nLoginKey2=2\n")) << "a file without all seven";
    EXPECT_FALSE(connection->Connect(kLoopback, server.port()));
}

TEST_F(ClientSockTest, TheSendBufferDropsAPacketThatWouldPassItsEndAndAnyWithoutAMainConnection) {
    CClientSock* connection = addConnection("", true);
    // The buffer ends at 65536 bytes. 65530 + 7 = 65537 would pass the end by one byte, while
    // 65530 + 6 fills it exactly and is still taken.
    const std::vector<uint8_t> filler(65530, 0x11), seven(7, 0x22), six(6, 0x33);
    ASSERT_TRUE(connection->AppendToSendBuffer(filler.data(), filler.size()));
    EXPECT_FALSE(connection->AppendToSendBuffer(seven.data(), seven.size()));
    EXPECT_EQ(connection->sendBuffer.size(), 65530u) << "the 7-byte packet is dropped whole";
    EXPECT_TRUE(connection->AppendToSendBuffer(six.data(), six.size()));
    ASSERT_EQ(connection->sendBuffer.size(), 65536u);
    EXPECT_EQ(connection->sendBuffer.back(), 0x33);

    CClientSock other;
    CApp::gameConnection = nullptr;
    // This buffer is empty and has room enough: the bytes are refused only because there is no
    // main connection.
    EXPECT_FALSE(other.AppendToSendBuffer(six.data(), six.size()));
    EXPECT_TRUE(other.sendBuffer.empty());
}

TEST_F(ClientSockTest, APartialSendInGameModeDeciphersByteForByte) {
    // Many game packets to a shard that reads slowly through a small window: the socket takes
    // part of the buffer at a time, and what it leaves must not pass the keystream twice.
    std::vector<std::vector<uint8_t>> packets;
    std::string steps = shardKeyStep(kKeysA) + "accept\nseed\nmode game\nslow 1500 1\n";
    // 400 packets of 1000 bytes are 400,000 bytes, more than six times what the send buffer holds,
    // so it has to be refilled while the shard reads.
    for (int i = 0; i < 400; ++i) {
        std::vector<uint8_t> p(1000);
        p[0] = 0xBF;
        // The length goes in with the high byte first: 1000 is 0x03E8, so the bytes are 3 and
        // 0xE8.
        p[1] = uint8_t(p.size() >> 8);
        p[2] = uint8_t(p.size());
        // The contents shift by 7 from one packet to the next, so a piece sent twice or left out
        // does not look like its neighbour.
        for (size_t k = 3; k < p.size(); ++k) p[k] = uint8_t(i * 7 + k);
        steps += "expect 0xBF 8000 " + hex(p) + "\n";
        packets.push_back(std::move(p));
    }
    shard::ScriptedShard server;
    // Set before listening, so that the accepted connection has the small window from its start.
    server.setReceiveBuffer(2048);
    ASSERT_TRUE(server.listen());
    server.start(script(steps));
    CClientSock* connection = addConnection("", true);
    ASSERT_TRUE(connection->Connect(kLoopback, server.port()));
    // A small buffer in the system as well, or the socket could swallow large parts of the data at
    // once and partial sends would become rare.
    ASSERT_TRUE(kvp::sockets::setSendBufferSize(connection->socket, 4096));
    connection->EnterGameMode();
    size_t next = 0;
    int partial = 0;
    // Each round first refills the buffer, but only with packets that fit whole: one that would
    // pass the end is dropped, and the shard would then wait for it in vain. At most 65 packets of
    // 1000 bytes fit at a time.
    const bool done = pollUntil([&] {
        while (next < packets.size() && connection->sendBuffer.size() + packets[next].size() <= 65536) queue(connection, packets[next++]);
        const size_t before = connection->sendBuffer.size();
        connection->SelectPoll();
        const size_t after = connection->sendBuffer.size();
        // A send was partial if the buffer shrank but did not become empty. The sizes are taken
        // directly around SelectPoll, so the refilling above does not disturb the count.
        if (after > 0 && after < before) ++partial;
        return server.done();
    });
    EXPECT_TRUE(done);
    EXPECT_TRUE(server.finish()) << server.failure();
    EXPECT_GT(partial, 0) << "no send was partial: the test did not test";
    // The mark has to move down together with the buffer as bytes leave. If it stayed behind, the
    // two numbers would differ here.
    EXPECT_EQ(connection->encipheredMark, connection->sendBuffer.size());
}

TEST_F(ClientSockTest, FlushingToAPeerThatTakesNothingGivesUpAfterTwoSeconds) {
    shard::ScriptedShard server;
    server.setReceiveBuffer(2048);
    ASSERT_TRUE(server.listen());
    // The shard accepts and then reads nothing for longer than the flush may last, so the flush
    // ends by its own limit and not because the peer closed.
    server.start(script("accept\nwait 3500\n"));
    CClientSock* connection = addConnection("", true);
    ASSERT_TRUE(connection->Connect(kLoopback, server.port()));
    // The connect is finished first, so the time measured below belongs to the flush alone.
    ASSERT_TRUE(pollUntil([&] { return !connection->isConnecting(); }));
    ASSERT_TRUE(kvp::sockets::setSendBufferSize(connection->socket, 4096));
    // Far more than the two small socket buffers are meant to hold, so a rest stays in the send
    // buffer. The check after the flush confirms that it did.
    const std::vector<uint8_t> bytes(60000, 0x5A);
    ASSERT_TRUE(connection->AppendToSendBuffer(bytes.data(), bytes.size()));
    const auto before = std::chrono::steady_clock::now();
    connection->FlushSendBuffer();
    const auto waited = std::chrono::steady_clock::now() - before;
    // The limit is two seconds. The range leaves 100 ms below it for differences between clocks
    // and a second above it for a busy machine.
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    EXPECT_LT(waited, std::chrono::milliseconds(3000));
    EXPECT_FALSE(connection->sendBuffer.empty()) << "the peer took everything: the test did not test";
    EXPECT_TRUE(connection->isOpen()) << "a full socket is no loss";
    EXPECT_EQ(ServerConnections::count(), 1);
    EXPECT_TRUE(server.finish()) << server.failure();
}

// A connect that was made but not yet polled: the flush decides it and sends at once, as the
// disconnect notice of a log-out does before the connection closes.
TEST_F(ClientSockTest, AFlushRightAfterTheConnectFinishesItAndSends) {
    const std::vector<uint8_t> notice = {0x01, 0xFF, 0xFF, 0xFF, 0xFF};
    shard::ScriptedShard server;
    ASSERT_TRUE(server.listen());
    server.start(script(shardKeyStep(kKeysA) + "accept\nseed\nexpect 0x01 5000 " + hex(notice) + "\n"));
    CClientSock* connection = addConnection("", true);
    ASSERT_TRUE(connection->Connect(kLoopback, server.port()));
    // A loopback connect may complete within the call. There is then no undecided connect left to
    // test, so the test is skipped and does not fail.
    if (!connection->isConnecting()) GTEST_SKIP() << "the connect was made at once: nothing to decide";
    // A finished connect shows as a writable socket. Asking the socket directly leaves the
    // connection object unpolled, so it still counts as connecting when the flush begins.
    ASSERT_TRUE(kvp::sockets::waitWritable(connection->socket, 2000)) << "the connect was not made";
    queue(connection, notice);
    const auto before = std::chrono::steady_clock::now();
    connection->FlushSendBuffer();
    // A flush that did not settle the connect could send nothing and would run on to its
    // two-second limit.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000)) << "no spin to the limit";
    EXPECT_FALSE(connection->isConnecting());
    EXPECT_TRUE(connection->sendBuffer.empty()) << "the seed and the notice left";
    EXPECT_TRUE(server.finish()) << server.failure();
}

// The machine's own address is looked up once per run, however many connections are made.
std::atomic<int> g_ownLookups{0};
// Stands in for the system's name lookup: it counts the call and always gives the same address.
bool countingResolver(const std::string&, std::vector<uint32_t>& out) {
    ++g_ownLookups;
    out.push_back(0x0A000005u);
    return true;
}
TEST_F(ClientSockTest, TheOwnAddressIsLookedUpOnce) {
    kvp::names::setResolver(countingResolver);
    // Zero means that no address is known yet, so the first connection made below has to ask the
    // resolver.
    kvp::sockets::setOwnIPv4(0);
    g_ownLookups = 0;
    for (int i = 0; i < 4; ++i) {
        CClientSock connection;
        // The address is there as soon as the object is built, without a connect. The three later
        // objects must get it from the stored value.
        EXPECT_EQ(connection.ownAddress, 0x0A000005u);
    }
    EXPECT_EQ(kvp::sockets::ownIPv4(), 0x0A000005u);
    EXPECT_EQ(g_ownLookups.load(), 1);
    // Resolver and address are global. They are put back because other tests expect kOwnAddress,
    // for example as the seed that is sent.
    kvp::names::setResolver(nullptr);
    kvp::sockets::setOwnIPv4(kOwnAddress);
}

TEST_F(ClientSockTest, AGameStreamSplitAtAnyOffsetsIsDispatchedAsIfWhole) {
    // Each packet leaves something to check: 0x22 and 0x55 a note of their handler, 0x1C the line
    // "Halt!" and 0x4F the light level 9. A packet lost or garbled by a cut is noticed in one of
    // them.
    std::vector<shard::Bytes> packets = {
        shard::PacketWriter(0x22).u8(5).u8(0).finish(),
        shard::PacketWriter(0x1C).u32(0x1234).u16(0x190).u8(0).u16(0x3B2).u16(3).ascii("Guard", 30)
            .ascii("Halt!", 6).finish(),
        shard::PacketWriter(0x4F).u8(9).finish(),
        shard::PacketWriter(0x55).finish(),
    };
    shard::HuffmanWriter writer;
    for (const shard::Bytes& p : packets) writer.packet(p, 0xA5);
    shard::Bytes wire = writer.bytes();
    // The stream is compressed first and padded afterwards, so the client must undo the pad before
    // it unpacks. The pad starts from kOwnAddress because that is the seed sent when the stored
    // one is 0, as each round sets it.
    shard::PadStream(kOwnAddress).encipher(wire.data(), wire.size());

    std::vector<std::string> cutSets = {"0", "1", "2,3,4", std::to_string(wire.size() / 2),
                                        std::to_string(wire.size() - 1)};
    std::string every;
    // Lists each offset from 1 to the last but one, "1,2,3,...", so that in this round the stream
    // is cut after each single byte.
    for (size_t i = 1; i < wire.size(); ++i) every += (i > 1 ? "," : "") + std::to_string(i);
    cutSets.push_back(every);
    // The speech of an object the client does not know becomes a system line.
    const std::vector<std::string> expected = {kWalkAckNote, "PacketManager::HandleLoginComplete"};
    for (const std::string& cuts : cutSets) {
        SCOPED_TRACE(cuts);
        // The globals are put back in each round. Otherwise a light level of 9 or a "Halt!" from
        // the round before could pass the checks for a round that delivered nothing.
        CApp::connectionSeed = 0;
        GlobalLightLevel = 0;
        ClearSystemBarkLines();
        shard::ScriptedShard server;
        ASSERT_TRUE(server.listen());
        server.start(script(shardKeyStep(kKeysA) + "accept\nseed\nsplit-raw " + cuts + " " + hex(wire) + "\nwait 300\n"));
        CClientSock* connection = addConnection("", true);
        ASSERT_TRUE(connection->Connect(kLoopback, server.port()));
        connection->EnterGameMode();
        // Throws away the notes made so far, so that only those from the stream are compared.
        CallRecord::take();
        std::vector<std::string> seen;
        EXPECT_TRUE(pollUntil([&] {
            // take() empties the record, so the notes of several polls have to be gathered here.
            // With many cuts the packets may be completed in different polls.
            for (const std::string& n : handlerNotes(CallRecord::take())) seen.push_back(n);
            return seen.size() >= expected.size();
        }));
        // Compares the order too: the handlers must run in the order in which the packets were
        // sent.
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(GlobalLightLevel, 9);
        ASSERT_EQ(SystemBarkLines().size(), 1u);
        EXPECT_EQ(SystemBarkLines()[0].text, "Halt!");
        EXPECT_TRUE(server.finish()) << server.failure();
        ServerConnections::clear();
        CApp::gameConnection = nullptr;
    }
}

TEST_F(ClientSockTest, APacketSentJustBeforeACloseIsHandledAndThenTheConnectionIsLost) {
    // Sets the state of a login under way, in which a lost connection matters most: the checks
    // below show what the close must not do after a refusal.
    LoginSession.LoginPending = true;
    shard::ScriptedShard server;
    ASSERT_TRUE(server.listen());
    server.start(script(shardKeyStep(kKeysA) + "accept\nseed\nsend 8203\ndrop\n"));
    CClientSock* connection = addConnection("", true);
    ASSERT_TRUE(connection->Connect(kLoopback, server.port()));
    CallRecord::take();
    // The loss removes the entry from the list, which is the sign that the close was noticed.
    EXPECT_TRUE(pollUntil([] { return ServerConnections::count() == 0; }));
    EXPECT_TRUE(server.finish()) << server.failure();
    const std::vector<std::string> notes = CallRecord::take();
    // The notes stand in the order of the calls, so comparing the two positions shows which came
    // first.
    const auto refused = std::find(notes.begin(), notes.end(), "PacketManager::HandleLoginRefused");
    const auto box = std::find(notes.begin(), notes.end(), "CGumpManager::OpenWaitingGump");
    ASSERT_NE(refused, notes.end()) << "the refusal was lost with the connection";
    ASSERT_NE(box, notes.end());
    EXPECT_LT(refused, box) << "the packet first, then the loss";
    // The refusal ended the login: the close neither replaces its box nor logs in again.
    EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(),
                 "Your account credentials are invalid. Check your user ID and password and try again.");
    EXPECT_EQ(countOf(notes, "CApp::ConnectToLoginServer"), 0);
    EXPECT_EQ(CApp::gameConnection, connection) << "the closed main connection stays the main one";
    // The object can still be read although its entry is gone, because it remains the main
    // connection.
    EXPECT_FALSE(connection->isOpen());
}

TEST_F(ClientSockTest, ALostShardConnectionGoesWithoutTheBox) {
    LoginSession.LoginPending = true;
    shard::ScriptedShard mainServer, extraServer;
    ASSERT_TRUE(mainServer.listen());
    ASSERT_TRUE(extraServer.listen());
    // The main shard stays connected and silent for a while, so only the other connection can be
    // the one that was lost.
    mainServer.start(script(shardKeyStep(kKeysA) + "accept\nseed\nwait 1500\n"));
    extraServer.start(script(shardKeyStep(kKeysA) + "accept\nseed\ndrop\n"));
    CClientSock* main = addConnection("", true);
    CClientSock* extra = addConnection("Second Shard", false);
    ASSERT_TRUE(main->Connect(kLoopback, mainServer.port()));
    ASSERT_TRUE(extra->Connect(kLoopback, extraServer.port()));
    CallRecord::take();
    // The count falls from two to one. The checks that follow make sure that the entry left is the
    // main one.
    EXPECT_TRUE(pollUntil([] { return ServerConnections::count() == 1; }));
    EXPECT_EQ(ServerConnections::at(0)->connection.get(), main);
    EXPECT_EQ(CApp::gameConnection, main);
    EXPECT_TRUE(main->isOpen());
    const std::vector<std::string> notes = CallRecord::take();
    // A login is pending here as well, yet losing a connection that is not the main one neither
    // opens the box nor starts a new login.
    EXPECT_EQ(countOf(notes, "CGumpManager::OpenWaitingGump"), 0);
    EXPECT_EQ(countOf(notes, "CApp::ConnectToLoginServer"), 0);
    EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr);
    EXPECT_TRUE(extraServer.finish()) << extraServer.failure();
    EXPECT_TRUE(mainServer.finish()) << mainServer.failure();
}

TEST_F(ClientSockTest, AConnectToAClosedPortFailsThroughTheHook) {
    // The port number comes from a listener that is closed again at the end of the block. The
    // system has just given it out and nothing listens there any more, so the connect is refused.
    uint16_t port;
    {
        shard::ScriptedShard closed;
        ASSERT_TRUE(closed.listen());
        port = closed.port();
    }
    struct Seen {
        int calls = 0;
        CClientSock* connection = nullptr;
    } seen;
    CClientSock* connection = addConnection("", true);
    connection->SetConnectFailureHook(
        [](CClientSock& c, void* context) {
            // The lambda captures nothing, because the hook comes with a separate context pointer.
            // That pointer leads to a local variable, so the hook must be removed or unused before
            // the test returns.
            Seen* s = static_cast<Seen*>(context);
            ++s->calls;
            s->connection = &c;
        },
        &seen);
    // Connect only starts the attempt and reports success. The refusal is found by a later poll
    // and comes through the hook.
    ASSERT_TRUE(connection->Connect(kLoopback, port)) << "the connect is under way";
    EXPECT_TRUE(pollUntil([&] { return seen.calls > 0; }));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.connection, connection);
    EXPECT_FALSE(connection->isOpen());
    EXPECT_EQ(ServerConnections::count(), 1) << "the hook decides; the entry stays";

    // Without a hook the failure is a connection loss.
    connection->SetConnectFailureHook(nullptr, nullptr);
    // The same object can connect again after a failure. This time the entry is removed, as for
    // any lost connection.
    ASSERT_TRUE(connection->Connect(kLoopback, port));
    EXPECT_TRUE(pollUntil([] { return ServerConnections::count() == 0; }));
}

TEST_F(ClientSockTest, AnUnansweredConnectStaysPendingWithoutWaitingAndFailsAtTenSecondsOfTheClock) {
    // A listener that never accepts, with a full queue, leaves further connects unanswered.
    shard::ScriptedShard silent;
    // The shard listens but is never started, so nothing takes connections out of the system's
    // queue.
    ASSERT_TRUE(silent.listen());
    std::vector<kvp::sockets::Handle> fillers;
    int failures = 0;
    CClientSock* connection = addConnection("", true);
    // The hook only counts. Having one also keeps the entry in the list, so the connection can
    // still be examined after the failure.
    connection->SetConnectFailureHook([](CClientSock&, void* f) { ++*static_cast<int*>(f); }, &failures);
    bool pending = false;
    // How many connects the queue takes is up to the system, so the loop tries until one stays
    // unanswered and gives up after 64.
    for (int i = 0; i < 64 && !pending; ++i) {
        ASSERT_TRUE(connection->Connect(kLoopback, silent.port()));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PollServerConnections();
        pending = connection->isConnecting();
        if (pending) {
            // A slow answer is not no answer: it must still be under way a while later.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            PollServerConnections();
            pending = connection->isConnecting();
        }
        if (!pending) {
            // Made (queued by the system): keep it open so that the queue fills.
            kvp::sockets::ConnectStatus status;
            int error;
            fillers.push_back(kvp::sockets::connectTcp(kLoopback, silent.port(), status, error));
        }
    }
    ASSERT_TRUE(pending) << "no connect stayed unanswered";
    // The exact checks below need the tick at which the pending connect began. The sleeps above
    // pass in real time and do not move the headless clock, so it can still be read here.
    const uint32_t started = kvp::backend().clock().tickCount();
    const auto before = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) PollServerConnections();
    // A poll that waited only 5 ms would already bring the 100 calls to this limit.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500)) << "the poll waited";
    // One millisecond before the limit the connect is still under way; at the limit itself it
    // fails, and the hook is called exactly once.
    kvp::headless::setTick(started + CClientSock::CONNECT_TIMEOUT_MS - 1);
    PollServerConnections();
    EXPECT_TRUE(connection->isConnecting());
    EXPECT_EQ(failures, 0);
    kvp::headless::setTick(started + CClientSock::CONNECT_TIMEOUT_MS);
    PollServerConnections();
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(connection->isOpen());
    EXPECT_FALSE(connection->isConnecting());
    // These are bare handles that belong to no connection object, so the test has to close them
    // itself.
    for (kvp::sockets::Handle& h : fillers) kvp::sockets::close(h);
}

TEST_F(ClientSockTest, TheShardBinaryRunsAScriptFile) {
    kvtest::TempDir dir;
    const std::vector<uint8_t> login = accountLogin("traveller", "secret words", 0);
    const std::string file = dir.path() + "/login.script";
    {
        std::ofstream out(file);
        out << "# the account login, answered by a refusal\n"
            << shardKeyStep(kKeysA) << "accept\nseed " << seedHex(kOwnAddress) << "\nexpect 0x80 5000 " << hex(login)
            << "\nsend 8200\nexpect-close 5000\n";
    }
    // Error output is joined to the normal output, so the message of a failed step is in the text
    // read below.
    FILE* shardProcess = popen((std::string(KV_SHARD_BINARY) + " --script " + file + " 2>&1").c_str(), "r");
    ASSERT_NE(shardProcess, nullptr);
    unsigned port = 0;
    // The program prints its port before anything else. Reading it waits until the line is there,
    // so the connect comes after the shard has begun to listen.
    ASSERT_EQ(std::fscanf(shardProcess, "port %u", &port), 1);
    CClientSock* connection = addConnection("", true);
    ASSERT_TRUE(connection->Connect(kLoopback, uint16_t(port)));
    queue(connection, login);
    CallRecord::take();
    EXPECT_TRUE(pollUntil([] { return countOf(CallRecord::take(), "PacketManager::HandleLoginRefused") > 0; }));
    // The last step of the script waits for the client to close. Without this call the program
    // would not finish in time and the step would fail.
    connection->Close();
    std::string output;
    // Reads to the end of the output before pclose, so the program cannot block on a full pipe
    // while pclose waits for it.
    for (char line[512]; std::fgets(line, sizeof line, shardProcess);) output += line;
    const int status = pclose(shardProcess);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    // The six steps are the keys, accept, seed, expect, send and expect-close; the line starting
    // with # is not counted.
    EXPECT_NE(output.find("passed 6 steps"), std::string::npos) << output;

    // A failing step names itself and what came.
    {
        // Opening the file again empties it, so the second script replaces the first.
        std::ofstream out(file);
        out << shardKeyStep(kKeysA) << "accept\nseed\nexpect 0x91 5000\n";
    }
    shardProcess = popen((std::string(KV_SHARD_BINARY) + " --script " + file + " 2>&1").c_str(), "r");
    ASSERT_NE(shardProcess, nullptr);
    ASSERT_EQ(std::fscanf(shardProcess, "port %u", &port), 1);
    // The old connection goes before the new one is added, so only the new one is polled below.
    ServerConnections::clear();
    connection = addConnection("", true);
    ASSERT_TRUE(connection->Connect(kLoopback, uint16_t(port)));
    queue(connection, login);
    // Nothing on the client's side tells when the shard has given up, so the connection is simply
    // polled 200 times, for at least 400 ms.
    for (int i = 0; i < 200; ++i) {
        PollServerConnections();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    output.clear();
    for (char line[512]; std::fgets(line, sizeof line, shardProcess);) output += line;
    const int status2 = pclose(shardProcess);
    EXPECT_TRUE(WIFEXITED(status2) && WEXITSTATUS(status2) == 1) << output;
    // The login with id 0x80 arrives where 0x91 is expected. That is the fourth step, after the
    // keys, accept and seed, and the message gives the id and the full length of 62 bytes.
    EXPECT_NE(output.find("step 4 (expect 0x91 5000): got packet 0x80 of 62 bytes"), std::string::npos) << output;
}

}  // namespace
