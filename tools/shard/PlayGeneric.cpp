/*
 * Serves one server-described window through its round trip: a use request sends it, a reply is
 * decoded into a log line and may be answered with speech, and a spoken word closes it. The
 * request and word handlers share g_open, one count for the whole process, which rises when a
 * window is sent and falls on a reply or a close. Counts inside a reply are not relied on alone,
 * since the reading loops also stop at the packet's end.
 */
#include "PlayGeneric.h"

#include <atomic>
#include <cstdio>

#include "app/ByteOrder.h"
#include "support/SampleGeneric.h"
#include "support/SampleWorld.h"

namespace shard {

namespace {

namespace Generic = kvtest::SampleGeneric;

// The windows of Brannoc sent and not yet answered or closed.
std::atomic<int> g_open{0};

constexpr uint16_t SAY_HUE = 0x0034, SAY_FONT = 3;
constexpr uint8_t SAY_TYPE = 0;

std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += c >= 0x20 && c < 0x7F ? char(c) : '?';
    return out;
}

bool open(const PlayReply& reply) {
    PacketWriter w(0xB0);
    const std::string& layout = Generic::Layout();
    w.u32(Generic::SERIAL).u32(Generic::TYPE_ID).u32(uint32_t(Generic::X)).u32(uint32_t(Generic::Y));
    // The layout's length counts its terminating zero, while the strings below carry their length
    // in UTF-16 units and no terminator.
    w.u16(uint16_t(layout.size() + 1)).raw(layout.data(), layout.size()).u8(0);
    w.u16(uint16_t(Generic::Strings().size()));
    for (const std::u16string& s : Generic::Strings()) w.u16(uint16_t(s.size())).utf16be(s);
    reply.log("Brannoc shows his window");
    ++g_open;
    reply.send(w.finish());
    return true;
}

// 0xB1: serial, type id, button, the checked ids, the entries (id, length, units).
bool answer(const Bytes& p, const PlayReply& reply) {
    // 23 bytes is a reply with nothing checked: the button at 11, the checked count at 15 and the
    // entry count at 19, four bytes each. A shorter one still returns true, so no other handler is
    // offered it.
    if (p.size() < 23) {
        reply.log("a window reply of " + std::to_string(p.size()) + " bytes is too short");
        return true;
    }
    const uint32_t button = ByteOrder::readBE32(p.data() + 11);
    const uint32_t checked = ByteOrder::readBE32(p.data() + 15);
    size_t at = 19;
    std::string line = "Brannoc's window replies: button " + std::to_string(button) + ", checked";
    for (uint32_t i = 0; i < checked && at + 4 <= p.size(); ++i, at += 4)
        line += " " + std::to_string(ByteOrder::readBE32(p.data() + at));
    std::u16string name;
    // With two ids checked the entry count sits at 19 + 2 * 4 = 27.
    if (at + 4 <= p.size()) {
        const uint32_t entries = ByteOrder::readBE32(p.data() + at);
        at += 4;
        line += ", entries";
        for (uint32_t i = 0; i < entries && at + 4 <= p.size(); ++i) {
            const uint16_t id = ByteOrder::readBE16(p.data() + at);
            const uint16_t units = ByteOrder::readBE16(p.data() + at + 2);
            at += 4;
            std::u16string text;
            for (uint16_t u = 0; u < units && at + 2 <= p.size(); ++u, at += 2)
                text += char16_t(ByteOrder::readBE16(p.data() + at));
            line += " " + std::to_string(id) + " \"" + narrow(text) + "\"";
            if (id == Generic::NAME_ENTRY) name = text;
        }
    }
    // A reply that comes when the count is already zero must not take it negative.
    if (g_open > 0) --g_open;
    reply.log(line);
    if (button == uint32_t(Generic::OK_BUTTON) && !name.empty()) {
        const uint8_t language[4] = {'E', 'N', 'U', 0};
        const kvtest::SampleCreature& brannoc = kvtest::sampleCreatures()[0];
        PacketWriter w(0xAE);
        w.u32(brannoc.serial).u16(brannoc.body).u8(SAY_TYPE).u16(SAY_HUE).u16(SAY_FONT).raw(language, 4);
        w.ascii(brannoc.name, 30).utf16be(name).u16(0);
        reply.send(w.finish());
    }
    return true;
}

}  // namespace

bool HandlePlayGenericRequest(const Bytes& p, const PlayReply& reply) {
    if (p.empty()) return false;
    if (p[0] == 0xB1) return answer(p, reply);
    if (p[0] != 0x06 || p.size() < 5) return false;
    // The top bit of the serial is ignored, so a request with it set still matches.
    if ((ByteOrder::readBE32(p.data() + 1) & 0x7FFFFFFFu) != Generic::SERIAL) return false;
    return open(reply);
}

void HandlePlayGenericWord(const std::u16string& text, const PlayReply& reply) {
    if (text != u"farewell" || g_open <= 0) return;
    --g_open;
    reply.log("farewell closes Brannoc's window");
    reply.send(PacketWriter(0xBF).u16(4).u32(Generic::TYPE_ID).u32(0).finish());
}

}  // namespace shard
