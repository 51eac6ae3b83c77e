// The movement and target handlers on the real object store: the player update (another
// serial, the placement through the store's index, the walk flags, bad direction and short
// packets), walk answers before and after the player exists, the target cursors with and
// without a placement preview, the target replies as exact bytes, and the direction between
// points as a table.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/DefTables.h"
#include "app/multcli.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "net/PacketManager.h"
#include "net/TargetPackets.h"
#include "net/WorldStatePackets.h"
#include "gumps/gumps.h"
#include "support/DefFileWriter.h"
#include "windows/PlayWindows.h"
#include "support/IndexedFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/StoreCheck.h"
#include "support/TempDir.h"
#include "support/TileDataWriter.h"
#include "world/CObj.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/MultiPreview.h"
#include "world/WalkManager.h"
#include "world/objects.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t PLAYER = 0x10;
constexpr uint32_t OTHER = 0x20;


// Builds the fixed 19-byte update: serial at offset 1, body at 5, hue at 8, flags at 10, x at 11,
// y at 13, direction at 17 and z at 18. The bytes at 7, 15 and 16 stay zero.
Bytes playerUpdate(uint32_t serial, uint16_t body, uint16_t hue, uint8_t flags, int16_t x, int16_t y, uint8_t dir,
                   int8_t z) {
    // The braces make a list of one byte holding 0x20; parentheses would make 32 zero bytes
    // instead.
    Bytes b{0x20};
    kvtest::appendBE32(b, serial);
    kvtest::appendBE16(b, body);
    b.push_back(0);
    kvtest::appendBE16(b, hue);
    b.push_back(flags);
    kvtest::appendBE16(b, uint16_t(x));
    kvtest::appendBE16(b, uint16_t(y));
    kvtest::appendBE16(b, 0);
    b.push_back(dir);
    b.push_back(uint8_t(z));
    return b;
}

// Only the first seven bytes carry values; the rest is zero padding up to the full 19-byte length.
Bytes cursor(uint8_t type, uint32_t id, uint8_t flags) {
    Bytes b{0x6C, type};
    kvtest::appendBE32(b, id);
    b.push_back(flags);
    b.resize(19, 0);
    return b;
}

// The 19-byte answer the client must send.
Bytes reply(uint8_t type, uint32_t id, uint8_t flags, uint32_t serial, uint16_t x, uint16_t y, uint16_t z,
            uint16_t graphic) {
    // The fields add up to 19 bytes, the stride sent() uses to cut the send buffer into packets.
    Bytes b{0x6C, type};
    kvtest::appendBE32(b, id);
    b.push_back(flags);
    kvtest::appendBE32(b, serial);
    kvtest::appendBE16(b, x);
    kvtest::appendBE16(b, y);
    kvtest::appendBE16(b, z);
    kvtest::appendBE16(b, graphic);
    return b;
}

// The announced count is a parameter of its own, so a test can promise more entries than it
// supplies. The centre is fixed at (100, 200, 10), and entry coordinates are absolute. The header
// takes 16 bytes and an entry 10.
Bytes objectList(uint32_t id, uint16_t announced, const std::vector<std::array<uint16_t, 5>>& entries) {
    Bytes b{0xB4, 0, 0, 1};
    kvtest::appendBE32(b, id);
    kvtest::appendBE16(b, 100);
    kvtest::appendBE16(b, 200);
    kvtest::appendBE16(b, 10);
    kvtest::appendBE16(b, announced);
    for (const auto& e : entries)
        for (uint16_t v : e) kvtest::appendBE16(b, v);
    // The total length is known only once the entries are in, so the two placeholder bytes are
    // filled last, high byte first: two entries give 36 bytes, written as 0x00, 0x24.
    b[1] = uint8_t(b.size() >> 8);
    b[2] = uint8_t(b.size());
    return b;
}

// Picks the handler by the packet's first byte, so the packet must not be empty. The view gets the
// whole packet, id byte included.
void handle(const Bytes& bytes) {
    PacketView view(bytes.data(), bytes.size());
    FindPacketHandler(bytes[0])(view);
}

// Asks the store's cell list rather than the object's own x and y, so a move that changed the
// coordinates but not the index shows up. A cell without a list counts as not placed.
bool placedAt(const CObj* obj, int x, int y) {
    const std::vector<CObj*>* cell = CObjectManager::ObjectsAt(x, y);
    if (!cell) return false;
    for (const CObj* o : *cell)
        if (o == obj) return true;
    return false;
}

// The handlers work on globals of CApp, WalkManager and MultiPreview, so the fixture sets the
// targeting state afresh for each test and takes the connection, preview and player pointers down
// again afterwards.
class MovementPacketsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CallRecord::enable(false);
        world = std::make_unique<kvtest::ObjectWorld>(kvtest::TileDataWriter{}, kvtest::DataSetWriter{});
        CApp::gameConnection = new CClientSock;
        CApp::targeting = 0;
        CApp::targetFlags = 0;
        CApp::targetCallback = nullptr;
        CApp::lastTarget = LastTarget{};
    }
    void TearDown() override {
        // Whatever the handlers did, the object store agrees with itself (StoreCheck.h).
        EXPECT_EQ(kvtest::StoreFault(), "");
        // A test's preview is a local of its body and no longer exists here, so the global pointer
        // must not outlive it.
        MultiPreview = nullptr;
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        CallRecord::enable(false);
        world.reset();
        // The player is not deleted here; only the global pointer is dropped, once the world is
        // gone.
        CApp::playerObject = nullptr;
    }
    // The serial is set along with the object because updates for another serial are ignored.
    // Tests rely on the starting values: body 400 (0x190), hue 0, position (100, 100, 0).
    CPlayerMobile* makePlayer() {
        CApp::playerSerial = PLAYER;
        CApp::playerObject = new CPlayerMobile(PLAYER, 400, 0);
        CApp::playerObject->PlaceInWorld(PackXY(100, 100), 0);
        return CApp::playerObject;
    }
    // The packets queued on the game connection since the last call (fixed 19-byte replies);
    // the status request (0x34, 10 bytes) a new health bar sends is taken out first.
    static std::vector<Bytes> sent() {
        std::vector<uint8_t>& b = CApp::gameConnection->sendBuffer;
        // After an erase the next packet slides down to the same offset, so the index moves only
        // past packets that stay. With a 10-byte request before a reply, the first pass erases at
        // 0 and the second finds the reply there and steps to 19.
        for (size_t at = 0; at + 10 <= b.size();) {
            if (b[at] == 0x34) b.erase(b.begin() + long(at), b.begin() + long(at + 10));
            else at += 19;
        }
        std::vector<Bytes> out;
        for (size_t at = 0; at + 19 <= b.size(); at += 19) out.emplace_back(b.begin() + long(at), b.begin() + long(at + 19));
        // A remainder means something other than a 19-byte reply was queued, which the loop above
        // would have cut wrongly or left out.
        EXPECT_EQ(b.size() % 19, 0u);
        b.clear();
        return out;
    }
    std::unique_ptr<kvtest::ObjectWorld> world;
};

TEST_F(MovementPacketsTest, PlayerUpdateMovesThePlayerThroughTheStore) {
    CPlayerMobile* player = makePlayer();
    // Both start nonzero so that the zeros checked after the accepted update prove the handler
    // cleared them.
    WalkManager::State().blocked = 1;
    WalkManager::State().resyncSent = 1;

    // Another serial changes nothing.
    handle(playerUpdate(OTHER, 0x190, 0, 0, 500, 500, 2, 0));
    EXPECT_EQ(player->x, 100);
    EXPECT_EQ(WalkManager::State().blocked, 1);

    // Recording starts only now, so the notes come from the one packet below and not from the
    // player's creation or the ignored update.
    CallRecord::enable(true);
    handle(playerUpdate(PLAYER, 0xC190, 0x8000, 0x40, 200, 300, 0x83, -5));
    const std::vector<std::string> calls = CallRecord::take();
    EXPECT_EQ(player->x, 200);
    EXPECT_EQ(player->y, 300);
    EXPECT_EQ(player->z, -5);
    // 0xC190 & 0x3FFF is 0x190; the two top bits are dropped.
    EXPECT_EQ(player->graphic, 0x190) << "the body's low 14 bits";
    EXPECT_EQ(player->displayGraphic, 0x190) << "no art.def entry";
    // The direction byte is kept whole: 0x83 is direction 3 with the run bit 0x80 still set.
    EXPECT_EQ(player->lightId, 0x83);
    EXPECT_EQ(player->statusFlags, 0x40);
    EXPECT_EQ(player->hue, 0x8000);
    EXPECT_TRUE(placedAt(player, 200, 300));
    EXPECT_FALSE(placedAt(player, 100, 100));
    EXPECT_EQ(MapManager::viewCenterX(), 200);
    EXPECT_EQ(MapManager::viewCenterY(), 300);
    EXPECT_EQ(MapManager::viewCenterZ(), -5);
    EXPECT_EQ(WalkManager::State().blocked, 0);
    EXPECT_EQ(WalkManager::State().resyncSent, 0);
    auto at = [&](const char* name) {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == name) return int(i);
        return -1;
    };
    // Needed before the comparison: a missing note gives -1, which would otherwise count as coming
    // before the weather stop.
    ASSERT_GE(at("WalkManager::ResetToPosition"), 0);
    EXPECT_LT(at("WalkManager::ResetToPosition"), at("WeatherManager::Stop"));
}

TEST_F(MovementPacketsTest, PlayerUpdateShowsTheArtDefinitionsGraphicAndHue) {
    kvtest::TempDir dir;
    // The entry is keyed by 0x4190, the body before masking. The first case therefore finds it
    // although the stored graphic is 0x190, while a plain 0x190 in the second case does not.
    const std::string line = kvtest::DefRecordLine({0x4190, {0x0191}, 0x0022, ""});
    ASSERT_TRUE(kvtest::WriteDefFolder(dir.path(), {{"art.def", kvtest::DefFileText({line})}}));
    ASSERT_TRUE(DefTables::LoadFromFolder(dir.path()));
    CPlayerMobile* player = makePlayer();
    struct Case {
        uint16_t body, hue, graphic, display, drawHue;
    };
    // The entry's hue only stands in for hue 0; a body without an entry shows itself.
    const Case cases[] = {{0x4190, 0, 0x190, 0x191, 0x22}, {0x190, 5, 0x190, 0x191, 5}, {0x192, 0, 0x192, 0x192, 0}};
    for (const Case& c : cases) {
        handle(playerUpdate(PLAYER, c.body, c.hue, 0, 120, 130, 1, 0));
        EXPECT_EQ(player->graphic, c.graphic) << c.body;
        EXPECT_EQ(player->displayGraphic, c.display) << c.body;
        EXPECT_EQ(player->drawHue, c.drawHue) << c.body;
    }
    // The tables are global, so they are emptied here to keep this entry from reaching later
    // tests.
    DefTables::shutdown();
}

TEST_F(MovementPacketsTest, BadPlayerUpdatesAreDropped) {
    CPlayerMobile* player = makePlayer();
    // Direction 9 (run bit aside) is no direction; a packet shorter than its fields is dropped.
    handle(playerUpdate(PLAYER, 0x190, 0, 0, 200, 300, 0x89, 0));
    Bytes cut = playerUpdate(PLAYER, 0x190, 0, 0, 200, 300, 2, 0);
    // Twelve bytes end in the middle of x, whose second byte would be at offset 12.
    cut.resize(12);
    handle(cut);
    EXPECT_EQ(player->x, 100);
    EXPECT_TRUE(placedAt(player, 100, 100));
}

TEST_F(MovementPacketsTest, WalkAnswersBeforeAndAfterThePlayerExists) {
    CallRecord::enable(true);
    // No player object exists yet, so the acknowledgement must reach the walking without one. The
    // bytes after the id are the sequence and the notoriety.
    handle({0x22, 7, 3});
    EXPECT_EQ(CallRecord::take(), std::vector<std::string>{"WalkManager::OnWalkAck"});

    CPlayerMobile* player = makePlayer();
    handle({0x22, 8, 6});
    EXPECT_EQ(player->GetNotoriety(), 6);
    // The refusal holds the sequence, x and y as two bytes each, the direction and z: here (150,
    // 160), direction 4, z 0.
    handle({0x21, 9, 0, 150, 0, 160, 0x04, 0});
    EXPECT_EQ(player->lightId, 0x04);
    handle({0x21, 9, 0, 150, 0, 160, 0x0C, 0});
    EXPECT_EQ(player->lightId, 0x04) << "direction 12 is refused";
    std::vector<std::string> walk;
    // rfind with position 0 matches only at the start of the name, so notes from outside the
    // walking are left out.
    for (const std::string& call : CallRecord::take())
        if (call.rfind("WalkManager::", 0) == 0) walk.push_back(call);
    EXPECT_EQ(walk, (std::vector<std::string>{"WalkManager::OnWalkAck", "WalkManager::ResetToPosition",
                                              "WalkManager::ResetToPosition"}));
    EXPECT_EQ(player->x, 150) << "a refusal puts the player where the server says";
    EXPECT_EQ(player->y, 160);
    EXPECT_TRUE(placedAt(player, 150, 160)) << "the store's cell index follows the move";
    EXPECT_FALSE(placedAt(player, 100, 100));
    // Sequence 0xFF is a sequence like any other: the player goes to the packet's place.
    handle({0x21, 0xFF, 0, 170, 0, 180, 0x02, 0xFE});
    EXPECT_EQ(player->x, 170);
    EXPECT_EQ(player->y, 180);
    // The z byte is signed: 0xFE reads as -2.
    EXPECT_EQ(player->z, -2);
    EXPECT_TRUE(placedAt(player, 170, 180));
}

TEST_F(MovementPacketsTest, TargetRepliesAreTheExactBytes) {
    CPlayerMobile* player = makePlayer();
    CMobile* guard = new CMobile(OTHER, 400, 0);
    guard->PlaceInWorld(PackXY(101, 102), 3);
    CObj* rock = NewStaticObj(0x1363);
    rock->PlaceInWorld(PackXY(104, 105), 6);
    // This tile is never placed in the world, so the test holds it itself and releases it at the
    // end.
    CMapTile* land = NewMapTile();
    land->x = 110;
    land->y = 111;
    land->z = -2;

    // Cancel after a cursor with flags 3, then one with flags 0.
    handle(cursor(1, 0xA1B2C3D4, 3));
    EXPECT_EQ(CApp::targeting, 1);
    EXPECT_EQ(CApp::targetCallback, &PacketManager::SendTargetObject);
    PacketManager::SendTargetCancel();
    EXPECT_EQ(CApp::targeting, 0);
    EXPECT_EQ(CApp::targetFlags, 0);
    handle(cursor(1, 0xA1B2C3D5, 0));
    PacketManager::SendTargetCancel();
    std::vector<Bytes> out = sent();
    ASSERT_EQ(out.size(), 2u);
    // A cancel answers with type 0 although the cursor had type 1, echoes the cursor's id and
    // flags, and puts 0xFFFF in both coordinates.
    EXPECT_EQ(out[0], reply(0, 0xA1B2C3D4, 3, 0, 0xFFFF, 0xFFFF, 0, 0));
    EXPECT_EQ(out[1], reply(0, 0xA1B2C3D5, 0, 0, 0xFFFF, 0xFFFF, 0, 0));

    // Self: the reply names the player; the last target stays as it was.
    CallRecord::enable(true);
    handle(cursor(0, 1, 0));
    PacketManager::SendTargetObject(player);
    EXPECT_EQ(CApp::lastTarget.kind, 0);
    // Another mobile gets the selected bar once: the last target is not reopened.
    handle(cursor(0, 2, 0));
    PacketManager::SendTargetObject(guard);
    handle(cursor(0, 3, 0));
    PacketManager::SendTargetObject(guard);
    EXPECT_EQ(CallRecord::take(), std::vector<std::string>{"CTargetGump::OpenSelected"});
    EXPECT_EQ(CApp::lastTarget.kind, 1);
    EXPECT_EQ(CApp::lastTarget.serial, OTHER);
    // Land, static; a null object sends nothing.
    handle(cursor(1, 4, 0));
    PacketManager::SendTargetObject(land);
    EXPECT_EQ(CApp::lastTarget.kind, 2);
    handle(cursor(1, 5, 0));
    PacketManager::SendTargetObject(rock);
    EXPECT_EQ(CApp::lastTarget.kind, 3);
    EXPECT_EQ(CApp::lastTarget.graphic, 0x1363);
    PacketManager::SendTargetObject(nullptr);
    out = sent();
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], reply(0, 1, 0, PLAYER, 100, 100, 0, 400));
    EXPECT_EQ(out[1], reply(0, 2, 0, OTHER, 101, 102, 3, 400));
    EXPECT_EQ(out[2], reply(0, 3, 0, OTHER, 101, 102, 3, 400));
    // Land has neither serial nor graphic in its reply, and its z of -2 goes out as 16 bits,
    // 0xFFFE. The static below also has serial 0 but names its graphic.
    EXPECT_EQ(out[3], reply(1, 4, 0, 0, 110, 111, 0xFFFE, 0));
    EXPECT_EQ(out[4], reply(1, 5, 0, 0, 104, 105, 6, 0x1363));
    land->Release();
}

TEST_F(MovementPacketsTest, PreviewCursorsWithAndWithoutAPreview) {
    // No preview: the cursor is up all the same and keeps the flags it had.
    CApp::targetFlags = 2;
    Bytes multi{0x99, 1};
    kvtest::appendBE32(multi, 77);
    multi.resize(26, 0);
    handle(multi);
    EXPECT_EQ(CApp::targeting, 1);
    EXPECT_EQ(CApp::targetCursorId, 77u);
    EXPECT_EQ(CApp::targetFlags, 2);
    // Without a preview to fill, the list still replaces the cursor id.
    handle(objectList(78, 1, {{1, 0, 101, 202, 12}}));
    EXPECT_EQ(CApp::targetCursorId, 78u);

    CMultiPreview preview;
    preview.Init();
    MultiPreview = &preview;
    handle(objectList(79, 0, {}));
    // An empty list still makes a set, which differs from having no set at all, the state after a
    // cancel.
    ASSERT_TRUE(preview.set().has_value());
    EXPECT_EQ(preview.set()->kind, "objlist");
    EXPECT_TRUE(preview.set()->entries.empty());
    // Three announced, two present: the two are read, relative to the centre (100, 200, 10).
    handle(objectList(80, 3, {{0x0E75, 0, 99, 203, 5}, {0x0E76, 9, 100, 200, 10}}));
    ASSERT_EQ(preview.set()->entries.size(), 2u);
    const CMultiPreview::Entry first = preview.set()->entries[0];
    EXPECT_EQ(first.graphic, 0x0E75);
    // Offsets are entry minus centre: 99 - 100 = -1, 203 - 200 = 3 and 5 - 10 = -5.
    EXPECT_EQ(first.dx, -1);
    EXPECT_EQ(first.dy, 3);
    EXPECT_EQ(first.dz, -5);
    // Ending target mode drops the preview.
    PacketManager::SendTargetCancel();
    EXPECT_FALSE(preview.set().has_value());
    preview.Shutdown();
}

// The result divides the circle into 256 steps, 0 towards falling y and 64 towards rising x, so an
// eighth turn is 32. Equal points give 64. (-10, -100) lies about 5.7 degrees, or 4 steps, short
// of a full turn: 256 - 4 = 252.
TEST(DirectionBetweenPoints, EightWaysAndTheWrap) {
    struct Case {
        int x2, y2, want;
    };
    const Case cases[] = {{0, -5, 0}, {5, -5, 32}, {5, 0, 64}, {5, 5, 96}, {0, 5, 128},
                          {-5, 5, 160}, {-5, 0, 192}, {-5, -5, 224}, {0, 0, 64}, {-10, -100, 252}};
    for (const Case& c : cases) EXPECT_EQ(DirectionBetweenPoints(0, 0, c.x2, c.y2), c.want) << c.x2 << "," << c.y2;
}

}  // namespace

TEST_F(MovementPacketsTest, PlayerUpdateClosesTheBankBoxsOwnWindow) {
    CGumpManager::startup();
    CPlayerMobile* player = makePlayer();
    auto* bank = new CContainerObj(0x40000100, 0x0E75, 0, true);
    // The bank box is the container worn on layer 29; the last check looks at this same layer.
    ASSERT_TRUE(bank->EquipOn(player, 29));
    auto* window = new CContainerGump(0, 0, nullptr, bank, 1, 100, 80, 60);
    window->Attach(nullptr);
    // The reference turns false once its window is gone, so the test can ask about the window
    // without touching a raw pointer.
    const GumpRef bankWindow(window);
    // A second window tied to the same player shows that the update closes the bank's window
    // alone, not whatever belongs to its holder.
    auto* doll = new CPaperdollGump(0, 0, 10, 10, player, "", 0);
    doll->Attach(nullptr);
    const GumpRef paperdoll(doll);
    handle(playerUpdate(PLAYER, 400, 0, 0, 101, 100, 2, 0));
    EXPECT_FALSE(bankWindow);
    EXPECT_TRUE(paperdoll) << "the bank's holder keeps its paperdoll";
    EXPECT_EQ(player->Equipment(29), nullptr) << "the bank box object goes with its window";
    CGumpManager::shutdown();
}
