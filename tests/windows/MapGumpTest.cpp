// The world view: scripted mouse sequences on the manual clock through the mouse manager's
// dispatch, checked by the bytes queued on the game connection (a real connection): walking
// with the right button, the single and double click, the drag threshold, the pick-up, the
// status bar torn off a mobile, the own paperdoll, the corpse pile, attacks, follow, the
// visibility query, path requests, hover, and the two confirmations.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/DisplayLinks.h"
#include "app/multcli.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/PacketManager.h"
#include "net/TargetPackets.h"
#include "platform/Events.h"
#include "platform/Headless.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "support/TileDataWriter.h"
#include "support/WalkWorld.h"
#include "windows/BarkGump.h"
#include "windows/MapGump.h"
#include "windows/PartyList.h"
#include "windows/PathFollow.h"
#include "windows/PlayWindows.h"
#include "world/CObj.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/Mobiles.h"
#include "world/PathManager.h"
#include "world/WalkManager.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace {

using kvtest::WalkWorld;
// The centre tile of the test world. Things are placed by offsets from it, so C + 1 on x is one
// tile east.
constexpr int C = WalkWorld::CENTRE;
constexpr int LIGHT_ITEM = 700;  // weight 1: movable
constexpr int HEAVY_ITEM = 701;  // weight 255: fixed
constexpr int WALL = 506;

// Gives the test graphics their tile data. The two items are set up alike but for the weight, so a
// test that treats them differently, as in the pick-up and hover cases, shows that the weight
// decided it.
kvtest::TileDataWriter mapTiles() {
    kvtest::TileDataWriter w;
    kvtest::SetStandingTile(w, LIGHT_ITEM, 0, 0, 1);
    kvtest::SetStandingTile(w, HEAVY_ITEM, 0, 0, 255);
    kvtest::SetStandingTile(w, WALL, 0x40, 20);
    return w;
}

// What the picks find: rectangles of view pixels, each with its object (or a land tile for the
// item pick).
struct Spot {
    // In view pixels, with the right and bottom edges outside the area.
    KVRect area;
    CObj* obj;
};
// Searched in order, so the first matching square wins if two overlap. The pointers are not owned:
// an object deleted during a test must lose its entry first, or the next pick hands out a dead
// pointer. The hover test also relies on the order in which entries were added.
std::vector<Spot> g_spots;
CDrawItem* g_land = nullptr;

// Stands in for the view's object pick. The left and top edges count and the right and bottom do
// not: a spot made at (100, 100) answers for 100 to 119 on both axes, so a press at 105 dragged to
// 115 is still over the same object.
CObj* spotAt(int32_t x, int32_t y) {
    for (const Spot& s : g_spots)
        if (x >= s.area.left && x < s.area.right && y >= s.area.top && y < s.area.bottom) return s.obj;
    return nullptr;
}

// Two upper-case digits a byte with no separators, so a string length in a check is twice the byte
// count: 28 digits are 14 bytes.
std::string hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    char b[4];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02X", v);
        out += b;
    }
    return out;
}

// Eight digits with the high byte first, the order in which the checked messages carry a serial:
// 0x101 gives "00000101".
std::string hex32(uint32_t v) {
    char b[12];
    std::snprintf(b, sizeof b, "%08X", v);
    return b;
}

// Builds a world, the managers and the map view for each test. Most client state here is global,
// so TearDown has to put back whatever a test may have changed. Tests act through the static input
// helpers or call the view directly, then compare the bytes that have been queued since the last
// check.
class MapGumpTest : public ::testing::Test {
protected:
    // The world comes first because the player is taken from it, and both managers are started
    // before the view is made. The pick hooks are replaced before any input, so no test depends on
    // what would be drawn on the screen.
    void SetUp() override {
        world = std::make_unique<WalkWorld>(mapTiles(), kvtest::DataSetWriter{});
        GraphicManager::AnimInfoTable[400] = {4, 2};
        GraphicManager::screenWidth = 640;
        GraphicManager::screenHeight = 480;
        GraphicManager::gameAreaX = GraphicManager::gameAreaY = 0;
        InGame = 1;
        MouseManager::startup();
        CGumpManager::startup();
        ConnectPacketWorldLinks();
        ConnectMapGumpLinks();
        MapPicks().objectAt = spotAt;
        // An object under the point wins over land. With objectsOnly set, land is not offered and
        // the answer is null.
        MapPicks().itemAt = [](int32_t x, int32_t y, bool objectsOnly) -> CDrawItem* {
            if (CObj* o = spotAt(x, y)) return o;
            return objectsOnly ? nullptr : g_land;
        };
        PartyList::Reset();
        // The popup help's own requests stay out of the byte checks.
        PopupHelp.enabled = 0;
        view = CreateMapGump();
        ASSERT_EQ(TheMapGump(), view);
        world->player()->SetSerial(0x00000001);
    }
    // Runs after a failed ASSERT too, when the test has left early, so the targeting state,
    // options and modifier keys are reset here even where a test restores them itself. Creatures
    // are dropped while the world still exists, because drop() takes them out of its draw list;
    // the loop ends because drop() also removes the entry from the creatures list.
    void TearDown() override {
        CApp::targeting = 0;
        CApp::targetCallback = nullptr;
        CApp::targetCheckKind = 0;
        CApp::warMode = 0;
        Option(BoolOption::NotorietyQuery) = 0;
        Option(BoolOption::AllowPathfind) = 1;
        g_criminalWarning = 1;
        for (int vk : {kvp::vk::Menu, kvp::vk::Shift, kvp::vk::Control}) key(vk, false);
        CGumpManager::shutdown();
        MouseManager::shutdown();
        ResetMapPicks();
        ResetWorldLinks();
        ResetDisplayLinks();
        PartyList::Reset();
        PopupHelp.enabled = 1;
        while (!creatures.empty()) drop(creatures.back());
        g_spots.clear();
        g_land = nullptr;
        InGame = 0;
        world.reset();
    }

    // A dynamic thing under a 20 x 20 square of the view at (x, y).
    template <class T>
    T* spot(T* obj, int32_t x, int32_t y) {
        // Returns the pointer it was given, so an object can be made and registered in one
        // expression.
        g_spots.push_back({KVRect{x, y, x + 20, y + 20}, obj});
        return obj;
    }
    // A creature of a mobile's serial, listed in its cell and under the square at (vx, vy).
    CMobile* mobile(int x, int y, int32_t vx, int32_t vy) {
        // Serials count up from 0x101, which keeps them apart from the player's serial 1. The
        // creature belongs to the creatures list and is deleted through drop(), so a test must not
        // delete it directly.
        auto* m = new CMobile(nextMobile++, 400, 0);
        m->CDrawItem::SetPosition(int16_t(x), int16_t(y), 0);
        m->AddToDrawList();
        creatures.push_back(m);
        return spot(m, vx, vy);
    }
    // Deletes a creature made by mobile() before the end of the test.
    void drop(CMobile* m) {
        // The square goes before the object does, so that no later pick can return the deleted
        // mobile. The loop relies on mobile() having added one square for each creature.
        for (size_t i = 0; i < g_spots.size(); ++i)
            if (g_spots[i].obj == m) g_spots.erase(g_spots.begin() + long(i));
        for (size_t i = 0; i < creatures.size(); ++i)
            if (creatures[i] == m) creatures.erase(creatures.begin() + long(i));
        // Unlinked before the delete, or the draw list would keep a pointer to freed memory.
        if (m->inList) m->RemoveFromDrawList();
        delete m;
    }

    // The input, as the window messages and the frame give it to the mouse manager.
    static void move(int x, int y) { MouseManager::OnMouseMove(x, y); }
    static void down(int x, int y) { MouseManager::OnLButtonDown(x, y); }
    static void up(int x, int y) { MouseManager::OnLButtonUp(x, y); }
    static void frame() { MouseManager::Update(); }
    static void advance(uint32_t ms) { kvp::headless::advance(ms); }
    static void key(int vk, bool on) {
        // The key event is taken off the queue at once; the tests need the key's state, not the
        // event.
        kvp::headless::key(uint16_t(vk), on);
        kvp::Event e;
        while (kvp::backend().events().peek(e)) {
        }
    }
    // Taking the bytes empties the record, so each call covers what was sent since the one before.
    // A second call that gives "" therefore proves that nothing more followed.
    std::string sent() { return hex(world->TakeSent()); }
    // The bytes sent with the target reply, less the status request of the target's bar that
    // a newly targeted mobile opens first.
    std::string reply() {
        // The status request is 10 bytes: the six matched here and the four of the serial, hence
        // 20 digits to erase. Without that prefix the bytes come back unchanged.
        std::string bytes = sent();
        if (bytes.rfind("34EDEDEDED04", 0) == 0) bytes.erase(0, 20);
        return bytes;
    }
    // Five bytes, so 10 digits. The click and attack forms differ in the first byte alone.
    static std::string use(uint32_t serial) { return "06" + hex32(serial); }
    static std::string click(uint32_t serial) { return "09" + hex32(serial); }
    static std::string attack(uint32_t serial) { return "05" + hex32(serial); }
    static std::string lastBark(CObj* obj) { return obj->overheadTexts ? obj->overheadTexts->text() : ""; }
    // The yes/no box on top, or null.
    static CYesNoGump* box() { return static_cast<CYesNoGump*>(CurrentYesNoGump.get()); }
    // Presses and releases inside the button, as a user would, then frees the gumps that closed.
    // The box must be treated as gone after this call.
    static void answer(CYesNoGump* b, bool yes) {
        CButtonGump* button = yes ? b->yesButton : b->noButton;
        button->HandleLButtonDown(1, 1);
        button->HandleLButtonUp(1, 1);
        CGumpManager::FreeRetired();
    }

    // The world is owned here and made anew for each test.
    std::unique_ptr<WalkWorld> world;
    CMapGump* view = nullptr;
    // Owned: TearDown deletes whatever drop() has not yet deleted.
    std::vector<CMobile*> creatures;
    uint32_t nextMobile = 0x00000101;
};

// ---- Walking with the right button ----

TEST_F(MapGumpTest, HoldingTheRightButtonWalksAStepPerIdleTickUntilReleased) {
    // The pointer right of the view's centre (320, 240): screen direction 2, map direction 1.
    move(400, 240);
    MouseManager::OnRButtonDown(400, 240);
    std::vector<std::string> steps;
    for (int tick = 0; tick < 12; ++tick) {
        frame();
        // A walk request is 7 bytes: the command 02, the direction and the sequence number, which
        // is handed back as the server's acknowledgement. The loop takes the requests one at a
        // time, should a tick have sent more than one.
        const std::vector<uint8_t> bytes = world->TakeSent();
        for (size_t i = 0; i + 7 <= bytes.size(); i += 7) {
            steps.push_back(hex({bytes[i], bytes[i + 1]}));
            WalkManager::OnWalkAck(bytes[i + 2]);
        }
        WalkManager::UpdatePlayerStep();
        advance(50);
    }
    ASSERT_GE(steps.size(), 3u) << "one request on every idle tick that finds the last step shown";
    for (const std::string& s : steps) EXPECT_EQ(s, "0201");
    EXPECT_GT(world->player()->x, C);
    MouseManager::OnRButtonUp(400, 240);
    EXPECT_EQ(MouseManager::GetCapture(), nullptr) << "the right release gives the capture back";
    // Lets a step still being shown finish first. Otherwise the missing request below could be due
    // to the unfinished step and not to the released button.
    for (int i = 0; i < 20; ++i) WalkManager::UpdatePlayerStep();
    frame();
    EXPECT_EQ(sent(), "") << "no step once the button is up";
}

TEST_F(MapGumpTest, AShortRightClickStillGivesOneStepAndTheIdleCallsDriveIt) {
    move(320, 100);  // straight up: screen direction 0, map direction 7
    MouseManager::OnRButtonDown(320, 100);
    MouseManager::OnRButtonUp(320, 100);
    EXPECT_EQ(sent(), "") << "the press owes its step to the next idle tick";
    frame();
    const std::vector<uint8_t> bytes = world->TakeSent();
    ASSERT_EQ(bytes.size(), 7u);
    EXPECT_EQ(bytes[0], 0x02);
    // The map direction is one eighth turn less than the screen direction, counted round 8: screen
    // 0 gives 7 here, and screen 2 gave 1 in the test above.
    EXPECT_EQ(bytes[1], 0x07);
    for (int i = 0; i < 20; ++i) WalkManager::UpdatePlayerStep();
    frame();
    EXPECT_EQ(sent(), "") << "exactly one step";

    // Each idle call while held asks MouseWalk once: with the step before already shown, two
    // idle calls give two requests.
    WalkManager::OnWalkAck(bytes[2]);
    // Called on the view itself, without the mouse manager, so the number of idle calls is exact.
    // Two requests of 7 bytes make the 28 digits expected below.
    view->HandleRButtonDown(320, 100);
    view->HandleMouseIdle();
    for (int i = 0; i < 20; ++i) WalkManager::UpdatePlayerStep();
    view->HandleMouseIdle();
    const std::string two = sent();
    EXPECT_EQ(two.size(), 28u) << two;
}

// ---- The left button, as tables of scripted sequences ----

TEST_F(MapGumpTest, SingleClicksWaitForTheDoubleClickTimeUnlessATargetCursorIsUp) {
    CMobile* m = mobile(C + 1, C, 100, 100);
    const uint32_t s = m->serial();
    move(105, 105);
    down(105, 105);
    up(105, 105);
    frame();
    EXPECT_EQ(sent(), "");
    // Exactly the double-click time is still too early. The click goes out at 501 ms, because the
    // wait has to be exceeded and not just reached.
    advance(500);
    frame();
    EXPECT_EQ(sent(), "") << "500 ms is not past the double-click time";
    advance(1);
    frame();
    EXPECT_EQ(sent(), click(s));
    advance(1000);
    frame();
    EXPECT_EQ(sent(), "") << "once";

    // A longer double-click time set on the platform is the one used.
    kvp::headless::setDoubleClickTime(800);
    down(105, 105);
    up(105, 105);
    // 700 ms would be past the usual 500 but is short of 800; the 101 ms that follow bring it to
    // 801.
    advance(700);
    frame();
    EXPECT_EQ(sent(), "");
    advance(101);
    frame();
    EXPECT_EQ(sent(), click(s));
    kvp::headless::setDoubleClickTime(500);

    // With the target cursor up the release answers at once, with the picked mobile.
    CApp::targeting = 1;
    CApp::targetType = 0;
    CApp::targetCursorId = 0x0A0B0C0D;
    CApp::targetCallback = PacketManager::SendTargetObject;
    frame();  // the hover step shows the target cursor
    ASSERT_EQ(MouseManager::GetCursorKind(), MouseManager::KIND_TARGET);
    down(105, 105);
    up(105, 105);
    const std::string bytes = reply();
    // The first 22 digits are 11 bytes: 6C, the target type, the four bytes of the cursor id, one
    // more byte and the serial. The rest of the reply is not compared.
    EXPECT_EQ(bytes.substr(0, 22), "6C000A0B0C0D00" + hex32(s)) << bytes;
    EXPECT_EQ(CApp::targeting, 0);
}

TEST_F(MapGumpTest, ClickScriptsGiveTheirBytes) {
    CMobile* a = mobile(C + 1, C, 100, 100);
    CMobile* b = mobile(C - 1, C, 200, 100);
    CItemObj* light = spot(world->AddItem(LIGHT_ITEM, C, C + 1, 0), 300, 100);
    // The amount appears in the pick-up message, as the 0001 after the serial.
    light->amount = 1;
    CItemObj* heavy = spot(world->AddItem(HEAVY_ITEM, C + 1, C + 1, 0), 400, 100);
    const uint32_t sa = a->serial(), sb = b->serial(), sl = light->serial(), sh = heavy->serial();
    (void)sb;
    // The scripts capture nothing: the input helpers are static members and the coordinates are
    // written out. They run in order on one fixture, so a case starts with the pointer and objects
    // as the last one left them.
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string expected;
    };
    const Case cases[] = {
        {"a double click uses the first press's object",
         [] {
             move(105, 105);
             down(105, 105);
             up(105, 105);
             advance(100);
             frame();
             // The second press is over the other mobile but only 100 ms after the first click, so
             // it completes the double click on the first one.
             move(205, 105);
             down(205, 105);
             up(205, 105);
         },
         use(sa)},
        {"a second press outside the time is a click of its own",
         [] {
             down(105, 105);
             up(105, 105);
             advance(501);
             frame();
             down(205, 105);
             up(205, 105);
             advance(501);
             frame();
         },
         click(sa) + click(sb)},
        {"4 pixels on both axes is no drag: the click settles on the press point",
         [] {
             move(305, 105);
             down(305, 105);
             // 305 to 309 and 105 to 109: 4 pixels on each axis. The next case moves 5 on one axis
             // alone and is a drag, so the limit applies to each axis by itself.
             move(309, 109);
             frame();
             up(309, 109);
             advance(501);
             frame();
         },
         click(sl)},
        {"5 pixels is a drag: the item under the press point is picked up",
         [] {
             move(305, 105);
             down(305, 105);
             // Row 100 is still inside the item's square, so the distance alone makes this a drag
             // and not the pointer leaving the item.
             move(305, 100);
             frame();
             up(305, 100);
             advance(501);
             frame();
         },
         "07" + hex32(sl) + "0001"},
        {"a hold past the time picks up without a move",
         [] {
             move(305, 105);
             down(305, 105);
             // 501 ms with the button down exceeds the 500 ms double-click time, which here starts
             // the drag.
             advance(501);
             frame();
             up(305, 105);
             advance(501);
             frame();
         },
         "07" + hex32(sl) + "0001"},
        {"a fixed item is not picked up, and the drag's release is no click",
         [] {
             move(405, 105);
             down(405, 105);
             move(415, 105);
             frame();
             up(415, 105);
             advance(501);
             frame();
         },
         ""},
        {"a double click on a fixed item uses it",
         [] {
             down(405, 105);
             up(405, 105);
             down(405, 105);
             up(405, 105);
         },
         use(sh)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases pick up the same item and no server reply settles either, so the pending
        // pick-up is cleared between cases. The item can still be found afterwards because its
        // square stays in g_spots.
        CObjectManager::ClearPickUpPending();
        c.run();
        EXPECT_EQ(sent(), c.expected);
        // Nothing owed once the case is over.
        advance(1000);
        // 1000 ms is well past the double-click time, so a click still waiting would be sent by
        // this frame and spoil the next case.
        frame();
        EXPECT_EQ(sent(), "");
        EXPECT_EQ(view->leftState, 0);
    }
    (void)light;
}

TEST_F(MapGumpTest, TearingAStatusBarOffAMobileAndTheGhostsLimit) {
    CMobile* stranger = mobile(C + 1, C, 100, 100);
    CMobile* friendly = mobile(C - 1, C, 200, 100);
    CItemObj* light = spot(world->AddItem(LIGHT_ITEM, C, C + 1, 0), 300, 100);
    // In slot 3, so a membership check that looked at the first slot alone would miss it.
    PartyList::members()[3].serial = friendly->serial();
    // 10 pixels sideways is past the drag limit and stays inside the object's square; the frame
    // then lets the view act on it.
    auto drag = [](int x, int y) {
        move(x, y);
        down(x, y);
        move(x + 10, y);
        frame();
    };
    // The torn-off bar holds the mouse capture, so it is given up here; otherwise the next drag
    // would go to the bar and not to the map view.
    auto release = [](int x, int y) {
        up(x, y);
        MouseManager::ReleaseCapture();
    };

    drag(105, 105);
    EXPECT_EQ(sent(), "34EDEDEDED04" + hex32(stranger->serial()));
    CGump* bar = CGumpManager::FindGumpForObject(stranger, 0, 0, CGumpManager::Front(), 1);
    ASSERT_NE(bar, nullptr);
    EXPECT_STREQ(bar->nameTag, "status gump");
    EXPECT_EQ(MouseManager::GetCapture(), bar) << "the bar follows the pointer";
    EXPECT_TRUE(static_cast<CStatusGump*>(bar)->draggedFromWorld);
    release(115, 105);

    // A ghost tears off party members only, and picks nothing up.
    world->player()->graphic = 402;
    drag(105, 105);
    EXPECT_EQ(sent(), "");
    release(115, 105);
    drag(305, 105);
    EXPECT_EQ(sent(), "");
    release(315, 105);
    EXPECT_FALSE(light->notPlaced) << "still in the world";
    drag(205, 105);
    EXPECT_EQ(sent(), "34EDEDEDED04" + hex32(friendly->serial()));
    release(215, 105);
    advance(1000);
    frame();
    EXPECT_EQ(sent(), "");
}

TEST_F(MapGumpTest, DoubleClicksOnThePlayerMobilesAndCorpses) {
    CPlayerMobile* player = world->player();
    spot<CObj>(player, 300, 200);
    CMobile* m = mobile(C + 1, C, 100, 100);

    DoubleClickObject(player);
    // The player's serial 1 with the top bit set, which asks for the paperdoll. Mounted, the bit
    // is left out, as the next check shows.
    EXPECT_EQ(sent(), use(0x80000001)) << "the own paperdoll";
    player->mounted = 1;
    DoubleClickObject(player);
    EXPECT_EQ(sent(), use(0x00000001)) << "mounted: the plain serial";
    player->mounted = 0;

    DoubleClickObject(m);
    EXPECT_EQ(sent(), use(m->serial())) << "at peace a mobile is used";

    // A corpse: every corpse on the same tile at the same height.
    auto corpse = [](uint32_t serial, int z) {
        auto* c = new CCorpse(serial, 8198);
        c->amount = 400;
        c->PlaceInWorld(PackXY(C + 2, C), z);
        return c;
    };
    CCorpse* first = corpse(0x40000101, 0);
    CCorpse* second = corpse(0x40000102, 0);
    // This corpse is 5 higher and the item below is no corpse, so both must stay out of the pile
    // although they share the tile.
    corpse(0x40000103, 5);
    world->AddItem(LIGHT_ITEM, C + 2, C, 0);
    DoubleClickObject(first);
    const std::string pile = sent();
    // Two use messages of 10 digits each. They are searched for one by one, so the order within
    // the pile does not matter.
    EXPECT_EQ(pile.size(), 20u) << pile;
    EXPECT_NE(pile.find(use(first->serial())), std::string::npos);
    EXPECT_NE(pile.find(use(second->serial())), std::string::npos);

    // Nothing while targeting, and nothing for scenery.
    CApp::targeting = 1;
    DoubleClickObject(m);
    CApp::targeting = 0;
    DoubleClickObject(world->AddStatic(HEAVY_ITEM, C, C - 1, 0));
    DoubleClickObject(nullptr);
    EXPECT_EQ(sent(), "");
}

TEST_F(MapGumpTest, WarModeAttacksAskFirstForAnInnocentWithNotorietyQuery) {
    CMobile* innocent = mobile(C + 1, C, 100, 100);
    innocent->SetNotoriety(1);
    CMobile* enemy = mobile(C - 1, C, 200, 100);
    enemy->SetNotoriety(5);
    CApp::warMode = 1;

    Option(BoolOption::NotorietyQuery) = 0;
    // With the option off even an innocent is attacked at once, so no box may open.
    DoubleClickObject(innocent);
    EXPECT_EQ(sent(), attack(innocent->serial()));
    EXPECT_EQ(box(), nullptr);

    Option(BoolOption::NotorietyQuery) = 1;
    DoubleClickObject(enemy);
    EXPECT_EQ(sent(), attack(enemy->serial())) << "not innocent: no question";
    DoubleClickObject(innocent);
    EXPECT_EQ(sent(), "");
    CYesNoGump* first = box();
    ASSERT_NE(first, nullptr);
    answer(first, true);
    EXPECT_EQ(sent(), attack(innocent->serial()));
    EXPECT_EQ(box(), nullptr) << "the answer closes the box";

    // The question's wording follows the world's notoriety mode.
    g_criminalWarning = 0;
    // The text itself is not compared. The test shows that a box still opens in this mode and that
    // no sends nothing.
    DoubleClickObject(innocent);
    ASSERT_NE(box(), nullptr);
    answer(box(), false);
    EXPECT_EQ(sent(), "") << "no: nothing sent";
}

TEST_F(MapGumpTest, EachConfirmationBoxAnswersForItsOwnSerial) {
    CMobile* a = mobile(C + 1, C, 100, 100);
    CMobile* b = mobile(C - 1, C, 200, 100);
    AskAttackConfirm(a->serial());
    CYesNoGump* first = box();
    // Asked while the first box is still open, so two questions wait together. If the serial were
    // kept in one shared place, yes on the first box would attack the second mobile.
    AskAttackConfirm(b->serial());
    CYesNoGump* second = box();
    ASSERT_NE(first, second);
    EXPECT_TRUE(first->IsOpen()) << "the newer question leaves the open box alone";
    answer(first, true);
    EXPECT_EQ(sent(), attack(a->serial()));
    answer(second, true);
    EXPECT_EQ(sent(), attack(b->serial()));
}

TEST_F(MapGumpTest, CriminalTargetingAsksAndAGoneObjectCancelsTheTarget) {
    CMobile* a = mobile(C + 1, C, 100, 100);
    a->SetNotoriety(1);
    CMobile* b = mobile(C - 1, C, 200, 100);
    b->SetNotoriety(1);
    Option(BoolOption::NotorietyQuery) = 1;
    // Sets up a harmful target, check kind 1. It is run again before each click because a question
    // or a reply ends the targeting. The cursor id is 7 every time, so the serial is what tells
    // the replies apart.
    auto target = [] {
        CApp::BeginTargeting();
        CApp::targetType = 0;
        CApp::targetCursorId = 7;
        CApp::targetCheckKind = 1;
        CApp::targetCallback = PacketManager::SendTargetObject;
    };

    target();
    view->SingleClick(105, 105);
    EXPECT_EQ(sent(), "") << "a harmful target on an innocent asks first";
    // Targeting has already ended while the question is open, so the box must itself keep what the
    // answer needs.
    EXPECT_EQ(CApp::targeting, 0);
    EXPECT_EQ(CApp::targetCheckKind, 0);
    CYesNoGump* askA = box();
    ASSERT_NE(askA, nullptr);
    target();
    view->SingleClick(205, 105);
    CYesNoGump* askB = box();
    ASSERT_NE(askB, askA);
    answer(askA, true);
    EXPECT_EQ(reply().substr(0, 22), "6C000000000700" + hex32(a->serial())) << "the first box targets its own mobile";

    // The second box's mobile goes before the answer: yes cancels, as no does.
    const uint32_t gone = b->serial();
    drop(b);
    ASSERT_EQ(CObjectManager::FindObject(gone), nullptr);
    answer(askB, true);
    // A cancel has the same 19-byte form as a target reply, with serial 0 followed by FFFFFFFF and
    // zeros.
    EXPECT_EQ(reply(), "6C000000000700" + hex32(0) + "FFFFFFFF00000000") << "the target is cancelled";

    target();
    view->SingleClick(105, 105);
    answer(box(), false);
    EXPECT_EQ(reply(), "6C000000000700" + hex32(0) + "FFFFFFFF00000000") << "no cancels";

    // A helpful target on an innocent goes at once; so does any target with the option off.
    target();
    // Set after target(), which would put the kind back to 1.
    CApp::targetCheckKind = 2;
    view->SingleClick(105, 105);
    EXPECT_EQ(reply().substr(0, 22), "6C000000000700" + hex32(a->serial()));
    Option(BoolOption::NotorietyQuery) = 0;
    target();
    view->SingleClick(105, 105);
    EXPECT_EQ(reply().substr(0, 22), "6C000000000700" + hex32(a->serial()));
    EXPECT_EQ(box(), nullptr);
}

TEST_F(MapGumpTest, AltFollowsAndShiftAsksTheVisibilityList) {
    CPlayerMobile* player = world->player();
    spot<CObj>(player, 300, 200);
    CMobile* m = mobile(C + 2, C + 1, 100, 100);
    key(kvp::vk::Menu, true);
    view->SingleClick(305, 205);
    EXPECT_EQ(lastBark(player), "Not following.");
    view->SingleClick(105, 105);
    EXPECT_EQ(lastBark(player), "Now following.");
    EXPECT_EQ(WalkManager::State().following, 1);
    EXPECT_EQ(player->followSerial, m->serial());
    // The offset is the player's position less the mobile's: C - (C + 2) = -2, and C - (C + 1) =
    // -1 below.
    EXPECT_EQ(player->followOffsetX, -2);
    EXPECT_EQ(player->followOffsetY, -1);
    // Puts a path in progress by hand, so that stopping the follow has something to end; the node
    // count of 0 then shows that its nodes were given back.
    PathManager::HandOff(PathManager::FindPath(C, C, 0, C + 3, C, 0, 500, 0), 2);
    ASSERT_EQ(PathManager::State().active, 1);
    view->SingleClick(305, 205);
    EXPECT_EQ(lastBark(player), "Stopped following.");
    EXPECT_EQ(WalkManager::State().following, 0);
    EXPECT_EQ(PathManager::State().active, 0) << "the follow stop ends the path";
    EXPECT_EQ(PathManager::LiveNodes(), 0);
    // Alt with Ctrl is no follow: the click goes to the server.
    key(kvp::vk::Control, true);
    view->SingleClick(105, 105);
    EXPECT_EQ(sent(), click(m->serial()));
    key(kvp::vk::Control, false);
    key(kvp::vk::Menu, false);

    key(kvp::vk::Shift, true);
    view->SingleClick(105, 105);
    char text[32];
    std::snprintf(text, sizeof text, "vislist %u", m->serial());
    // The length covers the 4 bytes of command, length and 6B, the text and its closing zero. For
    // serial 0x101 the text is "vislist 257", 11 characters, so the length is 4 + 11 + 1 = 16 and
    // the message starts 1200106B.
    std::string expected = "12" + hex({0, uint8_t(4 + std::strlen(text) + 1)}) + "6B";
    for (const char* p = text; *p; ++p) expected += hex({uint8_t(*p)});
    EXPECT_EQ(sent(), expected + "00");
    key(kvp::vk::Shift, false);

    // An empty point does nothing.
    view->SingleClick(600, 450);
    EXPECT_EQ(sent(), "");
}

TEST_F(MapGumpTest, PathRequestsTheirPreconditionsTurnThenMoveAndCantGetThere) {
    CPlayerMobile* player = world->player();
    player->lightId = 0;  // facing north
    CObj* goal = spot(world->AddStatic(HEAVY_ITEM, C + 2, C, 0), 100, 100);
    // The clock does not move between the presses, so they count as a double click. No frame runs
    // either, so the step that a right press owes to the next idle tick is not sent here.
    auto rightDouble = [](int x, int y) {
        move(x, y);
        MouseManager::OnRButtonDown(x, y);
        MouseManager::OnRButtonUp(x, y);
        MouseManager::OnRButtonDown(x, y);
        MouseManager::OnRButtonUp(x, y);
    };

    Option(BoolOption::AllowPathfind) = 0;
    rightDouble(105, 105);
    EXPECT_EQ(PathManager::State().active, 0) << "the option is off";
    Option(BoolOption::AllowPathfind) = 1;
    // Each condition is broken alone and then restored, so a refusal can be put down to that one
    // condition.
    WalkManager::State().queueLength = 1;
    rightDouble(105, 105);
    EXPECT_EQ(PathManager::State().active, 0) << "a step waits to be shown";
    WalkManager::State().queueLength = 0;
    WalkManager::State().blocked = 1;
    rightDouble(105, 105);
    EXPECT_EQ(PathManager::State().active, 0) << "walking is blocked";
    WalkManager::State().blocked = 0;
    EXPECT_EQ(sent(), "");

    rightDouble(105, 105);
    ASSERT_EQ(PathManager::State().active, 1);
    EXPECT_EQ(lastBark(player), "Pathfinding!");
    PathManager::PathState running = PathManager::State();
    rightDouble(105, 105);
    EXPECT_EQ(PathManager::State().current, running.current) << "a running path is left alone";

    // East twice: a turn from north first, then two moves.
    std::vector<uint8_t> directions;
    // The limit of 40 ends the loop if the path never finishes. Each request is acknowledged and
    // its step shown before the next round, since a waiting step would hold the walk up.
    for (int tick = 0; tick < 40 && PathManager::State().active; ++tick) {
        FollowPathStep();
        const std::vector<uint8_t> bytes = world->TakeSent();
        for (size_t i = 0; i + 7 <= bytes.size(); i += 7) {
            directions.push_back(bytes[i + 1]);
            WalkManager::OnWalkAck(bytes[i + 2]);
        }
        WalkManager::UpdatePlayerStep();
    }
    // Direction 2 is east. The player faces 0, so the first request only turns; the other two move
    // from C to C + 1 and C + 2.
    EXPECT_EQ(directions, (std::vector<uint8_t>{2, 2, 2}));
    // Lets the last step finish before the position is compared.
    for (int i = 0; i < 20; ++i) WalkManager::UpdatePlayerStep();
    EXPECT_EQ(player->x, goal->x);

    // A goal walled in all round (and on its own tile) cannot be reached.
    CObj* far = world->AddStatic(WALL, C + 6, C, 0);
    // The eight tiles round the goal; its own tile already holds a wall, so the block covers C + 5
    // to C + 7 and the player at C + 2 is outside it.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy) world->AddStatic(WALL, C + 6 + dx, C + dy, 0);
    g_spots.push_back({KVRect{200, 200, 220, 220}, far});
    rightDouble(205, 205);
    EXPECT_EQ(PathManager::State().active, 0);
    EXPECT_EQ(lastBark(player), "Can't get there");
    EXPECT_EQ(sent(), "");
}

TEST_F(MapGumpTest, HoverIsSetAndClearedAndAReleasedObjectIsDroppedUntouched) {
    CMobile* m = mobile(C + 1, C, 100, 100);
    CItemObj* light = spot(world->AddItem(LIGHT_ITEM, C, C + 1, 0), 300, 100);
    spot(world->AddItem(HEAVY_ITEM, C + 1, C + 1, 0), 400, 100);
    spot<CObj>(world->player(), 300, 200);

    move(105, 105);
    frame();
    EXPECT_EQ(view->hoverMobile(), nullptr) << "at peace no mobile is hovered";
    CApp::warMode = 1;
    // The pointer has not moved, so the hover is worked out anew on each frame and follows the
    // change to war mode.
    frame();
    EXPECT_EQ(view->hoverMobile(), m);
    move(305, 205);
    frame();
    EXPECT_EQ(view->hoverMobile(), nullptr) << "never the player";
    move(305, 105);
    frame();
    EXPECT_EQ(view->hoverObject(), light);
    move(405, 105);
    frame();
    EXPECT_EQ(view->hoverObject(), nullptr) << "a fixed item is not highlighted";
    move(105, 105);
    frame();
    ASSERT_EQ(view->hoverMobile(), m);
    view->HandleMouseMoveAway();
    EXPECT_EQ(view->hoverMobile(), nullptr);

    // The object store's pick-up clears the hover.
    move(305, 105);
    frame();
    ASSERT_EQ(view->hoverObject(), light);
    WorldLink().clearHoverObject();
    EXPECT_EQ(view->hoverObject(), nullptr);

    // Objects that go while hovered are dropped without being touched (the sanitizer checks).
    frame();
    ASSERT_EQ(view->hoverObject(), light);
    // Entry 1 is the light item: the mobile's square was added first. It goes before the release,
    // so that no pick finds the freed item.
    g_spots.erase(g_spots.begin() + 1);
    light->Release();
    view->HandleMouseMoveAway();
    EXPECT_EQ(view->hoverObject(), nullptr);
    move(105, 105);
    frame();
    ASSERT_EQ(view->hoverMobile(), m);
    drop(m);
    frame();
    EXPECT_EQ(view->hoverMobile(), nullptr);
}

TEST_F(MapGumpTest, TheViewsShapeAndTheRealPickUnderThePointer) {
    EXPECT_TRUE(view->IsPointInside(0, 0));
    // The last pixel of the 640 x 480 screen set in SetUp; column 640 is already outside.
    EXPECT_TRUE(view->IsPointInside(639, 479));
    EXPECT_FALSE(view->IsPointInside(640, 0));
    EXPECT_FALSE(view->IsPointInside(0, -1));
    EXPECT_TRUE(view->IsMapGump() && view->IsViewportRelative() && view->IsDropTarget());
    EXPECT_FALSE(view->IsClosable());
    CGumpManager::CloseClosable();
    EXPECT_EQ(TheMapGump(), view) << "the close-all operations spare it";
    EXPECT_NE(Links().createMapGump, nullptr) << "the client's link table makes it";
    // With the game view's own pick an empty world has nothing under the pointer.
    ResetMapPicks();
    EXPECT_EQ(WorldLink().objectUnderPointer(320, 240), 0u);
    view->SingleClick(320, 240);
    EXPECT_EQ(sent(), "");
}

}  // namespace
