// The world object and status handlers on the real object store, headless: the item packet's
// optional fields, objects that leave, mobiles moving and coming in with their equipment (the
// name click and the status request they send), container contents, worn items, the refused
// pick-up, corpse layers, the highlight set, the status report's lines and records, and the
// war state. Every hostile case must leave the store consistent: each listed object is found
// by its serial and no object is its own owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/DefTables.h"
#include "app/ServerConnection.h"
#include "app/multcli.h"
#include "audio/SoundManager.h"
#include "app/ByteOrder.h"
#include "gumps/Effects.h"
#include "gumps/InputControls.h"
#include "gumps/Journal.h"
#include "gumps/Sequence.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "support/DefFileWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/StoreCheck.h"
#include "support/TempDir.h"
#include "support/TileDataWriter.h"
#include "windows/PartyList.h"
#include "windows/BarkGump.h"
#include "windows/PlayWindows.h"
#include "windows/SkillGump.h"
#include "windows/Spellbook.h"
#include "world/CObj.h"
#include "world/ItemDrawing.h"
#include "world/Mobiles.h"
#include "world/WalkManager.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t PLAYER = 0x10;
constexpr uint32_t GUARD = 0x20;
// Serials from 0x40000000 up stand for items in these tests and lower ones for mobiles.
constexpr uint32_t COIN = 0x40000001;
constexpr uint32_t BOX = 0x40000002;
constexpr uint16_t COIN_ART = 0x0EED;
constexpr uint16_t BOX_ART = 0x0E75;
constexpr uint16_t SHIRT_ART = 0x1517;

// A variable packet's length bytes set to its size.
Bytes& sized(Bytes& b) {
    // Overwrites bytes 1 and 2, so the packet needs at least three bytes and this has to be the
    // last step: bytes appended later are not counted. It changes the packet in place and returns
    // the same object.
    b[1] = uint8_t(b.size() >> 8);
    b[2] = uint8_t(b.size());
    return b;
}

// Runs the handler for the first byte on this thread and returns when it is done, so the tests can
// look at the store straight after.
void handle(const Bytes& bytes) {
    PacketView view(bytes.data(), bytes.size());
    FindPacketHandler(bytes[0])(view);
}

// A packet of fixed size, 17 bytes, with no length field. Height and hue are 0; the facing is
// passed through unchecked so that a test can send a bad one.
Bytes mobileMoving(uint32_t serial, uint16_t body, int16_t x, int16_t y, uint8_t dir, uint8_t flags, uint8_t noto) {
    Bytes b{0x77};
    kvtest::appendBE32(b, serial);
    kvtest::appendBE16(b, body);
    kvtest::appendBE16(b, uint16_t(x));
    kvtest::appendBE16(b, uint16_t(y));
    b.push_back(0);
    b.push_back(dir);
    kvtest::appendBE16(b, 0);
    b.push_back(flags);
    b.push_back(noto);
    return b;
}

// One entry of the equipment list in the 0x78 packet: seven bytes, or nine when the hue is sent.
struct Worn {
    uint32_t serial;
    uint16_t graphic;
    uint8_t layer;
    uint16_t hue;  // sent when the graphic's bit 15 is set
};
// The mobile stands at 101,100 with facing 2 and notoriety 1 unless a test overwrites the bytes; x
// lies at offsets 9 and 10. A serial of 0 ends the list, and with end false it is left out, so
// that a list can break off.
Bytes mobileIncoming(uint32_t serial, uint16_t body, uint8_t flags, const std::vector<Worn>& worn, bool end = true) {
    Bytes b{0x78, 0, 0};
    kvtest::appendBE32(b, serial);
    kvtest::appendBE16(b, body);
    kvtest::appendBE16(b, 101);
    kvtest::appendBE16(b, 100);
    b.push_back(0);
    b.push_back(2);
    kvtest::appendBE16(b, 0);
    b.push_back(flags);
    b.push_back(1);
    for (const Worn& w : worn) {
        kvtest::appendBE32(b, w.serial);
        kvtest::appendBE16(b, w.graphic);
        b.push_back(w.layer);
        if (w.graphic & 0x8000) kvtest::appendBE16(b, w.hue);
    }
    if (end) kvtest::appendBE32(b, 0);
    return sized(b);
}

// The 19 bytes that describe one item in a container, without a packet id: the 0x3C packet strings
// several of them together, and a test puts the id 0x25 before a single one.
Bytes containerRecord(uint32_t serial, uint16_t graphic, uint16_t amount, int16_t x, int16_t y, uint32_t container) {
    Bytes b;
    kvtest::appendBE32(b, serial);
    kvtest::appendBE16(b, graphic);
    b.push_back(0);
    kvtest::appendBE16(b, amount);
    kvtest::appendBE16(b, uint16_t(x));
    kvtest::appendBE16(b, uint16_t(y));
    kvtest::appendBE32(b, container);
    kvtest::appendBE16(b, 0);
    return b;
}
// The announced count is independent of the records given, so a test can announce more than the
// packet holds.
Bytes contents(uint16_t announced, const std::vector<Bytes>& records) {
    Bytes b{0x3C, 0, 0};
    kvtest::appendBE16(b, announced);
    for (const Bytes& r : records) b.insert(b.end(), r.begin(), r.end());
    return sized(b);
}

// A packet of fixed size, 15 bytes. It names the item first and its wearer last, and any serial or
// layer goes through unchecked for the refusal tests.
Bytes equip(uint32_t serial, uint16_t graphic, uint8_t layer, uint32_t mobile) {
    Bytes b{0x2E};
    kvtest::appendBE32(b, serial);
    kvtest::appendBE16(b, graphic);
    b.push_back(0);
    b.push_back(layer);
    kvtest::appendBE32(b, mobile);
    kvtest::appendBE16(b, 0);
    return b;
}

struct Stats {
    uint16_t str, dex, intel;
    uint32_t gold;
};
// Hits are 40 of 50 in each report. Without the extended part the packet ends after a 0 byte that
// says so, and the attributes and the gold are absent altogether, which is not the same as sending
// zeros.
Bytes status(uint32_t serial, const char* name, uint8_t rename, const Stats* extended) {
    Bytes b{0x11, 0, 0};
    kvtest::appendBE32(b, serial);
    // The name field is 30 bytes whatever the name: a shorter one is filled up with zeros, and one
    // of 30 or more characters leaves no terminator in it.
    Bytes field(30, 0);
    for (size_t i = 0; name[i] && i < 30; ++i) field[i] = uint8_t(name[i]);
    b.insert(b.end(), field.begin(), field.end());
    kvtest::appendBE16(b, 40);
    kvtest::appendBE16(b, 50);
    b.push_back(rename);
    b.push_back(extended ? 1 : 0);
    if (extended) {
        b.push_back(1);
        kvtest::appendBE16(b, extended->str);
        kvtest::appendBE16(b, extended->dex);
        kvtest::appendBE16(b, extended->intel);
        for (int i = 0; i < 4; ++i) kvtest::appendBE16(b, uint16_t(10 + i));
        kvtest::appendBE32(b, extended->gold);
        kvtest::appendBE16(b, 7);
        kvtest::appendBE16(b, 8);
    }
    return sized(b);
}

// The packets the client sent since the last call, cut by their fixed sizes.
std::vector<Bytes> sent() {
    std::vector<uint8_t>& b = CApp::gameConnection->sendBuffer;
    std::vector<Bytes> out;
    // The sent packets stand one behind the other with no separator, so each id must have its size
    // here. At an unknown id the cut cannot go on: the test fails, the buffer is emptied and the
    // packets cut so far are returned.
    for (size_t at = 0; at < b.size();) {
        size_t n = 0;
        switch (b[at]) {
        case 0x09: n = 5; break;
        case 0x34: n = 10; break;
        case 0x72: n = 5; break;
        case 0x2C: n = 2; break;
        default: ADD_FAILURE() << "unexpected packet " << int(b[at]); b.clear(); return out;
        }
        out.emplace_back(b.begin() + long(at), b.begin() + long(at + n));
        at += n;
    }
    b.clear();
    return out;
}

// The store agrees with itself: look-ups, lists, owners and the cell index (StoreCheck.h).
void ExpectStoreConsistent() { EXPECT_EQ(kvtest::StoreFault(), ""); }

// With the container flag on this graphic, a packet that names it makes an object with contents,
// as the backpack in layer 21 shows.
kvtest::TileDataWriter tiles() {
    kvtest::TileDataWriter t;
    kvtest::ItemTile box;
    box.flags = TileFlag::CONTAINER;
    t.setItem(BOX_ART, box);
    return t;
}

// The player stands at 100,100 on a view centred there, and the game connection is not connected,
// so what the handlers send collects in its buffer for sent().
class WorldObjectPacketsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CallRecord::enable(false);
        world = std::make_unique<kvtest::ObjectWorld>(tiles(), kvtest::DataSetWriter{});
        kvtest::ObjectWorld::CentreAt(100, 100);
        CGumpManager::startup();
        // Made with new and owned by the fixture; TearDown deletes it. It is not in the connection
        // list, so tests that clear that list leave it alone.
        CApp::gameConnection = new CClientSock;
        CApp::playerSerial = PLAYER;
        CApp::playerObject = new CPlayerMobile(PLAYER, 400, 0);
        CApp::playerObject->PlaceInWorld(PackXY(100, 100), 0);
        player = CApp::playerObject;
        PartyList::Reset();
        ClearSystemBarkLines();
        SkillTable::Reset();
    }
    void TearDown() override {
        // The check comes before the clean-up, while the objects the test left behind still exist.
        ExpectStoreConsistent();
        CGumpManager::shutdown();
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        CallRecord::enable(false);
        // Takes out the lambdas that tests put into the world links, so that a later test does not
        // call them.
        ResetWorldLinks();
        Option(BoolOption::ShowIncomingNames) = 0;
        Option(BoolOption::StatReport) = 0;
        world.reset();
        // Follows the world's end and precedes the null below. Deleting a null pointer does
        // nothing, so this also holds if the pointer was already cleared.
        delete CApp::playerObject;
        CApp::playerObject = nullptr;
        PartyList::Reset();
    }
    // The store keeps the new mobile, and the tests do not delete it themselves. The serial is the
    // same on each call, so a test that wants a second guard first lets go of the one before.
    CMobile* guard() {
        auto* m = new CMobile(GUARD, 400, 0);
        m->PlaceInWorld(PackXY(101, 100), 0);
        return m;
    }
    std::unique_ptr<kvtest::ObjectWorld> world;
    CPlayerMobile* player = nullptr;
};

TEST_F(WorldObjectPacketsTest, WorldItemReadsOnlyTheFieldsItsFlagsAnnounce) {
    struct Case {
        const char* what;
        Bytes packet;
        uint16_t amount;
        int8_t frame;
        uint8_t direction;
        uint16_t hue;
        uint8_t flags;
        int y;
    };
    // Three header bytes, serial 4, graphic 2, x 2, y 2 and z 1 make the 14 bytes asserted below.
    Bytes none{0x1A, 0, 0};
    kvtest::appendBE32(none, COIN);
    kvtest::appendBE16(none, COIN_ART);
    kvtest::appendBE16(none, 102);
    kvtest::appendBE16(none, 103);
    none.push_back(4);
    // High bits announce the optional fields: bit 31 of the serial the amount, bit 15 of the
    // graphic the frame offset, bit 15 of x the light id, and the two top bits of y the hue and
    // the flags. The frame byte comes before the amount. The handler must mask the bits off:
    // 0xC0000001 is found as COIN, and y 0xC067 is 103.
    Bytes all{0x1A, 0, 0};
    kvtest::appendBE32(all, COIN | 0x80000000u);
    kvtest::appendBE16(all, COIN_ART | 0x8000);
    all.push_back(1);
    kvtest::appendBE16(all, 25);
    kvtest::appendBE16(all, 102 | 0x8000);
    kvtest::appendBE16(all, 103 | 0xC000);
    all.push_back(0x29);  // a light id, not limited to eight
    all.push_back(4);
    kvtest::appendBE16(all, 0x0455);
    all.push_back(0x40);
    const Case cases[] = {
        {"no optional field: 14 bytes", sized(none), 1, 0, 0, 0, 0, 103},
        {"every optional field; y keeps its low 14 bits", sized(all), 25, 1, 0x29, 0x0455, 0x40, 103},
    };
    ASSERT_EQ(cases[0].packet.size(), 14u);
    // The first packet makes the coin and the second updates the same one, so the order of the
    // rows matters: the coin must keep the second row's hue for the check after the loop.
    for (const Case& c : cases) {
        handle(c.packet);
        CItemObj* coin = CObjectManager::FindObject(COIN);
        ASSERT_NE(coin, nullptr) << c.what;
        EXPECT_EQ(coin->graphic, COIN_ART) << c.what;
        EXPECT_EQ(coin->amount, c.amount) << c.what;
        EXPECT_EQ(coin->frameOffset, c.frame) << c.what;
        EXPECT_EQ(coin->lightId, c.direction) << c.what;
        EXPECT_EQ(coin->hue, c.hue) << c.what;
        EXPECT_EQ(coin->statusFlags, c.flags) << c.what;
        EXPECT_EQ(coin->x, 102) << c.what;
        EXPECT_EQ(coin->y, c.y) << c.what;
        EXPECT_EQ(coin->z, 4) << c.what;
    }
    // Cut short of its announced hue, the packet is dropped; the player's own serial is ignored.
    Bytes cut = all;
    // The full packet has 21 bytes. Without its last two it lacks the low byte of the hue and the
    // flags.
    cut.resize(all.size() - 2);
    kvtest::appendBE32(cut, 0);  // pad with other bytes, then cut the length to the real size
    // Shrinking a vector keeps its storage, so zeros lie just past the end. A handler that read on
    // would make the hue 0x0400 and fail the check for 0x0455.
    cut.resize(all.size() - 2);
    handle(sized(cut));
    EXPECT_EQ(CObjectManager::FindObject(COIN)->hue, 0x0455);
    Bytes self = none;
    // Bytes 3 to 6 are the serial, which becomes the player's. The packet still carries the coin's
    // graphic, so an accepted packet would show in the player's graphic.
    self[3] = 0, self[4] = 0, self[5] = 0, self[6] = PLAYER;
    handle(self);
    EXPECT_EQ(player->graphic, 400);
}

TEST_F(WorldObjectPacketsTest, DeleteKeepsPartyMembersAndDyingMobilesAndSavesOthersTexts) {
    CMobile* member = guard();
    CItemObj* cloak = NewDynamicObj(0x40000010, SHIRT_ART, 0);
    cloak->EquipOn(member, 5);
    // The entry is written straight into the party table, with no party packet.
    PartyList::members()[0].serial = GUARD;
    handle({0x1D, 0, 0, 0, GUARD});
    ASSERT_EQ(CObjectManager::FindObject(GUARD), member) << "the party list still names it";
    // Kept means that the same object still answers to its serial while it no longer stands in the
    // world; what it wore is not kept with it.
    EXPECT_EQ(member->notPlaced, 1);
    EXPECT_EQ(member->Equipment(5), nullptr);

    // A mobile dying into its corpse stays.
    auto* dying = new CMobile(0x30, 400, 0);
    dying->PlaceInWorld(PackXY(102, 100), 0);
    // Links the corpse 0x40000050 to the mobile 0x30, and that link is what holds back the delete
    // below.
    DeathLinkTable::Add(0x40000050, 0x30, 0, 0);
    handle({0x1D, 0, 0, 0, 0x30});
    EXPECT_EQ(CObjectManager::FindObject(0x30), dying);
    // The link is removed so that it cannot protect the mobiles of the next part.
    DeathLinkTable::Clear();
    // A death without a corpse links nothing, so it holds back no other mobile's delete.
    auto* fallen = new CMobile(0x31, 400, 0);
    fallen->PlaceInWorld(PackXY(103, 101), 0);
    auto* bystander = new CMobile(0x32, 400, 0);
    bystander->PlaceInWorld(PackXY(104, 101), 0);
    // After the mobile's serial come a corpse serial of 0 and four more zero bytes. If a link with
    // corpse 0 were made, the delete of 0x32 below could be held back by it.
    handle({0xAF, 0, 0, 0, 0x31, 0, 0, 0, 0, 0, 0, 0, 0});
    handle({0x1D, 0, 0, 0, 0x32});
    EXPECT_EQ(CObjectManager::FindObject(0x32), nullptr);

    // Anyone else goes, its overhead text kept for a return.
    CItemObj* coin = NewDynamicObj(COIN, COIN_ART, 0);
    coin->PlaceInWorld(PackXY(103, 100), 0);
    coin->AddOverheadText("shiny", 5, 3, 0, false);
    // The count is taken before the delete and compared as a difference, so texts saved earlier do
    // not matter.
    const int saved = CObjectManager::SavedOverheadTextCount();
    handle({0x1D, 0x40, 0, 0, 1});
    EXPECT_EQ(CObjectManager::FindObject(COIN), nullptr);
    EXPECT_EQ(CObjectManager::SavedOverheadTextCount(), saved + 1);
    // The player and unknown serials stay as they are.
    handle({0x1D, 0, 0, 0, PLAYER});
    handle({0x1D, 0, 0, 9, 9});
    EXPECT_EQ(CObjectManager::FindObject(PLAYER), player);
}

TEST_F(WorldObjectPacketsTest, MobileMovingTakesOnlyThePlayersFlags) {
    CStatusGump* bar = new CStatusGump(player, 0);
    bar->Attach(nullptr);
    // A redraw clears the bar's pending mark.
    bar->redrawPending = 1;
    // Body 401 and the place 150,150 differ from what the player has, so taking over either of
    // them would show. The flags and the notoriety are the parts that should arrive.
    handle(mobileMoving(PLAYER, 401, 150, 150, 3, 0x04, 2));
    EXPECT_EQ(player->statusFlags, 0x04);
    EXPECT_EQ(player->x, 100) << "the player's place is the walking's";
    EXPECT_EQ(player->graphic, 400);
    EXPECT_EQ(player->GetNotoriety(), 2);
    EXPECT_EQ(bar->redrawPending, 0) << "the bar is drawn again";
    // The mark is set again by hand because the redraw has just cleared it. It must survive the
    // second packet, whose flags are the same.
    bar->redrawPending = 1;
    handle(mobileMoving(PLAYER, 401, 150, 150, 3, 0x04, 2));
    EXPECT_EQ(bar->redrawPending, 1) << "the same flags";

    CMobile* m = guard();
    // 0x82 is facing 2 with bit 7 set and is accepted, whereas 0x09 below, with no such bit, is
    // out of range and queues no step.
    handle(mobileMoving(GUARD, 400, 102, 100, 0x82, 0, 3));
    EXPECT_EQ(m->queuedSteps, 1);
    EXPECT_EQ(m->GetNotoriety(), 3);
    // A facing of 9 is refused; an unknown serial makes nothing.
    handle(mobileMoving(GUARD, 400, 103, 100, 0x09, 0, 3));
    EXPECT_EQ(m->queuedSteps, 1);
    handle(mobileMoving(0x31, 400, 103, 100, 1, 0, 3));
    EXPECT_EQ(CObjectManager::FindObject(0x31), nullptr);
}

TEST_F(WorldObjectPacketsTest, MovingAndIncomingMobilesStandPlacedAndListedAgain) {
    struct Case {
        const char* what;
        Bytes packet;
    };
    // Both packets name the place where guard() puts the mobile, 101,100, so a reappearing mobile
    // has no step to take and must be listed by the packet itself.
    const Case cases[] = {
        {"0x77", mobileMoving(GUARD, 400, 101, 100, 2, 0, 1)},
        {"0x78", mobileIncoming(GUARD, 400, 0, {})},
    };
    for (const Case& c : cases) {
        // A party member the server let go of left the world: it comes back where it stood,
        // in the placed list, its cell's index and its draw list.
        CMobile* m = guard();
        PartyList::members()[0].serial = GUARD;
        // The party entry turns this delete into a removal from the world that keeps the object,
        // which is the state the case starts from.
        handle({0x1D, 0, 0, 0, GUARD});
        ASSERT_EQ(m->notPlaced, 1) << c.what;
        ASSERT_EQ(m->active, 0) << c.what;
        handle(c.packet);
        ASSERT_EQ(CObjectManager::FindObject(GUARD), m) << c.what;
        EXPECT_EQ(m->active, 1) << c.what;
        EXPECT_EQ(m->notPlaced, 0) << c.what;
        EXPECT_TRUE(m->inList) << c.what;
        EXPECT_EQ(kvtest::StoreFault(), "") << c.what;
        // One in the world that is out of its draw list is listed again.
        m->RemoveFromDrawList();
        handle(c.packet);
        EXPECT_TRUE(m->inList) << c.what;
        EXPECT_EQ(kvtest::StoreFault(), "") << c.what;
        // The next case makes a new mobile with the same serial, so this one must be out of the
        // store first; the party table that would name it is reset too.
        m->Release();
        PartyList::Reset();
    }
}

TEST_F(WorldObjectPacketsTest, AMobileTurningHiddenTakesItsWindowsWithIt) {
    // Connects the world's hooks to the real windows. A change of a mobile's flags reaches its
    // paperdoll and status bar by these links, and TearDown resets them.
    ConnectGumpWorldLinks();
    CMobile* m = guard();
    auto* doll = new CPaperdollGump(0, 0, 10, 10, m, "", 0);
    doll->Attach(nullptr);
    auto* bar = new CStatusGump(m, 0);
    bar->Attach(nullptr);
    auto* own = new CPaperdollGump(0, 0, 10, 10, player, "", 0);
    own->Attach(nullptr);
    // A reference turns false once its window is gone, so the checks below need not touch pointers
    // that may have been deleted.
    const GumpRef dollRef(doll), barRef(bar), ownRef(own);
    // The step that carries the hidden flag is taken on the next world tick.
    handle(mobileMoving(GUARD, 400, 102, 100, 2, 0x80, 1));
    // The packet just queues the step, so the new flags are not on the mobile until the movement
    // is updated.
    CObjectManager::UpdateMovement();
    ASSERT_EQ(m->statusFlags, 0x80);
    EXPECT_FALSE(dollRef);
    EXPECT_FALSE(barRef);
    EXPECT_TRUE(ownRef) << "the player's windows stay";
    // Hidden already, it keeps what opens later.
    auto* again = new CPaperdollGump(0, 0, 10, 10, m, "", 0);
    again->Attach(nullptr);
    const GumpRef againRef(again);
    // The flag is already set, so this is no change from visible to hidden; windows close on the
    // change and not on the state.
    CObj::SetStatusFlags(m, 0x80);
    EXPECT_TRUE(againRef);
}

TEST_F(WorldObjectPacketsTest, MobileIncomingAsksForNamesOfNewVisibleMobilesOnly) {
    Option(BoolOption::ShowIncomingNames) = 1;
    struct Case {
        const char* what;
        uint32_t serial;
        uint16_t body;
        uint8_t flags;
        size_t clicks;
    };
    // The rows depend on their order: "known" sends the same serial that "new" has just brought
    // into the store. The hidden mobile and the one with body 0 have serials of their own, so that
    // being known is not what silences them.
    const Case cases[] = {
        {"new", 0x40, 400, 0, 1},
        {"known", 0x40, 400, 0, 0},
        {"hidden", 0x41, 400, 0x80, 0},
        {"body 0", 0x42, 0, 0, 0},
    };
    for (const Case& c : cases) {
        handle(mobileIncoming(c.serial, c.body, c.flags, {}));
        // sent() also empties the buffer, so each round counts its own requests.
        const std::vector<Bytes> out = sent();
        ASSERT_EQ(out.size(), c.clicks) << c.what;
        if (c.clicks) {
            EXPECT_EQ(out[0], (Bytes{0x09, 0, 0, 0, 0x40})) << c.what;
        }
    }
    // Also keeps the name click out of the status request test that follows.
    Option(BoolOption::ShowIncomingNames) = 0;
    handle(mobileIncoming(0x43, 400, 0, {}));
    EXPECT_TRUE(sent().empty());

    // An open status bar asks for the mobile's status once.
    CStatusGump* bar = new CStatusGump(CObjectManager::FindObject(0x40), 0);
    bar->Attach(nullptr);
    handle(mobileIncoming(0x40, 400, 0, {}));
    // The whole list is compared, so a second request or a name click beside it would fail.
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x34, 0xED, 0xED, 0xED, 0xED, 4, 0, 0, 0, 0x40}}));
}

TEST_F(WorldObjectPacketsTest, MobileIncomingDressesTheMobileAndRefusesBadEntries) {
    // SHIRT_ART | 0x8000 is 0x9517: the high bit says that a hue follows, so the first entry takes
    // nine bytes. A reader that missed it would read the entries after it from the wrong offset.
    handle(mobileIncoming(GUARD, 400, 0,
                          {{0x40000020, SHIRT_ART | 0x8000, 5, 0x0021},
                           {0x40000021, BOX_ART, 21, 0},
                           {0x40000022, SHIRT_ART, 40, 0},  // no such layer
                           {GUARD, SHIRT_ART, 6, 0}}));     // itself
    auto* m = static_cast<CMobile*>(CObjectManager::FindObject(GUARD));
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->Equipment(5), nullptr);
    EXPECT_EQ(m->Equipment(5)->hue, 0x0021);
    EXPECT_EQ(m->Equipment(5)->owner, m);
    ASSERT_NE(m->Equipment(21), nullptr);
    EXPECT_TRUE(m->Equipment(21)->IsContainer());
    // The entry is refused before its item is made; an object without a wearer would still be
    // found here.
    EXPECT_EQ(CObjectManager::FindObject(0x40000022), nullptr);
    EXPECT_EQ(m->Equipment(6), nullptr);

    // A list cut in the middle of an entry keeps the whole entries before it.
    Bytes cut = mobileIncoming(0x50, 400, 0, {{0x40000030, SHIRT_ART, 5, 0}, {0x40000031, SHIRT_ART, 6, 0}}, false);
    // Each entry has seven bytes and no terminator follows, so cutting three leaves just the
    // serial of the second entry.
    cut.resize(cut.size() - 3);
    handle(sized(cut));
    auto* other = static_cast<CMobile*>(CObjectManager::FindObject(0x50));
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->Equipment(5), nullptr);
    EXPECT_EQ(other->Equipment(6), nullptr);

    // A mobile worn as a mount by another stands alone again when it comes in unmounted.
    CMobile* horse = new CMobile(0x51, 200, 0);
    // Layer 25 is the mount layer. Wearing the horse there sets the rider's mount link, which must
    // be undone together with the horse's owner.
    horse->EquipOn(m, 25);
    EXPECT_EQ(m->mounted, 1);
    handle(mobileIncoming(0x51, 200, 0, {}));
    EXPECT_EQ(horse->owner, nullptr);
    EXPECT_EQ(m->mounted, 0);
    EXPECT_EQ(horse->notPlaced, 0);
    EXPECT_TRUE(horse->inList);
    // The player's mount link goes with an empty mount layer, whoever came in.
    player->mounted = 1;
    handle(mobileIncoming(0x52, 400, 0, {}));
    EXPECT_EQ(player->mounted, 0);
}

TEST_F(WorldObjectPacketsTest, ContainerContentsRefillTheContainerAndStopAtThePacketsEnd) {
    auto* box = new CContainerObj(BOX, BOX_ART, 0, true);
    box->PlaceInWorld(PackXY(101, 101), 0);
    NewDynamicObj(0x40000100, COIN_ART, 0)->PutInContainer(box, PackXY(1, 1), 0);
    // The lambdas below capture nothing and so write to statics. Those outlive the test, hence the
    // reset right after.
    static uint32_t redrawn = 0, spellbook = 0;
    redrawn = spellbook = 0;
    WorldLink().redrawContainerContents = [](uint32_t serial, const KVRect&) { redrawn = serial; };
    WorldLink().redrawSpellbook = [](uint32_t window) { spellbook = window; };
    CContainerGump* window = new CContainerGump(0, 0, nullptr, box, 1, 100, 80, 60);
    window->Attach(nullptr);

    // Three announced, two present: the two go in, the old content goes.
    handle(contents(3, {containerRecord(0x40000101, COIN_ART, 5, 10, 20, BOX),
                        containerRecord(0x40000102, COIN_ART, 6, 11, 21, BOX)}));
    EXPECT_EQ(CObjectManager::FindObject(0x40000100), nullptr);
    ASSERT_NE(CObjectManager::FindObject(0x40000101), nullptr);
    EXPECT_EQ(CObjectManager::FindObject(0x40000102)->owner, box);
    EXPECT_EQ(CObjectManager::FindObject(0x40000102)->amount, 6);
    EXPECT_EQ(box->contents.count, 2);
    EXPECT_EQ(redrawn, BOX);
    // The flag marks a contents list in progress and must be down again once the handler returns.
    EXPECT_FALSE(CObjectManager::ContentsListFlag());

    // Count 0 changes nothing; the box into itself is refused.
    redrawn = 0;
    // An empty list does not mean an empty container: the two items stay and no window is drawn
    // again.
    handle(contents(0, {}));
    EXPECT_EQ(box->contents.count, 2);
    EXPECT_EQ(redrawn, 0u);
    // The first record's container is the one to be emptied and here it is also the item, so
    // accepting it would make the box its own owner.
    handle(contents(1, {containerRecord(BOX, BOX_ART, 1, 0, 0, BOX)}));
    EXPECT_EQ(CObjectManager::FindObject(BOX), box);

    // A vendor's container: the vendor window closes before the refill.
    CMobile* vendor = guard();
    auto* stock = new CContainerObj(0x40000200, BOX_ART, 0, true);
    // Layer 26 ties the stock to the vendor; from the container in the packet the handler has to
    // find its wearer, and from the wearer the open shop window.
    stock->EquipOn(vendor, 26);
    CShopGump* shop = new CShopGump(0, 0, vendor);
    shop->Attach(nullptr);
    handle(contents(1, {containerRecord(0x40000201, COIN_ART, 1, 0, 0, 0x40000200)}));
    EXPECT_FALSE(shop->IsOpen());
    EXPECT_EQ(CObjectManager::FindObject(0x40000201)->owner, stock);

    // A spellbook's window, found by the book's window link, rebuilds its pages instead.
    WorldLink().isSpellbookWindow = [](uint32_t window) {
        const CGump* g = GumpRef::fromId(window).get();
        return g && g->IsSpellbookGump();
    };
    // Graphic 3834 is the one these tests use for a spellbook; with it the contents packet takes
    // the path that rebuilds pages.
    auto* book = new CContainerObj(0x40000300, 3834, 0, true);
    book->PlaceInWorld(PackXY(102, 102), 0);
    auto* pages = new CSpellbookGump(0, 0, book);
    pages->Attach(nullptr);
    redrawn = 0;
    handle(contents(1, {containerRecord(0x40000301, 0x1F2D, 1, 0, 0, 0x40000300)}));
    // The rebuild gets the id of the window and not the serial of the book. The ordinary redraw
    // must stay silent, which the next line checks.
    EXPECT_EQ(spellbook, pages->id());
    EXPECT_EQ(redrawn, 0u);
    // A container window of a spellbook is no spellbook: nothing rebuilds.
    pages->Close();
    spellbook = 0;
    CContainerGump* plain = new CContainerGump(0, 0, nullptr, book, 1, 100, 80, 61);
    plain->Attach(nullptr);
    handle(contents(1, {containerRecord(0x40000302, 0x1F2D, 2, 0, 0, 0x40000300)}));
    EXPECT_EQ(spellbook, 0u);

    // A list naming two containers empties only the first record's; the other keeps its own.
    auto* other = new CContainerObj(0x40000110, BOX_ART, 0, true);
    other->PlaceInWorld(PackXY(101, 102), 0);
    NewDynamicObj(0x40000111, COIN_ART, 0)->PutInContainer(other, PackXY(1, 1), 0);
    handle(contents(2, {containerRecord(0x40000103, COIN_ART, 1, 0, 0, BOX),
                        containerRecord(0x40000104, COIN_ART, 1, 0, 0, 0x40000110)}));
    // The box held two items, was emptied and got one. The other container kept its one and got
    // another, which makes two.
    EXPECT_EQ(box->contents.count, 1);
    EXPECT_EQ(other->contents.count, 2);
}

TEST_F(WorldObjectPacketsTest, EquipChangesTheGraphicOnlyOnThePlayer) {
    CMobile* m = guard();
    // The same steps run for the player and for a guard, through their common base class; the
    // graphic at the end is the one expected difference.
    for (CContainerObj* wearer : {static_cast<CContainerObj*>(player), static_cast<CContainerObj*>(m)}) {
        const uint32_t serial = wearer == player ? 0x40000400 : 0x40000401;
        handle(equip(serial, SHIRT_ART, 5, wearer->serial()));
        CItemObj* shirt = CObjectManager::FindObject(serial);
        ASSERT_NE(shirt, nullptr);
        EXPECT_EQ(wearer->Equipment(5), shirt);
        // The same item comes again for layer 6 with the next graphic. It has to leave layer 5, or
        // one object would stand in two layers.
        handle(equip(serial, SHIRT_ART + 1, 6, wearer->serial()));
        EXPECT_EQ(wearer->Equipment(6), shirt);
        EXPECT_EQ(wearer->Equipment(5), nullptr);
        EXPECT_EQ(shirt->graphic, wearer == player ? SHIRT_ART + 1 : SHIRT_ART);
    }
    // Itself, a layer outside the table, an unknown wearer: refused.
    handle(equip(GUARD, 400, 7, GUARD));
    handle(equip(0x40000402, SHIRT_ART, 30, GUARD));
    handle(equip(0x40000403, SHIRT_ART, 7, 0x99));
    EXPECT_EQ(m->Equipment(7), nullptr);
    EXPECT_EQ(CObjectManager::FindObject(0x40000402), nullptr);
    EXPECT_EQ(CObjectManager::FindObject(0x40000403), nullptr);
}

TEST_F(WorldObjectPacketsTest, ThePlayerIsNeverAnItem) {
    struct Case {
        const char* what;
        Bytes packet;
    };
    // The single-item packet is the id followed by one record, 20 bytes in all, with the player's
    // serial in the item's place.
    Bytes intoBox{0x25};
    const Bytes record = containerRecord(PLAYER, COIN_ART, 1, 5, 5, BOX);
    intoBox.insert(intoBox.end(), record.begin(), record.end());
    const Case cases[] = {
        {"0x25 puts the player into a box", intoBox},
        {"0x2E makes a guard wear the player", equip(PLAYER, SHIRT_ART, 5, GUARD)},
        {"0x78 lists the player among a guard's layers", mobileIncoming(GUARD, 400, 0, {{PLAYER, SHIRT_ART, 5, 0}})},
    };
    for (const Case& c : cases) {
        // The box and the guard are made anew for each case; the two deletes at the end of the
        // round free their serials.
        auto* box = new CContainerObj(BOX, BOX_ART, 0, true);
        box->PlaceInWorld(PackXY(101, 101), 0);
        CMobile* m = guard();
        handle(c.packet);
        EXPECT_EQ(CObjectManager::FindObject(PLAYER), player) << c.what;
        EXPECT_EQ(player->owner, nullptr) << c.what;
        EXPECT_EQ(m->Equipment(5), nullptr) << c.what;
        EXPECT_EQ(box->contents.count, 0) << c.what;
        // The guard and the box going leave the player where it stood.
        handle({0x1D, 0, 0, 0, GUARD});
        handle({0x1D, 0x40, 0, 0, 2});
        EXPECT_EQ(player->notPlaced, 0) << c.what;
        EXPECT_EQ(player->x, 100) << c.what;
        EXPECT_EQ(player->y, 100) << c.what;
        EXPECT_EQ(kvtest::StoreFault(), "") << c.what;
    }
}

TEST_F(WorldObjectPacketsTest, AnItemDisplacedFromItsLayerIsUnwornFirst) {
    // Two items claim layer 3 in one list. The later one wins, and the earlier one must lose its
    // owner link, since the layer no longer points back to it.
    handle(mobileIncoming(GUARD, 400, 0, {{0x40000101, SHIRT_ART, 3, 0}, {0x40000102, SHIRT_ART, 3, 0}}));
    auto* m = static_cast<CMobile*>(CObjectManager::FindObject(GUARD));
    ASSERT_NE(m, nullptr);
    CItemObj* first = CObjectManager::FindObject(0x40000101);
    CItemObj* second = CObjectManager::FindObject(0x40000102);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m->Equipment(3), second);
    EXPECT_EQ(first->owner, nullptr);
    EXPECT_EQ(kvtest::StoreFault(), "");
    // The same through 0x2E on the player.
    handle(equip(0x40000103, SHIRT_ART, 4, PLAYER));
    handle(equip(0x40000104, SHIRT_ART, 4, PLAYER));
    EXPECT_EQ(player->Equipment(4), CObjectManager::FindObject(0x40000104));
    EXPECT_EQ(CObjectManager::FindObject(0x40000103)->owner, nullptr);
    // The mobile, then the displaced item, go.
    handle({0x1D, 0, 0, 0, GUARD});
    handle({0x1D, 0x40, 0, 0x01, 0x01});
    EXPECT_EQ(CObjectManager::FindObject(0x40000101), nullptr);
    EXPECT_EQ(CObjectManager::FindObject(0x40000102), nullptr);
    EXPECT_EQ(kvtest::StoreFault(), "");
}

TEST_F(WorldObjectPacketsTest, APlacingPacketMakesAnInactiveCreatureActiveAndAReleaseUnlinksIt) {
    // A party member with four queued steps leaves the world (0x1D), the party lets it go, and
    // it comes in again out of range: its fifth move places it at once, then it is released.
    CMobile* m = guard();
    PartyList::members()[0].serial = GUARD;
    // Steps to x 102, 103, 104 and 105 fill the queue of STEP_QUEUE_SIZE entries, so the next move
    // cannot be queued.
    for (int16_t x = 102; x <= 105; ++x) handle(mobileMoving(GUARD, 400, x, 100, 2, 0, 1));
    ASSERT_EQ(m->queuedSteps, CMobile::STEP_QUEUE_SIZE);
    handle({0x1D, 0, 0, 0, GUARD});
    ASSERT_EQ(m->active, 0);
    // Without the party entry the mobile has no protection any more and may be released when it
    // turns out to be too far away.
    PartyList::Reset();
    Bytes far = mobileIncoming(GUARD, 400, 0, {});
    // Offsets 9 and 10 hold x. 160 is 60 tiles from the player at 100.
    far[9] = 0, far[10] = 160;  // x 160, out of the update range of 18
    handle(far);
    EXPECT_EQ(CObjectManager::FindObject(GUARD), nullptr);
    // The cell index is asked as well: a released object that was still listed in its cell would
    // leave a dangling pointer there.
    EXPECT_EQ(CObjectManager::ObjectsAt(160, 100), nullptr);
    EXPECT_EQ(kvtest::StoreFault(), "");

    // The fifth move itself makes the creature active.
    CMobile* other = guard();
    for (int16_t x = 102; x <= 105; ++x) handle(mobileMoving(GUARD, 400, x, 100, 2, 0, 1));
    // Puts the mobile by hand into the state of one that left the world, with the queue still
    // full.
    other->RemoveFromWorld();
    other->active = 0;
    ObjectInfo info;
    info.serial = GUARD;
    info.graphic = 400;
    info.x = 106;
    info.y = 100;
    info.direction = 2;
    // Called directly and not by a packet, so that no handler step around it can be what makes the
    // mobile active.
    CObjectManager::HandleMove(info);
    ASSERT_EQ(CObjectManager::FindObject(GUARD), other);
    EXPECT_EQ(other->active, 1);
    EXPECT_EQ(other->notPlaced, 0);

    // Any placed object that is not active leaves its lists when it is released.
    other->active = 0;
    other->Release();
    EXPECT_EQ(CObjectManager::ObjectsAt(106, 100), nullptr);
    EXPECT_EQ(kvtest::StoreFault(), "");
}

TEST_F(WorldObjectPacketsTest, RefusedPickUpRestoresTheObjectAndSaysWhy) {
    // The reason code is the index, from 0 to 4. The codes 5 and 6 have no text, but the object
    // comes back for them just the same.
    const char* texts[] = {"You can not pick that up.", "That is too far away.", "That is out of sight.",
                           "That item does not belong to you.  You'll have to steal it.",
                           "You are already holding an item."};
    static PickUpRecord record;
    WorldLink().startDrag = [](const PickUpRecord& r) { record = r; };
    for (uint8_t reason = 0; reason <= 6; ++reason) {
        CItemObj* coin = NewDynamicObj(COIN, COIN_ART, 0);
        coin->PlaceInWorld(PackXY(101, 100), 0);
        coin->amount = 9;
        // Takes the object out of the store and leaves the pick-up pending until the server
        // answers; the asserts below fix that state before the refusal arrives.
        CObjectManager::GetObject(coin, 0);
        ASSERT_TRUE(CObjectManager::PickUpPending());
        ASSERT_EQ(CObjectManager::FindObject(COIN), nullptr);
        ClearSystemBarkLines();
        handle({0x27, reason});
        // The object is rebuilt from what the pick-up remembered, so it is looked up anew by its
        // serial; the old pointer is not used again.
        CItemObj* back = CObjectManager::FindObject(COIN);
        ASSERT_NE(back, nullptr) << int(reason);
        EXPECT_EQ(back->x, 101);
        EXPECT_EQ(back->amount, 9);
        EXPECT_FALSE(CObjectManager::PickUpPending());
        const auto& lines = SystemBarkLines();
        if (reason < 5) {
            ASSERT_EQ(lines.size(), 1u) << int(reason);
            EXPECT_EQ(lines[0].text, texts[reason]);
        } else {
            EXPECT_TRUE(lines.empty()) << int(reason);
        }
        // Frees the serial for the coin of the next round.
        back->Release();
    }

    // The container it came from left meanwhile: nothing is rebuilt.
    auto* box = new CContainerObj(BOX, BOX_ART, 0, true);
    box->PlaceInWorld(PackXY(100, 101), 0);
    CItemObj* coin = NewDynamicObj(COIN, COIN_ART, 0);
    coin->PutInContainer(box, PackXY(5, 5), 0);
    CObjectManager::GetObject(coin, 0);
    // The pick-up remembers a container that no longer exists when the refusal comes. The pending
    // state has to end all the same, or a later pick-up would be held up by it.
    box->Release();
    handle({0x27, 0});
    EXPECT_EQ(CObjectManager::FindObject(COIN), nullptr);
    EXPECT_FALSE(CObjectManager::PickUpPending());

    // Worn: back on its wearer in its layer; a wearer that left meanwhile gets nothing back.
    for (bool leaves : {false, true}) {
        CMobile* wearer = guard();
        CItemObj* ring = NewDynamicObj(0x40000700, SHIRT_ART, 0);
        ring->EquipOn(wearer, 9);
        CObjectManager::GetObject(ring, 0);
        ASSERT_EQ(wearer->Equipment(9), nullptr);
        if (leaves) wearer->Release();
        handle({0x27, 1});
        CItemObj* back = CObjectManager::FindObject(0x40000700);
        EXPECT_FALSE(CObjectManager::PickUpPending());
        if (leaves) {
            EXPECT_EQ(back, nullptr);
            // The wearer was already released above and must not be released a second time.
            continue;
        }
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(wearer->Equipment(9), back);
        EXPECT_EQ(back->owner, wearer);
        wearer->Release();
    }
}

TEST_F(WorldObjectPacketsTest, CorpseLayersAndTheHighlightSet) {
    auto* corpse = new CCorpse(0x40000500, 0x2006);
    corpse->PlaceInWorld(PackXY(101, 101), 0);
    Bytes b{0x89, 0, 0};
    kvtest::appendBE32(b, 0x40000500);
    // Layers 1 to 40 come in order, each with a serial that carries its number, so a shifted entry
    // shows at once. Those above 26 are sent to check that they do no harm.
    for (int i = 1; i <= 40; ++i) {
        b.push_back(uint8_t(i));
        kvtest::appendBE32(b, 0x40000600u + uint32_t(i));
    }
    // A 41st entry is not read.
    b.push_back(3);
    kvtest::appendBE32(b, 0x40000999);
    handle(sized(b));
    // The extra entry named layer 3 with another serial, so reading it would fail the check for
    // that layer.
    for (int l = 1; l <= 26; ++l) EXPECT_EQ(corpse->layers[l], 0x40000600u + uint32_t(l)) << l;
    EXPECT_EQ(corpse->layers[0], 0u);

    auto entry = std::make_unique<ServerConnection>();
    ServerConnection* conn = ServerConnections::add(std::move(entry));
    // The highlight set belongs to a connection, and the handler works on the current one.
    ServerConnections::setCurrent(conn);
    guard();
    handle({0xC4, 0, 0, 0, GUARD, 1});
    handle({0xC4, 0, 0, 0, 0x77, 1});  // unknown: not entered
    EXPECT_EQ(conn->highlighted, (std::set<uint32_t>{GUARD}));
    handle({0xC4, 0, 0, 0, GUARD, 0});
    EXPECT_TRUE(conn->highlighted.empty());
    conn->highlighted = {0x1234, 0x5678};  // none of them known
    // The serial 0xFFFFFFFF with 0 clears the whole set, including serials that the store does not
    // know.
    handle({0xC4, 0xFF, 0xFF, 0xFF, 0xFF, 0});
    EXPECT_TRUE(conn->highlighted.empty());
    // The current connection is unset before the list is cleared, so that no pointer to a deleted
    // entry remains.
    ServerConnections::setCurrent(nullptr);
    ServerConnections::clear();
}

TEST_F(WorldObjectPacketsTest, StatusReportsTellChangesOnceRememberedAndFillTheBars) {
    Option(BoolOption::StatReport) = 1;
    const Stats first{50, 40, 30, 70000};
    // Against the first report, strength rises by 2, dexterity falls by 2 and intelligence by 3,
    // while the gold stays the same; three lines are expected below, signs included.
    const Stats raised{52, 38, 27, 70000};
    handle(status(PLAYER, "Ayla", 0, &first));
    EXPECT_TRUE(SystemBarkLines().empty()) << "the first report after entering the world is silent";
    handle(status(PLAYER, "Ayla", 0, nullptr));
    EXPECT_TRUE(SystemBarkLines().empty()) << "without the attributes nothing is compared";
    // The short report in between has not overwritten the remembered values, so the next full one
    // is compared with 50 and not with 0.
    EXPECT_EQ(player->rememberedStrength, 50);
    handle(status(PLAYER, "Ayla", 0, &raised));
    std::vector<std::string> lines;
    for (const SystemBarkLine& l : SystemBarkLines()) {
        lines.push_back(l.text);
        EXPECT_EQ(l.hue, 368);
        EXPECT_EQ(l.font, 3);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Your strength has changed by 2.  It is now 52.",
                                               "Your dexterity has changed by -2.  It is now 38.",
                                               "Your intelligence has changed by -3.  It is now 27."}));
    // The same values again: nothing changed, nothing said.
    ClearSystemBarkLines();
    handle(status(PLAYER, "Ayla", 0, &raised));
    EXPECT_TRUE(SystemBarkLines().empty());
    Option(BoolOption::StatReport) = 0;
    ClearSystemBarkLines();
    // The values differ from the remembered ones here, so the silence comes from the option. They
    // are still stored, and intelligence is back at 30.
    handle(status(PLAYER, "Ayla", 0, &first));
    EXPECT_TRUE(SystemBarkLines().empty());
    EXPECT_EQ(player->rememberedIntelligence, 30) << "still remembered with the option off";

    // The bars of the mobile take the record; the rename flag opens the name field; the vendor
    // window takes all 32 bits of the gold.
    CStatusGump* bar = new CStatusGump(player, 0);
    bar->Attach(nullptr);
    CShopGump* shop = new CShopGump(0, 0, nullptr);
    shop->Attach(nullptr);
    // 35 characters, so the field in the packet is full and has no terminator. The client keeps 29
    // of them, up to the end of "thirty".
    const char longName[] = "A name far longer than thirty bytes";
    handle(status(PLAYER, longName, 1, &first));
    ASSERT_NE(bar->EditField(), nullptr) << "the rename flag opens the name field with the name";
    EXPECT_EQ(std::string(bar->EditField()->GetText()), std::string(longName, 29));
    EXPECT_EQ(bar->record.strength, 50);
    EXPECT_EQ(bar->record.gold, 70000u);
    EXPECT_EQ(bar->record.hits, 40);
    EXPECT_EQ(bar->record.maxHits, 50);
    // 70000 - 65536 = 4464 is what would be left if the gold passed through 16 bits.
    EXPECT_EQ(shop->gold, 70000u) << "not 4464";
    CShopGump* later = new CShopGump(0, 0, nullptr);
    later->Attach(nullptr);
    EXPECT_EQ(later->gold, 70000u) << "a window opened after the status shows the gold it gave";
    later->Close();
    // A report without the attributes sets them to 0 in the bar's record; the figures of the
    // report before do not linger there.
    handle(status(PLAYER, "Ayla", 0, nullptr));
    EXPECT_EQ(bar->record.strength, 0);
    EXPECT_EQ(bar->record.gold, 0u);
}

TEST_F(WorldObjectPacketsTest, PoolsGoToThePlayerAndItsBar) {
    CStatusGump* bar = new CStatusGump(player, 0);
    bar->Attach(nullptr);
    // After the serial the packet gives the maximum and then the current value, here 90 and 45.
    handle({0xA2, 0, 0, 0, PLAYER, 0, 90, 0, 45});
    EXPECT_EQ(player->maxMana, 90);
    EXPECT_EQ(player->mana, 45);
    EXPECT_EQ(bar->record.mana, 45);
    // Three pairs of maximum and current value: hits 100 and 60, mana 80 and 20, stamina 70 and
    // 10. No two of the numbers are equal, so a swapped pair would show.
    handle({0x2D, 0, 0, 0, PLAYER, 0, 100, 0, 60, 0, 80, 0, 20, 0, 70, 0, 10});
    EXPECT_EQ(player->hits, 60);
    EXPECT_EQ(player->maxMana, 80);
    EXPECT_EQ(player->stamina, 10);
    EXPECT_EQ(bar->record.maxStamina, 70);
    handle({0xA1, 0, 0, 0, 0x77, 0, 1, 0, 1});  // unknown: nothing
    EXPECT_EQ(player->hits, 60);
}

TEST_F(WorldObjectPacketsTest, WarModeRequestsUntilTheServerConfirms) {
    CApp::fightingStyle[0] = 1, CApp::fightingStyle[1] = 2, CApp::fightingStyle[2] = 3;
    // -1 asks for the opposite of the player's present state. A request does not change that
    // state, so the second call asks for war again instead of taking the first one back.
    CApp::SetWarMode(-1);
    CApp::SetWarMode(-1);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x72, 1, 1, 2, 3}, {0x72, 1, 1, 2, 3}}))
        << "the player's flag is still peace";
    EXPECT_EQ(CApp::requestedWarState, 1);
    CPaperdollGump* doll = new CPaperdollGump(0, 0, 10, 10, player, "", 0);
    doll->Attach(nullptr);
    // The answer also brings fighting styles 4, 5 and 6. They replace the client's own and have to
    // come back in the next request.
    handle({0x72, 1, 4, 5, 6});
    EXPECT_EQ(CApp::requestedWarState, -1);
    EXPECT_EQ(player->warMode, 1);
    EXPECT_EQ(CApp::fightingStyle[2], 6);
    EXPECT_EQ(doll->warButtonArt[0], 2024);
    EXPECT_EQ(doll->warButtonArt[2], 2026);
    CApp::SetWarMode(-1);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x72, 0, 4, 5, 6}}));
    handle({0x72, 0, 4, 5, 6});
    EXPECT_EQ(doll->warButtonArt[1], 2022);
    // TearDown does not touch this value, so it is put back here.
    CApp::warMode = 0;
}

// A skills packet of a type with its entries (number, value, base, lock).
Bytes skills(uint8_t type, const std::vector<std::array<uint16_t, 4>>& entries, bool end = true) {
    // Each entry takes seven bytes: number, value and base as 16-bit numbers and the lock as one
    // byte. A number of 0 ends the list, and end false leaves it out.
    Bytes b{0x3A, 0, 0, type};
    for (const auto& e : entries) {
        kvtest::appendBE16(b, e[0]);
        kvtest::appendBE16(b, e[1]);
        kvtest::appendBE16(b, e[2]);
        b.push_back(uint8_t(e[3]));
    }
    if (end) kvtest::appendBE16(b, 0);
    return sized(b);
}

TEST_F(WorldObjectPacketsTest, SkillListsCountFromOneAndSingleSkillsFromZero) {
    auto& table = SkillTable::skills();
    // One skill, numbered from 0: only entry 5 changes; number 50 is outside the table.
    Bytes one{0x3A, 0, 0, 0xFF};
    // A single skill has no end mark; the packet is 11 bytes long.
    kvtest::appendBE16(one, 5), kvtest::appendBE16(one, 333), kvtest::appendBE16(one, 300), one.push_back(1);
    handle(sized(one));
    EXPECT_EQ(table[5].value, 333);
    EXPECT_EQ(table[5].lock, 1);
    EXPECT_EQ(table[4].value, 0);
    // Byte 5 is the low byte of the skill number. The table's entries run from 0 to 49, so 50 is
    // the first one outside, and the length stays right.
    one[5] = 50;
    handle(one);
    EXPECT_EQ(table[5].value, 333);

    // A full list clears the tables first and numbers from 1: entry 6 lands on 5.
    handle(skills(0, {{6, 100, 90, 2}, {51, 7, 7, 0}}));
    EXPECT_EQ(table[5].value, 100);
    EXPECT_EQ(table[5].base, 90);
    EXPECT_EQ(table[5].lock, 2);
    // More than 50 entries stop after 50.
    std::vector<std::array<uint16_t, 4>> many;
    // The numbers run from 1 to 50 and then start again. The 51st entry is number 1 with value 51,
    // so reading it would replace the 1 expected in slot 0.
    for (uint16_t i = 0; i < 60; ++i) many.push_back({uint16_t(i % 50 + 1), uint16_t(i + 1), 0, 0});
    handle(skills(0, many, false));
    EXPECT_EQ(table[0].value, 1) << "entries 51 to 60 (numbers 1 to 10 again) are not read";
    EXPECT_EQ(table[49].value, 50);

    // Another character's list opens a new window every time and leaves the tables alone.
    for (int k = 1; k <= 2; ++k) {
        handle(skills(1, {{1, 999, 999, 0}}));
        int windows = 0;
        // Walks the list of open windows from the front. The count grows with each packet, since
        // the window of the round before stays open.
        for (CGump* g = CGumpManager::Front(); g; g = g->next)
            if (g->IsSkillGump()) {
                ++windows;
                EXPECT_TRUE(static_cast<CSkillGump*>(g)->other);
                EXPECT_EQ(static_cast<CSkillGump*>(g)->shown[0].value, 999);
            }
        EXPECT_EQ(windows, k);
    }
    // Still the value from the player's own list and not the 999 of the other character.
    EXPECT_EQ(table[0].value, 1);

    // The names: at most 50, each cut at 79 characters, stopping at the packet's end.
    Bytes names{0x3A, 0, 0, 0xFE};
    // Announces 500 names, far more than the table takes and more than the packet holds, so the
    // number alone must not steer the loop.
    kvtest::appendBE16(names, 500);
    names.push_back(1), names.push_back(5);
    for (char c : std::string("Alchemy")) names.push_back(uint8_t(c));  // two bytes too many
    // Takes off the "my" of "Alchemy", which leaves the five characters that the length byte
    // announces.
    names.resize(names.size() - 2);
    names.push_back(0), names.push_back(100);
    // The length 100 is how far the reader has to advance, although it keeps 79 characters;
    // otherwise the next entry would start in the middle of this name.
    names.insert(names.end(), 100, 'x');
    names.push_back(1), names.push_back(9);  // announced, not there
    handle(sized(names));
    EXPECT_EQ(SkillTable::count(), 2);
    EXPECT_STREQ(SkillTable::names()[0].text, "Alche");
    EXPECT_EQ(SkillTable::names()[0].flags, 1);
    EXPECT_EQ(std::string(SkillTable::names()[1].text), std::string(79, 'x'));
}

// The server's names replace the table's and are put in order again: a list shorter than the
// one before empties the slots it does not name.
TEST_F(WorldObjectPacketsTest, SkillNamesFromTheServerAreSortedAnew) {
    // Builds a names packet whose count and lengths are right, each name as flags, length and text
    // without a terminator.
    auto names = [](const std::vector<std::pair<uint8_t, std::string>>& list) {
        Bytes b{0x3A, 0, 0, 0xFE};
        kvtest::appendBE16(b, uint16_t(list.size()));
        for (const auto& [flags, text] : list) {
            b.push_back(flags), b.push_back(uint8_t(text.size()));
            b.insert(b.end(), text.begin(), text.end());
        }
        return sized(b);
    };
    // Copies the sorted index table, whose entries are positions in the list as the server sent
    // it.
    auto order = [] {
        std::vector<int> out;
        for (int i = 0; i < SkillTable::sortedCount(); ++i) out.push_back(SkillTable::sorted()[size_t(i)]);
        return out;
    };
    handle(names({{0, "masonry"}, {1, "Oarwork"}, {0, "Brewing"}, {3, "Oarwork"}}));
    // Capitals sort before small letters, so "masonry" comes last although M stands before O. The
    // two "Oarwork" entries, 1 and 3, keep the order they came in.
    EXPECT_EQ(order(), (std::vector<int>{2, 1, 3, 0}));
    EXPECT_EQ(SkillTable::names()[3].flags, 3);
    // Two names follow four. The sorted table must shrink as well, or it would still lead to the
    // slots 2 and 3.
    handle(names({{0, "Zed"}, {0, "Alpha"}}));
    EXPECT_EQ(SkillTable::count(), 2);
    EXPECT_EQ(order(), (std::vector<int>{1, 0}));
    EXPECT_STREQ(SkillTable::names()[2].text, "");
}

TEST_F(WorldObjectPacketsTest, DeathScreenActionOneOnlyClosesTheWindows) {
    // Zero styles make the war mode request further down a fixed byte sequence.
    CApp::fightingStyle[0] = CApp::fightingStyle[1] = CApp::fightingStyle[2] = 0;
    player->warMode = 1;
    CGumpManager::OpenWaitingGump("wait", nullptr, 0, 0, 0);
    player->AddOverheadText("ouch", 0, 3, 0, false);
    handle({0x2C, 1});
    EXPECT_EQ(CGumpManager::OpenWaitingGumpText(), nullptr);
    EXPECT_EQ(player->OverheadTextCount(), 1) << "the texts stay";
    EXPECT_TRUE(sent().empty()) << "war mode stays";

    // Action 0 does what action 1 left out: it clears the texts and, as the player is at war, asks
    // the server for peace.
    handle({0x2C, 0});
    EXPECT_EQ(player->OverheadTextCount(), 0);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x72, 0, 0, 0, 0}}));
    CApp::warMode = 0;
}

TEST_F(WorldObjectPacketsTest, FollowAndGroupNoticesShowOverTheirMobiles) {
    CMobile* m = guard();
    // The two serials are 0 and the guard: the player no longer follows anyone in the first one's
    // stead, and now follows the guard.
    handle({0x15, 0, 0, 0, 0, 0, 0, 0, GUARD});
    ASSERT_NE(player->overheadTexts, nullptr);
    EXPECT_EQ(player->overheadTexts->text(), "No longer following.");
    ASSERT_NE(m->overheadTexts, nullptr);
    EXPECT_EQ(m->overheadTexts->text(), "Now following.");
    EXPECT_EQ(WalkManager::State().following, 1) << "the second line comes last";
    // The player's serial with 0 behind it ends the following state.
    handle({0x15, 0, 0, 0, PLAYER, 0, 0, 0, 0});
    EXPECT_EQ(WalkManager::State().following, 0);

    struct Case {
        uint32_t first, second;
        const char* overPlayer;
        const char* overGuard;
    };
    // With a first serial of 0 the second number works as a code: 0 and 1 have a text, 2 has none.
    // With two real serials the text stands over the second mobile.
    const Case cases[] = {{0, 0, "Illegal group.", nullptr},
                          {0, 1, "Removed from group.", nullptr},
                          {PLAYER, GUARD, nullptr, "Now grouped."},
                          {0, 2, nullptr, nullptr}};
    for (const Case& c : cases) {
        player->ClearOverheadTexts();
        m->ClearOverheadTexts();
        Bytes b{0x39};
        kvtest::appendBE32(b, c.first);
        kvtest::appendBE32(b, c.second);
        handle(b);
        // A null list reads as an empty text, and so does a null in the case, so "nothing shown"
        // is compared as well.
        EXPECT_EQ(player->overheadTexts ? player->overheadTexts->text() : "", c.overPlayer ? c.overPlayer : "");
        EXPECT_EQ(m->overheadTexts ? m->overheadTexts->text() : "", c.overGuard ? c.overGuard : "");
    }
}

TEST_F(WorldObjectPacketsTest, SoundsGoThroughTheDefinitionsThenTheLimitAndSequencesRecordThem) {
    kvtest::TempDir dir;
    // The definitions turn sound 10 into 1146 and sound 11 into 1147, which puts one result on
    // each side of the limit.
    ASSERT_TRUE(kvtest::WriteDefFolder(
        dir.path(), {{"sound.def", kvtest::DefFileText({kvtest::DefRecordLine({10, {1146}, 0, ""}),
                                                        kvtest::DefRecordLine({11, {1147}, 0, ""})})}}));
    ASSERT_TRUE(DefTables::LoadFromFolder(dir.path()));
    Sequences::Clear();
    guard();
    auto sound = [](uint16_t id) {
        Bytes b{0x54, 1};
        kvtest::appendBE16(b, id);
        kvtest::appendBE16(b, 0);
        kvtest::appendBE16(b, 7);
        kvtest::appendBE16(b, 8);
        kvtest::appendBE16(b, 9);
        return b;
    };
    // Mode 0 starts a recording. From here on sounds and actions are stored as commands, which
    // lets the test read what would have been played.
    handle({0x7B, 0});
    ASSERT_NE(Sequences::Recording(), nullptr);
    // 10 becomes 1146 and is kept, 11 becomes 1147 and is dropped, 1147 itself is dropped and 1146
    // is kept. With the action after them that makes three commands.
    for (uint16_t id : {10, 11, 1147, 1146}) handle(sound(id));
    handle({0x6E, 0, 0, 0, GUARD, 0, 12, 0, 5, 0, 1, 0, 1, 2});
    const std::vector<CSequence::Command>& kept = Sequences::Recording()->commands();
    ASSERT_EQ(kept.size(), 3u) << "1147, given or translated, plays nothing";
    EXPECT_EQ(kept[0].type, CSequence::POSITIONAL_SOUND);
    // 1146 is 0x047A and is stored low byte first, followed by the three coordinates as 16-bit
    // numbers; the sound number is stored after translation.
    EXPECT_EQ(kept[0].data, (std::vector<uint8_t>{0x7A, 0x04, 7, 0, 8, 0, 9, 0}));
    EXPECT_EQ(kept[1].data, kept[0].data);
    EXPECT_EQ(kept[2].type, CSequence::MOBILE_ACTION);
    // The serial and six 16-bit numbers, low byte first. The packet's last byte, 2, moves up to
    // the third number; the others, 12, 5, 1, 0 and 1, keep their order.
    EXPECT_EQ(kept[2].data, (std::vector<uint8_t>{GUARD, 0, 0, 0, 12, 0, 5, 0, 2, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(static_cast<CMobile*>(CObjectManager::FindObject(GUARD))->actionPlaying, 0) << "recorded, not played";

    // Out of order: each shows its box and changes nothing.
    handle({0x7B, 0});
    EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "already sequencing!");
    EXPECT_EQ(Sequences::Recording()->commands().size(), 3u);
    // The box is closed so that the next text read belongs to the next packet.
    CGumpManager::waitingGump.get()->Close();
    // Mode 2 ends the recording and starts to play it, so the count of playing sequences goes to
    // 1.
    handle({0x7B, 2});
    EXPECT_EQ(Sequences::Recording(), nullptr);
    EXPECT_EQ(Sequences::PlayingCount(), 1u);
    handle({0x7B, 1});
    EXPECT_STREQ(CGumpManager::OpenWaitingGumpText(), "not sequencing!");
    EXPECT_EQ(Sequences::PlayingCount(), 1u);

    // Mode 0 is the ambience, untranslated.
    handle({0x54, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0});
    // The definitions would have made 1146 of this 10.
    EXPECT_EQ(SoundManager::CurrentAmbience().id, 10);
    Sequences::Clear();
    // The definitions loaded from the temporary folder are global and would otherwise translate
    // sounds in later tests.
    DefTables::shutdown();
}

TEST_F(WorldObjectPacketsTest, EffectEndsAreMobilesOrPlaces) {
    guard();
    NewDynamicObj(COIN, COIN_ART, 0)->PlaceInWorld(PackXY(103, 100), 0);
    // The common part has 28 bytes, which is the whole of 0x70. Hue and render mode bring 0xC0 to
    // 36, and zeros fill 0xC7 up to 49.
    auto effect = [](uint8_t id, uint32_t source, uint32_t target, uint16_t graphic) {
        Bytes b{id, 3};
        kvtest::appendBE32(b, source);
        kvtest::appendBE32(b, target);
        kvtest::appendBE16(b, graphic);
        // The byte 0xFE is a height of -2.
        kvtest::appendBE16(b, 103), kvtest::appendBE16(b, 100), b.push_back(0xFE);
        kvtest::appendBE16(b, 101), kvtest::appendBE16(b, 100), b.push_back(5);
        // Six different small numbers, so that the speed 1 and the duration 2 read further down
        // can be told from their neighbours.
        for (uint8_t v = 1; v <= 6; ++v) b.push_back(v);
        if (id != 0x70) kvtest::appendBE32(b, 0x21), kvtest::appendBE32(b, 2);
        if (id == 0xC7) b.resize(49, 0);
        return b;
    };
    // A recording keeps what the dispatchers were given: the form, the ends by serial (0 for
    // an item, whose end is its place) and, for the hued packets, hue and render mode.
    ASSERT_TRUE(Sequences::StartRecording());
    handle(effect(0x70, COIN, GUARD, 0x36D4));
    handle(effect(0xC7, GUARD, 0, 1));
    handle(effect(0xC7, GUARD, 0, 0x36D5));
    handle(effect(0xC0, GUARD, 0, 0x36D6));
    // A copy, because the recording itself goes with the Clear() on the next line.
    const std::vector<CSequence::Command> kept = Sequences::Recording()->commands();
    Sequences::Clear();
    ASSERT_EQ(kept.size(), 3u) << "graphic 1 shows nothing";
    EXPECT_EQ(kept[0].type, CSequence::BOUND_EFFECT) << "0x70 passes no hue";
    ASSERT_EQ(kept[0].data.size(), 10u);
    // The source was the coin. Its end is a place, so the command holds 0 where a mobile's serial
    // would stand.
    EXPECT_EQ(ByteOrder::readLE32(kept[0].data.data()), 0u) << "an item is no mobile";
    EXPECT_EQ(ByteOrder::readLE16(kept[0].data.data() + 4), 0x36D4);
    EXPECT_EQ(kept[0].data[6], 1) << "speed";
    EXPECT_EQ(kept[0].data[7], 2) << "duration";
    for (size_t i : {size_t(1), size_t(2)}) {
        EXPECT_EQ(kept[i].type, CSequence::BOUND_EFFECT + CSequence::HUED) << i;
        // The ten bytes of the plain form plus two 32-bit numbers: the hue at offset 10 and the
        // render mode at 14.
        ASSERT_EQ(kept[i].data.size(), 18u);
        EXPECT_EQ(ByteOrder::readLE32(kept[i].data.data()), GUARD);
        EXPECT_EQ(ByteOrder::readLE32(kept[i].data.data() + 10), 0x21u);
        EXPECT_EQ(ByteOrder::readLE32(kept[i].data.data() + 14), 2u);
    }
}

TEST_F(WorldObjectPacketsTest, SeasonRulesAndTheRebuild) {
    Option(BoolOption::Desolation) = 0;
    CObj* rock = NewStaticObj(0x1363);
    rock->PlaceInWorld(PackXY(101, 101), 0);
    CItemObj* coin = NewDynamicObj(COIN, COIN_ART, 0);
    coin->PlaceInWorld(PackXY(102, 101), 0);
    // A piece of a multi is no map static: it stays through every rebuild.
    CObj* wall = NewStaticObj(0x0080);
    wall->SetMultiComponent();
    wall->PlaceInWorld(PackXY(103, 101), 0);
    // Counts the placed objects that come from the map itself: no dynamic object and no part of a
    // multi. A count of 0 is how the cases recognise a rebuild.
    auto placedStatics = [] {
        int n = 0;
        for (CObj* o = CObjectManager::Lists().placed.head; o; o = o->placed.next)
            n += !o->IsDynamic() && !o->IsMultiComponent();
        return n;
    };
    struct Case {
        const char* what;
        int current;
        uint8_t season, change;
        int after;
        bool rebuilt;
    };
    const Case cases[] = {
        {"the same season", 1, 1, 1, 1, false},
        {"season 7 is 0", 1, 7, 1, 0, true},
        {"desolation off keeps 2 but rebuilds", 2, 4, 1, 2, true},
        {"current 4 with flag 0 is ignored", 4, 2, 0, 4, false},
        {"current 4 with the flag leaves it", 4, 2, 1, 2, true},
    };
    for (const Case& c : cases) {
        CurrentSeason = c.current;
        // A rebuild removes the map's statics, so a case that follows one needs a new rock before
        // its own result can be seen.
        if (placedStatics() == 0) NewStaticObj(0x1363)->PlaceInWorld(PackXY(101, 101), 0);
        handle({0xBC, c.season, c.change});
        EXPECT_EQ(CurrentSeason, c.after) << c.what;
        EXPECT_EQ(placedStatics() == 0, c.rebuilt) << c.what;
        // The packet's rebuild must take the statics and nothing else: the coin, the wall and the
        // player have to stay placed.
        EXPECT_EQ(CObjectManager::FindObject(COIN), coin) << c.what;
        EXPECT_EQ(coin->notPlaced, 0) << c.what;
        EXPECT_EQ(wall->notPlaced, 0) << c.what;
        EXPECT_EQ(player->notPlaced, 0) << c.what;
        // The player is looked up in its cell too, since a rebuild that emptied the index would
        // leave a player that counts as placed but is not found there.
        const std::vector<CObj*>* cell = CObjectManager::ObjectsAt(100, 100);
        EXPECT_TRUE(cell && std::find(cell->begin(), cell->end(), player) != cell->end()) << c.what;
    }

    // Another shard's connection only stores its season.
    auto owned = std::make_unique<ServerConnection>();
    owned->connection = std::make_unique<CClientSock>();
    ServerConnection* other = ServerConnections::add(std::move(owned));
    // The current connection is not the game's, so the packet may change that entry's saved season
    // but not CurrentSeason.
    ServerConnections::setCurrent(other);
    CurrentSeason = 1;
    other->savedSeason = 3;
    // Season 7 is out of range and counts as 0 here as well.
    handle({0xBC, 7, 1});
    EXPECT_EQ(other->savedSeason, 0);
    handle({0xBC, 4, 1});
    EXPECT_EQ(other->savedSeason, 0) << "desolation off keeps the stored season";
    Option(BoolOption::Desolation) = 1;
    handle({0xBC, 4, 1});
    EXPECT_EQ(other->savedSeason, 4);
    CurrentSeason = 4;
    other->savedSeason = 2;
    handle({0xBC, 1, 1});
    EXPECT_EQ(other->savedSeason, 2) << "the game's desolation holds another shard's season";
    EXPECT_EQ(CurrentSeason, 4);
    // The pointer is dropped before the list deletes the entry behind it.
    ServerConnections::setCurrent(nullptr);
    ServerConnections::clear();
    Option(BoolOption::Desolation) = 0;
    CurrentSeason = 1;
}

TEST_F(WorldObjectPacketsTest, ClockRangeFeatureFlagsAndPointerArrow) {
    handle({0x5B, 13, 45, 7});
    EXPECT_EQ(CApp::gameHour, 13);
    EXPECT_EQ(CApp::gameMinute, 45);
    EXPECT_EQ(CApp::gameTick, 7);
    // The range is kept and written back below, because the packets change a global option.
    const int range = Option(IntOption::ObjectUpdateRange);
    handle({0xC8, 24});
    EXPECT_EQ(Option(IntOption::ObjectUpdateRange), 24);
    // A range past the draw table's window round the view centre is cut to it, whether it
    // comes by packet or by the options.
    handle({0xC8, 100});
    EXPECT_EQ(Option(IntOption::ObjectUpdateRange), 31);
    // Written straight into the option, past the packet's limit: the option holds 64, yet the
    // range in use is still 31.
    Option(IntOption::ObjectUpdateRange) = 64;
    EXPECT_EQ(CObjectManager::UpdateRange(), 31);
    Option(IntOption::ObjectUpdateRange) = range;
    // The two bytes are 0x8001, so bit 0 is set. In the next packet, 0x0002, another bit is set
    // and bit 0 is not, which must read as off.
    handle({0xB9, 0x80, 0x01});
    EXPECT_TRUE(GetServerFeatureFlag());
    handle({0xB9, 0x00, 0x02});
    EXPECT_FALSE(GetServerFeatureFlag()) << "only bit 0 counts";
    handle({0xBA, 1, 0, 120, 0, 130});
    auto* arrow = static_cast<CPointerGump*>(CGumpManager::pointerGump.get());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->visible, 1);
}

TEST_F(WorldObjectPacketsTest, OpenGumpRoutesByIdAndSerial) {
    auto open = [](uint32_t serial, uint16_t id) {
        Bytes b{0x24};
        kvtest::appendBE32(b, serial);
        kvtest::appendBE16(b, id);
        handle(b);
    };
    // The radar: serial 2 neither opens nor closes it, serial 0 closes it.
    CRadarGump* radar = new CRadarGump(5010);
    radar->Attach(nullptr);
    open(2, 5010);
    EXPECT_TRUE(radar->IsOpen());
    open(0, 5011);
    EXPECT_FALSE(radar->IsOpen());

    // The spellbook id makes the book's spellbook window, linked to it; once it is open the
    // id rebuilds its pages and no second window opens.
    static uint32_t rebuilt = 0;
    // The static outlives the test, and the check for no rebuild on first opening needs it at 0.
    rebuilt = 0;
    WorldLink().redrawSpellbook = [](uint32_t window) { rebuilt = window; };
    WorldLink().isSpellbookWindow = [](uint32_t window) {
        const CGump* g = GumpRef::fromId(window).get();
        return g && g->IsSpellbookGump();
    };
    auto* book = new CContainerObj(0x40000300, 3834, 0, true);
    book->PlaceInWorld(PackXY(101, 101), 0);
    // The id 0xFFFF asks for the spellbook window of the object whose serial comes with it.
    open(0x40000300, 0xFFFF);
    // A window just opened stands at the front of the list.
    CGump* pages = CGumpManager::Front();
    ASSERT_TRUE(pages->IsSpellbookGump());
    EXPECT_EQ(pages->owner(), book);
    EXPECT_EQ(book->containerWindow, pages->id());
    EXPECT_EQ(rebuilt, 0u);
    open(0x40000300, 0xFFFF);
    EXPECT_EQ(rebuilt, pages->id());
    int windows = 0;
    // Counts the windows that belong to the book; a second packet that opened another one would
    // give 2.
    for (CGump* g = CGumpManager::Front(); g; g = g->next) windows += g->owner() == book;
    EXPECT_EQ(windows, 1);
    // An item that is no container opens nothing for the id.
    NewDynamicObj(0x40000301, COIN_ART, 0)->PlaceInWorld(PackXY(101, 101), 0);
    CGump* front = CGumpManager::Front();
    open(0x40000301, 0xFFFF);
    EXPECT_EQ(CGumpManager::Front(), front);

    // No object: the id opens alone; an unknown object opens nothing.
    open(0xFFFFFFFF, 7);
    bool journal = false;
    for (CGump* g = CGumpManager::Front(); g; g = g->next) journal |= g->IsTextGump();
    EXPECT_TRUE(journal);
    front = CGumpManager::Front();
    open(0x40000999, 60);
    EXPECT_EQ(CGumpManager::Front(), front);

    // While the saved desktop comes back, each window opened here goes to take its saved
    // place: for a paperdoll the container step's; not the radar's, not a rebuilt spellbook.
    auto* bag = new CContainerObj(0x40000310, BOX_ART, 0, true);
    bag->PlaceInWorld(PackXY(101, 102), 0);
    (new CContainerObj(0x40000320, 3834, 0, true))->PlaceInWorld(PackXY(101, 102), 0);
    // The mobile that the paperdoll case and the plain window case open their windows for.
    guard();
    struct Case {
        const char* what;
        uint32_t serial;
        uint16_t id;
        long placed;
    };
    // The book 0x40000300 already has its window from above, so the id rebuilds it and places
    // nothing. The book 0x40000320 has none yet, so the same id opens one, which is placed.
    const Case cases[] = {
        {"a container", 0x40000310, 60, 1},  {"a paperdoll", GUARD, 10, 1},
        {"a plain window", GUARD, 500, 1},   {"the radar", 1, 5010, 0},
        {"a spellbook rebuilt", 0x40000300, 0xFFFF, 0}, {"a spellbook opened", 0x40000320, 0xFFFF, 1},
        {"no object", 0xFFFFFFFF, 61, 1},
        {"an unknown object", 0x40000999, 60, 0},
    };
    CallRecord::enable(true);
    // take() empties the record, so each case counts its own placements.
    auto placements = [] {
        const std::vector<std::string> calls = CallRecord::take();
        return std::count(calls.begin(), calls.end(), "CGumpManager::PlaceRestoredGump");
    };
    // False stands for a restore still in progress; it is set back to true before the last check,
    // which expects no placement.
    CGumpManager::desktopQueueDone = false;
    for (const Case& c : cases) {
        open(c.serial, c.id);
        EXPECT_EQ(placements(), c.placed) << c.what;
    }
    CGumpManager::desktopQueueDone = true;
    open(0x40000310, 60);
    EXPECT_EQ(placements(), 0) << "after the restore";
}

}  // namespace
