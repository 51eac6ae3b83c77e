// The ground the end-to-end runs of the real client share: a sample installation in a test's
// own folder whose login file points at a scripted shard on the loopback, the packets the
// shard sends written field by field, and the script file of the headless run.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/NetTestSupport.h"
#include "support/ClientInstall.h"
#include "support/SampleFrontEnd.h"
#include "support/SampleHues.h"
#include "support/SavedFrame.h"
#include "support/ScriptedShard.h"
#include "support/TempDir.h"

namespace clientrun {

// The shard's one listed entry, as its list gives it.
constexpr uint16_t kShardIndex = 7;
constexpr const char* kShardName = "Kestravel Test";
// The account the runs log in with.
constexpr const char* kAccount = "traveller";
constexpr const char* kPassword = "secret words";
// The next login key the configuration file gives.
constexpr uint8_t kLoginKey = 7;
// The logo's centre shows while the account panel does.
constexpr int kLogoX = 346, kLogoY = 85;

// The shard list's row shows the entry's name in the light end of the text hue (902) of the
// sample's hue file; the character screen's rows (40 pixels apart) show names in the same
// colour on the empty row's face.
constexpr int kShardRowX = 225, kShardRowY = 105;
inline const uint16_t kShardRowColour = kvtest::SampleHueColour(902, 31);
constexpr int kRowProbeX = 247;
inline const uint16_t kRowTextColour = kvtest::SampleHueColour(902, 31);
constexpr uint16_t kEmptyRowColour = 0x0843;
constexpr int RowProbeY(int row) { return 158 + 40 * row; }

inline std::string PixelWait(int x, int y, uint16_t colour, int ms = 20000) {
    return "wait-pixel " + std::to_string(ms) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(colour) + "\n";
}
inline std::string ShardRowWait() { return PixelWait(kShardRowX, kShardRowY, kShardRowColour); }
inline std::string RowWait(int row, uint16_t colour) { return PixelWait(kRowProbeX, RowProbeY(row), colour); }

// The installation in the test's folder "hd", its login file naming the port.
inline ::testing::AssertionResult WriteRunInstall(const kvtest::IsolatedProcess& iso, uint16_t port,
                                                  const std::string& configLines = "") {
    if (!kvtest::WriteClientInstallAt(iso.file("hd"), false)) return ::testing::AssertionFailure() << "no install";
    std::string login = nettest::clientKeyText(nettest::kKeysA);
    login.replace(login.find("2593"), 4, std::to_string(port));
    if (!kvtest::writeFile(iso.file("hd/login.cfg"), login) ||
        !kvtest::writeFile(iso.file("hd/kv.cfg"), "NextLoginKey=" + std::to_string(kLoginKey) + "\n" + configLines))
        return ::testing::AssertionFailure() << "the configuration files could not be written";
    return ::testing::AssertionSuccess();
}

// A packet as a shard script's hexadecimal.
inline std::string hexOf(const shard::Bytes& bytes) { return nettest::hex(bytes); }

// The account login as the protocol lays it out.
inline shard::Bytes AccountLogin(const char* account, const char* password, uint8_t key) {
    return shard::PacketWriter(0x80).ascii(account, 30).ascii(password, 30).u8(key).finish();
}

// The shard list of one entry on the loopback, for a client whose login carried this key.
inline shard::Bytes ShardList(uint8_t key) {
    return shard::PacketWriter(0xA8)
        .u8(key)
        .u16(1)
        .u16(kShardIndex)
        .ascii(kShardName, 32)
        .u8(0)
        .u8(0)
        .u32(nettest::kLoopback)
        .finish();
}

// The game server listens on another address of this machine: a relay to the client's own
// address would keep the login connection.
constexpr uint32_t kGameAddress = 0x7F000002;

// The relay to the game server at the port with the key the game connection is seeded with.
inline shard::Bytes Relay(uint16_t port, uint32_t key) {
    return shard::PacketWriter(0x8C).u32(kGameAddress).u16(port).u32(key).finish();
}

// The game login: the relay key, then account and password.
inline shard::Bytes GameLogin(uint32_t key, const char* account, const char* password) {
    return shard::PacketWriter(0x91).u32(key).ascii(account, 30).ascii(password, 30).finish();
}

// The character list of five slots, the names given first, and one starting city.
inline shard::Bytes CharacterList(const std::vector<std::string>& names) {
    shard::PacketWriter list(0xA9);
    list.u8(5);
    for (size_t i = 0; i < 5; ++i) list.ascii(i < names.size() ? names[i] : "", 30).ascii("", 30);
    list.u8(1).u8(0).ascii("Tarnwick", 31).ascii("The Lantern Inn", 31);
    return list.finish();
}

// The shard's steps from the connection to the shard list (the login must carry the key).
inline std::string LoginSteps() {
    return nettest::shardKeyStep(nettest::kKeysA) + "accept 10000\nseed\nexpect 0x80 20000 " +
           hexOf(AccountLogin(kAccount, kPassword, kLoginKey)) + "\n";
}

// The login server's steps from the shard list to the relay: the list, the hardware profile,
// the choice of the listed index and the relay to the game server's port.
inline std::string ShardPickSteps(uint16_t gamePort, uint32_t relayKey) {
    return "send " + hexOf(ShardList(kLoginKey)) + "\nexpect 0xA4 10000\nexpect 0xA0 30000 " +
           hexOf(shard::PacketWriter(0xA0).u16(kShardIndex).finish()) + "\nsend " + hexOf(Relay(gamePort, relayKey)) +
           "\n";
}

// The game server's steps to the game login: the connection seeded with the relay key, then
// the login in game mode.
inline std::string GameLoginSteps(uint32_t relayKey) {
    return "accept 20000\nseed " + nettest::seedHex(relayKey) + "\nmode game\nexpect 0x91 10000 " +
           hexOf(GameLogin(relayKey, kAccount, kPassword)) + "\n";
}

// The client's steps that wait for the panel and log in with the account.
inline std::string TypeLogin() {
    // The password field has the focus; Tab moves it to the name; Enter submits.
    return PixelWait(kLogoX, kLogoY, kvtest::SAMPLE_LOGO_COLOUR) + "char " + kPassword + "\nkey Tab\nchar " +
           kAccount + "\nkey Enter\n";
}

// Runs the client with the script; its exit code.
inline int RunClient(const kvtest::IsolatedProcess& iso, const std::string& script) {
    if (!kvtest::writeFile(iso.file("run.txt"), script)) return -1;
    return kvtest::RunHeadlessClient(KV_CLIENT_BINARY, iso.file("run.txt"));
}

}  // namespace clientrun
