/*
 * Answers the paperdoll, war, label and profile packets of one session from the sample world's
 * tables. handle() picks a method by the packet id, and its result tells the caller whether the
 * packet was consumed, so false leaves it for another handler. The war flag and the profile text
 * live in the object: war() and a profile update store them, and later paperdoll and profile
 * replies read them back. In the wear table a wearer of 0 marks the player's own pieces; entered()
 * sends those, while AppendTownsfolkWear() writes everybody else's.
 */
#include "PlayPaperdoll.h"

#include <cstdio>

#include "app/ByteOrder.h"
#include "support/SamplePaperdoll.h"
#include "support/SampleWorld.h"

namespace shard {

namespace {

// Set on top of the player's serial in a 0x06: player 0x00000001 asks with 0x80000001.
constexpr uint32_t PAPERDOLL_BIT = 0x80000000u;
constexpr size_t TITLE_FIELD = 60, NAME_FIELD = 30;
constexpr uint16_t LABEL_HUE = 0x03B2, LABEL_FONT = 3;
constexpr uint8_t LABEL_TYPE = 6;
// The longest profile the session keeps (the client's editor holds 511).
constexpr size_t PROFILE_MOST = 1023;

// Gives one UTF-16 unit per byte, and an empty text for null. The uint8_t cast keeps a byte above
// 0x7F from being sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9.
std::u16string widen(const char* text) {
    std::u16string out;
    for (const char* c = text ? text : ""; *c; ++c) out += char16_t(uint8_t(*c));
    return out;
}

const kvtest::SampleCreature* townsfolk(uint32_t serial) {
    for (const kvtest::SampleCreature& c : kvtest::sampleCreatures())
        if (c.serial == serial) return &c;
    return nullptr;
}

std::string hex8(uint32_t v) {
    char b[12];
    std::snprintf(b, sizeof b, "%08X", unsigned(v));
    return b;
}

}  // namespace

void AppendTownsfolkWear(PacketWriter& packet, uint32_t serial) {
    for (const kvtest::SampleWorn& w : kvtest::sampleWorn()) {
        // Serial 0 has to be turned away, or the player's own pieces, whose wearer is 0, would
        // match it.
        if (w.wearer != serial || serial == 0) continue;
        // Bit 15 of the graphic announces that a hue word follows, so the flag and the word below
        // must stay under the same condition. Graphic 0x1F03 with hue 0x21 goes out as 0x9F03,
        // layer, 0x0021; without a hue it stays 0x1F03 and ends at the layer.
        packet.u32(w.serial).u16(uint16_t(w.graphic | (w.hue ? 0x8000 : 0))).u8(w.layer);
        if (w.hue) packet.u16(w.hue);
    }
}

PaperdollPlay::PaperdollPlay(uint32_t player, std::string character, Send send, Log log)
    : m_player(player), m_character(std::move(character)), m_send(std::move(send)), m_log(std::move(log)) {}

bool PaperdollPlay::entered() {
    for (const kvtest::SampleWorn& w : kvtest::sampleWorn()) {
        if (w.wearer != 0) continue;
        PacketWriter equip(0x2E);
        equip.u32(w.serial).u16(w.graphic).u8(0).u8(w.layer).u32(m_player).u16(w.hue);
        // The first failed send ends the dressing, and the caller learns of it through the result.
        if (!m_send(equip.finish())) return false;
    }
    return true;
}

bool PaperdollPlay::handle(const Bytes& p) {
    if (p.empty()) return false;
    switch (p[0]) {
    case 0x06: return use(p);
    case 0x72: return war(p);
    case 0x09: return click(p);
    case 0xB8: return profileRequest(p);
    default: return false;
    }
}

// 0x06: the player's serial with bit 31 asks for the own paperdoll; a townsfolk's serial for
// theirs (Brannoc's opens his own window elsewhere).
bool PaperdollPlay::use(const Bytes& p) {
    if (p.size() < 5) return false;
    const uint32_t asked = ByteOrder::readBE32(p.data() + 1);
    std::string title;
    uint32_t serial = 0;
    if (asked == (m_player | PAPERDOLL_BIT)) {
        serial = m_player;
        title = m_character;
    } else if (townsfolk(asked) && asked != kvtest::SAMPLE_BRANNOC) {
        serial = asked;
        const char* t = kvtest::samplePaperdollTitle(asked);
        title = t ? t : townsfolk(asked)->name;
    } else {
        return false;
    }
    m_log("the paperdoll of 0x" + hex8(serial) + " opens: \"" + title + "\"");
    // Only the player's own paperdoll carries the stored war state; a townsfolk's flag is always
    // 0.
    m_send(PacketWriter(0x88).u32(serial).ascii(title, TITLE_FIELD).u8(serial == m_player ? m_war : 0).finish());
    return true;
}

// 0x72: the war state asked for is the state the player is in; the request comes back.
bool PaperdollPlay::war(const Bytes& p) {
    // A wrong length is logged and still counts as handled; the war state stays as it was.
    if (p.size() != 5) {
        m_log("a war-mode request of " + std::to_string(p.size()) + " bytes is not 5 long");
        return true;
    }
    m_war = p[1] ? 1 : 0;
    char line[96];
    std::snprintf(line, sizeof line, "war mode %s (style %02X %02X %02X)", m_war ? "on" : "off", p[2], p[3], p[4]);
    m_log(line);
    // The client's own bytes go back unchanged, even where m_war was reduced to 0 or 1.
    m_send(p);
    return true;
}

// 0x09 on a worn item: its name as a label over it.
bool PaperdollPlay::click(const Bytes& p) {
    if (p.size() < 5) return false;
    const kvtest::SampleWorn* w = kvtest::sampleWornItem(ByteOrder::readBE32(p.data() + 1));
    // Not a worn item: the click is left to other handlers.
    if (!w) return false;
    PacketWriter label(0x1C);
    label.u32(w->serial).u16(w->graphic).u8(LABEL_TYPE).u16(LABEL_HUE).u16(LABEL_FONT).ascii(w->name, NAME_FIELD);
    // The name goes out twice, first in the fixed field and then as the label's text, where the
    // extra byte holds the closing zero.
    label.ascii(w->name, std::string(w->name).size() + 1);
    m_send(label.finish());
    return true;
}

// 0xB8: 0 asks for a profile, 1 updates the player's.
bool PaperdollPlay::profileRequest(const Bytes& p) {
    if (p.size() < 8) {
        m_log("a profile packet of " + std::to_string(p.size()) + " bytes is too short");
        return true;
    }
    const uint8_t kind = p[3];
    const uint32_t serial = ByteOrder::readBE32(p.data() + 4);
    if (kind == 1) {
        if (serial != m_player || p.size() < 12) {
            m_log("a profile update for another character is refused");
            return true;
        }
        const size_t count = ByteOrder::readBE16(p.data() + 10);
        std::u16string text;
        // Three limits end the loop: the count the packet claims, the bytes it really has and
        // PROFILE_MOST. A packet of 20 bytes that claims 10 characters yields 4, since the fifth
        // would need bytes 20 and 21.
        for (size_t i = 0; i < count && 12 + 2 * i + 1 < p.size() && text.size() < PROFILE_MOST; ++i)
            text += char16_t(ByteOrder::readBE16(p.data() + 12 + 2 * i));
        // The new text replaces the old one, so an update with a count of 0 clears the profile.
        m_profile = text;
        m_log("the player's profile is updated: " + std::to_string(text.size()) + " characters");
        return true;
    }
    std::string title;
    std::u16string footer, text;
    if (serial == m_player) {
        title = m_character;
        text = m_profile;
    } else if (const kvtest::SampleCreature* c = townsfolk(serial)) {
        const char* t = kvtest::samplePaperdollTitle(serial);
        title = t ? t : c->name;
        footer = widen(kvtest::sampleProfileFooter(serial));
        text = widen(kvtest::sampleProfileText(serial));
    } else {
        m_log("a profile request for 0x" + hex8(serial) + ", which is nobody");
        return true;
    }
    m_log("the profile of \"" + title + "\" is sent");
    PacketWriter reply(0xB8);
    // The title, footer and text are told apart by their closing zeros alone. The player's empty
    // footer therefore still sends its zero, or the text would be read as the footer.
    reply.u32(serial).ascii(title, title.size() + 1).utf16be(footer).u16(0).utf16be(text).u16(0);
    m_send(reply.finish());
    return true;
}

}  // namespace shard
