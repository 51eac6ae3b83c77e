// The test shard's world burst over the loopback: a game connection whose login is confirmed
// receives items, a dressed mobile that moves, a backpack with its contents, an item that
// leaves, the player's status and skills, and the store ends up holding what they describe.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "app/ConfigOptions.h"
#include "app/ServerConnection.h"
#include "app/WinMain.h"
#include "app/multcli.h"
#include "net/ClientSock.h"
#include "net/NetTestSupport.h"
#include "support/ObjectWorld.h"
#include "support/StoreCheck.h"
#include "support/ScriptedShard.h"
#include "support/TileDataWriter.h"
#include "windows/SkillGump.h"
#include "world/CObj.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

constexpr uint32_t kSeed = 0x5EED0042u;

// Reads the script from the source tree that the KV_SOURCE_DIR macro names. A file that cannot be
// opened gives an empty string rather than a failure here, so the trouble shows up later, in the
// parse or in the expectations.
std::string burstScript() {
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/tools/shard/scripts/world-burst.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Graphic 0x0E75 alone gets the container flag. The test asserts that the item in layer 21 is a
// container before it casts it and counts its contents, so this graphic has to agree with the one
// in the script.
kvtest::TileDataWriter tiles() {
    kvtest::TileDataWriter t;
    kvtest::ItemTile backpack;
    backpack.flags = TileFlag::CONTAINER;
    t.setItem(0x0E75, backpack);
    return t;
}

class WorldBurstTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The object world comes first because the player made below is placed into its store.
        world = std::make_unique<kvtest::ObjectWorld>(tiles(), kvtest::DataSetWriter{});
        ServerConnections::clear();
        ResetConnectionState();
        CApp::gameConnection = nullptr;
        CApp::connectionSeed = kSeed;
        ASSERT_TRUE(SetLoginKeyConstants(nettest::clientKeyText(nettest::kKeysA)));
        // The login confirm places this player where the packet says.
        CApp::playerSerial = 0x10;
        CApp::playerObject = new CPlayerMobile(0x10, 400, 0);
        CApp::playerObject->PlaceInWorld(PackXY(100, 100), 0);
        Option(BoolOption::ShowIncomingNames) = 1;
        SkillTable::Reset();
    }
    void TearDown() override {
        // Whatever the handlers did, the object store agrees with itself (StoreCheck.h).
        EXPECT_EQ(kvtest::StoreFault(), "");
        Option(BoolOption::ShowIncomingNames) = 0;
        ServerConnections::clear();
        CApp::gameConnection = nullptr;
        CApp::connectionSeed = 0;
        ForgetLoginKeyConstants();
        SkillTable::Reset();
        // The world goes last, after the store check and after the connections whose handlers
        // write into it are gone.
        world.reset();
    }
    std::unique_ptr<kvtest::ObjectWorld> world;
};

TEST_F(WorldBurstTest, TheShardsBurstLeavesTheObjectsItDescribes) {
    std::vector<shard::Step> steps;
    std::string error;
    ASSERT_TRUE(shard::parseScript(burstScript(), steps, error)) << error;
    shard::ScriptedShard server;
    ASSERT_TRUE(server.listen());
    server.start(steps);

    auto entry = std::make_unique<ServerConnection>();
    entry->connection = std::make_unique<CClientSock>();
    // The plain pointer is taken before the entry moves into the list. From then on the list owns
    // the connection and the test must not delete it.
    CClientSock* connection = entry->connection.get();
    ServerConnections::add(std::move(entry));
    CApp::gameConnection = connection;
    ASSERT_TRUE(connection->Connect(nettest::kLoopback, server.port()));
    connection->EnterGameMode();

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The shard can be done sending while the client still has bytes to read, so the loop also
    // waits for skill 0 to take a value. Packets are handled on this thread, inside the poll.
    // After five seconds the loop gives up and the expectations tell what is lacking.
    while (!(server.done() && SkillTable::skills()[0].value != 0) && std::chrono::steady_clock::now() < end) {
        PollServerConnections();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(server.finish()) << server.failure();

    EXPECT_EQ(CObjectManager::FindObject(0x40000001), nullptr) << "the item left again";
    // static_cast checks nothing, so IsMobile() is asserted before the equipment and the step
    // queue are read.
    auto* guard = static_cast<CMobile*>(CObjectManager::FindObject(0x20));
    ASSERT_NE(guard, nullptr);
    ASSERT_TRUE(guard->IsMobile());
    EXPECT_EQ(guard->queuedSteps, 1) << "its move is queued";
    ASSERT_NE(guard->Equipment(5), nullptr);
    EXPECT_EQ(guard->Equipment(5)->serial(), 0x40000020u);
    CItemObj* backpack = guard->Equipment(21);
    ASSERT_NE(backpack, nullptr);
    ASSERT_TRUE(backpack->IsContainer());
    EXPECT_EQ(static_cast<CContainerObj*>(backpack)->contents.count, 2);
    ASSERT_NE(CObjectManager::FindObject(0x40000031), nullptr);
    // The owner link is checked from the item's side as well; the count above proves the
    // container's side alone.
    EXPECT_EQ(CObjectManager::FindObject(0x40000031)->owner, backpack);
    EXPECT_EQ(CObjectManager::FindObject(0x40000031)->amount, 6);
    EXPECT_EQ(SkillTable::skills()[0].value, 100);
    EXPECT_EQ(SkillTable::skills()[0].base, 80);
}

}  // namespace
