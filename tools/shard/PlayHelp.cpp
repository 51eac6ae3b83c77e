/*
 * Plays a help queue that holds at most one call, with m_open as its whole state. A help request
 * sends the queue's size and then either the call or an empty marker; a close or an escalation
 * clears m_open, after which later requests find the queue empty. Text commands are decoded into
 * printable log lines, and staff speech is recognised without touching the queue.
 */
#include "PlayHelp.h"

#include <cstdio>

#include "PlayMode.h"
#include "support/SampleWorld.h"

namespace shard {

namespace {

constexpr uint8_t HELP_REQUEST = 0x9B, TEXT_COMMAND = 0x12;
constexpr uint8_t VISLIST = 0x6B, CLOSE_CALL = 0xDB, ESCALATE = 0xEF;
constexpr uint32_t NO_CALL = 0xFFFFFFFFu;
constexpr uint32_t CALL_ID = 1001;
constexpr uint32_t TAMSIN = 0x00000103;
constexpr uint32_t STUCK = 0;

// Stops at the first zero byte or after n bytes, whichever comes first.
std::string printable(const uint8_t* p, size_t n) {
    std::string out;
    for (size_t i = 0; i < n && p[i] != 0; ++i) out += p[i] < 0x20 || p[i] >= 0x7F ? '?' : char(p[i]);
    return out;
}

// The call of the queue: the caller, where the caller stands, the call's type and text.
Bytes tamsinsCall() {
    const kvtest::SampleCreature* tamsin = nullptr;
    for (const kvtest::SampleCreature& c : kvtest::sampleCreatures())
        if (c.serial == TAMSIN) tamsin = &c;
    // Without her in the sample world the call still goes out, with this name and the position 0,
    // 0, 0.
    const std::string name = tamsin ? tamsin->name : "Old Tamsin";
    const std::string shardName = PlayShard::SHARD_NAME;
    const std::u16string text = u"I am stuck behind the well!";
    PacketWriter w(0xC3);
    w.u32(0).u32(CALL_ID).u32(0).u32(0).u32(TAMSIN);
    w.u8(uint8_t(name.size())).raw(name.data(), name.size()).u16(0);
    w.u8(uint8_t(shardName.size())).raw(shardName.data(), shardName.size());
    w.u32(95).u16(0);
    w.u32(uint32_t(tamsin ? tamsin->x : 0)).u32(uint32_t(tamsin ? tamsin->y : 0)).u32(uint32_t(tamsin ? tamsin->z : 0));
    w.u32(1).u32(1).u32(0);  // volume, rank, a further value
    w.u32(STUCK).u8(1).raw("ENU", 3).u16(uint16_t(text.size()));
    // This text goes low byte first, unlike the utf16be fields of other packets: "I" is sent as 49
    // 00. The length before it counts units, 27 here, not bytes.
    for (char16_t u : text) w.u8(uint8_t(u)).u8(uint8_t(u >> 8));
    return w.finish();
}

}  // namespace

bool HelpPlay::handle(const Bytes& p, const PlayReply& reply) {
    if (p.empty()) return false;
    if (p[0] == HELP_REQUEST) return helpRequest(reply);
    // Five bytes make the type at 3 and the first text byte readable. Other types of 0x12 return
    // false, so the caller can offer them to its later handlers.
    if (p[0] == TEXT_COMMAND && p.size() >= 5 && (p[3] == VISLIST || p[3] == CLOSE_CALL || p[3] == ESCALATE))
        return textCommand(p, reply);
    return false;
}

bool HelpPlay::helpRequest(const PlayReply& reply) {
    reply.log(m_open ? "a help request: one call in the queue" : "a help request: the queue is empty");
    PacketWriter count(0xCB);
    count.u16(0).u32(m_open ? 1 : 0);
    // True means the request was taken, not that the sending worked; a failed count just leaves
    // out the second packet.
    if (!reply.send(count.finish())) return true;
    if (m_open) {
        reply.send(tamsinsCall());
    } else {
        PacketWriter empty(0xC3);
        empty.u32(0).u32(NO_CALL);
        reply.send(empty.finish());
    }
    return true;
}

bool HelpPlay::textCommand(const Bytes& p, const PlayReply& reply) {
    const uint8_t type = p[3];
    size_t end = 4;
    while (end < p.size() && p[end] != 0) ++end;
    const std::string text = printable(p.data() + 4, end - 4);
    char line[700];
    if (type == ESCALATE) {
        // The closing code, then a big-endian byte count and the note in UTF-16LE.
        std::string note;
        size_t at = end + 1;
        size_t bytes = at + 2 <= p.size() ? size_t(p[at] << 8 | p[at + 1]) : 0;
        at += 2;
        // A byte count larger than what is left is cut to the rest of the packet, or to zero when
        // nothing follows the closing code.
        if (at + bytes > p.size()) bytes = p.size() > at ? p.size() - at : 0;
        // Two bytes make a unit, so an odd last byte is dropped.
        for (size_t i = 0; i + 1 < bytes; i += 2) {
            const unsigned unit = unsigned(p[at + i] | p[at + i + 1] << 8);
            note += unit >= 0x20 && unit < 0x7F ? char(unit) : '?';
        }
        std::snprintf(line, sizeof line, "text command 0x%02X: \"%s\" note \"%s\"", type, text.c_str(), note.c_str());
    } else {
        std::snprintf(line, sizeof line, "text command 0x%02X: \"%s\"", type, text.c_str());
    }
    reply.log(line);
    // VISLIST is only logged. Closing a call that is already over changes nothing and logs no
    // second ending.
    if (type == CLOSE_CALL || type == ESCALATE) {
        if (m_open) reply.log("the help call is over");
        m_open = false;
    }
    return true;
}

bool HelpPlay::staffCommand(const std::u16string& text, const PlayReply& reply) {
    if (text.empty() || text[0] != u'=') return false;
    std::string narrow;
    for (char16_t u : text) narrow += u >= 0x20 && u < 0x7F ? char(u) : '?';
    reply.log("staff command \"" + narrow + "\"");
    return true;
}

}  // namespace shard
