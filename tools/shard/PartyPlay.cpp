/*
 * Keeps one session's walk keys and party and answers the client's packets about both. handle()
 * sends 0xBF sub-command 6 to party() and 0x6C to targetReply(), while walked() and spoke() are
 * called for walk requests and speech. Two steps span several packets: an empty add sets
 * m_addCursor, which a target reply uses up, and a spoken "invite" sets m_inviter, which an accept
 * or decline uses up. In both fields 0 means that nothing is pending. m_members is the whole party
 * state, and the send helpers build their packets from it.
 */
#include "PartyPlay.h"

#include <cstdarg>
#include <cstdio>
#include <random>

#include "app/ByteOrder.h"
#include "support/SampleWorld.h"

namespace shard {

namespace {

constexpr uint8_t PARTY_LIST = 1, PARTY_REMOVE = 2, PARTY_PRIVATE = 3, PARTY_MESSAGE = 4, PARTY_FLAG = 6,
                  PARTY_INVITE = 7, PARTY_ACCEPT = 8, PARTY_DECLINE = 9;
constexpr int WALK_KEYS = 5;
// The cursor id of the add-member target and the one asking townsfolk.
constexpr uint32_t ADD_CURSOR = 0x00AD0001;
constexpr const char* INVITER = "Old Tamsin";

const kvtest::SampleCreature* townsfolk(uint32_t serial) {
    for (const kvtest::SampleCreature& c : kvtest::sampleCreatures())
        if (c.serial == serial) return &c;
    return nullptr;
}

const kvtest::SampleCreature* townsfolkNamed(const char* name) {
    for (const kvtest::SampleCreature& c : kvtest::sampleCreatures())
        if (std::string(c.name) == name) return &c;
    return nullptr;
}

// Bytes past the packet's end read as 0, so a short packet looks like one that names nobody.
// Callers that compare the result with a stored serial or cursor must therefore rule out 0
// themselves.
uint32_t be32(const Bytes& p, size_t at) { return at + 4 <= p.size() ? ByteOrder::readBE32(p.data() + at) : 0; }

std::string ascii(const std::u16string& text) {
    std::string out;
    for (char16_t u : text) out += (u >= 0x20 && u < 0x7F) ? char(u) : '?';
    return out;
}

// The UTF-16 text from the offset to its 0 unit or the packet's end.
std::u16string textFrom(const Bytes& p, size_t at) {
    std::u16string out;
    for (; at + 1 < p.size(); at += 2) {
        const char16_t unit = char16_t(ByteOrder::readBE16(p.data() + at));
        if (unit == 0) break;
        out += unit;
    }
    return out;
}

// Starts a party packet with sub-command 6 and the code; the caller appends the fields and calls
// finish().
PacketWriter partyPacket(uint8_t code) {
    PacketWriter w(0xBF);
    w.u16(6).u8(code);
    return w;
}

}  // namespace

// The random start makes the keys differ between sessions, and the `| 1u` keeps it from being 0.
// sendKey() steps the value before using it, so the seed itself is not sent.
PartyPlay::PartyPlay(uint32_t player, Send send, Log log)
    : m_player(player), m_send(std::move(send)), m_log(std::move(log)), m_nextKey(std::random_device{}() | 1u) {}

void PartyPlay::logf(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    m_log(text);
}

void PartyPlay::sendKey(uint16_t sub, int count) {
    PacketWriter w(0xBF);
    w.u16(sub);
    for (int i = 0; i < count; ++i) {
        // Keys are never 0: the client takes 0 for an empty slot.
        m_nextKey = m_nextKey * 1103515245u + 12345u;
        if (m_nextKey == 0) m_nextKey = 1;
        // Recorded before the packet goes out, so walked() can recognise every key the client may
        // hold.
        m_issued.insert(m_nextKey);
        w.u32(m_nextKey);
    }
    m_send(w.finish());
}

bool PartyPlay::entered() {
    sendKey(1, WALK_KEYS);
    return true;
}

void PartyPlay::walked(const Bytes& request) {
    // 0x02: direction, sequence, walk key.
    const uint32_t key = be32(request, 3);
    // Only an issued key reaches the insert into m_used, whose second is false when the key is
    // already there. A request too short to hold a key reads as 0, which is never issued, and so
    // is logged here. Neither case stops the new key below.
    if (!m_issued.count(key)) logf("walk request %u with the key %08X, which was not issued", unsigned(request[2]), key);
    else if (!m_used.insert(key).second) logf("walk request %u with the key %08X, used before", unsigned(request[2]), key);
    sendKey(2, 1);
}

void PartyPlay::spoke(const std::u16string& text) {
    if (text != u"invite") return;
    const kvtest::SampleCreature* inviter = townsfolkNamed(INVITER);
    // Stays pending until an accept or decline names this serial.
    m_inviter = inviter->serial;
    logf("%s invites the player (0xBF 6/7 0x%08X)", inviter->name, m_inviter);
    m_send(partyPacket(PARTY_INVITE).u32(m_inviter).finish());
}

void PartyPlay::handle(const Bytes& p) {
    switch (p[0]) {
    case 0xBF:
        // Six bytes are needed because party() reads the code at p[5] without a check of its own.
        if (p.size() >= 6 && ByteOrder::readBE16(p.data() + 3) == 6) party(p);
        else logf("0xBF sub-command %u of %zu bytes", p.size() >= 5 ? unsigned(ByteOrder::readBE16(p.data() + 3)) : 0u, p.size());
        break;
    case 0x6C: targetReply(p); break;
    default: logf("0x34 type %u for 0x%08X", p.size() > 5 ? unsigned(p[5]) : 0u, be32(p, 6)); break;
    }
}

void PartyPlay::party(const Bytes& p) {
    const uint8_t code = p[5];
    const uint32_t serial = be32(p, 6);
    switch (code) {
    case PARTY_LIST:
        logf("party add (0xBF 6/1) naming 0x%08X", serial);
        // An add that names a serial is only logged; the cursor goes out just for 0.
        if (serial != 0) break;
        m_addCursor = ADD_CURSOR;
        m_send(PacketWriter(0x6C).u8(0).u32(m_addCursor).u8(0).finish());
        break;
    case PARTY_REMOVE: {
        logf("party remove (0xBF 6/2) 0x%08X", serial);
        bool listed = false;
        // A serial outside the party gets no answer, which also covers a removal when there is no
        // party.
        for (uint32_t m : m_members) listed = listed || m == serial;
        if (!listed) break;
        sendRemoval(serial);
        break;
    }
    case PARTY_MESSAGE: {
        const std::u16string text = textFrom(p, 6);
        logf("party message (0xBF 6/4) \"%s\"", ascii(text).c_str());
        // Sent back under the player's own serial, whether or not a party exists.
        sendMessage(m_player, text);
        break;
    }
    case PARTY_PRIVATE: logf("party private message (0xBF 6/3) to 0x%08X", serial); break;
    case PARTY_FLAG: logf("party loot flag (0xBF 6/6) %u", p.size() > 6 ? unsigned(p[6]) : 0u); break;
    case PARTY_ACCEPT:
        logf("party accept (0xBF 6/8) of the inviter 0x%08X", serial);
        // The test for 0 matters: with no invitation pending m_inviter is 0, and an accept without
        // a serial would otherwise match it and form a party.
        if (serial == 0 || serial != m_inviter) break;
        m_inviter = 0;
        // Replaces any party there was, with the inviter first as leader.
        m_members = {serial, m_player};
        sendMembers();
        break;
    case PARTY_DECLINE:
        logf("party decline (0xBF 6/9) of the inviter 0x%08X", serial);
        if (serial == m_inviter) m_inviter = 0;
        break;
    default: logf("party code %u of %zu bytes", unsigned(code), p.size()); break;
    }
}

void PartyPlay::targetReply(const Bytes& p) {
    // 0x6C: type, cursor id, flags, serial, x, y, z, graphic.
    const uint32_t cursor = be32(p, 2), serial = be32(p, 7);
    logf("a target reply for the cursor %08X naming 0x%08X", cursor, serial);
    // A reply counts only for the cursor that is pending; the second test keeps a reply with
    // cursor 0 from matching when none is.
    if (cursor != m_addCursor || m_addCursor == 0) return;
    // Cleared before the lookup, so a reply naming no townsfolk uses up the cursor too.
    m_addCursor = 0;
    const kvtest::SampleCreature* who = townsfolk(serial);
    if (!who) return;
    logf("%s joins the player's party", who->name);
    m_members = {m_player, serial};
    // The member's status gives the client the name the party's lines carry.
    if (sendMembers() && m_send(PacketWriter(0x11).u32(serial).ascii(who->name, 30).u16(25).u16(25).u8(0).u8(0).finish()))
        sendMessage(serial, u"Well met!");
}

bool PartyPlay::sendMembers() {
    PacketWriter w = partyPacket(PARTY_LIST);
    w.u8(uint8_t(m_members.size()));
    for (uint32_t m : m_members) w.u32(m);
    return m_send(w.finish());
}

// The packet is built from the members left, before the end of the party is decided. Removing B
// from {A, B} sends the count 1, B, then A, and afterwards m_members is empty although A was
// listed.
bool PartyPlay::sendRemoval(uint32_t removed) {
    std::vector<uint32_t> rest;
    for (uint32_t m : m_members)
        if (m != removed) rest.push_back(m);
    PacketWriter w = partyPacket(PARTY_REMOVE);
    w.u8(uint8_t(rest.size())).u32(removed);
    for (uint32_t m : rest) w.u32(m);
    // The player leaving, or a party of one left, is the party's end.
    m_members = (removed == m_player || rest.size() < 2) ? std::vector<uint32_t>{} : rest;
    return m_send(w.finish());
}

bool PartyPlay::sendMessage(uint32_t sender, const std::u16string& text) {
    return m_send(partyPacket(PARTY_MESSAGE).u32(sender).utf16be(text).u16(0).finish());
}

}  // namespace shard
