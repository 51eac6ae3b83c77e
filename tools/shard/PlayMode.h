// The test shard's play mode: a login server and a game server in one, on 127.0.0.1, that
// lets a client log in with an account of the accounts file, enter the sample world at its
// start point with its people and things, walk (the world's blocking cells refuse a step),
// talk (the speech comes back over the player) and click things (their name comes back as a
// label); the notice board, the dye tub and a few spoken words open windows (PlayWindows.h).
// Sessions are served one after another; whatever one client does, even a stream the
// packet table cannot cut, ends only its own session.
//
//   kvshard --play --keys LOGINCFG --accounts FILE [--port N] [--ping-echo]
//   kvshard --play --new-account NAME CHARACTER...     (the password on standard input)
//
// With --ping-echo the shard also answers the shard list's UDP ping on 127.0.0.1:12000 (the
// servers' ping port) and logs how many probes each ping brought.
//
// LOGINCFG is the login server file that holds the login keystream constants ("LoginKey1" to
// "LoginKey7"), the one the client reads. Once it listens, the shard prints "port N".
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Accounts.h"
#include "PartyPlay.h"
#include "PlayHelp.h"
#include "PlayShop.h"
#include "PlayPaperdoll.h"
#include "PlayWindows.h"
#include "support/ScriptedShard.h"

namespace shard {

// Where a session's player stands.
struct PlayerPlace {
    int x = 0;
    int y = 0;
    int z = 0;
    int facing = 0;
};

// The servers' UDP port of the shard list's ping.
constexpr uint16_t PING_ECHO_PORT = 12000;

class PlayShard {
public:
    // The index and name of the one shard the login server lists (the client keeps 15 characters
    // of a shard's name).
    static constexpr uint16_t SHARD_INDEX = 0;
    static constexpr const char* SHARD_NAME = "Kestravel Test";

    PlayShard(const LoginKeys& keys, std::vector<Account> accounts);

    // Listens on 127.0.0.1 at the port (0: a free one); false on failure.
    bool listen(uint16_t port = 0);
    uint16_t port() const { return m_wire.port(); }
    // Serves sessions one after another until this many have ended (0: until stop()).
    void serve(unsigned sessions = 0);
    // Makes serve() return once no session is running (from another thread).
    void stop() { m_stop = true; }
    // Where the log lines go (standard error without one).
    void setLog(std::function<void(const std::string&)> log) { m_log = std::move(log); }
    // A session whose client sends nothing for this long is ended.
    void setIdleLimit(uint32_t ms) { m_idleMs = ms; }
    // The player of the last session that entered the world, as it ended.
    const PlayerPlace& lastPlayer() const { return m_lastPlayer; }

private:
    enum class Stage { Account, Shard, Relayed, Characters, World };
    struct Session {
        unsigned number = 0;
        Stage stage = Stage::Account;
        const Account* account = nullptr;
        uint32_t relayKey = 0;
        bool reconnected = false;
        uint32_t serial = 0;
        std::string character;
        PlayerPlace player;
        // The steps the session acknowledged and refused.
        unsigned steps = 0, refused = 0;
        // The walk keys and the party, once in the world.
        std::unique_ptr<PartyPlay> party;
        // The vendor's shop.
        std::unique_ptr<PlayShop> shop;
        // The paperdolls and profiles.
        std::unique_ptr<PaperdollPlay> paperdoll;
        // The staff help queue.
        HelpPlay help;
    };

    void runSession(unsigned number);
    // Handles one packet of the session; false when the session ends with it.
    bool handle(Session& s, const Bytes& packet);
    bool enterWorld(Session& s, const Bytes& packet);
    // A create request: the character joins the account and enters the world, or 0x53 code 3.
    bool createCharacter(Session& s, const Bytes& packet);
    bool enterWorldAs(Session& s, uint32_t slot, uint16_t body, const PlayerPlace& place);
    void walk(Session& s, const Bytes& packet);
    void speak(Session& s, const Bytes& packet);
    void click(Session& s, const Bytes& packet);
    bool reconnect(Session& s);
    // The window requests' way back to the session (PlayWindows.h).
    PlayReply reply(const Session& s);
    bool run(Step::Kind kind, uint32_t ms = 10000, Bytes bytes = {});
    bool send(const Bytes& packet) { return run(Step::Kind::Send, 0, packet); }
    void log(const Session& s, const char* format, ...) __attribute__((format(printf, 3, 4)));

    ScriptedShard m_wire;
    LoginKeys m_keys;
    std::vector<Account> m_accounts;
    std::function<void(const std::string&)> m_log;
    uint32_t m_idleMs = 30 * 60 * 1000;
    std::atomic<bool> m_stop{false};
    std::string m_why;
    PlayerPlace m_lastPlayer;
};

// kvshard's play mode, from its arguments (argv[1] is "--play").
int playMain(int argc, char** argv);

// The value of a --port argument: true with the number when the text is a port (0 to 65535),
// else false after saying so on standard error.
bool parsePortArgument(const char* text, unsigned long& port);

}  // namespace shard
