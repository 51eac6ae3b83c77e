// The real kvclient on the headless back end, driven by a script, against the scripted login
// and game servers over the loopback: the character list's rows, a deletion and the list the
// server sends after it, playing a character into the world, and the two ways back to a fresh
// main menu from the login road (closing "Entering Veldmark..." and Escape from the list).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/ClientShardRun.h"
#include "support/SampleStart.h"

namespace {

using namespace clientrun;

constexpr uint32_t kRelayKey = 0x0A0B0C0D;
// The character screen's Delete button, and Next, which plays the selected row.
constexpr int kDeleteX = 460, kDeleteY = 362, kNextX = 615, kNextY = 450;
constexpr int kAldricSlot = 0;
// The account panel's name field.
constexpr int kNameFieldLeft = 328, kNameFieldTop = 343, kNameFieldRight = 538, kNameFieldBottom = 373;
// The deletion box's OK button, left of its caption.
constexpr int kConfirmX = 204, kConfirmY = 313;
constexpr uint16_t kConfirmColour = 0x4A52;

// The updated character list after a deletion: the names left, in five slots.
shard::Bytes CharacterListUpdate(const std::vector<std::string>& names) {
    shard::PacketWriter list(0x86);
    list.u8(5);
    for (size_t i = 0; i < 5; ++i) list.ascii(i < names.size() ? names[i] : "", 30).ascii("", 30);
    return list.finish();
}

// The login confirm at the sample start, then the login's end.
std::string WorldEntrySteps() {
    shard::PacketWriter confirm(0x1B);
    confirm.u32(1).u32(0).u16(400).u16(kvtest::SampleStart::X).u16(kvtest::SampleStart::Y);
    confirm.u16(uint16_t(kvtest::SampleStart::Z)).u8(0).u8(0).u32(0).u16(0).u16(0).u16(6144).u16(4096);
    return "send " + hexOf(confirm.finish()) + "\nsend " + hexOf(shard::PacketWriter(0x55).finish()) + "\n";
}

// A run against a login server and a game server that lists two characters and then takes the
// given steps; the client's script starts with the login, Next on the shard list and the
// second row's name on the character screen.
struct CharacterRun {
    kvtest::IsolatedProcess iso;
    shard::ScriptedShard login, game;

    ::testing::AssertionResult start(const std::string& gameSteps) {
        if (!login.listen() || !game.listen(0, kGameAddress)) return ::testing::AssertionFailure() << "no listener";
        ::testing::AssertionResult written = WriteRunInstall(iso, login.port());
        if (!written) return written;
        login.start(nettest::script(LoginSteps() + ShardPickSteps(game.port(), kRelayKey)));
        game.start(nettest::script(GameLoginSteps(kRelayKey) + "send " + hexOf(CharacterList({"Aldric", "Brenna"})) +
                                   "\n" + gameSteps));
        return ::testing::AssertionSuccess();
    }
    static std::string toTheList() {
        return TypeLogin() + ShardRowWait() + "click left " + std::to_string(kNextX) + " " + std::to_string(kNextY) +
               "\n" + RowWait(1, kRowTextColour) + "save-frame rows.ppm\n";
    }
    ::testing::AssertionResult finish() {
        const bool loginOk = login.finish(), gameOk = game.finish();
        if (!loginOk) return ::testing::AssertionFailure() << "login server: " << login.failure();
        if (!gameOk) return ::testing::AssertionFailure() << "game server: " << game.failure();
        return ::testing::AssertionSuccess();
    }
};

// Delete the first character: 0x83 with the account password and its slot, then the server's
// updated list leaves one row; play the other: 0x5D with its name, the login block and its
// slot, then the login confirm and the login's end put the client in the world, titled with
// the character's and the shard's names.
TEST(CharListClientTest, DeleteOneCharacterThenPlayTheOtherIntoTheWorld) {
    CharacterRun r;
    ASSERT_TRUE(r.start("expect 0x83 20000\nsend " + hexOf(CharacterListUpdate({"Brenna"})) +
                        "\nexpect 0x5D 20000\n" + WorldEntrySteps()));
    const std::string run = CharacterRun::toTheList() + "click left " + std::to_string(kDeleteX) + " " +
                            std::to_string(kDeleteY) + "\n" + PixelWait(kConfirmX, kConfirmY, kConfirmColour) + "click left " + std::to_string(kConfirmX) + " " +
                            std::to_string(kConfirmY) + "\n" + RowWait(1, kEmptyRowColour) +
                            "save-frame one-row.ppm\nclick left " + std::to_string(kNextX) + " " +
                            std::to_string(kNextY) + "\nwait-title 20000 Brenna (Kestravel Test)\nquit 0\n";
    EXPECT_EQ(RunClient(r.iso, run), 0);
    kvtest::SavedFrame rows, oneRow;
    ASSERT_TRUE(kvtest::ReadSavedFrame(r.iso.file("rows.ppm"), rows, "CharListClient-two-rows.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(r.iso.file("one-row.ppm"), oneRow, "CharListClient-one-row.png"));
    ASSERT_TRUE(r.finish());
    EXPECT_EQ(rows.at(kRowProbeX, RowProbeY(0)), kRowTextColour);
    EXPECT_EQ(rows.at(kRowProbeX, RowProbeY(2)), kEmptyRowColour);
    EXPECT_EQ(oneRow.at(kRowProbeX, RowProbeY(0)), kRowTextColour);

    const std::vector<shard::Bytes>& got = r.game.received();
    ASSERT_EQ(got.size(), 3u);
    const shard::Bytes& deletion = got[1];
    ASSERT_EQ(deletion.size(), 39u);
    EXPECT_EQ(nettest::hex(shard::Bytes(deletion.begin() + 1, deletion.begin() + 35)),
              hexOf(shard::PacketWriter(0x83).ascii(kPassword, 30).u32(kAldricSlot).finish()).substr(2, 68));
    const shard::Bytes& play = got[2];
    ASSERT_EQ(play.size(), 73u);
    EXPECT_EQ(nettest::hex(shard::Bytes(play.begin(), play.begin() + 35)),
              hexOf(shard::PacketWriter(0x5D).u32(0xEDEDEDED).ascii("Brenna", 30).finish()).substr(0, 70));
    // The login block counts this login (the first of the installation) in bytes 10-13.
    EXPECT_EQ(nettest::hex(shard::Bytes(play.begin() + 35 + 10, play.begin() + 35 + 14)), "00000001");
    EXPECT_EQ(nettest::hex(shard::Bytes(play.begin() + 65, play.begin() + 69)), "00000000") << "Brenna's slot";
}

// The ways back from the login road to a fresh main menu: closing "Entering Veldmark..." while
// the server holds back its answer to the play request, and Escape on the character list. The
// game server gets the disconnect notice, and the new menu's panel has the account name.
TEST(CharListClientTest, ClosingTheEntryBoxOrEscapeFromTheListLeadsToAFreshMainMenu) {
    struct Case {
        const char* what;
        const char* review;       // the name of the menu's review picture
        const char* serverSteps;  // after the character list
        const char* clientSteps;  // on the character screen
    };
    // The entry box's button stands under the middle of the screen; its face left of its caption.
    const Case cases[] = {
        {"close the entry box", "CharListClient-menu-after-entry-box.png", "expect 0x5D 20000\nexpect 0x01 20000\n",
         "click left 615 450\nwait-pixel 20000 296 268 19026\nclick left 296 268\n"},
        {"Escape", "CharListClient-menu-after-escape.png", "expect 0x01 20000\n", "key Esc\n"},
    };
    for (const Case& c : cases) {
        CharacterRun r;
        ASSERT_TRUE(r.start(c.serverSteps)) << c.what;
        const std::string run = CharacterRun::toTheList() + c.clientSteps +
                                PixelWait(kLogoX, kLogoY, kvtest::SAMPLE_LOGO_COLOUR) + "save-frame menu.ppm\nquit 0\n";
        EXPECT_EQ(RunClient(r.iso, run), 0) << c.what;
        kvtest::SavedFrame menu;
        ASSERT_TRUE(kvtest::ReadSavedFrame(r.iso.file("menu.ppm"), menu, c.review)) << c.what;
        EXPECT_TRUE(r.finish()) << c.what;
        EXPECT_EQ(r.game.received().back()[0], 0x01) << c.what;
        // The account name in its field, and the character screen gone.
        EXPECT_TRUE(kvtest::FindSampleWord(menu, kNameFieldLeft, kNameFieldTop, kNameFieldRight, kNameFieldBottom,
                                           kAccount, kvtest::SampleFontEdge::Outline))
            << c.what;
        EXPECT_NE(menu.at(kRowProbeX, RowProbeY(0)), kRowTextColour) << c.what;
    }
}

}  // namespace
