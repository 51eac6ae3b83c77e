// Macro playback on the world tick (one action a tick, the Delay and WaitForTarg waits, the
// failure count, a start during a wait, the arm cooldown) and the bytes each action sends on a
// real game connection, with the windows the window actions find.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/multcli.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/Journal.h"
#include "gumps/gumps.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/NetTestSupport.h"
#include "net/PacketManager.h"
#include "support/ShardCodec.h"
#include "support/WalkWorld.h"
#include "windows/Macros.h"
#include "windows/Spellbook.h"
#include "windows/SkillTable.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/Mobiles.h"
#include "world/WalkManager.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace {

using Bytes = std::vector<uint8_t>;
using nettest::hexBytes;

// Item graphics used by the tests below; tiles() gives each of them a tile entry.
constexpr int SWORD = 0x0F5E, SHIELD = 0x1B72, PACK = 0x0E75;

// Writes the same weight and name for all three graphics, because the tests tell items apart by
// serial and never by tile data. The graphics of creatures and corpses get no entry here.
kvtest::TileDataWriter tiles() {
    kvtest::TileDataWriter w;
    for (int g : {SWORD, SHIELD, PACK}) {
        kvtest::ItemTile t;
        t.weight = 1;
        t.name = "thing";
        w.setItem(g, t);
    }
    return w;
}

// A window that answers one of the type tests the window actions look for.
class KindGump : public CGump {
public:
    // The window number is compared in each type test, so one instance says yes to a single kind
    // at most. The owner may be null, which the tests use for a window that is not the player's.
    KindGump(int32_t window, CObj* owner) : CGump(10, 10, nullptr, owner, 0, 40, 40), kind(window) {}
    bool IsOptionsGump() const override { return kind == MACRO_WINDOW_CONFIGURATION; }
    bool IsPaperdollGump() const override { return kind == MACRO_WINDOW_PAPERDOLL; }
    bool IsStatusGump() const override { return kind == MACRO_WINDOW_STATUS; }
    // Macro window names and gump type tests do not always share a word: the journal is a text
    // gump, the overview a radar gump, the mail a message list and the backpack a container gump.
    bool IsTextGump() const override { return kind == MACRO_WINDOW_JOURNAL; }
    bool IsSkillGump() const override { return kind == MACRO_WINDOW_SKILLS; }
    bool IsSpellbookGump() const override { return kind == MACRO_WINDOW_SPELLBOOK; }
    bool IsChatGump() const override { return kind == MACRO_WINDOW_CHAT; }
    bool IsContainerGump() const override { return kind == MACRO_WINDOW_BACKPACK; }
    bool IsRadarGump() const override { return kind == MACRO_WINDOW_OVERVIEW; }
    bool IsMessageListGump() const override { return kind == MACRO_WINDOW_MAIL; }
    bool IsPartyGump() const override { return kind == MACRO_WINDOW_PARTY_MANIFEST; }
    int32_t kind;
};

// Builds a new world with a connection for each test and resets the globals that playback uses,
// since those outlive a test. Nothing ticks by itself: a test either starts a listed macro and
// calls tick(), or runs a single action past the playback with run().
class MacroPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<kvtest::WalkWorld>(tiles(), kvtest::DataSetWriter{});
        GraphicManager::screenWidth = 640;
        GraphicManager::screenHeight = 480;
        GraphicManager::gameAreaX = GraphicManager::gameAreaY = 0;
        InGame = 1;
        MouseManager::startup();
        CGumpManager::startup();
        CGumpManager::RecreateDC();
        ConnectPacketWorldLinks();
        FreeMacros();
        MacroActionWait = 0;
        macroMemory() = MacroMemory{};
        CApp::lastTarget = LastTarget{};
        CApp::targeting = 0;
        CApp::speechBucket = 0;
        ClearSystemBarkLines();
        // Drops whatever the setup itself sent, so the first packets a test reads are its own.
        world->TakeSent();
    }
    // Undoes SetUp roughly backwards: macros and targeting first, then the windows, then the world
    // links. The world goes last because windows may be owned by its objects.
    void TearDown() override {
        FreeMacros();
        // One test sets a last spell, and SetUp does not reset it, so it is cleared here for the
        // next test.
        LastCastSpell = -1;
        CApp::targeting = 0;
        CApp::targetCallback = nullptr;
        CApp::lastTarget = LastTarget{};
        MacroActionWait = 0;
        CGumpManager::shutdown();
        MouseManager::shutdown();
        ResetWorldLinks();
        InGame = 0;
        world.reset();
    }
    // Parses each line into the next action slot and counts it. The key stays unset because the
    // tests start macros by index. The caller must not pass more lines than the macro has slots.
    static CMacro macro(const std::vector<const char*>& lines) {
        CMacro m;
        for (const char* l : lines) ParseMacroAction(l, m.actions[size_t(m.actionCount++)]);
        return m;
    }
    // One world tick as the frame step runs it.
    static void tick() {
        // Playback runs before the countdown, so a wait that an action sets during this tick
        // already loses one in the same tick. A wait set through run() keeps its full length until
        // the next tick.
        UpdateMacroPlayback();
        if (MacroActionWait > 0) --MacroActionWait;
    }
    // Taking the bytes empties the buffer, so a second call returns only what was sent in between.
    std::vector<Bytes> sent() { return shard::splitPackets(world->TakeSent()); }
    // The ticks (from 1) on which a packet went out, over n ticks.
    std::vector<int> packetTicks(int n) {
        // The buffer is emptied after every tick, which is what ties a packet to its own tick.
        // Several packets in one tick give one entry.
        std::vector<int> at;
        for (int t = 1; t <= n; ++t) {
            tick();
            if (!world->TakeSent().empty()) at.push_back(t);
        }
        return at;
    }
    // Keeps the order of the lines, so back() is the newest message.
    std::vector<std::string> systemLines() {
        std::vector<std::string> out;
        for (const SystemBarkLine& l : SystemBarkLines()) out.push_back(l.text);
        return out;
    }
    // Runs one action alone and returns what it sent.
    std::vector<Bytes> run(const char* line) {
        // Leftover bytes are dropped first so that the result belongs to this action alone. The
        // action must report 1, done; a test of a failing action has to call RunMacroAction
        // itself. No playback state is involved, so delays and the failure count play no part.
        world->TakeSent();
        const CMacro m = macro({line});
        EXPECT_EQ(RunMacroAction(m, 0), 1) << line;
        return sent();
    }
    std::unique_ptr<kvtest::WalkWorld> world;
};

// ---- Playback ----

TEST_F(MacroPlaybackTest, OneActionATickAndDelaysHoldTheNextForTheirLengthPlusOne) {
    struct Case {
        std::vector<const char*> lines;
        std::vector<int> ticks;
    };
    // With Bow on tick 1, the Delay action itself takes tick 2 and the next Bow goes out on tick 4
    // + n: 4 for 0, 5 for 1, 9 for 5. Text that is no number and a negative number both act like
    // 0, so a leading "Delay -3" lets Bow out on tick 3. The huge number must not wrap to a short
    // wait: nothing more is sent within the 20 ticks watched.
    const Case cases[] = {
        {{"Bow", "Salute", "Bow"}, {1, 2, 3}},
        {{"Bow", "Delay 0", "Bow"}, {1, 4}},
        {{"Bow", "Delay 1", "Bow"}, {1, 5}},
        {{"Bow", "Delay 5", "Bow"}, {1, 9}},
        {{"Bow", "Delay many", "Bow"}, {1, 4}},
        {{"Delay -3", "Bow"}, {3}},
        {{"Bow", "Delay 99999999999999", "Bow"}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[1]);
        MacroList() = {macro(c.lines)};
        StartMacro(0);
        EXPECT_TRUE(macroPlayback().running);
        EXPECT_EQ(packetTicks(20), c.ticks);
        // The huge delay is still running after 20 ticks. Without this reset the next StartMacro
        // would only end that wait instead of starting from the first action.
        macroPlayback() = MacroPlayback{};
    }
    // A macro stops after its last action.
    MacroList() = {macro({"Bow"})};
    StartMacro(0);
    tick();
    EXPECT_FALSE(macroPlayback().running);
    // An index past the list starts nothing.
    StartMacro(1);
    EXPECT_FALSE(macroPlayback().running);
}

TEST_F(MacroPlaybackTest, WaitForTargetEndsOnACursorOrAfterAHundredTicks) {
    MacroList() = {macro({"WaitForTarg", "Bow"})};
    StartMacro(0);
    // Tick 1 begins the wait, ticks 2 to 101 are the hundred it lasts, and Bow follows on tick
    // 102.
    EXPECT_EQ(packetTicks(120), std::vector<int>{102});

    StartMacro(0);
    tick();
    for (int t = 2; t <= 5; ++t) tick();
    EXPECT_TRUE(world->TakeSent().empty());
    // The tick that sees the cursor only ends the wait; the next action needs a tick of its own,
    // so Bow goes out one tick later.
    CApp::targeting = 1;
    tick();  // the cursor is up: the wait ends
    EXPECT_TRUE(world->TakeSent().empty());
    tick();
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(MacroPlaybackTest, AStartDuringAWaitEndsTheWaitOnly) {
    MacroList() = {macro({"WaitForTarg", "Bow"}), macro({"Salute"})};
    StartMacro(0);
    tick();
    EXPECT_EQ(macroPlayback().waitForTarget, 1);
    // The second macro is not started: its index is dropped, and current still names the first
    // macro, which goes on with its next action.
    StartMacro(1);
    EXPECT_EQ(macroPlayback().waitForTarget, 0);
    EXPECT_EQ(macroPlayback().current, 0);
    tick();
    const std::vector<Bytes> packets = sent();
    ASSERT_EQ(packets.size(), 1u);
    // Packet 12 with its length 8, the action type C7 and the lower-case text "bow" with a closing
    // zero. Salute would carry other text, so this shows which macro went on.
    EXPECT_EQ(packets[0], hexBytes("12 0008 C7 626F7700"));  // the first macro's Bow

    // The same rule for a Delay: the remaining ticks are given up and the next tick already sends
    // a packet.
    MacroList() = {macro({"Delay 50", "Bow"}), macro({"Salute"})};
    StartMacro(0);
    tick();
    StartMacro(1);
    EXPECT_FALSE(macroPlayback().delay);
    tick();
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(MacroPlaybackTest, LastTargetFailsUntilTheEleventhAndTheCountCarriesOver) {
    MacroList() = {macro({"LastTarget"})};
    StartMacro(0);
    // Without a cursor LastTarget fails and is tried again on the next tick. Ten failures keep the
    // macro running; the eleventh stops it and sets the count back to 0.
    for (int t = 1; t <= 10; ++t) {
        tick();
        EXPECT_TRUE(macroPlayback().running) << t;
    }
    tick();
    EXPECT_FALSE(macroPlayback().running);
    EXPECT_EQ(macroPlayback().failures, 0);

    // Three failures, then a cursor: the count stays at 3 for the next run.
    StartMacro(0);
    for (int t = 0; t < 3; ++t) tick();
    // With a cursor up the action counts as done even though no last target is set, so the macro
    // ends normally. A normal end leaves the failure count alone.
    CApp::targeting = 1;
    tick();
    EXPECT_FALSE(macroPlayback().running);
    EXPECT_EQ(macroPlayback().failures, 3);
    CApp::targeting = 0;
    StartMacro(0);
    // The 3 failures kept from before plus these 7 make 10, so the macro still runs. The next tick
    // is the eleventh failure and stops it after 8 ticks instead of 11.
    for (int t = 0; t < 7; ++t) tick();
    EXPECT_TRUE(macroPlayback().running);
    tick();
    EXPECT_FALSE(macroPlayback().running);
}

TEST_F(MacroPlaybackTest, ArmDisarmTakesOffAndPutsBackWithItsCooldownAndMessages) {
    CPlayerMobile* p = world->player();
    auto* pack = new CContainerObj(0x40000100, PACK, 0, true);
    // Layer 21 is the backpack's; the disarmed item goes into the container worn there.
    ASSERT_TRUE(pack->EquipOn(p, 21));
    CItemObj* sword = NewDynamicObj(0x40000101, SWORD, 0);
    ASSERT_TRUE(sword->EquipOn(p, 1));

    // Right hand: the sword (layer 1) goes into the backpack.
    std::vector<Bytes> packets = run("Arm/Disarm RightHand");
    ASSERT_EQ(packets.size(), 2u);
    // Pick-up and drop go out together: 07 lifts the sword, and 08 drops it into the pack's serial
    // with FFFF for x and y, which leaves the place in the pack open.
    EXPECT_EQ(packets[0], hexBytes("07 40000101 0000"));
    EXPECT_EQ(packets[1], hexBytes("08 40000101 FFFF FFFF 00 40000100"));
    EXPECT_EQ(CObjectManager::LastPickUp().serial, 0x40000101u);
    // Index 1 is the right hand. The serial kept here is what the next use of the action puts back
    // on.
    EXPECT_EQ(macroMemory().hands[1], 0x40000101u);
    EXPECT_EQ(MacroActionWait, 22);

    // Within 22 ticks: wait.
    for (int t = 0; t < 21; ++t) tick();
    EXPECT_TRUE(run("Arm/Disarm RightHand").empty());
    EXPECT_EQ(systemLines().back(), "You must wait to perform another action.");
    tick();
    // The server moved the sword into the pack: the remembered one is put back on layer 1.
    ASSERT_TRUE(sword->PutInContainer(pack, PackXY(0, 0), 0));
    packets = run("Arm/Disarm RightHand");
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0], hexBytes("07 40000101 0000"));
    // Packet 13 equips the sword on layer 01 of the player, whose serial is 1.
    EXPECT_EQ(packets[1], hexBytes("13 40000101 01 00000001"));

    // The left hand remembers nothing.
    MacroActionWait = 0;
    // Each hand has its own memory, so the sword just handled by the right hand is no help to the
    // left. The wait is cleared above so that the message is about the hand and not the cooldown.
    EXPECT_TRUE(run("Arm/Disarm LeftHand").empty());
    EXPECT_EQ(systemLines().back(), "You must first disarm a weapon in order to arm one.");
    MacroActionWait = 0;
    CMacro bad = macro({"Arm/Disarm"});
    // A number that names neither hand still counts as done and still starts the 22-tick wait, so
    // a badly set action does not stop its macro.
    bad.actions[0].number = 3;
    EXPECT_EQ(RunMacroAction(bad, 0), 1);
    EXPECT_EQ(systemLines().back(), "You must select the right or left arm in the macro options.");
    EXPECT_EQ(MacroActionWait, 22);
}

// ---- Bytes ----

TEST_F(MacroPlaybackTest, EachActionSendsItsBytes) {
    CPlayerMobile* p = world->player();
    auto* pack = new CContainerObj(0x40000100, PACK, 0, true);
    ASSERT_TRUE(pack->EquipOn(p, 21));
    // Two remembered values for the Last actions. Skill 7 is sent as the text "7 0" (37 20 30),
    // while spell 4 is sent as "5" (35), one higher. The UseSkill and CastSpell cases run earlier
    // in the table and must not change either value.
    macroMemory().lastSkill = 7;
    LastCastSpell = 4;
    struct Case {
        const char* line;
        std::vector<std::string> packets;
    };
    const Case cases[] = {
        {"OpenDoor", {"12 0005 58 00"}},
        {"UseSkill Anatomy", {"12 0008 24 302030 00"}},
        {"LastSkill", {"12 0008 24 372030 00"}},
        {"CastSpell", {"12 0006 56 31 00"}},
        {"LastSpell", {"12 0006 56 35 00"}},
        {"Bow", {"12 0008 C7 626F77 00"}},
        {"Salute", {"12 000B C7 73616C757465 00"}},
        {"Open Paperdoll", {"06 80000001"}},
        {"Open Backpack", {"06 40000100"}},
        {"Open Skills", {"34 EDEDEDED 05 00000001"}},
        {"Open Spellbook", {"12 0005 43 00"}},
        {"AttackLast", {}},
        {"Command", {}},
        {"LastObject", {}},
        {"TargetSelf", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<Bytes> got = run(c.line);
        ASSERT_EQ(got.size(), c.packets.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], hexBytes(c.packets[i])) << i;
    }
    // Only the newest line is looked at, so no case after the one that wrote it may add a message.
    EXPECT_EQ(systemLines().back(), "You have no last target set.");

    // Walk: one move request of the direction.
    std::vector<Bytes> walk = run("Walk E");
    ASSERT_EQ(walk.size(), 1u);
    EXPECT_EQ(walk[0][0], 0x02);
    // The mask keeps the three direction bits, so a run flag in the same byte does not matter.
    EXPECT_EQ(walk[0][1] & 7, 2) << "screen east is map direction 2";
    // No server answers the step here, so the walk state is cleared before the test goes on.
    WalkManager::Reset();

    // Attack the last target; use the last object.
    CApp::lastTarget.kind = 1;
    CApp::lastTarget.serial = 0x1234;
    EXPECT_EQ(run("AttackLast"), std::vector<Bytes>{hexBytes("05 00001234")});
    // Using the pack makes it the last object, which LastObject then uses again.
    CObjectManager::UseObject(pack);
    world->TakeSent();
    EXPECT_EQ(run("LastObject"), std::vector<Bytes>{hexBytes("06 40000100")});
}

TEST_F(MacroPlaybackTest, TheSpeechActionsSayTheirTextInTheirMode) {
    const struct {
        const char* line;
        uint8_t mode;
        std::u16string text;
    } cases[] = {
        {"Say Well met!", 0, u"Well met!"},
        {"Emote waves", 2, u"*waves*"},
        {"Whisper psst", 8, u"psst"},
        {"Yell Help", 9, u"Help"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Starts each case from the same bucket value, so what one speech leaves there cannot
        // affect the next.
        CApp::speechBucket = 0;
        const std::vector<Bytes> got = run(c.line);
        ASSERT_EQ(got.size(), 1u);
        const Bytes& b = got[0];
        ASSERT_EQ(b[0], 0xAD);
        // The mode follows the packet id and the two length bytes.
        EXPECT_EQ(b[3], c.mode);
        // Builds the expected end of the packet: the text as big-endian 16-bit units with a
        // two-byte zero, so "psst" becomes 00 70 00 73 00 73 00 74 00 00. Only this tail is
        // compared, which leaves the fields between mode and text unchecked.
        Bytes wide;
        for (char16_t u : c.text) {
            wide.push_back(uint8_t(u >> 8));
            wide.push_back(uint8_t(u));
        }
        wide.push_back(0);
        wide.push_back(0);
        // Stops the test on a short packet, because the comparison below steps back from the end
        // by this size.
        ASSERT_GE(b.size(), wide.size());
        EXPECT_TRUE(std::equal(wide.begin(), wide.end(), b.end() - std::ptrdiff_t(wide.size())));
    }
    // Outside the world the world-only actions do nothing and count as done.
    InGame = 0;
    EXPECT_TRUE(run("Say nobody hears").empty());
    EXPECT_TRUE(run("Bow").empty());
    InGame = 1;
}

TEST_F(MacroPlaybackTest, TargetRepliesAnswerTheOpenCursor) {
    CPlayerMobile* p = world->player();
    // The reply has to repeat this id; it is the 00000055 in every packet below.
    CApp::targetCursorId = 0x55;
    struct Case {
        LastTarget last;
        const char* line;
        const char* reply;  // null: nothing sent
    };
    LastTarget object;
    object.kind = 1;
    object.serial = 0x321;
    LastTarget ground;
    ground.kind = 2;
    ground.x = 10;
    ground.y = 20;
    ground.z = -1;
    ground.graphic = 99;
    LastTarget tile = ground;
    tile.kind = 3;
    // Kind 1 answers with the serial. Kinds 2 and 3 answer with the place: 10, 20, -1 becomes 000A
    // 0014 FFFF. Only kind 3 adds the graphic, 99 as 0063; kind 2 sends 0 although the same
    // graphic is stored. With no last target nothing is sent. TargetSelf sends the player's serial
    // 1, position 100, 100, 0 and body 400 (0190).
    const Case cases[] = {
        {object, "LastTarget", "6C 00 00000055 00 00000321 0000 0000 0000 0000"},
        {ground, "LastTarget", "6C 01 00000055 00 00000000 000A 0014 FFFF 0000"},
        {tile, "LastTarget", "6C 01 00000055 00 00000000 000A 0014 FFFF 0063"},
        {LastTarget{}, "LastTarget", nullptr},
        {LastTarget{}, "TargetSelf", "6C 00 00000055 00 00000001 0064 0064 0000 0190"},
    };
    (void)p;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply ? c.reply : "none");
        CApp::lastTarget = c.last;
        // Set again for each case, because the action before it has ended the cursor.
        CApp::targeting = 1;
        CApp::targetFlags = 0;
        const std::vector<Bytes> got = run(c.line);
        if (c.reply) {
            EXPECT_EQ(got, std::vector<Bytes>{hexBytes(c.reply)});
        } else {
            EXPECT_TRUE(got.empty());
        }
        EXPECT_EQ(CApp::targeting, 0) << "the cursor ends in every case";
    }
    // Without a cursor LastTarget fails and TargetSelf does nothing.
    const CMacro last = macro({"LastTarget"});
    // This 0 is the failure that playback counts towards its limit of eleven. TargetSelf without a
    // cursor reports 1 instead and so never holds a macro up.
    EXPECT_EQ(RunMacroAction(last, 0), 0);
    EXPECT_TRUE(run("TargetSelf").empty());
}

TEST_F(MacroPlaybackTest, AllNamesAsksForEveryMobileAndCorpseInView) {
    DrawManager::SetViewOffset(0, 0);
    GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
    CMobile* near = world->AddCreature(400, 101, 100, 0);
    CMobile* hidden = world->AddCreature(400, 102, 100, 0);
    // This creature lies inside the view, so it is the status flag alone that keeps it out of the
    // answer.
    hidden->statusFlags = 0x80;
    CMobile* far = world->AddCreature(400, 103, 100, 0);
    // Nothing is drawn in this test, so the screen bounds are set by hand. The area is 640 by 480
    // from 0, 0.
    near->setBounds(KVRect{-10, -10, 0, 0});   // touches the corner: edges count
    hidden->setBounds(KVRect{10, 10, 20, 20});
    far->setBounds(KVRect{700, 10, 720, 20});  // right of the area
    auto* corpse = new CCorpse(0x40000200, 0x2006);
    corpse->setBounds(KVRect{100, 100, 120, 120});
    auto* farCorpse = new CCorpse(0x40000201, 0x2006);
    farCorpse->setBounds(KVRect{100, 500, 120, 520});
    const std::vector<Bytes> got = run("AllNames");
    // One packet per name: 09 and the serial, high byte first, so the corpse gives 09 40 00 02 00.
    // The mobile comes before the corpse, and the comparison depends on that order.
    std::vector<Bytes> expected{Bytes{0x09}, Bytes{0x09}};
    for (uint32_t s : {near->serial(), 0x40000200u})
        for (int shift = 24; shift >= 0; shift -= 8) (s == near->serial() ? expected[0] : expected[1]).push_back(uint8_t(s >> shift));
    EXPECT_EQ(got, expected);
    // The test made both corpses itself, so it gives them up itself.
    corpse->Release();
    farCorpse->Release();
}

TEST_F(MacroPlaybackTest, WindowActionsFindOpenCloseMinimizeAndRestoreByName) {
    CPlayerMobile* p = world->player();
    auto* pack = new CContainerObj(0x40000100, PACK, 0, true);
    ASSERT_TRUE(pack->EquipOn(p, 21));
    for (int32_t w = 0; w < MACRO_WINDOW_COUNT - 1; ++w) {
        SCOPED_TRACE(MacroWindowName(w));
        // The backpack's window belongs to the pack object, the other windows to the player. The
        // actions must match this owner as well as the kind.
        CObj* owner = w == MACRO_WINDOW_BACKPACK ? static_cast<CObj*>(pack) : static_cast<CObj*>(p);
        // A window of the kind that belongs to someone else stays behind the player's.
        auto* other = new KindGump(w, nullptr);
        other->Attach(nullptr);
        auto* mine = new KindGump(w, owner);
        mine->Attach(nullptr);
        // The references turn empty when their window closes, so the checks after Close do not
        // touch a raw pointer to a window that is gone.
        const GumpRef otherRef(other), mineRef(mine);
        const std::string name = MacroWindowName(w);
        run(("Minimize " + name).c_str());
        EXPECT_EQ(mine->minimised, 1);
        run(("Maximize " + name).c_str());
        EXPECT_EQ(mine->minimised, 0);
        run(("Close " + name).c_str());
        EXPECT_FALSE(mineRef);
        // Clears the other window away so that it cannot be found in the next round.
        if (otherRef) otherRef->Close();
    }
    // Open for the windows the server opens: their requests.
    EXPECT_EQ(run("Open Status"), std::vector<Bytes>{hexBytes("34 EDEDEDED 04 00000001")});
    const std::vector<Bytes> chat = run("Open Chat");
    ASSERT_EQ(chat.size(), 1u) << "the chat is asked for";
    EXPECT_EQ(chat[0].size(), 64u);
    EXPECT_EQ(chat[0][0], 0xB5);
    // One id byte and 63 zeros make up the 64 bytes.
    EXPECT_EQ(std::count(chat[0].begin() + 1, chat[0].end(), uint8_t(0)), 63) << "with an empty chat name";
    // A chat window is found without an owner. The journal window is attached after it and lies in
    // front, so the check below shows that Open Chat really moves the chat window.
    auto* chatWindow = new KindGump(MACRO_WINDOW_CHAT, nullptr);
    chatWindow->Attach(nullptr);
    auto* front = new KindGump(MACRO_WINDOW_JOURNAL, nullptr);
    front->Attach(nullptr);
    EXPECT_TRUE(run("Open Chat").empty());
    EXPECT_EQ(CGumpManager::Front(), chatWindow) << "the chat window comes to the front";

    // The windows the client opens itself come to the front.
    const struct {
        const char* line;
        // A pointer to one of the virtual type tests, so the call through it still asks the actual
        // window.
        bool (CGump::*kind)() const;
    } opened[] = {
        {"Open Journal", &CGump::IsTextGump},
        {"Open Overview", &CGump::IsRadarGump},
        {"Open PartyManifest", &CGump::IsPartyGump},
    };
    for (const auto& o : opened) {
        SCOPED_TRACE(o.line);
        EXPECT_TRUE(run(o.line).empty());
        ASSERT_TRUE(CGumpManager::Front());
        EXPECT_TRUE((CGumpManager::Front()->*o.kind)());
    }
}

TEST_F(MacroPlaybackTest, QuitGameAsksUnlessAModalBoxIsOpen) {
    // The waiting box stands for any modal box: the action counts as done but opens no question.
    // Once the box is closed, the same action asks.
    CGumpManager::OpenWaitingGump("Busy", nullptr, 0, 0, 0);
    run("QuitGame");
    EXPECT_FALSE(CurrentYesNoGump);
    CGumpManager::waitingGump->Close();
    run("QuitGame");
    ASSERT_TRUE(CurrentYesNoGump);
    EXPECT_EQ(static_cast<CYesNoGump*>(CurrentYesNoGump.get())->message, "Quit         Kestravel Online?");
    // Yes ends the program normally.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit happens in a child process, so this one lives on. In the threadsafe style the child
    // runs the test again from its start, so the steps above must also work there.
    EXPECT_EXIT(QuitGameConfirmed(), ::testing::ExitedWithCode(0), "");
}

TEST_F(MacroPlaybackTest, TheOptionTogglesAndTheirSystemLines) {
    // Sets a known start, so that the first run must switch it on and the second off.
    Option(BoolOption::AlwaysRun) = 0;
    run("AlwaysRun");
    EXPECT_EQ(Option(BoolOption::AlwaysRun), 1);
    EXPECT_EQ(systemLines().back(), "Always Run is now on.");
    run("AlwaysRun");
    EXPECT_EQ(systemLines().back(), "Always Run is now off.");
    // Only a change is checked, so the test holds whichever value the option starts with.
    const uint8_t circle = Option(BoolOption::UseCircleTrans);
    run("CircleTrans");
    EXPECT_NE(Option(BoolOption::UseCircleTrans), circle);
    run("KillGumpOpen");
    EXPECT_EQ(systemLines().back(), "Cancelled opening containers.");
    // The player is in the world at this point, so the message also shows that the player is not a
    // candidate.
    run("TargetNext");
    EXPECT_EQ(systemLines().back(), "There are no mobiles on screen to select.");
    CMobile* a = world->AddCreature(400, 101, 100, 0);
    CMobile* b = world->AddCreature(400, 102, 100, 0);
    run("TargetNext");
    const uint32_t first = macroMemory().nextTarget;
    // Either creature may come first. With two of them the second run must pick the other one, and
    // the third returns to the first.
    EXPECT_TRUE(first == a->serial() || first == b->serial());
    run("TargetNext");
    EXPECT_NE(macroMemory().nextTarget, first);
    run("TargetNext");
    EXPECT_EQ(macroMemory().nextTarget, first) << "the cursor wraps";
    EXPECT_EQ(CApp::lastTarget.serial, first);
}

}  // namespace
