// The test shard's play mode over the loopback, against a client made of the client's own
// ciphers, receive pad, Huffman decoder and packet table: each answer of the login road byte
// for byte, walking with a refused step, the speech echo and the click labels, sessions one
// after another, and streams that end only their own session.
#include "PlayMode.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Accounts.h"
#include "PlayBoard.h"
#include "PlayBooks.h"
#include "PlayCreation.h"
#include "PlayChat.h"
#include "PlaySpellbook.h"
#include "PlayGeneric.h"
#include "support/SampleGeneric.h"
#include "PlayStatus.h"
#include "PlayWindows.h"
#include "net/Huffman.h"
#include "net/LoginCipher.h"
#include "net/NetCipher.h"
#include "net/NetTestSupport.h"
#include "net/PacketSizeTable.h"
#include "net/ReceivePad.h"
#include "support/SampleBoard.h"
#include "support/SampleContainers.h"
#include "support/SampleLogin.h"
#include "support/SampleSpellbook.h"
#include "support/SampleStart.h"
#include "support/SampleCourse.h"
#include "support/SamplePaperdoll.h"
#include "support/SampleWorld.h"
#include "support/ShardCodec.h"
#include "support/TempDir.h"

namespace {

using shard::Bytes;
using shard::PacketWriter;

constexpr const char* KEY_TEXT =
    "LoginServer=127.0.0.1,2593\nLoginKey1=0x2C4B\nLoginKey2=0x91A7\nLoginKey3=0x0F3E\nLoginKey4=0xB802\n"
    "LoginKey5=0x6D1F09A3\nLoginKey6=0xE4C27B15\nLoginKey7=0x3A9D5E61\n";
constexpr uint32_t FIRST_SEED = 0x0A0B0C0D;

using nettest::hexBytes;

// Bytes as spaced hex, so that a mismatch shows where.
std::string show(const Bytes& b) {
    std::string out;
    for (uint8_t v : b) out += nettest::hex({v}) + " ";
    return out;
}

// A client end of one connection: the seed, then sends enciphered by the login keystream or
// the game keystream, and receives cut by the client's packet table (in game mode after the
// receive pad and the Huffman decoder).
class Peer {
public:
    ~Peer() { close(); }
    bool connect(uint16_t port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval limit{5, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    }
    void seed(uint32_t seed, const LoginKeyConstants& keys) {
        const uint8_t b[4] = {uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8), uint8_t(seed)};
        raw(Bytes(b, b + 4));
        m_login.Init(seed, keys);
        m_seed = seed;
    }
    void gameMode() {
        m_net.Init(m_seed);
        m_pad.Init(m_net.GetPad(), NetCipher::PAD_SIZE);
        m_game = true;
    }
    void send(Bytes packet) {
        if (m_game) m_net.Crypt(packet.data(), packet.size());
        else m_login.Crypt(packet.data(), packet.data(), packet.size());
        raw(packet);
    }
    void raw(const Bytes& bytes) { ASSERT_EQ(::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }
    // The next whole packet; empty when the connection closed or nothing came in time.
    Bytes receive() {
        for (;;) {
            if (!m_plain.empty()) {
                const unsigned id = m_plain[0];
                size_t length = PacketSizes::tableLength(id);
                if (PacketSizes::isVariable(id))
                    length = m_plain.size() >= 3 ? size_t(m_plain[1]) << 8 | m_plain[2] : 0;
                if (length && m_plain.size() >= length) {
                    Bytes p(m_plain.begin(), m_plain.begin() + ptrdiff_t(length));
                    m_plain.erase(m_plain.begin(), m_plain.begin() + ptrdiff_t(length));
                    return p;
                }
            }
            uint8_t buffer[4096];
            const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                m_closed = got == 0;
                return {};
            }
            if (!m_game) {
                m_plain.insert(m_plain.end(), buffer, buffer + got);
                continue;
            }
            m_pad.Apply(buffer, size_t(got));
            m_wire.insert(m_wire.end(), buffer, buffer + got);
            uint8_t out[65536];
            size_t outLength = 0;
            const size_t done = m_decoder.Decode(m_wire.data(), m_wire.size(), out, outLength, sizeof out);
            m_wire.erase(m_wire.begin(), m_wire.begin() + ptrdiff_t(done));
            m_plain.insert(m_plain.end(), out, out + outLength);
        }
    }
    // Whether the shard closed the connection (after receive() gave nothing).
    bool closedByShard() {
        if (!m_closed) receive();
        return m_closed;
    }
    void close() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    uint32_t m_seed = 0;
    bool m_game = false;
    bool m_closed = false;
    LoginCipher m_login;
    NetCipher m_net;
    ReceivePad m_pad;
    HuffmanDecoder m_decoder;
    Bytes m_wire, m_plain;
};

Bytes accountLogin(const std::string& name, const std::string& password) {
    return PacketWriter(0x80).ascii(name, 30).ascii(password, 30).u8(0x05).finish();
}
Bytes walk(uint8_t direction, uint8_t sequence) { return PacketWriter(0x02).u8(direction).u8(sequence).u32(0).finish(); }
Bytes click(uint32_t serial) { return PacketWriter(0x09).u32(serial).finish(); }
Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class PlayModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ReadLoginKeyConstants(KEY_TEXT, clientKeys));
        ASSERT_TRUE(shard::readLoginKeys(KEY_TEXT, shardKeys));
        std::vector<shard::Account> accounts;
        std::string error;
        const std::string file = "# two accounts\n" + shard::accountLine("tester", "tarnwick", {"Aldric", "Brenna"}) +
                                 "\n\n" + shard::accountLine("other", "secret", {"Corin"}) + "\n";
        ASSERT_TRUE(shard::readAccounts(file, accounts, error)) << error;
        server = std::make_unique<shard::PlayShard>(shardKeys, std::move(accounts));
        server->setLog([this](const std::string& line) {
            std::lock_guard<std::mutex> hold(logLock);
            logLines.push_back(line);
        });
        ASSERT_TRUE(server->listen());
        ASSERT_TRUE(BuildHuffmanTree());
    }
    void TearDown() override {
        server->stop();
        if (serving.joinable()) serving.join();
    }
    void serve(unsigned sessions) {
        serving = std::thread([this, sessions] { server->serve(sessions); });
    }
    // Waits for the shard to end its sessions.
    void finish() {
        if (serving.joinable()) serving.join();
    }
    bool logged(const std::string& text) {
        std::lock_guard<std::mutex> hold(logLock);
        for (const std::string& l : logLines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    // The login road up to the character list, its answers kept in `road`; the peer ends on
    // the game connection: a new one seeded with the relay key, or with `keep` the login
    // connection carrying on in game mode with its first seed (the client does that when the
    // relay names its own address).
    void toCharacterList(Peer& peer, const std::string& account = "tester", const std::string& password = "tarnwick",
                         bool keep = false) {
        ASSERT_TRUE(peer.connect(server->port()));
        peer.seed(FIRST_SEED, clientKeys);
        peer.send(accountLogin(account, password));
        road.push_back(peer.receive());
        peer.send(PacketWriter(0xA4).finish());  // the hardware profile: not the shard's business
        peer.send(PacketWriter(0xA0).u16(0).finish());
        const Bytes relay = peer.receive();
        road.push_back(relay);
        ASSERT_EQ(relay.size(), 11u) << show(relay);
        relayKey = uint32_t(relay[7]) << 24 | uint32_t(relay[8]) << 16 | uint32_t(relay[9]) << 8 | relay[10];
        const uint16_t port = uint16_t(relay[5] << 8 | relay[6]);
        if (!keep) {
            peer.close();
            peer = Peer();
            ASSERT_TRUE(peer.connect(port));
            peer.seed(relayKey, clientKeys);
        }
        peer.gameMode();
        peer.send(PacketWriter(0x91).u32(relayKey).ascii(account, 30).ascii(password, 30).finish());
        road.push_back(peer.receive());
    }
    // On into the world with the character of the slot: the confirm, the player's five walk
    // keys (kept apart in `walkKeys`), the people, the things and the login complete.
    void enterWorld(Peer& peer, uint32_t slot = 0, const std::string& name = "Aldric") {
        peer.send(PacketWriter(0x5D).u32(0xEDEDEDED).ascii(name, 30).ascii("", 30).u32(slot).u32(FIRST_SEED).finish());
        road.push_back(peer.receive());
        walkKeys = peer.receive();
        // The player's wear (kept apart in `wear`), then the people, the things, the player's
        // backpack, the feature flags and the login complete.
        wear.clear();
        for (const kvtest::SampleWorn& w : kvtest::sampleWorn())
            if (w.wearer == 0) wear.push_back(peer.receive());
        for (size_t i = 0; i < kvtest::sampleCreatures().size() + kvtest::sampleItems().size() + 3; ++i)
            road.push_back(peer.receive());
    }

    LoginKeyConstants clientKeys;
    shard::LoginKeys shardKeys;
    std::unique_ptr<shard::PlayShard> server;
    std::thread serving;
    std::mutex logLock;
    std::vector<std::string> logLines;
    std::vector<Bytes> road;
    Bytes walkKeys;
    std::vector<Bytes> wear;
    uint32_t relayKey = 0;
};

TEST_F(PlayModeTest, EachStepOfTheLoginRoadAnswersWithItsBytes) {
    serve(1);
    Peer peer;
    toCharacterList(peer);
    enterWorld(peer);
    const size_t items = kvtest::sampleItems().size();
    const size_t people = kvtest::sampleCreatures().size();
    ASSERT_EQ(road.size(), 4u + people + items + 1 + 1 + 1);
    // The shard list: the login key byte back, one shard, index 0, on the loopback.
    EXPECT_EQ(show(road[0]), show(hexBytes("A8 002E 05 0001 0000 4B657374726176656C2054657374" +
                                      std::string(36, '0') + "00 00 7F000001")));
    // The relay to this shard's own port, with a key that is not 0.
    EXPECT_EQ(show(Bytes(road[1].begin(), road[1].begin() + 5)), show(hexBytes("8C 7F000001")));
    EXPECT_EQ((road[1][5] << 8 | road[1][6]), server->port());
    EXPECT_NE(relayKey, 0u);
    // The character list: five slots, the account's two characters first, and nine cities.
    const Bytes slots = road[2];
    ASSERT_EQ(slots.size(), size_t(4 + 5 * 60 + 1 + 9 * 63)) << show(slots);
    EXPECT_EQ(show(Bytes(slots.begin(), slots.begin() + 4)), show(hexBytes("A9 0368 05")));
    EXPECT_EQ(std::string(slots.begin() + 4, slots.begin() + 10), "Aldric");
    EXPECT_EQ(std::string(slots.begin() + 64, slots.begin() + 70), "Brenna");
    EXPECT_EQ(slots[124], 0);
    EXPECT_EQ(slots[304], 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(slots[size_t(305 + 63 * i)], i) << "city number " << i;
    EXPECT_EQ(std::string(slots.begin() + 305 + 63 + 1, slots.begin() + 305 + 63 + 9), "Tarnwick");
    // The login confirm at the start point, facing along the open street.
    EXPECT_EQ(show(road[3]), show(hexBytes("1B 00000001 00000000 0190 004C 004E 0000 02 00 00000000 0000 0000 1800 1000 "
                                      "000000000000")));
    // Then five walk keys, none 0 and no two alike.
    ASSERT_EQ(walkKeys.size(), 25u) << show(walkKeys);
    EXPECT_EQ(show(Bytes(walkKeys.begin(), walkKeys.begin() + 5)), show(hexBytes("BF 0019 0001")));
    std::set<uint32_t> keys;
    for (size_t at = 5; at < 25; at += 4)
        keys.insert(uint32_t(walkKeys[at] << 24 | walkKeys[at + 1] << 16 | walkKeys[at + 2] << 8 | walkKeys[at + 3]));
    EXPECT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys.count(0), 0u);
    // The player's wear: shirt, trousers and cloak, each on the player.
    ASSERT_EQ(wear.size(), 3u);
    EXPECT_EQ(show(wear[0]), show(hexBytes("2E 40000201 1517 00 05 00000001 0059")));
    EXPECT_EQ(show(wear[1]), show(hexBytes("2E 40000202 152E 00 04 00000001 0000")));
    EXPECT_EQ(show(wear[2]), show(hexBytes("2E 40000203 1515 00 14 00000001 0021")));
    // The people: Brannoc first, with body, place, facing and hue, wearing his two goods
    // containers (graphic 11000 in layers 26 and 27), then a hued shirt and trousers.
    EXPECT_EQ(show(road[4]), show(hexBytes("78 0037 00000101 0190 0048 004F 00 04 83EA 00 01 "
                                      "40000601 2AF8 1A 40000602 2AF8 1B "
                                      "40000211 9517 05 0386 40000212 952E 04 0455 00000000")));
    for (size_t i = 0; i < kvtest::sampleCreatures().size(); ++i) {
        const kvtest::SampleCreature& c = kvtest::sampleCreatures()[i];
        const Bytes& m = road[4 + i];
        size_t worn = i == 0 ? 14 : 0;  // the goods containers
        for (const kvtest::SampleWorn& w : kvtest::sampleWorn())
            if (w.wearer == c.serial) worn += w.hue ? 9 : 7;
        ASSERT_EQ(m.size(), 23u + worn);
        EXPECT_EQ(uint32_t(m[3] << 24 | m[4] << 16 | m[5] << 8 | m[6]), c.serial);
        EXPECT_EQ((m[9] << 8 | m[10]), c.x);
        EXPECT_EQ((m[11] << 8 | m[12]), c.y);
    }
    // The things: the backpack as one, the coins with their amount, the notice board and the
    // dye tub by the town sign.
    EXPECT_EQ(show(road[4 + people + 0]), show(hexBytes("1A 000E 40000101 0270 004E 004F 00")));
    EXPECT_EQ(show(road[4 + people + 1]), show(hexBytes("1A 0010 C0000102 0EED 0019 004F 0050 00")));
    EXPECT_EQ(show(road[4 + people + 2]), show(hexBytes("1A 000E 40000103 02A0 0044 004D 00")));
    EXPECT_EQ(show(road[4 + people + 3]), show(hexBytes("1A 000E 40000104 02A1 0045 004C 00")));
    // The three command scrolls south of the start.
    auto sent = [&](const std::string& hex) { return std::find(road.begin(), road.end(), hexBytes(hex)) != road.end(); };
    EXPECT_TRUE(sent("1A 000E 40000481 0EF3 004B 0050 00"));
    EXPECT_TRUE(sent("1A 000E 40000482 0EF5 004C 0050 00"));
    EXPECT_TRUE(sent("1A 000E 40000483 0EF7 004D 0050 00"));
    EXPECT_TRUE(sent("1A 000E 40000162 02B0 004C 004F 00")) << "the rolled map";
    EXPECT_TRUE(sent("1A 000E 40000150 0FEF 004A 0050 00")) << "the history";
    EXPECT_TRUE(sent("1A 000E 40000151 0FF2 004C 0051 00")) << "the journal";
    // The player's backpack, worn in layer 21.
    EXPECT_EQ(show(road[4 + people + items]), show(hexBytes("2E 40000401 0270 00 15 00000001 0000")));
    EXPECT_EQ(show(road[5 + people + items]), show(hexBytes("B9 0001"))) << "chat on";
    EXPECT_EQ(show(road[6 + people + items]), show(hexBytes("55")));
    peer.close();
    finish();
    EXPECT_TRUE(logged("packet 0xA4 of 149 bytes is not handled"));
    EXPECT_TRUE(logged("\"Aldric\" enters the world"));
    EXPECT_TRUE(logged("ends: the client closed the connection"));
}

// The desktop's requests: the use request on the backpack opens its window with the coins in
// it, the one on the player's serial with bit 31 the paperdoll, the status request of type 4
// gives the status; each is logged, and a use request on anything else is not answered here.
TEST_F(PlayModeTest, TheBackpackThePaperdollAndTheStatusAnswerTheDesktopsRequests) {
    serve(1);
    Peer peer;
    toCharacterList(peer);
    enterWorld(peer);
    peer.send(PacketWriter(0x06).u32(0x40000401).finish());
    EXPECT_EQ(show(peer.receive()), show(hexBytes("24 40000401 003C")));
    EXPECT_EQ(show(peer.receive()), show(hexBytes("3C 0051 0004 40000501 0EED 00 0019 0028 0032 40000401 0000 "
                                                  "40000804 0384 00 000C 005A 0050 40000401 0000 "
                                                  "40000A00 0EFA 00 0001 008C 005A 40000401 0000 "
                                                  "40000A01 1F3E 00 0001 003C 0082 40000401 0000")));
    peer.send(PacketWriter(0x06).u32(0x80000001).finish());
    const Bytes doll = peer.receive();
    ASSERT_EQ(doll.size(), 66u) << show(doll);
    EXPECT_EQ(show(Bytes(doll.begin(), doll.begin() + 5)), show(hexBytes("88 00000001")));
    EXPECT_EQ(std::string(doll.begin() + 5, doll.begin() + 11), "Aldric");
    peer.send(PacketWriter(0x34).u32(0xEDEDEDED).u8(4).u32(1).finish());
    const Bytes status = peer.receive();
    ASSERT_GE(status.size(), 3u + 4 + 30 + 6) << show(status);
    EXPECT_EQ(status[0], 0x11);
    EXPECT_EQ(show(Bytes(status.begin() + 3, status.begin() + 7)), show(hexBytes("00000001")));
    peer.close();
    finish();
    EXPECT_TRUE(logged("the backpack 0x40000401 opens"));
    EXPECT_TRUE(logged("the paperdoll of 0x00000001 opens"));
    EXPECT_TRUE(logged("0x34 type 4 for 0x00000001"));
}

TEST_F(PlayModeTest, AClientThatKeepsItsLoginConnectionEntersTheWorldOnIt) {
    serve(1);
    Peer peer;
    toCharacterList(peer, "tester", "tarnwick", true);
    ASSERT_EQ(road.size(), 3u);
    EXPECT_EQ(show(Bytes(road[2].begin(), road[2].begin() + 4)), show(hexBytes("A9 0368 05")));
    enterWorld(peer);
    EXPECT_EQ(show(road.back()), "55 ");
    peer.send(walk(2, 1));
    EXPECT_EQ(show(peer.receive()), "22 01 01 ");
    peer.close();
    finish();
    EXPECT_EQ(server->lastPlayer().x, kvtest::SampleStart::X + 1);
}

TEST_F(PlayModeTest, AWrongPasswordIsRefusedAndTheNextSessionLogsIn) {
    serve(3);
    // A wrong password, and the right password of another account, are refused alike.
    for (const char* password : {"tarnwic", "secret"}) {
        Peer peer;
        ASSERT_TRUE(peer.connect(server->port()));
        peer.seed(FIRST_SEED, clientKeys);
        peer.send(accountLogin("tester", password));
        EXPECT_EQ(show(peer.receive()), "82 00 ") << password;
        EXPECT_TRUE(peer.closedByShard()) << password;
    }
    Peer peer;
    toCharacterList(peer, "other", "secret");
    EXPECT_EQ(road.back()[0], 0xA9);
    EXPECT_EQ(std::string(road.back().begin() + 4, road.back().begin() + 9), "Corin");
    peer.close();
    finish();
    EXPECT_TRUE(logged("the account \"tester\" or its password is wrong"));
    EXPECT_FALSE(logged("tarnwic"));
}

// The create request (0x00) as the client lays it out: name, stats, skills, hues, hair, the
// shard index, the city and the slot, the address, pants and shirt.
Bytes createRequest(const std::string& name, uint8_t female, uint8_t city, uint32_t slot) {
    return PacketWriter(0x00)
        .u32(0xEDEDEDED)
        .u16(0xFFFF)
        .u16(0xFFFF)
        .u8(0)
        .ascii(name, 30)
        .raw(Bytes(30, 0))
        .u8(female)
        .u8(45).u8(35).u8(10)
        .u8(27).u8(50).u8(40).u8(30).u8(5).u8(20)
        .u16(0x03EA).u16(0x2046).u16(0x044E).u16(0x2040).u16(0x0451)
        .u8(0)
        .u8(city)
        .u32(slot)
        .u32(FIRST_SEED)
        .u16(0x0237).u16(0x0123)
        .finish();
}

// Creation on the play shard: requests the account cannot take are refused with 0x53 code 3
// and the session stays at its list; a good one is logged field by field, joins the account in
// its slot and enters the world at its city with the figure's body. The next login lists it.
TEST_F(PlayModeTest, ACreateRequestIsReadFieldByFieldAndTheNewCharacterJoinsTheAccount) {
    serve(2);
    Peer peer;
    toCharacterList(peer);
    struct Refused {
        const char* name;
        uint32_t slot;
        const char* why;
    };
    for (const Refused& r : {Refused{"Aldric", 2, "the account already has a character of that name"},
                             Refused{"Elowen", 1, "the slot is taken"}, Refused{"Elowen", 5, "the slot is not 0 to 4"},
                             Refused{"", 2, "the name is empty"}}) {
        peer.send(createRequest(r.name, 1, 1, r.slot));
        EXPECT_EQ(show(peer.receive()), "53 03 ") << r.why;
        EXPECT_TRUE(logged(std::string("the creation is refused: ") + r.why)) << r.why;
    }
    peer.send(createRequest("Elowen", 1, 1, 2));
    const Bytes confirm = peer.receive();
    const shard::PlayCity& tarnwick = shard::PlayCityOf(1);
    EXPECT_STREQ(tarnwick.city, "Tarnwick");
    // Serial 3 (slot 2), body 401, at the city's cell.
    ASSERT_GE(confirm.size(), 17u) << show(confirm);
    Bytes want = hexBytes("1B 00000003 00000000 0191");
    nettest::be16(want, uint16_t(tarnwick.x));
    nettest::be16(want, uint16_t(tarnwick.y));
    nettest::be16(want, uint16_t(int16_t(tarnwick.z)));
    EXPECT_EQ(show(Bytes(confirm.begin(), confirm.begin() + 17)), show(want));
    peer.close();
    Peer again;
    road.clear();
    toCharacterList(again);
    ASSERT_EQ(road.back()[0], 0xA9);
    EXPECT_EQ(std::string(road.back().begin() + 4 + 120, road.back().begin() + 4 + 126), "Elowen") << "the third row";
    again.close();
    finish();
    EXPECT_TRUE(logged("session 1: create \"Elowen\": female, str 45 dex 35 int 10, skills 27:50 40:30 5:20, "
                       "skin hue 1002, hair 0x2046 hue 1102, facial hair 0x2040 hue 1105, shirt hue 291, "
                       "pants hue 567, city 1, slot 2"));
    EXPECT_TRUE(logged("session 1: \"Elowen\" joins the account in slot 2 and starts in Tarnwick"));
    EXPECT_TRUE(logged("session 1: \"Elowen\" enters the world"));
}

TEST(PlayCreation, TheRequestIsReadAtItsOffsetsAndTheAccountRulesRefuse) {
    shard::CreationRequest r;
    EXPECT_FALSE(shard::ReadCreationRequest(Bytes(103, 0), r)) << "a short request";
    ASSERT_TRUE(shard::ReadCreationRequest(createRequest("Rowan", 0, 7, 4), r));
    EXPECT_EQ(r.name, "Rowan");
    EXPECT_EQ(r.female, 0);
    EXPECT_EQ(r.strength, 45);
    EXPECT_EQ(r.skills[2], 5);
    EXPECT_EQ(r.skillValues[2], 20);
    EXPECT_EQ(r.skinHue, 0x03EA);
    EXPECT_EQ(r.hairStyle, 0x2046);
    EXPECT_EQ(r.facialHairHue, 0x0451);
    EXPECT_EQ(r.city, 7);
    EXPECT_EQ(r.slot, 4u);
    EXPECT_EQ(r.pantsHue, 0x0237);
    EXPECT_EQ(r.shirtHue, 0x0123);
    struct Case {
        std::vector<std::string> characters;
        uint32_t slot;
        std::string refusal;
    };
    const Case cases[] = {
        {{"A", "B"}, 2, ""},
        {{"A", "", "C"}, 1, ""},
        {{"A", "B"}, 1, "the slot is taken"},
        {{"A", "B"}, 5, "the slot is not 0 to 4"},
        {{"A", "B", "C", "D", "E"}, 2, "the account has five characters"},
        {{"A", "Rowan"}, 3, "the account already has a character of that name"},
    };
    for (const Case& c : cases) {
        r.slot = c.slot;
        EXPECT_EQ(shard::CreationRefusal(c.characters, r), c.refusal) << c.slot << " " << c.characters.size();
    }
}

// Ten steps east along the street, each acknowledged with its sequence; a turn south and two
// steps; then the wall of the house ahead refuses the step with the player's place. An unknown
// packet in between is skipped, and the logout leaves the player where the shard holds it.
TEST_F(PlayModeTest, StepsIntoOpenCellsAreAcknowledgedAndAWallRefusesOne) {
    serve(1);
    Peer peer;
    toCharacterList(peer);
    enterWorld(peer);
    // Each step sends the next sequence number and gives the answer, then that number.
    uint8_t sequence = 0;
    // Every answer is followed by a fresh walk key.
    auto step = [&](uint8_t direction) {
        peer.send(walk(direction, sequence));
        const std::string answer = show(peer.receive());
        const Bytes key = peer.receive();
        EXPECT_EQ(show(Bytes(key.begin(), key.begin() + std::min<size_t>(5, key.size()))), "BF 00 09 00 02 ");
        return answer + "for " + std::to_string(sequence++);
    };
    auto ack = [&] { return show(Bytes{0x22, sequence, 0x01}) + "for " + std::to_string(sequence); };
    for (int i = 0; i < 10; ++i) {
        const std::string expected = ack();
        EXPECT_EQ(step(0x02 | (i % 2 ? 0x80 : 0)), expected) << i;
    }
    peer.send(PacketWriter(0x73).u8(0).finish());
    for (int i = 0; i < 3; ++i) {  // the turn south, then two steps
        const std::string expected = ack();
        EXPECT_EQ(step(4), expected) << i;
    }
    // (86, 81) is the north wall of the house south of the street.
    ASSERT_TRUE(kvtest::sampleCellBlocks(86, 81));
    const std::string refused = show(Bytes{0x21, sequence, 0x00, 0x56, 0x00, 0x50, 0x04, 0x00}) + "for " +
                                std::to_string(sequence);
    EXPECT_EQ(step(4), refused);
    peer.send(PacketWriter(0x01).u32(0xFFFFFFFF).finish());
    EXPECT_TRUE(peer.closedByShard());
    finish();
    EXPECT_EQ(server->lastPlayer().x, kvtest::SampleStart::X + 10);
    EXPECT_EQ(server->lastPlayer().y, kvtest::SampleStart::Y + 2);
    EXPECT_EQ(server->lastPlayer().facing, 4);
    EXPECT_TRUE(logged("packet 0x73 of 2 bytes is not handled"));
    EXPECT_TRUE(logged("ends: the client logged out"));
    // The log tells where the player was left and how many steps were taken and refused.
    EXPECT_TRUE(logged("\"Aldric\" left the world at 86,80,0 facing 4 after 12 steps (1 refused)"));
    // These requests carried no key the shard issued.
    EXPECT_TRUE(logged("walk request 0 with the key 00000000, which was not issued"));
    // Each request's running bit is logged: the odd steps east ran.
    EXPECT_TRUE(logged("walk request 0: direction 2, not running"));
    EXPECT_TRUE(logged("walk request 1: direction 2, running"));
    EXPECT_TRUE(logged("walk request 10: direction 4, not running"));
}

// Speech in the plain and the keyword form comes back over the player with the character's
// name, the hue, the font and the language; a click on a person, a thing or the player gets
// its name as a label.
TEST_F(PlayModeTest, SpeechIsEchoedOverThePlayerAndClicksGetLabels) {
    serve(1);
    Peer peer;
    toCharacterList(peer);
    enterWorld(peer, 1, "Brenna");
    const std::string name = "4272656E6E61" + std::string(48, '0');  // "Brenna" in 30 bytes
    peer.send(PacketWriter(0xAD).u8(0).u16(0x0034).u16(3).raw("ENU", 4).utf16be(u"Hi").u16(0).finish());
    EXPECT_EQ(show(peer.receive()), show(hexBytes("AE 0036 00000002 0190 00 0034 0003 454E5500" + name + "0048 0069 0000")));
    // The keyword form: one keyword 0x010, then "héllo" in UTF-8.
    peer.send(PacketWriter(0xAD).u8(0xC0).u16(0x0021).u16(3).raw("ENU", 4).raw(hexBytes("001010")).raw(hexBytes("68C3A96C6C6F 00 00")).finish());
    EXPECT_EQ(show(peer.receive()),
              show(hexBytes("AE 003C 00000002 0190 00 0021 0003 454E5500" + name + "0068 00E9 006C 006C 006F 0000")));

    peer.send(click(0x00000101));
    const Bytes label = peer.receive();
    ASSERT_GT(label.size(), 48u) << show(label);
    EXPECT_EQ(show(Bytes(label.begin(), label.begin() + 14)), show(hexBytes("AE 0054 00000101 0190 06 03B2 0003")));
    std::u16string text;
    for (size_t i = 48; i + 1 < label.size() && (label[i] | label[i + 1]); i += 2) text += char16_t(label[i] << 8 | label[i + 1]);
    EXPECT_EQ(text, u"Brannoc the smith");
    peer.send(click(0x40000102));
    EXPECT_EQ(peer.receive()[9], 0x06);
    peer.send(click(0x12345678));  // nothing: no answer, and the session goes on
    peer.send(click(0x00000002));
    const Bytes self = peer.receive();
    ASSERT_GT(self.size(), 14u);
    EXPECT_EQ(std::string(self.begin() + 18, self.begin() + 24), "Brenna");
    peer.close();
    finish();
    EXPECT_TRUE(logged("a click on 0x12345678, which is nothing in the world"));
}

// The notice board and the dye tub answer a use request with their windows; "rename" and "news"
// said in the world open a prompt and a web page; the answers are logged.
TEST_F(PlayModeTest, TheBoardTheTubAndTheWordsOpenWindowsAndTheAnswersAreLogged) {
    serve(1);
    Peer peer;
    toCharacterList(peer);
    enterWorld(peer);
    peer.send(PacketWriter(0x06).u32(kvtest::SAMPLE_NOTICE_BOARD).finish());
    const Bytes sign = peer.receive();
    const std::string caption = "Tarnwick notices";
    const std::string text = shard::PLAY_NOTICE_TEXT;
    ASSERT_EQ(sign.size(), 3 + 4 + 2 + 2 + caption.size() + 2 + text.size() + 1) << show(sign);
    EXPECT_EQ(show(Bytes(sign.begin(), sign.begin() + 11)),
              show(hexBytes("8B " + nettest::hex({uint8_t(sign.size() >> 8), uint8_t(sign.size())}) +
                            " 40000103 091A 0010")));
    EXPECT_EQ(std::string(sign.begin() + 11, sign.begin() + 11 + long(caption.size())), caption);
    EXPECT_EQ(std::string(sign.end() - long(text.size()) - 1, sign.end() - 1), text);
    EXPECT_EQ(sign.back(), 0);

    peer.send(PacketWriter(0x06).u32(kvtest::SAMPLE_DYE_TUB).finish());
    const Bytes dye = peer.receive();
    ASSERT_EQ(dye.size(), 9u);
    EXPECT_EQ(show(Bytes(dye.begin(), dye.begin() + 5)), show(hexBytes("95 40000104")));
    peer.send(PacketWriter(0x95).u32(kvtest::SAMPLE_DYE_TUB).u16(0).u16(0x0123).finish());

    peer.send(PacketWriter(0xAD).u8(0).u16(0x0034).u16(3).raw("ENU", 4).utf16be(u"rename").u16(0).finish());
    EXPECT_EQ(peer.receive()[0], 0xAE) << "the word is said as any other";
    EXPECT_EQ(show(peer.receive()), show(hexBytes("9A 0010 00000001 00000001 00000000 00")));
    peer.send(PacketWriter(0x9A).u32(1).u32(1).u32(1).raw("Rex", 3).u8(0).finish());
    peer.send(PacketWriter(0xC2).u32(1).u32(1).u32(1).raw("ENU", 4).u16(0x5200).u16(0x6F00).finish());
    peer.send(PacketWriter(0xAD).u8(0).u16(0x0034).u16(3).raw("ENU", 4).utf16be(u"news").u16(0).finish());
    EXPECT_EQ(peer.receive()[0], 0xAE);
    const Bytes news = peer.receive();
    EXPECT_EQ(std::string(news.begin() + 3, news.end()), std::string("https://kestravel.invalid/news") + '\0');
    peer.send(PacketWriter(0x06).u32(0x40000101).finish());  // the backpack: no window of the play mode
    peer.close();
    finish();
    EXPECT_TRUE(logged("session 1: the object 0x40000104 takes hue 291"));
    EXPECT_TRUE(logged("session 1: the prompt 1 was answered (type 1): \"Rex\""));
    EXPECT_TRUE(logged("session 1: the prompt 1 was answered (type 1) in ENU: \"Ro\""));
    EXPECT_TRUE(logged("session 1: packet 0x06 of 5 bytes is not handled"));
}

// The chat: chat on before the login completes; a name asked for while the character has none;
// the window, its conferences and members for a name; a line said and Mirela's answer; joins
// of a listed and of a new conference; the player's leaving; a later empty request reopens.
TEST_F(PlayModeTest, TheChatAsksForANameOpensTheWindowAndAnswersLines) {
    serve(1);
    Peer peer;
    toCharacterList(peer);
    enterWorld(peer, 1, "Brenna");
    ASSERT_GE(road.size(), 2u);
    EXPECT_EQ(show(road[road.size() - 2]), "B9 00 01 ") << "chat on, before the login complete";
    auto chatName = [](const std::u16string& name) {
        PacketWriter w(0xB5);
        w.u8(0);
        for (size_t i = 0; i < 30; ++i) w.u16(i < name.size() ? name[i] : 0);
        return w.u16(0).finish();
    };
    auto line = [](const std::u16string& command) {
        return PacketWriter(0xB3).raw("enu", 4).utf16be(command).u16(0).finish();
    };
    // 0xB2: the number and the two strings.
    struct Message {
        uint16_t number;
        std::u16string first, second;
    };
    auto read = [&peer](Message& m) {
        const Bytes p = peer.receive();
        if (p.size() < 9 || p[0] != 0xB2) return false;
        m.number = uint16_t(p[3] << 8 | p[4]);
        m.first.clear();
        m.second.clear();
        size_t at = 9;
        for (std::u16string* s : {&m.first, &m.second}) {
            for (; at + 1 < p.size(); at += 2) {
                const char16_t c = char16_t(p[at] << 8 | p[at + 1]);
                if (c == 0) break;
                *s += c;
            }
            at += 2;
        }
        return true;
    };
    auto expectMessages = [&](const std::vector<Message>& expected) {
        for (const Message& e : expected) {
            Message m;
            ASSERT_TRUE(read(m)) << e.number;
            EXPECT_EQ(m.number, e.number);
            EXPECT_EQ(m.first, e.first) << e.number;
            EXPECT_EQ(m.second, e.second) << e.number;
        }
    };
    peer.send(chatName(u""));
    expectMessages({{1003, u"", u""}});
    peer.send(chatName(u"Wren"));
    expectMessages({{1005, u"Wren", u""},
                    {1000, u"Town Square", u"0"},
                    {1000, u"Guild Hall", u"1"},
                    {1008, u"", u""},
                    {1009, u"Town Square", u""},
                    {1006, u"0Wren", u""},
                    {1006, u"0Mirela", u""}});
    const Bytes system = peer.receive();
    ASSERT_GE(system.size(), 9u);
    EXPECT_EQ(show(Bytes(system.begin(), system.begin() + 9)).substr(9), "65 6E 75 00 00 05 ") << "a line of kind 5";
    peer.send(line(u"ahello all"));
    expectMessages({{37, u"0Wren", u"hello all"}, {37, u"0Mirela", u"Well met, Wren!"}});
    peer.send(line(u"b\"Guild Hall\""));
    expectMessages({{1008, u"", u""}, {1009, u"Guild Hall", u""}, {1006, u"0Wren", u""}, {1006, u"0Mirela", u""}});
    peer.send(line(u"cHearth{pw}"));
    expectMessages({{1000, u"Hearth", u"1"}, {1008, u"", u""}, {1009, u"Hearth", u""}});
    peer.receive();
    peer.receive();
    peer.send(line(u"X"));
    peer.send(chatName(u""));
    expectMessages({{1005, u"Wren", u""}});
    peer.close();
    finish();
    EXPECT_TRUE(logged("session 1: chat: Brenna has no chat name yet and is asked for one"));
    EXPECT_TRUE(logged("session 1: chat: Brenna chats as Wren"));
    EXPECT_TRUE(logged("session 1: chat: Wren says \"hello all\""));
    EXPECT_TRUE(logged("session 1: chat: Mirela answers \"Well met, Wren!\""));
    EXPECT_TRUE(logged("session 1: chat: Wren joins \"Guild Hall\""));
    EXPECT_TRUE(logged("session 1: chat: Wren adds the conference \"Hearth\" with a password"));
    EXPECT_TRUE(logged("session 1: chat: Wren leaves the chat (X)"));
}

// War mode is granted as asked; a text command of the word or the value type comes back as a
// system line, one of another type only in the log.
TEST_F(PlayModeTest, WarModeIsGrantedAndTextCommandsAreAnsweredBySystemLines) {
    serve(1);
    Peer peer;
    toCharacterList(peer);
    enterWorld(peer);
    peer.send(PacketWriter(0x72).u8(1).u8(0).u8(0x32).u8(0).finish());
    EXPECT_EQ(show(peer.receive()), show(hexBytes("72 01 00 32 00")));
    const struct {
        uint8_t type;
        std::string text;
    } commands[] = {{0x2F, "1073742977 75 79 0"}, {0x27, "scroll 77"}};
    for (const auto& c : commands) {
        peer.send(PacketWriter(0x12).u8(c.type).raw(c.text.data(), c.text.size()).u8(0).finish());
        const Bytes line = peer.receive();
        ASSERT_GE(line.size(), 48u) << show(line);
        EXPECT_EQ(show(Bytes(line.begin() + 3, line.begin() + 10)), show(hexBytes("FFFFFFFF FFFF 00")));
        EXPECT_EQ(std::string(line.begin() + 18, line.begin() + 24), "System");
        std::string said;
        for (size_t i = 48; i + 1 < line.size() && (line[i] || line[i + 1]); i += 2) said += char(line[i + 1]);
        EXPECT_EQ(said, c.text);
    }
    // Another type is logged only: the next answer is the war mode's.
    peer.send(PacketWriter(0x12).u8(0x24).raw("Hide", 4).u8(0).finish());
    peer.send(PacketWriter(0x72).u8(0).u8(0).u8(0x32).u8(0).finish());
    EXPECT_EQ(show(peer.receive()), show(hexBytes("72 00 00 32 00")));
    peer.close();
    finish();
    EXPECT_TRUE(logged("session 1: war mode on (style 00 32 00)"));
    EXPECT_TRUE(logged("session 1: war mode off (style 00 32 00)"));
    EXPECT_TRUE(logged("session 1: text command 0x2F: \"1073742977 75 79 0\""));
    EXPECT_TRUE(logged("session 1: text command 0x24: \"Hide\""));
}

// The rolled map opens its course map with the session's pins; edits change the course shown at
// the next open; the edit request flips the permission; the radar words open and close it.
TEST_F(PlayModeTest, TheRolledMapKeepsTheSessionsCourseAndTheRadarWordsAnswer) {
    serve(1);
    Peer peer;
    toCharacterList(peer);
    enterWorld(peer);
    const uint32_t map = kvtest::SampleCourse::MAP_SERIAL;
    auto plot = [&](uint8_t action, uint8_t pin, uint16_t x, uint16_t y) {
        return PacketWriter(0x56).u32(map).u8(action).u8(pin).u16(x).u16(y).finish();
    };
    auto openMap = [&] {
        peer.send(PacketWriter(0x06).u32(map).finish());
        EXPECT_EQ(show(peer.receive()), show(hexBytes("90 40000162 139D 0000 0000 0100 0100 0080 0080")));
    };
    openMap();
    for (const kvtest::SampleCourse::Pin& p : kvtest::SampleCourse::pins())
        EXPECT_EQ(show(peer.receive()), show(plot(1, 0, p.x, p.y))) << p.name;
    peer.send(plot(6, 0, 0, 0));
    EXPECT_EQ(show(peer.receive()), show(plot(7, 1, 0, 0)));
    peer.send(plot(2, 2, 60, 41));
    peer.send(plot(4, 0, 0, 0));
    peer.send(plot(6, 0, 0, 0));
    EXPECT_EQ(show(peer.receive()), show(plot(7, 0, 0, 0)));
    openMap();
    const std::vector<std::pair<int, int>> course{{22, 22}, {60, 41}, {43, 23}};
    for (const auto& [x, y] : course) EXPECT_EQ(show(peer.receive()), show(plot(1, 0, uint16_t(x), uint16_t(y))));
    peer.send(PacketWriter(0xAD).u8(0).u16(0x0034).u16(3).raw("ENU", 4).utf16be(u"radar").u16(0).finish());
    EXPECT_EQ(peer.receive()[0], 0xAE);
    EXPECT_EQ(show(peer.receive()), show(hexBytes("24 00000001 1392")));
    peer.send(PacketWriter(0xAD).u8(0).u16(0x0034).u16(3).raw("ENU", 4).utf16be(u"radar off").u16(0).finish());
    EXPECT_EQ(peer.receive()[0], 0xAE);
    EXPECT_EQ(show(peer.receive()), show(hexBytes("24 00000000 1392")));
    peer.close();
    finish();
    EXPECT_TRUE(logged("session 1: pin 3 inserted at 60,41"));
    EXPECT_TRUE(logged("session 1: pin 1 removed"));
}

// The two books: a use request answers the header, the journal's with its written pages; a
// page request gets its page; the journal's written page and new header are logged and kept
// for the next session.
TEST_F(PlayModeTest, TheBooksAnswerTheirHeadersAndPagesAndTheJournalKeepsWhatIsWritten) {
    shard::ResetPlayBooks();
    serve(2);
    Peer peer;
    toCharacterList(peer);
    enterWorld(peer);
    peer.send(PacketWriter(0x06).u32(kvtest::SAMPLE_HISTORY_BOOK).finish());
    EXPECT_EQ(show(peer.receive()), show(PacketWriter(0x93)
                                             .u32(kvtest::SAMPLE_HISTORY_BOOK)
                                             .u8(0)
                                             .u8(0)
                                             .u16(5)
                                             .ascii("A History of Tarnwick", 60)
                                             .ascii("Old Tamsin", 30)
                                             .finish()));
    peer.send(PacketWriter(0x66).u32(kvtest::SAMPLE_HISTORY_BOOK).u16(1).u16(5).u16(0xFFFF).finish());
    PacketWriter five(0x66);
    five.u32(kvtest::SAMPLE_HISTORY_BOOK).u16(1).u16(5).u16(3);
    for (const char* l : {"Mind the deep", "lake after dark.", "The end."}) five.raw(l, std::strlen(l)).u8(0);
    EXPECT_EQ(show(peer.receive()), show(five.finish()));

    peer.send(PacketWriter(0x06).u32(kvtest::SAMPLE_JOURNAL | 0x80000000u).finish());
    const Bytes header = peer.receive();
    ASSERT_EQ(header.size(), 99u);
    EXPECT_EQ(show(Bytes(header.begin(), header.begin() + 9)), show(hexBytes("93 40000151 01 01 0008")));
    PacketWriter one(0x66);
    one.u32(kvtest::SAMPLE_JOURNAL).u16(1).u16(1).u16(2).raw("Day one:", 8).u8(0).raw("Came to town.", 13).u8(0);
    EXPECT_EQ(show(peer.receive()), show(one.finish()));
    PacketWriter written(0x66);
    written.u32(kvtest::SAMPLE_JOURNAL).u16(1).u16(2).u16(3).raw("a", 1).u8(0).u8(0).raw("c", 1).u8(0);
    peer.send(written.finish());
    peer.send(PacketWriter(0x93).u32(kvtest::SAMPLE_JOURNAL).u8(0).u8(0).u16(0).ascii("Notes", 60).ascii("Al", 30).finish());
    peer.close();
    Peer again;
    toCharacterList(again);
    enterWorld(again);
    again.send(PacketWriter(0x06).u32(kvtest::SAMPLE_JOURNAL).finish());
    const Bytes kept = again.receive();
    ASSERT_EQ(kept.size(), 99u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept.data()) + 9), "Notes");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept.data()) + 69), "Al");
    PacketWriter both(0x66);
    both.u32(kvtest::SAMPLE_JOURNAL).u16(2).u16(1).u16(2).raw("Day one:", 8).u8(0).raw("Came to town.", 13).u8(0);
    both.u16(2).u16(3).raw("a", 1).u8(0).u8(0).raw("c", 1).u8(0);
    EXPECT_EQ(show(again.receive()), show(both.finish()));
    again.close();
    finish();
    EXPECT_TRUE(logged("session 1: page 2 written, 3 lines"));
    EXPECT_TRUE(logged("session 1: the journal is now \"Notes\" by \"Al\""));
}

// The spellbook: a use request opens it with its seven spells; casts from the book and from an
// icon are logged and answered with the spell's number over the player; the scroll of Fireball
// dropped into the book goes and its spell joins the book, once; the next opening lists eight.
TEST_F(PlayModeTest, TheSpellbookListsItsSpellsCastsAreAnsweredAndTheScrollTeachesFireball) {
    namespace SB = kvtest::SampleSpellbook;
    shard::ResetPlaySpellbook();
    serve(1);
    Peer peer;
    toCharacterList(peer);
    enterWorld(peer);
    auto spell = [](PacketWriter& w, int number) -> PacketWriter& {
        return w.u32(SB::FIRST_SPELL_SERIAL + uint32_t(number)).u16(uint16_t(7980 + number)).u8(0).u16(uint16_t(number))
            .u16(0).u16(0).u32(SB::BOOK_SERIAL).u16(0);
    };
    auto contents = [&](const std::vector<int>& spells) {
        PacketWriter w(0x3C);
        w.u16(uint16_t(spells.size()));
        for (int n : spells) spell(w, n);
        return w.finish();
    };
    peer.send(PacketWriter(0x06).u32(SB::BOOK_SERIAL | 0x80000000u).finish());
    EXPECT_EQ(show(peer.receive()), show(hexBytes("24 40000A00 FFFF")));
    EXPECT_EQ(show(peer.receive()), show(contents({1, 4, 5, 9, 12, 28, 29})));

    // Casts: "5 <serial>" of type 39 and "29" of type 86 name their spell over the player.
    struct Cast {
        uint8_t type;
        std::string text;
        const char* said;
    } casts[] = {{39, "5 " + std::to_string(SB::BOOK_SERIAL), "Spell 5"}, {86, "29", "Spell 29"}};
    for (const Cast& c : casts) {
        peer.send(PacketWriter(0x12).u8(c.type).raw(c.text.data(), c.text.size()).u8(0).finish());
        const Bytes label = peer.receive();
        ASSERT_GE(label.size(), 44u) << show(label);
        EXPECT_EQ(show(Bytes(label.begin() + 3, label.begin() + 14)), show(hexBytes("00000001 0190 06 03B2 0003")));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(label.data()) + 44), c.said);
    }
    // A cast naming no spell of the book goes on to the text commands' system line.
    const std::string other = "65 " + std::to_string(SB::BOOK_SERIAL);
    peer.send(PacketWriter(0x12).u8(39).raw(other.data(), other.size()).u8(0).finish());
    const Bytes line = peer.receive();
    ASSERT_GE(line.size(), 24u);
    EXPECT_EQ(std::string(line.begin() + 18, line.begin() + 24), "System");

    // The scroll: picked up (logged as every pick-up), dropped into the book.
    peer.send(PacketWriter(0x07).u32(SB::SCROLL_SERIAL).u16(1).finish());
    peer.send(PacketWriter(0x08).u32(SB::SCROLL_SERIAL).u16(0xFFFF).u16(0xFFFF).u8(0).u32(SB::BOOK_SERIAL).finish());
    EXPECT_EQ(show(peer.receive()), show(hexBytes("1D 40000A01")));
    PacketWriter joins(0x25);
    EXPECT_EQ(show(peer.receive()), show(spell(joins, 18).finish()));
    EXPECT_EQ(show(peer.receive()), show(hexBytes("29")));
    // Dropped again it teaches nothing; the book lists eight spells.
    peer.send(PacketWriter(0x08).u32(SB::SCROLL_SERIAL).u16(0xFFFF).u16(0xFFFF).u8(0).u32(SB::BOOK_SERIAL).finish());
    peer.send(PacketWriter(0x06).u32(SB::BOOK_SERIAL).finish());
    EXPECT_EQ(show(peer.receive()), show(hexBytes("24 40000A00 FFFF")));
    EXPECT_EQ(show(peer.receive()), show(contents({1, 4, 5, 9, 12, 18, 28, 29})));
    // The learnt scroll is gone from the backpack and no longer held: it cannot be picked up,
    // the gems beside it can.
    peer.send(PacketWriter(0x07).u32(SB::SCROLL_SERIAL).u16(1).finish());
    EXPECT_EQ(show(peer.receive()), show(hexBytes("27 00")));
    peer.send(PacketWriter(0x07).u32(kvtest::SampleContainers::GEMS_SERIAL).u16(12).finish());
    peer.close();
    finish();
    EXPECT_TRUE(logged("session 1: the spellbook opens with 7 spells"));
    EXPECT_TRUE(logged("session 1: spell 5 is cast from the spellbook"));
    EXPECT_TRUE(logged("session 1: spell 29 is cast from its icon"));
    EXPECT_TRUE(logged("session 1: text command 0x27: \"65 1073744384\""));
    EXPECT_TRUE(logged("session 1: pick up (0x07) 0x40000A01 amount 1"));
    EXPECT_TRUE(logged("session 1: the scroll of Fireball is dropped on the spellbook: spell 18 joins it"));
    EXPECT_TRUE(logged("session 1: the scroll of Fireball was learnt already"));
    EXPECT_TRUE(logged("session 1: the spellbook opens with 8 spells"));
    EXPECT_TRUE(logged("session 1: pick up (0x07) of 0x40000A01 refused: not known"));
    EXPECT_TRUE(logged("session 1: pick up (0x07) 0x40000804 amount 12"));
    shard::ResetPlaySpellbook();
}

// The bulletin board: a use request opens it and lists its twelve messages; a header request
// and a message request are answered; a post is added to the board (a reply to a reply joins
// its thread); the player's own message without replies is removed, any other removal refused.
TEST_F(PlayModeTest, TheBulletinBoardAnswersHeadersBodiesPostsAndTheOwnRemovals) {
    namespace SB = kvtest::SampleBoard;
    constexpr uint32_t M = 0x40000170, POSTED = 0x40000190;
    shard::ResetPlayBoard();
    serve(1);
    Peer peer;
    toCharacterList(peer);
    enterWorld(peer);
    auto bulletin = [](uint8_t sub, uint32_t message) {
        return PacketWriter(0x71).u8(sub).u32(SB::BOARD_SERIAL).u32(message).finish();
    };
    auto texts = [](PacketWriter& w, std::initializer_list<const char*> all) -> PacketWriter& {
        for (const char* t : all) w.u8(uint8_t(std::strlen(t) + 1)).raw(t, std::strlen(t)).u8(0);
        return w;
    };
    peer.send(PacketWriter(0x06).u32(SB::BOARD_SERIAL).finish());
    EXPECT_EQ(show(peer.receive()),
              show(PacketWriter(0x71).u8(0).u32(SB::BOARD_SERIAL).raw("Tarnwick Notices", 16).u8(0).finish()));
    const Bytes contents = peer.receive();
    ASSERT_EQ(contents.size(), 5u + 12u * 19u);
    EXPECT_EQ(show(Bytes(contents.begin(), contents.begin() + 14)), show(hexBytes("3C 00E9 000C 40000170 0EB0 00 0001")));

    peer.send(bulletin(4, M + 2));
    PacketWriter header(0x71);
    header.u8(1).u32(SB::BOARD_SERIAL).u32(M + 2).u32(M + 1);
    EXPECT_EQ(show(peer.receive()), show(texts(header, {"Mirela", "RE: Tools for sale", "Day 2"}).finish()));
    peer.send(bulletin(3, M + 2));
    PacketWriter body(0x71);
    body.u8(2).u32(SB::BOARD_SERIAL).u32(M + 2);
    texts(body, {"Mirela", "RE: Tools for sale", "Day 2"}).u16(0x0190).u16(0).u8(0).u8(1);
    EXPECT_EQ(show(peer.receive()), show(texts(body, {"Do you mend kettles too?"}).finish()));

    // A reply to the reply: the shard files it under the thread's message.
    PacketWriter post(0x71);
    post.u8(5).u32(SB::BOARD_SERIAL).u32(M + 2);
    texts(post, {"Kettles"}).u8(2);
    peer.send(texts(post, {"Yes.", "Bring them."}).finish());
    EXPECT_EQ(show(peer.receive()), show(hexBytes("25 40000190 0EB0 00 0001 0000 0000 40000160 0000")));
    peer.send(bulletin(4, POSTED));
    PacketWriter posted(0x71);
    posted.u8(1).u32(SB::BOARD_SERIAL).u32(POSTED).u32(M + 1);
    EXPECT_EQ(show(peer.receive()), show(texts(posted, {"Aldric", "Kettles", "Day 8"}).finish()));

    // Someone else's message and the player's answered one are refused: the next answer is
    // the header asked for after them.
    peer.send(bulletin(6, M + 0));
    peer.send(bulletin(6, M + 6));
    peer.send(bulletin(6, POSTED));
    EXPECT_EQ(show(peer.receive()), show(hexBytes("1D 40000190")));
    peer.close();
    finish();
    EXPECT_TRUE(logged("session 1: the board \"Tarnwick Notices\" opens with 12 messages"));
    EXPECT_TRUE(logged("session 1: a post \"Kettles\" by Aldric is added to the board, 2 lines, a reply"));
    EXPECT_TRUE(logged("session 1: the removal of \"Market day\" is refused"));
    EXPECT_TRUE(logged("session 1: the removal of \"Hello\" is refused"));
    EXPECT_TRUE(logged("session 1: the message \"Kettles\" is removed"));
}

// Brannoc's window: a use request answers 0xB0 with the sample's layout and strings; a reply is
// logged with its button, boxes and entries and on OK the name is said over Brannoc; "farewell"
// closes a window that is open, and only then.
TEST_F(PlayModeTest, BrannocsWindowOpensRepliesAreLoggedAndFarewellClosesIt) {
    namespace Generic = kvtest::SampleGeneric;
    serve(1);
    Peer peer;
    toCharacterList(peer);
    enterWorld(peer);
    peer.send(PacketWriter(0x06).u32(Generic::SERIAL).finish());
    PacketWriter window(0xB0);
    window.u32(Generic::SERIAL).u32(Generic::TYPE_ID).u32(uint32_t(Generic::X)).u32(uint32_t(Generic::Y));
    window.u16(uint16_t(Generic::Layout().size() + 1)).raw(Generic::Layout().data(), Generic::Layout().size()).u8(0);
    window.u16(uint16_t(Generic::Strings().size()));
    for (const std::u16string& s : Generic::Strings()) window.u16(uint16_t(s.size())).utf16be(s);
    EXPECT_EQ(show(peer.receive()), show(window.finish()));
    peer.send(PacketWriter(0xB1)
                  .u32(Generic::SERIAL)
                  .u32(Generic::TYPE_ID)
                  .u32(1)
                  .u32(2)
                  .u32(11)
                  .u32(22)
                  .u32(1)
                  .u16(5)
                  .u16(4)
                  .utf16be(u"Aldo")
                  .finish());
    const Bytes said = peer.receive();
    ASSERT_GT(said.size(), 48u);
    EXPECT_EQ(show(Bytes(said.begin() + 3, said.begin() + 7)), show(hexBytes("00000101"))) << "over Brannoc";
    EXPECT_EQ(show(Bytes(said.begin() + 48, said.end())), show(hexBytes("0041 006C 0064 006F 0000")));
    // Without a window open the word is only said.
    const Bytes farewell = PacketWriter(0xAD).u8(0).u16(0x0034).u16(3).raw("ENU", 4).utf16be(u"farewell").u16(0).finish();
    peer.send(farewell);
    EXPECT_EQ(peer.receive()[0], 0xAE);
    peer.send(PacketWriter(0x06).u32(Generic::SERIAL).finish());
    EXPECT_EQ(peer.receive()[0], 0xB0);
    peer.send(farewell);
    EXPECT_EQ(peer.receive()[0], 0xAE);
    EXPECT_EQ(show(peer.receive()), show(PacketWriter(0xBF).u16(4).u32(Generic::TYPE_ID).u32(0).finish()));
    peer.send(PacketWriter(0xB1).u32(Generic::SERIAL).u32(Generic::TYPE_ID).u32(0).u32(0).u32(0).finish());
    peer.close();
    finish();
    EXPECT_TRUE(logged("session 1: Brannoc shows his window"));
    EXPECT_TRUE(logged("session 1: Brannoc's window replies: button 1, checked 11 22, entries 5 \"Aldo\""));
    EXPECT_TRUE(logged("session 1: farewell closes Brannoc's window"));
    EXPECT_TRUE(logged("session 1: Brannoc's window replies: button 0, checked, entries"));
}

// A stream the packet table cannot cut (an id past it), a variable packet shorter than its
// header and a client that vanishes mid-road each end their own session; the shard serves the
// next client into the world.
TEST_F(PlayModeTest, BadStreamsEndOnlyTheirOwnSession) {
    serve(4);
    for (const Bytes& bad : {Bytes{0xFE, 0x01, 0x02}, Bytes{0xAD, 0x00, 0x02}}) {
        Peer peer;
        ASSERT_TRUE(peer.connect(server->port()));
        peer.seed(FIRST_SEED, clientKeys);
        peer.send(bad);
        EXPECT_TRUE(peer.closedByShard()) << show(bad);
    }
    {
        Peer peer;
        toCharacterList(peer);
        // Gone before choosing a character.
    }
    Peer peer;
    toCharacterList(peer);
    enterWorld(peer);
    EXPECT_EQ(road.back()[0], 0x55);
    peer.send(walk(2, 0));
    EXPECT_EQ(show(peer.receive()), "22 00 01 ");
    peer.close();
    finish();
    EXPECT_TRUE(logged("session 1: ends: got id 254, past the packet table"));
    EXPECT_TRUE(logged("session 2: ends: got packet 173 with a length of 2"));
    EXPECT_TRUE(logged("session 3: ends: the client closed the connection"));
    EXPECT_TRUE(logged("session 4: \"Aldric\" enters the world"));
}

// The walk keys and the party of one session, as packets in and out.
// The pack by the start and the box in it open with their contents; an item the shard knows is
// taken and dropped beside the player, refused beyond 3 cells, and offered to Mirela, whose
// trade ends with the items exchanged when the player ticks the box, or cancelled.
TEST_F(PlayModeTest, ContainersItemMovesAndTheTradeWithMirela) {
    namespace SC = kvtest::SampleContainers;
    serve(1);
    Peer peer;
    toCharacterList(peer);
    enterWorld(peer);
    const int x = kvtest::SampleStart::X, y = kvtest::SampleStart::Y;
    auto hex16 = [](int v) {
        char b[8];
        std::snprintf(b, sizeof b, "%04X", unsigned(v));
        return std::string(b);
    };
    peer.send(PacketWriter(0x06).u32(SC::START_PACK).finish());
    EXPECT_EQ(show(peer.receive()), show(hexBytes("24 40000101 003C")));
    EXPECT_EQ(show(peer.receive()), show(hexBytes("3C 002B 0002 40000801 03A0 00 0001 003C 0050 40000101 0000 "
                                                  "40000802 03A1 00 0001 006E 0064 40000101 0000")));
    peer.send(PacketWriter(0x06).u32(SC::BOX_SERIAL).finish());
    EXPECT_EQ(show(peer.receive()), show(hexBytes("24 40000802 003E")));
    EXPECT_EQ(show(peer.receive()), show(hexBytes("3C 0018 0001 40000803 03A2 00 0001 003C 0046 40000802 0000")));
    // An unknown item bounces; the ring is taken and put down a cell east of the player.
    peer.send(PacketWriter(0x07).u32(0x40009999).u16(1).finish());
    EXPECT_EQ(show(peer.receive()), show(hexBytes("27 00")));
    peer.send(PacketWriter(0x07).u32(SC::RING_SERIAL).u16(1).finish());
    peer.send(PacketWriter(0x08).u32(SC::RING_SERIAL).u16(uint16_t(x + 1)).u16(uint16_t(y)).u8(0).u32(0xFFFFFFFF).finish());
    EXPECT_EQ(show(peer.receive()), show(hexBytes("1A 000E 40000801 03A0 " + hex16(x + 1) + " " + hex16(y) + " 00")));
    EXPECT_EQ(show(peer.receive()), show(hexBytes("29")));
    // Four cells away is too far.
    peer.send(PacketWriter(0x07).u32(SC::RING_SERIAL).u16(1).finish());
    peer.send(PacketWriter(0x08).u32(SC::RING_SERIAL).u16(uint16_t(x + 4)).u16(uint16_t(y)).u8(0).u32(0xFFFFFFFF).finish());
    EXPECT_EQ(show(peer.receive()), show(hexBytes("27 01")));
    // Onto Mirela: the trade opens with the ring offered and her apple.
    peer.send(PacketWriter(0x07).u32(SC::RING_SERIAL).u16(1).finish());
    peer.send(PacketWriter(0x08).u32(SC::RING_SERIAL).u16(0xFFFF).u16(0xFFFF).u8(0).u32(0x102).finish());
    EXPECT_EQ(show(peer.receive()), show(hexBytes("29")));
    EXPECT_EQ(show(peer.receive()), show(hexBytes("25 40000810 03A3 00 0001 0000 0000 00000001 0000")));
    EXPECT_EQ(show(peer.receive()), show(hexBytes("25 40000811 03A3 00 0001 0000 0000 00000102 0000")));
    EXPECT_EQ(show(peer.receive()), show(hexBytes("25 40000801 03A0 00 0001 001E 0014 40000810 0000")));
    EXPECT_EQ(show(peer.receive()), show(hexBytes("6F 0018 00 00000102 40000810 40000811 01 4D6972656C6100")));
    EXPECT_EQ(show(peer.receive()), show(hexBytes("25 40000812 03A2 00 0001 001E 0014 40000811 0000")));
    // The player's tick: both boxes, then the end with the exchange.
    peer.send(PacketWriter(0x6F).u8(2).u32(SC::OWN_TRADE_CONTAINER).u32(1).u32(0).u8(0).finish());
    EXPECT_EQ(show(peer.receive()), show(hexBytes("6F 0011 02 40000810 00000001 00000001 00")));
    EXPECT_EQ(show(peer.receive()), show(hexBytes("6F 0011 01 40000810 00000000 00000000 00")));
    EXPECT_EQ(show(peer.receive()), show(hexBytes("25 40000812 03A2 00 0001 0032 0046 40000401 0000")));
    // A second trade, of the gems, cancelled: they come back.
    peer.send(PacketWriter(0x07).u32(SC::GEMS_SERIAL).u16(12).finish());
    peer.send(PacketWriter(0x08).u32(SC::GEMS_SERIAL).u16(0xFFFF).u16(0xFFFF).u8(0).u32(0x102).finish());
    for (int i = 0; i < 6; ++i) peer.receive();
    peer.send(PacketWriter(0x6F).u8(1).u32(SC::OWN_TRADE_CONTAINER).u32(0).u32(0).u8(0).finish());
    EXPECT_EQ(show(peer.receive()), show(hexBytes("6F 0011 01 40000810 00000000 00000000 00")));
    EXPECT_EQ(show(peer.receive()), show(hexBytes("25 40000804 0384 00 000C 0032 0046 40000401 0000")));
    peer.close();
    finish();
    EXPECT_TRUE(logged("the container 0x40000101 opens with 2 items"));
    EXPECT_TRUE(logged("pick up (0x07) of 0x40009999 refused: not known"));
    EXPECT_TRUE(logged("drop (0x08) of 0x40000801 on the ground at " + std::to_string(x + 1) + "," + std::to_string(y)));
    EXPECT_TRUE(logged("refused: too far"));
    EXPECT_TRUE(logged("a trade with Mirela opens, 0x40000801 offered"));
    EXPECT_TRUE(logged("the trade ends: 0x40000801 for Mirela's apple 0x40000812"));
    EXPECT_TRUE(logged("the trade is cancelled, 0x40000804 given back"));
}

class PartyPlayTest : public ::testing::Test {
protected:
    static constexpr uint32_t PLAYER = 1, MIRELA = 0x102, TAMSIN = 0x103;
    shard::PartyPlay play{PLAYER, [this](const Bytes& b) { out.push_back(b); return true; },
                          [this](const std::string& l) { lines.push_back(l); }};
    std::vector<Bytes> out;
    std::vector<std::string> lines;
    std::vector<std::string> take() {
        std::vector<std::string> shown;
        for (const Bytes& b : out) shown.push_back(show(b));
        out.clear();
        return shown;
    }
    static uint32_t be32(const Bytes& b, size_t at) {
        return uint32_t(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
    }
    static Bytes party(uint8_t code, const Bytes& data) { return PacketWriter(0xBF).u16(6).u8(code).raw(data).finish(); }
    static Bytes serial(uint32_t s) { return {uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s)}; }
    // The text's big-endian units and the 0 unit.
    static Bytes utf16(const std::u16string& text) {
        Bytes b;
        for (char16_t u : text) b.insert(b.end(), {uint8_t(u >> 8), uint8_t(u)});
        b.insert(b.end(), {0, 0});
        return b;
    }
};

TEST_F(PartyPlayTest, KeysAreIssuedAndEachIsTakenOnce) {
    play.entered();
    ASSERT_EQ(out.size(), 1u);
    const Bytes five = out[0];
    ASSERT_EQ(five.size(), 25u);
    out.clear();
    auto request = [](uint8_t sequence, uint32_t key) { return PacketWriter(0x02).u8(2).u8(sequence).u32(key).finish(); };
    play.walked(request(0, be32(five, 5)));
    play.walked(request(1, be32(five, 21)));
    EXPECT_TRUE(lines.empty());
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(show(Bytes(out[0].begin(), out[0].begin() + 5)), show(hexBytes("BF 0009 0002")));
    const uint32_t fresh = be32(out[1], 5);
    out.clear();
    play.walked(request(2, fresh));
    EXPECT_TRUE(lines.empty()) << "a key sent after a request is good for the next";
    play.walked(request(3, be32(five, 5)));
    play.walked(request(4, 0x12345678));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "walk request 3 with the key " + nettest::hex({five[5], five[6], five[7], five[8]}) + ", used before",
                         "walk request 4 with the key 12345678, which was not issued"}));
    EXPECT_EQ(out.size(), 3u) << "every request gets a new key";
}

TEST_F(PartyPlayTest, AddingATownsfolkMakesAPartyThatGreets) {
    play.handle(party(1, serial(0)));
    EXPECT_EQ(take(), std::vector<std::string>{show(PacketWriter(0x6C).u8(0).u32(0x00AD0001).u8(0).finish())});
    // A reply naming no townsfolk, or another cursor's, makes nothing.
    play.handle(PacketWriter(0x6C).u8(0).u32(0x00AD0001).u8(0).u32(0x40000101).finish());
    play.handle(PacketWriter(0x6C).u8(0).u32(7).u8(0).u32(MIRELA).finish());
    EXPECT_TRUE(take().empty());
    play.handle(party(1, serial(0)));
    take();
    play.handle(PacketWriter(0x6C).u8(0).u32(0x00AD0001).u8(0).u32(MIRELA).finish());
    const std::vector<std::string> joined = take();
    ASSERT_EQ(joined.size(), 3u);
    EXPECT_EQ(joined[0], show(party(1, hexBytes("02 00000001 00000102"))));
    EXPECT_EQ(joined[1].substr(0, 15), "11 00 2B 00 00 ") << "Mirela's name and hits";
    EXPECT_EQ(joined[2], show(party(4, cat(serial(MIRELA), utf16(u"Well met!")))));
    // The player's message comes back; Mirela's removal ends the party of two.
    play.handle(party(4, utf16(u"hi")));
    EXPECT_EQ(take(), std::vector<std::string>{show(party(4, hexBytes("00000001 0068 0069 0000")))});
    play.handle(party(2, serial(MIRELA)));
    EXPECT_EQ(take(), std::vector<std::string>{show(party(2, hexBytes("01 00000102 00000001")))});
    play.handle(party(2, serial(MIRELA)));
    EXPECT_TRUE(take().empty()) << "no party, nothing to remove";
}

TEST_F(PartyPlayTest, TamsinsInvitationIsAcceptedAndTheLeaveEndsTheParty) {
    play.spoke(u"hello");
    EXPECT_TRUE(take().empty());
    play.spoke(u"invite");
    EXPECT_EQ(take(), std::vector<std::string>{show(party(7, serial(TAMSIN)))});
    play.handle(party(8, serial(MIRELA)));
    EXPECT_TRUE(take().empty()) << "only the inviter's acceptance counts";
    play.handle(party(8, serial(TAMSIN)));
    EXPECT_EQ(take(), std::vector<std::string>{show(party(1, hexBytes("02 00000103 00000001")))});
    play.handle(party(6, {1}));
    play.handle(party(2, serial(PLAYER)));
    EXPECT_EQ(take(), std::vector<std::string>{show(party(2, hexBytes("01 00000001 00000103")))});
    play.handle(party(9, serial(TAMSIN)));
    play.handle(PacketWriter(0x34).u32(0xEDEDEDED).u8(4).u32(TAMSIN).finish());
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"party loot flag (0xBF 6/6) 1", "party remove (0xBF 6/2) 0x00000001",
                                        "party decline (0xBF 6/9) of the inviter 0x00000103",
                                        "0x34 type 4 for 0x00000103"}));
}

TEST(PlayAccounts, LinesKeepNoPasswordAndBadLinesAreRefusedWithTheirNumber) {
    const std::string line = shard::accountLine("tester", "tarnwick", {"Aldric", "Brenna"});
    EXPECT_EQ(line.find("tarnwick"), std::string::npos);
    std::vector<shard::Account> accounts;
    std::string error;
    ASSERT_TRUE(shard::readAccounts(line, accounts, error));
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0].characters, (std::vector<std::string>{"Aldric", "Brenna"}));
    EXPECT_NE(shard::findAccount(accounts, "tester", "tarnwick"), nullptr);
    EXPECT_EQ(shard::findAccount(accounts, "tester", "Tarnwick"), nullptr);
    EXPECT_EQ(shard::findAccount(accounts, "Tester", "tarnwick"), nullptr);
    // Two lines of the same password differ by their salt.
    EXPECT_NE(shard::accountLine("tester", "tarnwick", {"Aldric"}).substr(0, 40), line.substr(0, 40));

    const std::string salt = " 00112233 " + std::string(64, 'a');
    for (const std::string& bad : {std::string("tester 0011 abcd Aldric"), "tester" + salt,
                                   "tester 0g112233 " + std::string(64, 'a') + " Aldric",
                                   "tester" + salt + " A B C D E F", std::string(30, 'n') + salt + " Aldric"}) {
        EXPECT_FALSE(shard::readAccounts("# fine\n\n" + bad + "\n", accounts, error)) << bad;
        EXPECT_EQ(error.rfind("line 3:", 0), 0u) << error;
    }
    EXPECT_EQ(shard::accountLine("a b", "x", {"Aldric"}), "");
    EXPECT_EQ(shard::accountLine("tester", "x", {}), "");
}

// The sample installation's login file holds fresh constants each time it is written; the
// client and the shard read the same ones from it, and a shard keyed from it understands a
// client keyed from it.
TEST(PlayLoginFile, TheSampleLoginFileKeysTheClientAndTheShardAlike) {
    kvtest::TempDir dir;
    ASSERT_TRUE(kvtest::WriteSampleLoginFile(dir.path()));
    const std::string text = kvtest::readFile(dir.file("login.cfg"));
    EXPECT_EQ(text.rfind("LoginServer=127.0.0.1,2593\n", 0), 0u) << text;
    LoginKeyConstants clientKeys;
    shard::LoginKeys shardKeys;
    ASSERT_TRUE(ReadLoginKeyConstants(text, clientKeys));
    ASSERT_TRUE(shard::readLoginKeys(text, shardKeys));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(clientKeys.seedKey[i], shardKeys.k[i]) << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(clientKeys.stepKey[i], shardKeys.k[4 + i]) << i;
    ASSERT_TRUE(kvtest::WriteSampleLoginFile(dir.path()));
    EXPECT_NE(kvtest::readFile(dir.file("login.cfg")), text);

    std::vector<shard::Account> accounts;
    std::string error;
    ASSERT_TRUE(shard::readAccounts(shard::accountLine("tester", "tarnwick", {"Aldric"}), accounts, error));
    shard::PlayShard server(shardKeys, std::move(accounts));
    server.setLog([](const std::string&) {});
    ASSERT_TRUE(server.listen());
    std::thread serving([&] { server.serve(1); });
    Peer peer;
    ASSERT_TRUE(peer.connect(server.port()));
    peer.seed(FIRST_SEED, clientKeys);
    peer.send(accountLogin("tester", "tarnwick"));
    const Bytes answer = peer.receive();
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(answer[0], 0xA8);
    peer.close();
    serving.join();
}

// The sample account that tools/shard ships opens with the password the README gives.
TEST(PlayAccounts, TheSampleAccountOpensWithItsPassword) {
    std::FILE* f = std::fopen(KV_SOURCE_DIR "/tools/shard/accounts.txt", "rb");
    ASSERT_NE(f, nullptr);
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    std::vector<shard::Account> accounts;
    std::string error;
    ASSERT_TRUE(shard::readAccounts(text, accounts, error)) << error;
    const shard::Account* a = shard::findAccount(accounts, "tester", "tarnwick");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->characters.size(), 2u);
}

}  // namespace

namespace {

// The paperdolls and profiles of one session, as packets in and out.
class PaperdollPlayTest : public ::testing::Test {
protected:
    static constexpr uint32_t PLAYER = 1;
    shard::PaperdollPlay play{PLAYER, "Aldric", [this](const Bytes& b) { out.push_back(b); return true; },
                              [this](const std::string& l) { lines.push_back(l); }};
    std::vector<Bytes> out;
    std::vector<std::string> lines;
    std::vector<std::string> take() {
        std::vector<std::string> shown;
        for (const Bytes& b : out) shown.push_back(show(b));
        out.clear();
        return shown;
    }
    static Bytes use(uint32_t serial) { return PacketWriter(0x06).u32(serial).finish(); }
    static Bytes paperdoll(uint32_t serial, const std::string& title, uint8_t war) {
        return PacketWriter(0x88).u32(serial).ascii(title, 60).u8(war).finish();
    }
};

TEST_F(PaperdollPlayTest, PaperdollsOfThePlayerAndTheTownsfolkButBrannoc) {
    EXPECT_TRUE(play.handle(use(PLAYER | 0x80000000u)));
    EXPECT_TRUE(play.handle(use(kvtest::SAMPLE_MIRELA)));
    EXPECT_FALSE(play.handle(use(kvtest::SAMPLE_BRANNOC))) << "his use opens his own window";
    EXPECT_FALSE(play.handle(use(PLAYER))) << "the player's serial without bit 31";
    EXPECT_FALSE(play.handle(use(0x40000101)));
    EXPECT_EQ(take(), (std::vector<std::string>{show(paperdoll(PLAYER, "Aldric", 0)),
                                                show(paperdoll(kvtest::SAMPLE_MIRELA, "Mirela the weaver", 0))}));
    // War comes back and shows on the next paperdoll of the player.
    const Bytes war = PacketWriter(0x72).u8(1).u8(0).u8(0x32).u8(0).finish();
    EXPECT_TRUE(play.handle(war));
    EXPECT_TRUE(play.handle(use(PLAYER | 0x80000000u)));
    EXPECT_EQ(take(), (std::vector<std::string>{show(war), show(paperdoll(PLAYER, "Aldric", 1))}));
}

TEST_F(PaperdollPlayTest, ThePlayerIsDressedAndWornItemsAreNamed) {
    ASSERT_TRUE(play.entered());
    EXPECT_EQ(out.size(), 3u);
    out.clear();
    EXPECT_TRUE(play.handle(PacketWriter(0x09).u32(0x40000221).finish()));
    ASSERT_EQ(out.size(), 1u);
    const std::string name = "a woven blouse";
    EXPECT_EQ(out[0][0], 0x1C);
    EXPECT_EQ(std::string(out[0].end() - long(name.size()) - 1, out[0].end() - 1), name);
    EXPECT_FALSE(play.handle(PacketWriter(0x09).u32(0x40000101).finish())) << "not worn: the world's click";
}

TEST_F(PaperdollPlayTest, ProfilesAreSentAndThePlayersUpdateKept) {
    const Bytes ask = PacketWriter(0xB8).u8(0).u32(PLAYER).finish();
    EXPECT_TRUE(play.handle(ask));
    EXPECT_EQ(take(), std::vector<std::string>{show(PacketWriter(0xB8).u32(PLAYER).raw("Aldric", 7).u16(0).u16(0).finish())})
        << "the player's profile is empty at first";
    EXPECT_TRUE(play.handle(PacketWriter(0xB8).u8(1).u32(PLAYER).u16(1).u16(2).utf16be(u"Hi").finish()));
    EXPECT_EQ(play.profile(), u"Hi");
    EXPECT_EQ(lines.back(), "the player's profile is updated: 2 characters");
    EXPECT_TRUE(play.handle(ask));
    EXPECT_EQ(take(), std::vector<std::string>{
                          show(PacketWriter(0xB8).u32(PLAYER).raw("Aldric", 7).u16(0).utf16be(u"Hi").u16(0).finish())});
    // Another's update is refused; a count past the packet takes what is there.
    EXPECT_TRUE(play.handle(PacketWriter(0xB8).u8(1).u32(kvtest::SAMPLE_MIRELA).u16(1).u16(1).u16('x').finish()));
    EXPECT_EQ(play.profile(), u"Hi");
    EXPECT_TRUE(play.handle(PacketWriter(0xB8).u8(1).u32(PLAYER).u16(1).u16(500).utf16be(u"Yo").finish()));
    EXPECT_EQ(play.profile(), u"Yo");
    EXPECT_TRUE(play.handle(PacketWriter(0xB8).u8(0).u32(kvtest::SAMPLE_MIRELA).finish()));
    ASSERT_EQ(out.size(), 1u);
    const Bytes& r = out[0];
    const std::string title = "Mirela the weaver";
    EXPECT_EQ(std::string(r.begin() + 7, r.begin() + 7 + long(title.size())), title);
    EXPECT_GT(r.size(), 7 + title.size() + 1 + 2 + 2 + 20) << "a footer and a profile text";
}

}  // namespace

// ---- The status reports ----

namespace {

using nettest::hexBytes;
using shard::Bytes;
using shard::PacketWriter;

constexpr uint32_t STATUS_PLAYER = 1;

class PlayStatusTest : public ::testing::Test {
protected:
    void SetUp() override { shard::ResetPlayStatus(); }
    void TearDown() override { shard::ResetPlayStatus(); }
    bool handle(const Bytes& p) {
        const shard::PlayReply reply{[this](const Bytes& b) {
                                         sent.push_back(b);
                                         return true;
                                     },
                                     [this](const std::string& l) { lines.push_back(l); }};
        return shard::HandlePlayStatusRequest(p, STATUS_PLAYER, "Aldric", reply);
    }
    static Bytes statusRequest(uint8_t type, uint32_t serial) {
        return PacketWriter(0x34).u32(0xEDEDEDED).u8(type).u32(serial).finish();
    }
    std::vector<Bytes> sent;
    std::vector<std::string> lines;
};

std::string name30(const std::string& name) {
    std::string hex;
    for (char c : name) {
        char b[3];
        std::snprintf(b, sizeof b, "%02X", unsigned(uint8_t(c)));
        hex += b;
    }
    return hex + std::string(2 * (30 - name.size()), '0');
}

TEST_F(PlayStatusTest, EachMobileGetsItsReport) {
    struct Case {
        uint32_t serial;
        std::string report;
    } cases[] = {
        {STATUS_PLAYER, "11 0042 00000001 " + name30("Aldric") + " 0037 003C 00 01 00 0032 0028 001E 0028 0032 0019 001E "
                                                           "00000019 000C 0050"},
        {0x102, "11 002B 00000102 " + name30("Mirela") + " 000F 001E 00 00"},
        {kvtest::SAMPLE_PET, "11 002B 00000104 " + name30("Bramble") + " 0014 0014 01 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        sent.clear();
        EXPECT_TRUE(handle(statusRequest(4, c.serial)));
        EXPECT_EQ(sent, std::vector<Bytes>{hexBytes(c.report)});
    }
    sent.clear();
    EXPECT_TRUE(handle(statusRequest(5, STATUS_PLAYER)));
    EXPECT_TRUE(handle(statusRequest(4, 0x999)));
    EXPECT_TRUE(sent.empty()) << "another type, an unknown serial";
    EXPECT_EQ(lines.back(), "0x34 type 4 for 0x00000999");
}

TEST_F(PlayStatusTest, ThePetIsRenamedAndTheRestIsLogged) {
    Bytes rename = PacketWriter(0x75).u32(kvtest::SAMPLE_PET).ascii("Shadow", 30).finish();
    EXPECT_TRUE(handle(rename));
    EXPECT_EQ(sent, std::vector<Bytes>{hexBytes("11 002B 00000104 " + name30("Shadow") + " 0014 0014 01 00")});
    EXPECT_EQ(lines.back(), "rename (0x75) of 0x00000104 to \"Shadow\"");
    sent.clear();
    EXPECT_TRUE(handle(PacketWriter(0x75).u32(0x102).ascii("Bob", 30).finish()));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(lines.back(), "rename of 0x00000102 refused");
    EXPECT_TRUE(handle(hexBytes("07 40000102 000A")));
    EXPECT_EQ(lines.back(), "pick up (0x07) 0x40000102 amount 10");
    EXPECT_TRUE(handle(hexBytes("BF 0009 000C 00000102")));
    EXPECT_EQ(lines.back(), "status updates stop (0xBF 0x0C) for 0x00000102");
    EXPECT_FALSE(handle(hexBytes("BF 0009 0006 00000102"))) << "the party's";
    EXPECT_TRUE(sent.empty());
}

}  // namespace
