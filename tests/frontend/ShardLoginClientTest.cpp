// The real kvclient on the headless back end, driven by a script, against the scripted shard
// over the loopback: a refused login's box and the panel again, the shard choice and the relay,
// and a password saved in the desktop's secret service for the next start.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "frontend/ClientShardRun.h"
#include "platform/SecretStore.h"
#include "support/SampleControls.h"
#include "support/SecretSession.h"

namespace {

using namespace clientrun;

// Where the waiting box's text stands (the box is centred on the 640 x 480 menu).
constexpr int kTextLeft = 150, kTextTop = 150, kTextRight = 490, kTextBottom = 330;

// A pixel of the refusal's second line of text in the box's text colour, the box's middle and
// the menu's ground there once the box has gone.
constexpr int kSecondLineX = 189, kSecondLineY = 197, kBoxMiddleX = 320, kBoxMiddleY = 240;
const uint16_t kBoxTextColour = kvtest::SampleHueColour(902, 31);
constexpr uint16_t kGroundColour = 0x1CE7;
// A pixel of the no-connection box's text in the box's text colour: the full stop that ends it.
constexpr int kNoConnectX = 424, kNoConnectY = 201;

TEST(ShardLoginClientTest, AnAccountInUseShowsItsBoxAndClosingItLeavesThePanel) {
    kvtest::IsolatedProcess iso;
    shard::ScriptedShard server;
    ASSERT_TRUE(server.listen());
    ASSERT_TRUE(WriteRunInstall(iso, server.port()));
    server.start(nettest::script(LoginSteps() + "send 8201\n"));
    // The refusal's second line of text, then the menu's ground where the box stood.
    const std::string run = TypeLogin() + PixelWait(kSecondLineX, kSecondLineY, kBoxTextColour) +
                            "save-frame refused.ppm\nkey Enter\n" + PixelWait(kBoxMiddleX, kBoxMiddleY, kGroundColour) +
                            "save-frame panel.ppm\nquit 0\n";
    EXPECT_EQ(RunClient(iso, run), 0);
    ASSERT_TRUE(server.finish()) << server.failure();

    kvtest::SavedFrame refused, panel;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("refused.ppm"), refused, "ShardLoginClient-refused.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("panel.ppm"), panel, "ShardLoginClient-panel-again.png"));
    for (const char* word : {"Someone", "already", "using", "account."})
        EXPECT_TRUE(kvtest::FindSampleWord(refused, kTextLeft, kTextTop, kTextRight, kTextBottom, word, kvtest::SampleFontEdge::Shadow)) << word;
    // The panel shows with the box and stays when it closes.
    EXPECT_EQ(refused.at(kLogoX, kLogoY), kvtest::SAMPLE_LOGO_COLOUR);
    EXPECT_EQ(panel.at(kLogoX, kLogoY), kvtest::SAMPLE_LOGO_COLOUR);
    EXPECT_FALSE(kvtest::FindSampleWord(panel, kTextLeft, kTextTop, kTextRight, kTextBottom, "Someone", kvtest::SampleFontEdge::Shadow));

    // The box, its text and its button lie inside its frame. The frame's rim is found across the
    // screen's middle row and column; the box's text area (44 pixels in from the frame's
    // corner, 268 x 124) and every pixel of its text lie inside the rim and bevel, and the
    // button under the text, captioned, does too.
    const uint16_t rim = kvtest::FrameColours{}.rim;
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int x = 0; x < 640; ++x)
        if (refused.at(x, 240) == rim && panel.at(x, 240) != rim) (left < 0 ? left : right) = x;
    for (int y = 0; y < 480; ++y)
        if (refused.at(320, y) == rim && panel.at(320, y) != rim) (top < 0 ? top : bottom) = y;
    ASSERT_GT(left, 0);
    ASSERT_GT(top, 0);
    constexpr int inset = 4;  // rim and bevel
    EXPECT_LE(left + 44 + 268, right - inset) << left << ".." << right;
    EXPECT_LE(top + 44 + 124, bottom - inset) << top << ".." << bottom;
    int inkLeft = 640, inkRight = -1, inkTop = 480, inkBottom = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (refused.at(x, y) == kBoxTextColour && panel.at(x, y) != kBoxTextColour) {
                inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
                inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
            }
    EXPECT_GT(inkLeft, left + inset);
    EXPECT_LT(inkRight, right - inset);
    EXPECT_GT(inkTop, top + inset);
    EXPECT_LT(inkBottom, bottom - inset);
    // The button: where its caption shows, within the frame and under the text.
    const kvtest::SampleCaptionedButton& ok = kvtest::SAMPLE_BOX_BUTTONS[1];
    int bx = -1, by = -1;
    for (int y = top; y + ok.height <= bottom && bx < 0; ++y)
        for (int x = left; x + ok.width <= right; ++x)
            if (kvtest::CaptionShows(refused, x, y, ok)) {
                bx = x, by = y;
                break;
            }
    ASSERT_GE(bx, 0) << "the box's button with its caption";
    EXPECT_GT(bx, left + inset);
    EXPECT_LT(bx + ok.width, right - inset);
    EXPECT_GT(by, inkBottom);
    EXPECT_LT(by + ok.height, bottom - inset);
}

// No login server listens: both tries of the round are refused, the box says so over the
// hidden panel, and closing it shows the panel again.
TEST(ShardLoginClientTest, WithNoLoginServerTheNoConnectionBoxShowsAndClosingItShowsThePanel) {
    kvtest::IsolatedProcess iso;
    ASSERT_TRUE(WriteRunInstall(iso, nettest::closedPort()));
    const std::string run = TypeLogin() + PixelWait(kNoConnectX, kNoConnectY, kBoxTextColour) +
                            "save-frame unreachable.ppm\nkey Enter\n" +
                            PixelWait(kLogoX, kLogoY, kvtest::SAMPLE_LOGO_COLOUR) + "save-frame again.ppm\nquit 0\n";
    EXPECT_EQ(RunClient(iso, run), 0);

    kvtest::SavedFrame unreachable, again;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("unreachable.ppm"), unreachable, "ShardLoginClient-no-server.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("again.ppm"), again, "ShardLoginClient-no-server-panel.png"));
    for (const char* word : {"Couldn't", "connect", "Kestravel", "Please", "again", "moments."})
        EXPECT_TRUE(kvtest::FindSampleWord(unreachable, kTextLeft, kTextTop, kTextRight, kTextBottom, word, kvtest::SampleFontEdge::Shadow)) << word;
    EXPECT_FALSE(kvtest::FindSampleWord(unreachable, kTextLeft, kTextTop, kTextRight, kTextBottom, "lost", kvtest::SampleFontEdge::Shadow));
    EXPECT_NE(unreachable.at(kLogoX, kLogoY), kvtest::SAMPLE_LOGO_COLOUR) << "the panel is hidden";
    EXPECT_FALSE(kvtest::FindSampleWord(again, kTextLeft, kTextTop, kTextRight, kTextBottom, "Couldn't", kvtest::SampleFontEdge::Shadow));
}

// The shard list's one entry, picked with Next: its index reaches the login server in 0xA0;
// the relay sends the client to the game server, which gets the relay key as the seed and the
// game login, and answers with the character list.
TEST(ShardLoginClientTest, ThePickedShardsIndexReachesTheShardAndTheRelayLeadsToTheGameLogin) {
    kvtest::IsolatedProcess iso;
    shard::ScriptedShard server;
    ASSERT_TRUE(server.listen());
    ASSERT_TRUE(WriteRunInstall(iso, server.port()));
    shard::ScriptedShard game;
    ASSERT_TRUE(game.listen(0, kGameAddress));
    constexpr uint32_t relayKey = 0x0A0B0C0D;
    server.start(nettest::script(LoginSteps() + ShardPickSteps(game.port(), relayKey)));
    game.start(nettest::script(GameLoginSteps(relayKey) + "send " + hexOf(CharacterList({"Aldric", "Brenna"})) + "\n"));
    // The list's row, then Next, then the character screen's second row.
    const std::string run = TypeLogin() + ShardRowWait() + "save-frame list.ppm\nclick left 615 450\n" +
                            RowWait(1, kRowTextColour) + "save-frame characters.ppm\nquit 0\n";
    EXPECT_EQ(RunClient(iso, run), 0);
    kvtest::SavedFrame list, characters;
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("list.ppm"), list, "ShardLoginClient-list.png"));
    ASSERT_TRUE(kvtest::ReadSavedFrame(iso.file("characters.ppm"), characters, "ShardLoginClient-characters.png"));
    ASSERT_TRUE(server.finish()) << server.failure();
    ASSERT_TRUE(game.finish()) << game.failure();
    EXPECT_EQ(game.seed(), relayKey);
    EXPECT_EQ(characters.at(kRowProbeX, RowProbeY(0)), kRowTextColour);
    EXPECT_EQ(characters.at(kRowProbeX, RowProbeY(2)), kEmptyRowColour);
}

// The Save Password box's middle: the tick's white when ticked, the box's grey when not.
constexpr int kToggleX = 336, kToggleY = 425;
constexpr uint16_t kTicked = 0x7FFF, kUnticked = 0x3DEF;
constexpr const char* kSavedPasswordTest = "ShardLoginClientTest.ASavedPasswordIsKeptInTheSecretServiceForTheNextStart";

// Whether any file under the folder holds the text.
bool anyFileHolds(const std::string& folder, const std::string& text) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && kvtest::readFile(entry.path().string()).find(text) != std::string::npos)
            return true;
    return false;
}

// Inside the private session: two runs of the client against one login server that refuses
// each login after reading it (the refusal's box shows that the login arrived).
void savedPasswordRuns() {
    std::unique_ptr<kvp::SecretStore> keyring = kvtest::KeyringStore();
    if (!keyring) GTEST_SKIP() << "the keyring daemon did not answer in the private session";
    kvtest::IsolatedProcess iso;
    shard::ScriptedShard server;
    ASSERT_TRUE(server.listen());
    ASSERT_TRUE(WriteRunInstall(iso, server.port(), "RememberAcctPW=on\n"));
    const std::string refused = PixelWait(kSecondLineX, kSecondLineY, kBoxTextColour) + "quit 0\n";

    // Run 1: the name and password typed, Save Password unticked and ticked again, Next.
    server.start(nettest::script(LoginSteps() + "send 8201\n"));
    const std::string toggle = "click left " + std::to_string(kToggleX) + " " + std::to_string(kToggleY) + "\n";
    const std::string first = PixelWait(kLogoX, kLogoY, kvtest::SAMPLE_LOGO_COLOUR) + "char " + kPassword +
                              "\nkey Tab\nchar " + kAccount + "\n" + PixelWait(kToggleX, kToggleY, kTicked) + toggle +
                              PixelWait(kToggleX, kToggleY, kUnticked) + toggle + PixelWait(kToggleX, kToggleY, kTicked) +
                              "save-frame ticked.ppm\nclick left 615 450\n" + refused;
    EXPECT_EQ(RunClient(iso, first), 0);
    ASSERT_TRUE(server.finish()) << server.failure();
    kvtest::SavedFrame ticked;
    EXPECT_TRUE(kvtest::ReadSavedFrame(iso.file("ticked.ppm"), ticked, "ShardLoginClient-save-password.png"));
    std::string kept;
    ASSERT_EQ(keyring->lookup("AcctPassword", kAccount, kept), kvp::SecretStore::Result::Ok);
    EXPECT_EQ(kept, kPassword);

    // Run 2: Next on what the panel holds at start.
    server.clearReceived();
    server.start(nettest::script(LoginSteps() + "send 8201\n"));
    EXPECT_EQ(RunClient(iso, PixelWait(kLogoX, kLogoY, kvtest::SAMPLE_LOGO_COLOUR) + "click left 615 450\n" + refused), 0);
    ASSERT_TRUE(server.finish()) << server.failure();
    // The login step took exactly the typed name and password with the key byte.
    ASSERT_EQ(server.received().size(), 1u);

    // The install and configuration folders (both in the run's folder) never held it.
    EXPECT_FALSE(anyFileHolds(iso.dir().path(), kPassword));
    keyring->remove("AcctPassword", kAccount);
}

// Run 1 ticks Save Password and logs in; run 2 logs in without typing, and the login server
// gets the password, which only the desktop's secret service (a keyring daemon in a private
// session) held in between.
TEST(ShardLoginClientTest, ASavedPasswordIsKeptInTheSecretServiceForTheNextStart) {
    const char* mode = kvtest::SecretSessionMode();
    if (mode && std::strcmp(mode, "saved-password") == 0) {
        savedPasswordRuns();
        return;
    }
    if (mode) return;
    kvtest::RunTestWithKeyring(kSavedPasswordTest, "saved-password", "KV_SECRET_STORE=libsecret");
}

}  // namespace
