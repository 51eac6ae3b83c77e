// Cutting and dispatching what a server sends: the handler table, the unknown ids, the filter
// of extra shards, the groups, the light handler, and the connection's lifetime around them.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/KVReport.h"
#include "app/MemoryManager.h"
#include "net/NetTestSupport.h"
#include "net/PacketSizeTable.h"
#include "platform/Headless.h"
#include "support/ScriptedShard.h"
#include "support/TempDir.h"
#include "world/BackBuffer.h"
#include "world/LightLevels.h"

namespace {

using namespace nettest;

// Each row pairs a packet id with the single note its handler leaves in the call record. Ids
// without a row count as unknown: a later test takes them as the rest of 0 to 0xCC, so a new
// handler needs its row here or that test will expect the id to be reported.
struct Expected {
    unsigned id;
    const char* note;  // empty: accepted without a note
};
// The handler table as the protocol gives it.
const Expected kTable[] = {
    {0x11, ""},
    {0x15, ""},
    {0x1A, ""},
    {0x1B, "PacketManager::HandleLoginConfirm"},
    {0x1C, ""},
    {0x1D, ""},
    {0x20, ""},
    {0x21, ""},
    {0x22, kWalkAckNote},
    {0x23, ""},
    {0x24, ""},
    {0x25, ""},
    {0x27, ""},
    {0x28, ""},
    {0x29, ""},
    {0x2C, ""},
    {0x2D, ""},
    {0x2E, ""},
    {0x2F, ""},
    {0x30, ""},
    {0x31, ""},
    {0x33, ""},
    {0x38, ""},
    {0x39, ""},
    {0x3A, ""},
    {0x3B, ""},
    {0x3C, ""},
    {0x3E, "PacketManager::HandlePatchVersions"},
    {0x3F, "PacketManager::HandlePatchStatics"},
    {0x40, "PacketManager::HandlePatchMapBlock"},
    {0x41, "PacketManager::HandlePatchTileData"},
    {0x42, "PacketManager::HandlePatchArt"},
    {0x43, "PacketManager::HandleDataPatch43"},
    {0x44, "PacketManager::HandleDataPatch44"},
    {0x45, "PacketManager::HandleDataPatch45"},
    {0x4E, ""},
    {0x4F, ""},
    {0x53, "PacketManager::HandleLoginError"},
    {0x54, ""},
    {0x55, "PacketManager::HandleLoginComplete"},
    {0x56, ""},
    {0x57, "PacketManager::HandlePatchRegion"},
    {0x5B, ""},
    {0x5C, ""},
    {0x65, ""},
    {0x66, ""},
    {0x69, ""},
    {0x6A, ""},
    {0x6C, ""},
    {0x6D, ""},
    {0x6E, ""},
    {0x6F, ""},
    {0x70, ""},
    {0x71, ""},
    {0x72, ""},
    {0x73, ""},
    {0x74, ""},
    {0x76, "PacketManager::HandleServerChange"},
    {0x77, ""},
    {0x78, ""},
    {0x7B, ""},
    {0x7C, ""},
    {0x81, "PacketManager::HandleCharacterServerList"},
    {0x82, "PacketManager::HandleLoginRefused"},
    {0x85, "PacketManager::HandleDeleteRefused"},
    {0x86, "PacketManager::HandleCharacterListUpdate"},
    {0x88, ""},
    {0x89, ""},
    {0x8B, ""},
    {0x8C, "PacketManager::HandleRelay"},
    {0x90, ""},
    {0x92, "PacketManager::HandlePatchMulti"},
    {0x93, ""},
    {0x94, "PacketManager::HandlePatchSkill"},
    {0x95, ""},
    {0x97, ""},
    {0x98, ""},
    {0x99, ""},
    {0x9A, ""},
    {0x9E, ""},
    {0xA1, ""},
    {0xA2, ""},
    {0xA3, ""},
    {0xA5, ""},
    {0xA6, ""},
    {0xA8, "PacketManager::HandleServerList"},
    {0xA9, "PacketManager::HandleCharacterList"},
    {0xAA, ""},
    {0xAB, ""},
    {0xAE, ""},
    {0xAF, ""},
    {0xB0, ""},
    {0xB2, ""},
    {0xB3, ""},
    {0xB4, ""},
    {0xB5, ""},
    {0xB7, ""},
    {0xB8, ""},
    {0xB9, ""},
    {0xBA, ""},
    {0xBB, ""},
    {0xBC, ""},
    {0xBD, "PacketManager::HandleVersionRequest"},
    {0xBE, "PacketManager::HandleAssistVersion"},
    {0xBF, ""},
    {0xC0, ""},
    {0xC1, ""},
    {0xC2, ""},
    {0xC3, "HandleGMQueueEntry"},
    {0xC4, ""},
    {0xC6, "PacketManager::HandleRecordReportRequest"},
    {0xC7, ""},
    {0xC8, ""},
    {0xC9, ""},
    {0xCA, ""},
    {0xCB, "HandleGMQueueCount"},
    {0xCC, ""},
};

// The shortest whole packet of an id: its fixed length, or the 3-byte header alone.
shard::Bytes packetOf(unsigned id) {
    const int length = shard::packetLength(id);
    // A negative length marks an id whose packets carry their own length. The two bytes after the
    // id hold it, high byte first, and it counts the header too, so 3 means no payload.
    if (length < 0) return {uint8_t(id), 0, 3};
    // The parentheses pick the constructor that makes length zero bytes; braces would ask for a
    // list of two. The zero payload can matter: 0x33 comes out as 0x33, 0, which is the end marker
    // of a group.
    shard::Bytes p(size_t(length), 0);
    p[0] = uint8_t(id);
    return p;
}

// Nothing is put between the parts, so the connection has to find each packet's end by itself, as
// in one received chunk that holds several packets.
shard::Bytes join(std::initializer_list<shard::Bytes> parts) {
    shard::Bytes out;
    for (const shard::Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One writer takes all the packets and gives one compressed stream. The connection must be in game
// mode by the time it reads these bytes; before that the tests feed plain packets.
shard::Bytes huffman(std::initializer_list<shard::Bytes> packets) {
    shard::HuffmanWriter writer;
    for (const shard::Bytes& p : packets) writer.packet(p);
    return writer.bytes();
}

// Hands bytes to the connection as if received, then handles them, as one poll would.
void feed(CClientSock* connection, const shard::Bytes& bytes) {
    // A failed ASSERT in a helper returns from the helper alone, so the test itself goes on. The
    // comparison makes sure the whole input was taken before any of it is handled.
    ASSERT_EQ(connection->AcceptReceived(bytes.data(), bytes.size()), bytes.size());
    // Handlers ask for the current entry to learn whose packet they hold. It is looked up before
    // ProcessInput because a handler, or a stream that cannot be cut, can take the entry off the
    // list during that call.
    ServerConnections::setCurrent(ServerConnections::entryOf(connection));
    connection->ProcessInput();
    ServerConnections::setCurrent(nullptr);
}

// Adds a restarted report and a light level of 0 to the connection fixture. The tests read their
// results from the call record, from the report text through log() and from the recorded boxes
// through boxTexts().
class DispatchTest : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        KVReport::resetForTest();
        KVReport::startup();
        // The light test sends level 0 first and expects no redraw, which holds only from this
        // starting level.
        GlobalLightLevel = 0;
    }
    void TearDown() override {
        KVReport::resetForTest();
        ConnectionTest::TearDown();
    }
    static std::string log() { return kvtest::readFile(KVReport::currentFileName()); }
    static std::vector<std::string> boxTexts() {
        std::vector<std::string> out;
        // Boxes with other captions are left out, so a test can compare the whole list with the
        // unknown-packet texts it expects.
        for (const kvp::headless::RecordedBox& b : kvp::headless::boxes())
            if (b.caption == "Oops") out.push_back(b.text);
        return out;
    }
};

TEST_F(DispatchTest, EveryIdOfTheTableReachesItsHandler) {
    CClientSock* connection = addConnection("", true);
    for (const Expected& row : kTable) {
        SCOPED_TRACE(row.id);
        // Taking the record also empties it, so the notes read after the feed belong to this id
        // alone.
        CallRecord::take();
        feed(connection, packetOf(row.id));
        const std::vector<std::string> notes = handlerNotes(CallRecord::take());
        // A first character of 0 is the empty note. Comparing the whole list also fails when a
        // handler leaves its note twice or a second handler runs as well.
        if (row.note[0]) EXPECT_EQ(notes, std::vector<std::string>{row.note});
        else EXPECT_TRUE(notes.empty());
        EXPECT_EQ(LastPacketId, int(row.id));
        // One connection carries all the rows, so a packet cut too short would leave bytes behind
        // that spoil the next row.
        EXPECT_EQ(connection->rawLength(), 0u) << "the packet left the buffer";
    }
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(ServerConnections::count(), 1);
}

TEST_F(DispatchTest, EveryOtherIdIsReportedWithTheLastIdAndTheBoxShowsOncePerConnection) {
    CClientSock* connection = addConnection("", true);
    // Gives the first report a known previous id: 0x22 is the 34 in the expected texts.
    feed(connection, packetOf(0x22));
    std::vector<unsigned> unknown;
    for (unsigned id = 0; id <= 0xCC; ++id) {
        bool listed = false;
        for (const Expected& row : kTable) listed = listed || row.id == id;
        if (!listed) unknown.push_back(id);
    }
    // Checks the list itself: were it empty, the loop below would pass without testing anything.
    ASSERT_NE(std::find(unknown.begin(), unknown.end(), 0x12u), unknown.end());
    int last = 0x22;
    for (unsigned id : unknown) {
        SCOPED_TRACE(id);
        CallRecord::take();
        // Each is skipped by its own length: the walk acknowledgement behind it is handled.
        shard::Bytes p = packetOf(id);
        // With a variable length the packet gets three payload bytes, 6 in all. If only the 3-byte
        // header were skipped, 1, 2 and 3 would be taken for packet ids before the acknowledgement
        // is reached.
        if (shard::packetLength(id) < 0) p = {uint8_t(id), 0, 6, 1, 2, 3};
        feed(connection, join({p, packetOf(0x22)}));
        EXPECT_EQ(handlerNotes(CallRecord::take()), std::vector<std::string>{kWalkAckNote});
        char line[64];
        std::snprintf(line, sizeof line, "Unknown Packet: %d (last packet %d)", int(id), last);
        EXPECT_NE(log().find(line), std::string::npos) << line;
        last = 0x22;
    }
    // Id 0 is the first unknown one, so its text is the one in the box; the later ids went to the
    // report only.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Unknown Packet: 0 (last packet 34)"});
    EXPECT_EQ(ServerConnections::count(), 1) << "an unknown id in the table's range does not end the stream";

    // A new connection shows the box again; an id past the table ends its stream.
    for (unsigned id : {0xCDu, 0xFFu}) {
        SCOPED_TRACE(id);
        ServerConnections::clear();
        connection = addConnection("", true);
        // 0x73 is the 115 in the expected text. The id after it lies past the table, so there is
        // no length to skip it by and the 0x22 behind it must stay unread.
        feed(connection, join({packetOf(0x73), {uint8_t(id), 1, 2, 3}, packetOf(0x22)}));
        char text[64];
        std::snprintf(text, sizeof text, "Unknown Packet: %d (last packet 115)", int(id));
        // Boxes from the earlier connections are still recorded, hence the look at the last one.
        EXPECT_EQ(boxTexts().back(), text);
        EXPECT_EQ(ServerConnections::count(), 0) << "the stream cannot be cut on";
    }
    // The unknown id itself is kept as the last one. The value would be 0x22 if the packet behind
    // it had been handled.
    EXPECT_EQ(LastPacketId, 0xFF);
}

TEST_F(DispatchTest, AnExtraShardsGameConnectionPassesOnlyItsIds) {
    CClientSock* main = addConnection("", true);
    CClientSock* extra = addConnection("Second Shard", false);
    main->EnterGameMode();
    extra->EnterGameMode();
    // In game mode the input is compressed, hence the Huffman stream. 0x35 has no row in the
    // handler table; the other three have one.
    const shard::Bytes stream = huffman({packetOf(0x3E), packetOf(0x1B), packetOf(0x35), packetOf(0x57)});
    CallRecord::take();
    feed(extra, stream);
    // 0x3E and 0x57 have handlers but are dropped for the extra shard without a note. The unknown
    // 0x35 is still reported, with 0x1B, that is 27, as the id before it.
    EXPECT_EQ(handlerNotes(CallRecord::take()), std::vector<std::string>{"PacketManager::HandleLoginConfirm"});
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Unknown Packet: 53 (last packet 27)"});
    // The main connection passes them all.
    feed(main, stream);
    EXPECT_EQ(handlerNotes(CallRecord::take()),
              (std::vector<std::string>{"PacketManager::HandlePatchVersions", "PacketManager::HandleLoginConfirm",
                                        "PacketManager::HandlePatchRegion"}));
    // A connection without an entry delivers nothing.
    CClientSock stray;
    feed(&stray, packetOf(0x22));
    EXPECT_TRUE(handlerNotes(CallRecord::take()).empty());
}

TEST_F(DispatchTest, AGroupIsHeldUntilItsEndAndASecondBeginVanishes) {
    CClientSock* connection = addConnection("", true);
    CallRecord::take();
    // 0x33 with 1 begins a group and with 0 ends it. The second begin does not nest: the single
    // end marker fed below releases both held packets, in the order they came.
    feed(connection, join({{0x33, 1}, packetOf(0x3E), {0x33, 1}, packetOf(0x57)}));
    EXPECT_TRUE(handlerNotes(CallRecord::take()).empty()) << "nothing before the end marker";
    EXPECT_TRUE(connection->groups().isGrouping());
    feed(connection, {0x33, 0});
    EXPECT_EQ(handlerNotes(CallRecord::take()),
              (std::vector<std::string>{"PacketManager::HandlePatchVersions", "PacketManager::HandlePatchRegion"}));
    EXPECT_EQ(connection->rawLength(), 0u);
    EXPECT_FALSE(connection->groups().isGrouping());
}

TEST_F(DispatchTest, TheGlobalLightChangesOnlyOnADifferentLevel) {
    CClientSock* connection = addConnection("", true);
    // The flag has to be down before each packet under test, because a redraw asked for earlier
    // would look like one asked for by this packet.
    DirtyRectList::setFullRedraw(false);
    feed(connection, {0x4F, 0});
    EXPECT_FALSE(DirtyRectList::fullRedraw()) << "the same level does nothing";
    feed(connection, {0x4F, 12});
    EXPECT_EQ(GlobalLightLevel, 12);
    EXPECT_TRUE(DirtyRectList::fullRedraw()) << "a new level redraws the whole view";
    DirtyRectList::setFullRedraw(false);
    feed(connection, {0x4F, 12});
    EXPECT_FALSE(DirtyRectList::fullRedraw());
}

TEST_F(DispatchTest, ARelayOnAKeptConnectionEndsThePassAndTheBytesBehindItAreGameBytes) {
    // The connection's ciphers keyed from a real connect, so that the pad matters.
    shard::ScriptedShard listener;
    ASSERT_TRUE(listener.listen());
    CClientSock* connection = addConnection("", true);
    ASSERT_TRUE(connection->Connect(kLoopback, listener.port()));
    // The observer lambda captures nothing, so it reaches the connection through a static. It runs
    // while the relay is being dispatched, which puts the change to game mode in the middle of the
    // pass.
    static CClientSock* s_connection;
    s_connection = connection;
    CallRecord::setObserver([](const char* name) {
        if (std::string(name) == "PacketManager::HandleRelay") s_connection->EnterGameMode();
    });
    shard::Bytes game = huffman({packetOf(0x22), packetOf(0x57)});
    // The bytes are compressed first and enciphered second, so the receiver has to take off the
    // pad before it can decompress. The pad is built from the same address that the relay packet
    // carries.
    shard::PadStream(kOwnAddress).encipher(game.data(), game.size());
    CallRecord::take();
    // Plain login bytes and enciphered game bytes arrive in one chunk. If the pass went on cutting
    // by the login rules after the relay, the game bytes would be read as plain packets.
    feed(connection, join({shard::PacketWriter(0x8C).u32(kOwnAddress).u16(2593).u32(0xA1B2C3D4).finish(), game}));
    EXPECT_EQ(handlerNotes(CallRecord::take()),
              (std::vector<std::string>{"PacketManager::HandleRelay", kWalkAckNote,
                                        "PacketManager::HandlePatchRegion"}));
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_TRUE(connection->inGameMode());
}

TEST_F(DispatchTest, AStreamThatCannotBeCutClosesTheConnection) {
    CClientSock* connection = addConnection("", true);
    CallRecord::take();
    // 0x1C carries its own length, and 2 is less than the 3 bytes of its header, so no next packet
    // boundary can be found. The 0x22 in front is handled, the 0x1D behind is not.
    feed(connection, join({packetOf(0x22), {0x1C, 0, 2, 9, 9}, packetOf(0x1D)}));
    EXPECT_EQ(handlerNotes(CallRecord::take()), std::vector<std::string>{kWalkAckNote});
    EXPECT_EQ(ServerConnections::count(), 0);
    EXPECT_EQ(CApp::gameConnection, connection) << "the closed main connection stays the main one";
}

// A handler that removes its own entry, or replaces the main connection with a new one, from
// inside the poll pass: the old connection lives until the pass is over (the sanitizer sees any
// use after it is freed) and hands on nothing more.
TEST_F(DispatchTest, HandlersThatRemoveTheirEntryOrReplaceTheMainConnectionLeaveThePassSound) {
    enum class Action { RemoveOwnEntry, ReplaceMain };
    for (Action action : {Action::RemoveOwnEntry, Action::ReplaceMain}) {
        SCOPED_TRACE(int(action));
        ServerConnections::clear();
        CClientSock* connection = addConnection("", true);
        // The second entry shows that the walk over the list copes with a removal at its front:
        // afterwards "after" has moved up to index 0.
        addConnection("after", false);
        ASSERT_EQ(connection->AcceptReceived(packetOf(0x22).data(), 3), 3u);
        const shard::Bytes more = join({packetOf(0x1D), packetOf(0x1A)});
        connection->AcceptReceived(more.data(), more.size());
        // The observer captures nothing and reads the case from this static. The value is assigned
        // on its own line because a static's initializer would run in the first round only.
        static Action s_action;
        s_action = action;
        CallRecord::setObserver([](const char* name) {
            if (std::string(name) != kWalkAckNote) return;
            ServerConnection* entry = ServerConnections::current();
            // The new connection is listed and made the main one before the old entry goes. It is
            // added at the end, so it stands at index 1 once the old entry is removed.
            if (s_action == Action::ReplaceMain) {
                auto fresh = std::make_unique<ServerConnection>();
                fresh->connection = std::make_unique<CClientSock>();
                ServerConnections::setMainConnection(ServerConnections::add(std::move(fresh))->connection.get());
            }
            ServerConnections::remove(entry);
        });
        CallRecord::take();
        // The callback makes the pass handle just the bytes already placed in the buffers, since
        // these connections were not connected to a server.
        PollServerConnections([](ServerConnection& entry) { entry.connection->ProcessInput(); });
        CallRecord::setObserver(nullptr);
        const std::vector<std::string> notes = handlerNotes(CallRecord::take());
        EXPECT_EQ(notes, std::vector<std::string>{kWalkAckNote}) << "nothing after the removal";
        ASSERT_EQ(ServerConnections::count(), action == Action::ReplaceMain ? 2 : 1);
        EXPECT_EQ(ServerConnections::at(0)->name, "after");
        if (action == Action::ReplaceMain) {
            EXPECT_EQ(CApp::gameConnection, ServerConnections::at(1)->connection.get());
        } else {
            // The main connection went with its entry; the list no longer names it.
            CApp::gameConnection = nullptr;
        }
    }
}

TEST_F(DispatchTest, TheLoginConnectionARelayKeptGoesAfterThePassOfTheLoginConfirm) {
    CClientSock* connection = addConnection("", true);
    auto owned = std::make_unique<CClientSock>();
    // This pointer outlives the object, so it serves only as an address to look up among the live
    // objects and is not followed.
    CClientSock* kept = owned.get();
    ServerConnections::keepUntilLoginConfirm(std::move(owned));
    ServerConnections::releaseRetired();
    ASSERT_TRUE(MemoryManager::isRegisteredLive(kept)) << "kept until the login confirm";
    feed(connection, packetOf(0x22));
    ServerConnections::releaseRetired();
    ASSERT_TRUE(MemoryManager::isRegisteredLive(kept));
    // The login confirm only marks the kept connection for release. The releaseRetired call below,
    // which stands for the end of the pass, is what frees it.
    feed(connection, packetOf(0x1B));
    EXPECT_TRUE(MemoryManager::isRegisteredLive(kept)) << "not deleted while the pass runs";
    ServerConnections::releaseRetired();
    EXPECT_FALSE(MemoryManager::isRegisteredLive(kept));
    EXPECT_EQ(ServerConnections::count(), 1);
}

// The main connection lost while a login is under way: polled each pass, it retries the login
// server at once and then every 13th pass, and never once the player is in the world.
TEST_F(DispatchTest, AMainConnectionLostInALoginRetriesAtOnceThenEveryThirteenthPoll) {
    LoginSession.LoginPending = true;
    addConnection("", true);  // never connected: its first poll finds it lost
    std::vector<int> retries;
    int boxes = 0;
    const uint32_t started = kvp::backend().clock().tickCount();
    for (int pass = 1; pass <= 40; ++pass) {
        PollServerConnections();
        const std::vector<std::string> notes = CallRecord::take();
        if (countOf(notes, "CApp::ConnectToLoginServer") > 0) retries.push_back(pass);
        boxes += countOf(notes, "CGumpManager::OpenWaitingGump");
    }
    // These are passes 1, 1 + 13, 1 + 26 and 1 + 39, so forty passes are just enough for three
    // whole intervals.
    EXPECT_EQ(retries, (std::vector<int>{1, 14, 27, 40}));
    EXPECT_EQ(boxes, 1) << "an open box is not opened again";
    // The list is empty and yet the retries went on: the lost main connection is polled without an
    // entry.
    EXPECT_EQ(ServerConnections::count(), 0);
    EXPECT_EQ(kvp::backend().clock().tickCount() - started, 40u * 76u) << "each loss pauses 76 ms";

    LoginSession.InWorld = true;
    // Thirty passes cover two intervals of 13, so a retry that was merely due later would show.
    for (int pass = 0; pass < 30; ++pass) PollServerConnections();
    EXPECT_EQ(countOf(CallRecord::take(), "CApp::ConnectToLoginServer"), 0);

    // A connection neither listed nor the main one retries nothing when it is lost.
    LoginSession.InWorld = false;
    ResetConnectionState();  // the next loss of the main connection would retry
    CClientSock stray;
    CallRecord::take();
    stray.OnConnectionLost("test");
    EXPECT_EQ(countOf(CallRecord::take(), "CApp::ConnectToLoginServer"), 0);

    LoginSession.LoginPending = false;
    // Each poll of the lost connection in a login moved this clock by 76 ms, so an unchanged count
    // shows that it was not polled.
    const uint32_t idle = kvp::backend().clock().tickCount();
    for (int pass = 0; pass < 5; ++pass) PollServerConnections();
    EXPECT_EQ(kvp::backend().clock().tickCount(), idle) << "outside a login the closed connection is not polled";
}

}  // namespace
