/*
 * Runs a small playable server, one client session at a time, from login to the world. playMain
 * reads the keys and accounts and starts PlayShard; serve accepts a client, and runSession waits
 * for packets and gives them to handle, which moves the session through the stages Account, Shard,
 * Relayed, Characters and World. The relay may bring the client back on a new connection, which
 * must carry the relay key as its seed. In the world, packets are offered to the feature handlers
 * in a fixed order until one takes them. The session owns the party, shop and paperdoll objects,
 * which exist only once the world is entered.
 */
#include "PlayMode.h"

#include "PlayBoard.h"
#include "PlayBooks.h"
#include "PlayChat.h"
#include "PlayContainers.h"
#include "PlayGeneric.h"
#include "PlayStatus.h"
#include "PlayCreation.h"
#include "PlayProps.h"
#include "PingEcho.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "PlayActions.h"
#include "PlayDesktop.h"
#include "PlaySkills.h"
#include "PlaySpellbook.h"
#include "app/ByteOrder.h"
#include "support/SampleStart.h"
#include "support/SampleWorld.h"
#include "PlayEffects.h"

namespace shard {

namespace {

constexpr uint32_t LOOPBACK = 0x7F000001;
// How long a client has to come back on a new connection after the relay.
constexpr uint32_t RECONNECT_MS = 10000;
// The characters' bodies and the hue and font of names shown as labels.
constexpr uint16_t PLAYER_BODY = 400;
constexpr uint16_t LABEL_HUE = 0x03B2;
constexpr uint16_t LABEL_FONT = 3;
constexpr uint8_t LABEL_TYPE = 6;
constexpr uint8_t NOTORIETY_INNOCENT = 1;
constexpr int CHARACTER_SLOTS = 5;
// The field widths of the login packets.
constexpr size_t NAME_FIELD = 30;
// The whole map, as the login confirm gives the server's area.
constexpr uint16_t MAP_WIDTH = 6144;
constexpr uint16_t MAP_HEIGHT = 4096;

// The cell steps of the eight walking directions, north first and clockwise.
constexpr int STEP_X[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Read together with STEP_X by direction: 1 gives (1, -1), one cell east and one north, as y grows
// southward.
constexpr int STEP_Y[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// An 8-bit text field: up to its first zero byte, within the packet.
std::string field(const Bytes& p, size_t offset, size_t width) {
    std::string out;
    for (size_t i = offset; i < offset + width && i < p.size() && p[i] != 0; ++i) out += char(p[i]);
    return out;
}

// Client text as a log line may hold it: control bytes become '?'.
std::string printable(std::string text) {
    for (char& c : text)
        if (uint8_t(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

// UTF-8 into UTF-16 units; a malformed sequence becomes U+FFFD.
std::u16string fromUtf8(const uint8_t* s, size_t n) {
    std::u16string out;
    for (size_t i = 0; i < n;) {
        const uint8_t b = s[i];
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a sequence, such as a stray 0x80.
        const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; ++k) {
            ok = i + size_t(k) < n && (s[i + size_t(k)] & 0xC0) == 0x80;
            if (ok) cp = cp << 6 | (s[i + size_t(k)] & 0x3Fu);
        }
        // Surrogate values and values above U+10FFFF are refused too. Only one byte is skipped, so
        // the next is tried as a start of its own: E2 41 becomes U+FFFD and then "A".
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
            out += u'\xFFFD';
            ++i;
            continue;
        }
        i += size_t(extra) + 1;
        if (cp >= 0x10000) {
            // Values beyond 16 bits become a surrogate pair: U+1F600 leaves 0xF600, which gives
            // D83D and DE00.
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

// Widens byte by byte, so it is right for ASCII text only; UTF-8 input needs fromUtf8.
std::u16string fromAscii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// Draws again until the key is not zero, so a relay key is never zero.
uint32_t randomKey() {
    std::random_device random;
    uint32_t key = 0;
    while (key == 0) key = uint32_t(random());
    return key;
}

// A unicode speech packet 0xAE over an object, cut so that it fits the 16-bit length.
Bytes speech(uint32_t serial, uint16_t graphic, uint8_t type, uint16_t hue, uint16_t font, const uint8_t language[4],
             std::string_view name, std::u16string_view text) {
    // HEAD adds up the fields before the text: id 1, length 2, serial 4, graphic 2, type 1, hue 2,
    // font 2, language 4 and name 30. MOST is then 32742 units, and the longest packet has 48 +
    // 65484 + 2 = 65534 bytes.
    constexpr size_t HEAD = 48, MOST = (0xFFFF - HEAD - 2) / 2;
    if (text.size() > MOST) text = text.substr(0, MOST);
    PacketWriter w(0xAE);
    w.u32(serial).u16(graphic).u8(type).u16(hue).u16(font).raw(language, 4).ascii(name, NAME_FIELD);
    w.utf16be(text).u16(0);
    return w.finish();
}

}  // namespace

PlayShard::PlayShard(const LoginKeys& keys, std::vector<Account> accounts)
    : m_keys(keys), m_accounts(std::move(accounts)) {}

bool PlayShard::listen(uint16_t port) { return m_wire.listen(port); }

// The formatted message is cut at 511 characters. Text from clients or other handlers has to be
// passed as an argument to "%s", never as the format, or a percent sign in it would be read as a
// conversion.
void PlayShard::log(const Session& s, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const std::string line = "session " + std::to_string(s.number) + ": " + text;
    if (m_log) m_log(line);
    else std::fprintf(stderr, "kvshard: %s\n", line.c_str());
}

// Runs one wire step with the login keys and the game flag filled in. m_why is cleared first, so
// after a failure it holds the reason of this step and not of an earlier one.
bool PlayShard::run(Step::Kind kind, uint32_t ms, Bytes bytes) {
    Step step;
    step.kind = kind;
    step.ms = ms;
    step.bytes = std::move(bytes);
    step.keys = m_keys;
    step.game = true;
    m_why.clear();
    return m_wire.runStep(step, m_why);
}

// A count of zero means no limit. Only accepted connections count towards it, and as runSession
// returns only when its session is over, a stop is seen here between sessions and not during one.
void PlayShard::serve(unsigned sessions) {
    for (unsigned served = 0; (sessions == 0 || served < sessions) && !m_stop;) {
        // A short wait per try, so that stop() is seen.
        if (!run(Step::Kind::Accept, 200)) continue;
        runSession(++served);
    }
}

void PlayShard::runSession(unsigned number) {
    Session s;
    s.number = number;
    log(s, "a client connected");
    // The keys step has to precede the seed step, and both precede the first packet.
    if (!run(Step::Kind::Keys) || !run(Step::Kind::Seed)) {
        log(s, "ends: no seed came (%s)", m_why.c_str());
        run(Step::Kind::Drop);
        return;
    }
    for (;;) {
        // Emptied before each wait, so that back() below is the packet this wait brought.
        m_wire.clearReceived();
        // Built by hand because run() has no way to set the id; -1 asks for no particular packet,
        // as handle sorts them out itself.
        Step expect;
        expect.kind = Step::Kind::Expect;
        expect.id = -1;
        expect.ms = m_idleMs;
        m_why.clear();
        if (!m_wire.runStep(expect, m_why)) {
            // A close is told from a timeout or another failure by the wording of the reason
            // alone. If the wire's text changes, the return after the relay no longer works.
            const bool closed = m_why.rfind("the client closed", 0) == 0;
            // After the relay the client comes back on a new connection, seeded with the key.
            if (closed && s.stage == Stage::Relayed && !s.reconnected) {
                if (reconnect(s)) continue;
                break;
            }
            if (closed) log(s, "ends: the client closed the connection");
            else log(s, "ends: %s", m_why.c_str());
            break;
        }
        if (!handle(s, m_wire.received().back())) break;
    }
    // A session that ends before entering the world leaves m_lastPlayer as it was.
    if (s.stage == Stage::World) {
        m_lastPlayer = s.player;
        // Where the player was left, for whoever follows a run from the log.
        log(s, "\"%s\" left the world at %d,%d,%d facing %d after %u steps (%u refused)", s.character.c_str(),
            s.player.x, s.player.y, s.player.z, s.player.facing, s.steps, s.refused);
    }
    run(Step::Kind::Drop);
}

// Takes the client's second connection after the relay. The flag is set before anything can fail,
// so a session gets one such attempt, and a further close ends it.
bool PlayShard::reconnect(Session& s) {
    s.reconnected = true;
    if (!run(Step::Kind::Accept, RECONNECT_MS) || !run(Step::Kind::Seed)) {
        log(s, "ends: the client did not come back after the relay (%s)", m_why.c_str());
        return false;
    }
    if (m_wire.seed() != s.relayKey) {
        log(s, "ends: the game connection's seed is not the relay key");
        return false;
    }
    // The new connection needs the mode step again, as the relay ran it on the old one.
    return run(Step::Kind::Mode, 0);
}

// Returns false when the session must end and true when it goes on, including for a packet that
// was skipped. Each login case checks the stage first, so later cases can rely on what earlier
// ones stored, such as the account and the relay key.
bool PlayShard::handle(Session& s, const Bytes& p) {
    const unsigned id = p[0];
    auto outOfTurn = [&] {
        log(s, "packet 0x%02X came out of turn and is skipped", id);
        return true;
    };
    switch (id) {
    case 0x80: {  // account login: name 30, password 30, next login key
        if (s.stage != Stage::Account) return outOfTurn();
        const std::string name = field(p, 1, NAME_FIELD);
        s.account = findAccount(m_accounts, name, field(p, 31, NAME_FIELD));
        if (!s.account) {
            log(s, "ends: the account \"%s\" or its password is wrong", printable(name).c_str());
            send(PacketWriter(0x82).u8(0).finish());
            return false;
        }
        log(s, "the account \"%s\" logged in", name.c_str());
        PacketWriter list(0xA8);
        // Byte 61 follows the id and two fields of 30 (1 + 30 + 30); it is sent back as the first
        // byte of the list.
        list.u8(p[61]).u16(1);
        list.u16(SHARD_INDEX).ascii(SHARD_NAME, 32).u8(0).u8(0).u32(LOOPBACK);
        s.stage = Stage::Shard;
        return send(list.finish());
    }
    case 0xA0: {  // shard choice: its index
        if (s.stage != Stage::Shard) return outOfTurn();
        const uint16_t index = ByteOrder::readBE16(p.data() + 1);
        if (index != SHARD_INDEX) {
            log(s, "ends: the client chose shard %u, which is not listed", unsigned(index));
            return false;
        }
        // The key is stored before it is sent, since both the new connection's seed and the game
        // login are compared with it. The mode step comes after the relay packet, so that packet
        // still goes out in the old mode.
        s.relayKey = randomKey();
        s.stage = Stage::Relayed;
        // The game server is this one; from here on both directions are in game mode.
        return send(PacketWriter(0x8C).u32(LOOPBACK).u16(port()).u32(s.relayKey).finish()) &&
               run(Step::Kind::Mode, 0);
    }
    case 0x91: {  // game login: key, name 30, password 30
        if (s.stage != Stage::Relayed) return outOfTurn();
        const std::string name = field(p, 5, NAME_FIELD);
        const Account* account = findAccount(m_accounts, name, field(p, 35, NAME_FIELD));
        // Accounts are compared by address, so valid credentials of another account are refused as
        // well. A failed search gives null, which cannot equal the account set at the first login.
        if (ByteOrder::readBE32(p.data() + 1) != s.relayKey || account != s.account) {
            log(s, "ends: the game login does not match the account login");
            return false;
        }
        PacketWriter list(0xA9);
        list.u8(CHARACTER_SLOTS);
        for (int i = 0; i < CHARACTER_SLOTS; ++i) {
            // The list has a fixed number of slots; those beyond the account's characters go out
            // with blank names.
            const bool used = size_t(i) < account->characters.size();
            list.ascii(used ? account->characters[size_t(i)] : "", NAME_FIELD).ascii("", NAME_FIELD);
        }
        AppendPlayCities(list);
        s.stage = Stage::Characters;
        return send(list.finish());
    }
    case 0x5D:  // play a character
        if (s.stage != Stage::Characters) return outOfTurn();
        return enterWorld(s, p);
    case 0x00:  // create a character
        if (s.stage != Stage::Characters) return outOfTurn();
        return createCharacter(s, p);
    case 0x02:
        if (s.stage != Stage::World) return outOfTurn();
        // The party is given the packet whether the step was taken, refused or only turned the
        // player.
        walk(s, p);
        s.party->walked(p);
        return true;
    case 0xAD:
        if (s.stage != Stage::World) return outOfTurn();
        speak(s, p);
        return true;
    case 0x09:
        if (s.stage != Stage::World) return outOfTurn();
        // A click the paperdoll takes gets neither a name label nor the property handling.
        if (s.paperdoll->handle(p)) return true;
        click(s, p);
        HandlePlayPropsClick(p, reply(s));
        return true;
    case 0x01:
        log(s, "ends: the client logged out");
        return false;
    default:
        // The spellbook first: a scroll dropped into it is the book's to answer, not a plain move.
        if (s.stage == Stage::World && HandlePlaySpellbookRequest(p, s.serial, reply(s))) return true;
        if (s.stage == Stage::World && HandlePlayContainerRequest(p, s.serial, s.player.x, s.player.y, reply(s)))
            return true;
        if (s.stage == Stage::World && HandlePlaySkillRequest(p, s.serial, reply(s))) return true;
        if (s.stage == Stage::World && HandlePlayStatusRequest(p, s.serial, s.character, reply(s))) return true;
        if (s.stage == Stage::World && HandlePlayDesktopRequest(p, s.serial, s.character, reply(s))) return true;
        // Packets with the party's ids are taken whole: nothing below sees them, whatever the
        // party makes of them. The same holds for the shop.
        if (PartyPlay::takes(id) && s.stage == Stage::World) {
            s.party->handle(p);
            return true;
        }
        if (s.stage == Stage::World && HandlePlayBookRequest(p, reply(s))) return true;
        if (PlayShop::takes(id) && s.stage == Stage::World) {
            s.shop->handle(p);
            return true;
        }
        if (s.stage == Stage::World && s.paperdoll->handle(p)) return true;
        if (s.stage == Stage::World && HandlePlayBoardRequest(p, s.character, reply(s))) return true;
        if (s.stage == Stage::World && HandlePlayGenericRequest(p, reply(s))) return true;
        if (s.stage == Stage::World && HandlePlayWindowRequest(p, s.serial, reply(s))) return true;
        // The help queue takes three types of the 0x12 command and declines the rest, so it can
        // stand before the handlers below without hiding the other types from them.
        if (s.stage == Stage::World && s.help.handle(p, reply(s))) return true;
        if (s.stage == Stage::World && HandlePlayChatRequest(p, s.character, reply(s))) return true;
        if (s.stage == Stage::World && HandlePlayTextCommand(p, reply(s))) return true;
        // World packets that arrive before the world is entered also end here, as the checks above
        // include the stage. They are logged and skipped, and the session goes on.
        log(s, "packet 0x%02X of %zu bytes is not handled", id, p.size());
        return true;
    }
}

bool PlayShard::enterWorld(Session& s, const Bytes& p) {
    // 0x5D: 0xEDEDEDED, name 30, login block 30, slot, address.
    const uint32_t slot = ByteOrder::readBE32(p.data() + 65);
    const std::vector<std::string>& names = s.account->characters;
    // The slot is checked against the list before it is used as an index, and the name sent must
    // match the one stored there. The slot's offset, 65, is 1 + 4 + 30 + 30.
    if (slot >= names.size() || names[slot] != field(p, 5, NAME_FIELD)) {
        log(s, "ends: the account has no such character in slot %u", unsigned(slot));
        return false;
    }
    return enterWorldAs(s, slot, PLAYER_BODY,
                        PlayerPlace{kvtest::SampleStart::X, kvtest::SampleStart::Y, kvtest::SampleStart::Z,
                                    kvtest::SampleWorld::START_PATH_DIRECTION});
}

// Both refusals answer 0x53 and leave the stage at Characters, so the client can send another
// request on the same connection. Only an accepted request changes the account.
bool PlayShard::createCharacter(Session& s, const Bytes& p) {
    CreationRequest r;
    if (!ReadCreationRequest(p, r)) {
        log(s, "a create request of %zu bytes is refused", p.size());
        return send(PacketWriter(0x53).u8(3).finish());
    }
    log(s, "%s", DescribeCreation(r).c_str());
    // The account of the session, to take the character for the shard's run.
    Account& account = m_accounts[size_t(s.account - m_accounts.data())];
    const std::string refusal = CreationRefusal(account.characters, r);
    if (!refusal.empty()) {
        log(s, "the creation is refused: %s", refusal.c_str());
        return send(PacketWriter(0x53).u8(3).finish());
    }
    // Skipped slots are filled with empty names: with one character and slot 3 chosen, the list
    // grows to four and slots 1 and 2 stay blank.
    if (account.characters.size() <= r.slot) account.characters.resize(r.slot + 1);
    account.characters[r.slot] = r.name;
    const PlayCity& city = PlayCityOf(r.city);
    log(s, "\"%s\" joins the account in slot %u and starts in %s", r.name.c_str(), unsigned(r.slot), city.city);
    return enterWorldAs(s, r.slot, r.female ? PLAYER_BODY + 1 : PLAYER_BODY,
                        PlayerPlace{city.x, city.y, city.z, kvtest::SampleWorld::START_PATH_DIRECTION});
}

// Shared end of choosing and creating a character; the slot must already be valid in the account's
// list. Any failed send returns false, which ends the session.
bool PlayShard::enterWorldAs(Session& s, uint32_t slot, uint16_t body, const PlayerPlace& place) {
    s.character = s.account->characters[slot];
    // Serials start at 1, so slot 0 plays as serial 1.
    s.serial = slot + 1;
    s.player = place;
    s.stage = Stage::World;
    log(s, "\"%s\" enters the world", s.character.c_str());

    PacketWriter confirm(0x1B);
    confirm.u32(s.serial).u32(0).u16(body).u16(uint16_t(s.player.x)).u16(uint16_t(s.player.y));
    confirm.u16(uint16_t(int16_t(s.player.z))).u8(uint8_t(s.player.facing)).u8(0).u32(0);
    confirm.u16(0).u16(0).u16(MAP_WIDTH).u16(MAP_HEIGHT);
    // These three objects are made before the first send, as handle, walk and speak use them
    // unchecked in the World stage. Their callbacks hold a reference to the session, so it must
    // stay where it is while they live; it is a local of runSession and owns them.
    s.party = std::make_unique<PartyPlay>(
        s.serial, [this](const Bytes& b) { return send(b); }, [this, &s](const std::string& l) { log(s, "%s", l.c_str()); });
    s.shop = std::make_unique<PlayShop>(
        s.serial, s.character, [this](const Bytes& b) { return send(b); },
        [this, &s](const std::string& l) { log(s, "%s", l.c_str()); });
    s.paperdoll = std::make_unique<PaperdollPlay>(
        s.serial, s.character, [this](const Bytes& b) { return send(b); },
        [this, &s](const std::string& l) { log(s, "%s", l.c_str()); });
    if (!send(confirm.finish()) || !s.party->entered() || !s.paperdoll->entered()) return false;
    for (const kvtest::SampleCreature& c : kvtest::sampleCreatures()) {
        PacketWriter m(0x78);
        m.u32(c.serial).u16(c.body).u16(uint16_t(c.x)).u16(uint16_t(c.y)).u8(uint8_t(int8_t(c.z))).u8(c.direction);
        m.u16(c.hue).u8(0).u8(NOTORIETY_INNOCENT);
        // Worn items are appended one after another, and the zero serial below ends their list, so
        // anything a creature wears has to be added before it.
        PlayShop::addWornContainers(c.serial, m);
        AppendTownsfolkWear(m, c.serial);
        m.u32(0);
        if (!send(m.finish())) return false;
    }
    for (const kvtest::SampleItem& item : kvtest::sampleItems()) {
        PacketWriter w(0x1A);
        // The top bit of the serial says that an amount follows, and the top bit of y that a hue
        // follows: y 1000 (0x03E8) with a hue goes out as 0x83E8. Each flag must agree with its
        // optional field, or the client misreads the rest.
        w.u32(item.amount != 1 ? item.serial | 0x80000000u : item.serial).u16(item.graphic);
        if (item.amount != 1) w.u16(item.amount);
        w.u16(uint16_t(item.x)).u16(uint16_t(item.y | (item.hue ? 0x8000 : 0))).u8(uint8_t(int8_t(item.z)));
        if (item.hue) w.u16(item.hue);
        if (!send(w.finish())) return false;
    }
    EnterPlayContainers(s.serial);
    if (!SendPlayBackpack(s.serial, reply(s))) return false;
    // The feature flags: chat on.
    if (!send(PacketWriter(0xB9).u16(1).finish())) return false;
    // Sent last, once the creatures, items and backpack are out, to tell the client that the login
    // is complete.
    return send(PacketWriter(0x55).finish());
}

void PlayShard::walk(Session& s, const Bytes& p) {
    // 0x02: direction (0x80: running), sequence, walk key.
    const int d = p[1] & 7;
    const uint8_t sequence = p[2];
    log(s, "walk request %u: direction %d, %s", unsigned(sequence), d, (p[1] & 0x80) ? "running" : "not running");
    PlayerPlace& at = s.player;
    // A request in a new direction only turns the player, and the step needs a second one. Facing
    // 0 at (10, 10), direction 2 first turns and then moves to (11, 10). A turn counts neither as
    // a step nor as refused.
    if (d != at.facing) {
        at.facing = d;
        send(PacketWriter(0x22).u8(sequence).u8(NOTORIETY_INNOCENT).finish());
        return;
    }
    const int x = at.x + STEP_X[d], y = at.y + STEP_Y[d];
    bool blocked = kvtest::sampleCellBlocks(x, y);
    // Creatures block their cell whatever their height, as only x and y are compared.
    for (const kvtest::SampleCreature& c : kvtest::sampleCreatures()) blocked = blocked || (c.x == x && c.y == y);
    if (blocked) {
        ++s.refused;
        // The refusal carries the place the server holds, so that the client can return to it; the
        // player's state is unchanged.
        send(PacketWriter(0x21)
                 .u8(sequence)
                 .u16(uint16_t(at.x))
                 .u16(uint16_t(at.y))
                 .u8(uint8_t(at.facing))
                 .u8(uint8_t(int8_t(at.z)))
                 .finish());
        return;
    }
    at.x = x;
    at.y = y;
    at.z = kvtest::sampleStandZ(x, y);
    ++s.steps;
    send(PacketWriter(0x22).u8(sequence).u8(NOTORIETY_INNOCENT).finish());
}

void PlayShard::speak(Session& s, const Bytes& p) {
    // 0xAD: type, hue, font, language 4, then UTF-16 text, or in the keyword form 12-bit
    // keyword numbers and UTF-8 text.
    constexpr size_t TEXT = 12;
    if (p.size() < TEXT) {
        log(s, "a speech packet of %zu bytes is too short", p.size());
        return;
    }
    const uint8_t type = p[3];
    const uint16_t hue = ByteOrder::readBE16(p.data() + 4), font = ByteOrder::readBE16(p.data() + 6);
    std::u16string text;
    if (type & 0xC0) {
        // The count is 12 bits, the first byte and the upper half of the second: 00 10 means one
        // keyword.
        const size_t count = p.size() > TEXT + 1 ? (size_t(p[TEXT]) << 4 | p[TEXT + 1] >> 4) : 0;
        // The count itself takes 12 bits, hence count + 1, and the sum is rounded up to whole
        // bytes. One keyword needs 3 bytes, so the text starts at 15; two need 36 bits, so 5
        // bytes, and it starts at 17.
        const size_t start = TEXT + (12 * (count + 1) + 7) / 8;
        if (p.size() <= TEXT + 1 || start > p.size()) {
            log(s, "a keyword speech packet of %zu bytes is cut short", p.size());
            return;
        }
        size_t end = start;
        while (end < p.size() && p[end] != 0) ++end;
        text = fromUtf8(p.data() + start, end - start);
    } else {
        // The text ends at a zero unit or at the last whole unit; a single byte left over is
        // ignored.
        for (size_t i = TEXT; i + 1 < p.size(); i += 2) {
            const char16_t unit = char16_t(ByteOrder::readBE16(p.data() + i));
            if (unit == 0) break;
            text += unit;
        }
    }
    // Checked before the echo, so a staff command also stays away from the party, the shop and the
    // word handlers.
    if (HelpPlay::staffCommand(text, reply(s))) return;
    // The mask removes the two keyword bits, because the echo carries plain UTF-16 text even when
    // the client used the keyword form.
    send(speech(s.serial, PLAYER_BODY, uint8_t(type & 0x3F), hue, font, p.data() + 8, s.character, text));
    // Everything spoken goes to all of these in turn; none of them can stop the ones after it.
    s.party->spoke(text);
    s.shop->spoke(text, s.player.x, s.player.y);
    HandlePlaySpokenWord(text, s.serial, reply(s));
    HandlePlayGenericWord(text, reply(s));
    HandlePlayEffectWord(text, s.serial, s.player.x, s.player.y, s.player.z, reply(s));
}

// Bundles sending and logging for the feature handlers. It refers to the shard and the session, so
// a handler must not keep it beyond the session's life.
PlayReply PlayShard::reply(const Session& s) {
    return {[this](const Bytes& b) { return send(b); },
            [this, &s](const std::string& line) { log(s, "%s", line.c_str()); }};
}

void PlayShard::click(Session& s, const Bytes& p) {
    const uint32_t serial = ByteOrder::readBE32(p.data() + 1);
    const uint8_t language[4] = {'E', 'N', 'U', 0};
    std::string name;
    uint16_t graphic = 0;
    if (serial == s.serial) {
        name = s.character;
        graphic = PLAYER_BODY;
    }
    for (const kvtest::SampleCreature& c : kvtest::sampleCreatures())
        if (c.serial == serial) name = c.name, graphic = c.body;
    for (const kvtest::SampleItem& item : kvtest::sampleItems())
        if (item.serial == serial) name = item.name, graphic = item.graphic;
    // The name stays empty when the serial is neither the player's, a creature's nor an item's;
    // then only a log line is written.
    if (name.empty()) {
        log(s, "a click on 0x%08X, which is nothing in the world", unsigned(serial));
        return;
    }
    // The name is both the speaker and the spoken text, and the label type lets the client show it
    // as a name rather than as speech.
    send(speech(serial, graphic, LABEL_TYPE, LABEL_HUE, LABEL_FONT, language, name, fromAscii(name)));
}

// ---- kvshard --play ----

namespace {

// Binary mode keeps the file's bytes as they are, without line-end conversion. On failure to open,
// out is left alone.
bool readText(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: kvshard --play --keys LOGINCFG --accounts FILE [--port N] [--ping-echo]\n"
                 "       kvshard --play --new-account NAME CHARACTER...   (the password on standard input)\n");
    return 2;
}

}  // namespace

// The whole text must be a number: an empty one, or one with a tail such as "80x", is refused, as
// is anything above 65535. Zero is accepted. The parameter is written even when the result is
// false.
bool parsePortArgument(const char* text, unsigned long& port) {
    char* end = nullptr;
    port = std::strtoul(text, &end, 10);
    if (end && end != text && !*end && port <= 65535) return true;
    std::fprintf(stderr, "kvshard: the port %s is not a port number\n", text);
    return false;
}

// Returns 2 for wrong arguments or a failed start and 0 otherwise. Parsing begins at index 2,
// after the word that chose this mode.
int playMain(int argc, char** argv) {
    const char* keysFile = nullptr;
    const char* accountsFile = nullptr;
    unsigned long port = 0;
    bool pingEcho = false;
    for (int i = 2; i < argc; ++i) {
        // Takes all remaining arguments as character names, so nothing can follow it as an option.
        // It prints the account line and returns without starting a server.
        if (std::strcmp(argv[i], "--new-account") == 0 && i + 2 < argc) {
            std::vector<std::string> characters(argv + i + 2, argv + argc);
            std::string password;
            std::getline(std::cin, password);
            const std::string line = accountLine(argv[i + 1], password, characters);
            if (line.empty()) {
                std::fprintf(stderr, "kvshard: names are 1 to 29 characters without blanks, 1 to 5 characters\n");
                return 2;
            }
            std::printf("%s\n", line.c_str());
            return 0;
        }
        if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc) {
            keysFile = argv[++i];
        } else if (std::strcmp(argv[i], "--accounts") == 0 && i + 1 < argc) {
            accountsFile = argv[++i];
        } else if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            if (!parsePortArgument(argv[++i], port)) return 2;
        } else if (std::strcmp(argv[i], "--ping-echo") == 0) {
            pingEcho = true;
        } else {
            return usage();
        }
    }
    if (!keysFile || !accountsFile) return usage();
    std::string keysText, accountsText, error;
    LoginKeys keys;
    if (!readText(keysFile, keysText) || !readLoginKeys(keysText, keys)) {
        std::fprintf(stderr, "kvshard: %s does not hold the seven login keys\n", keysFile);
        return 2;
    }
    std::vector<Account> accounts;
    if (!readText(accountsFile, accountsText) || !readAccounts(accountsText, accounts, error)) {
        std::fprintf(stderr, "kvshard: cannot read the accounts %s: %s\n", accountsFile, error.c_str());
        return 2;
    }
    PlayShard server(keys, std::move(accounts));
    if (!server.listen(uint16_t(port))) {
        std::fprintf(stderr, "kvshard: cannot listen on 127.0.0.1:%lu\n", port);
        return 2;
    }
    // The shard list's ping goes to the servers' UDP port; a taken port leaves the shard
    // playing without the echo.
    PingEcho echo;
    // The echo is declared after the server and lives until playMain returns, so it stays up while
    // serve runs.
    if (pingEcho && !echo.start(PING_ECHO_PORT, [](const std::string& line) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }))
        std::fprintf(stderr, "kvshard: %s\n", echo.problem().c_str());
    // Printed after listening because port 0, the default, lets the system choose one. The flush
    // is needed as serve blocks next, and a program reading this through a pipe would otherwise
    // wait for the buffered line.
    std::printf("port %u\n", unsigned(server.port()));
    std::fflush(stdout);
    server.serve();
    return 0;
}

}  // namespace shard
