/*
 * Runs one spellbook for the whole process and answers its opening, casts and the scroll dropped
 * on it. Opening, dropping and resetting hold the book's mutex, so the spell list is read and
 * changed as a whole; a cast does not consult the list. Once a request is recognised it counts as
 * handled, even when a send fails.
 */
#include "PlaySpellbook.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "PlayContainers.h"
#include "app/ByteOrder.h"
#include "support/SampleSpellbook.h"

namespace shard {

namespace {

namespace SB = kvtest::SampleSpellbook;

constexpr uint8_t CAST_FROM_BOOK = 39, CAST_FROM_ICON = 86;
constexpr uint16_t SPELLBOOK_GUMP = 0xFFFF;
constexpr uint16_t PLAYER_BODY = 400;
constexpr uint8_t LABEL_TYPE = 6;
constexpr uint16_t LABEL_HUE = 0x03B2, LABEL_FONT = 3;
constexpr size_t NAME_FIELD = 30;

// The mutex guards both other fields. The flag lets the scroll teach its spell once until the next
// reset.
struct Book {
    std::mutex lock;
    std::vector<int> spells;
    bool scrollLearnt = false;
};

Book& book() {
    static Book b;
    static std::once_flag filled;
    // The first caller fills the list while any concurrent caller waits, so this step needs no
    // hold on the book's own mutex.
    std::call_once(filled, [] { b.spells = SB::StartSpells(); });
    return b;
}

// One item of the book: its serial, the spell's scroll graphic, the spell's number as amount.
PacketWriter& putSpell(PacketWriter& w, int spell) {
    // The graphic is offset by one and the serial is not: spell 1 has the first scroll graphic but
    // the serial FIRST_SPELL_SERIAL + 1.
    w.u32(SB::FIRST_SPELL_SERIAL + uint32_t(spell)).u16(uint16_t(SB::FIRST_SCROLL_GRAPHIC + spell - 1)).u8(0);
    return w.u16(uint16_t(spell)).u16(0).u16(0).u32(SB::BOOK_SERIAL).u16(0);
}

bool open(const PlayReply& reply) {
    Book& b = book();
    // Held through both sends, so the logged count, the count word and the items all describe the
    // same list.
    std::lock_guard<std::mutex> hold(b.lock);
    reply.log("the spellbook opens with " + std::to_string(b.spells.size()) + " spells");
    if (!reply.send(PacketWriter(0x24).u32(SB::BOOK_SERIAL).u16(SPELLBOOK_GUMP).finish())) return true;
    PacketWriter contents(0x3C);
    contents.u16(uint16_t(b.spells.size()));
    for (int spell : b.spells) putSpell(contents, spell);
    reply.send(contents.finish());
    return true;
}

// The spell's number over the player.
void label(uint32_t playerSerial, int spell, const PlayReply& reply) {
    const std::string text = "Spell " + std::to_string(spell);
    PacketWriter w(0x1C);
    w.u32(playerSerial).u16(PLAYER_BODY).u8(LABEL_TYPE).u16(LABEL_HUE).u16(LABEL_FONT).ascii("", NAME_FIELD);
    w.ascii(text, text.size() + 1);
    reply.send(w.finish());
}

// A spell number of a cast's text: digits from the start, 1 to 64; 0 for anything else.
int spellOf(const std::string& text, size_t& end) {
    // The caller uses end to check what follows the digits. "18 5" gives 18 with end 2; "100"
    // gives 0 as it is above 64; "0012" stops after three digits with 1 and end 3, and the caller
    // refuses it for the "2" left over.
    end = 0;
    int number = 0;
    while (end < text.size() && end < 3 && text[end] >= '0' && text[end] <= '9') number = number * 10 + (text[end++] - '0');
    return end > 0 && number >= 1 && number <= 64 ? number : 0;
}

bool cast(const Bytes& p, uint32_t playerSerial, const PlayReply& reply) {
    const uint8_t type = p[3];
    if (type != CAST_FROM_BOOK && type != CAST_FROM_ICON) return false;
    std::string text;
    for (size_t i = 4; i < p.size() && p[i] != 0 && text.size() < 32; ++i) text += char(p[i]);
    size_t end = 0;
    const int spell = spellOf(text, end);
    if (type == CAST_FROM_BOOK) {
        // "number serial": the serial of the sample's book.
        if (!spell || end >= text.size() || text[end] != ' ') return false;
        char* rest = nullptr;
        // Read as 64 bits so that any 32-bit serial fits; rest must then stand on the ending 0, so
        // text after the serial refuses the cast.
        const long long serial = std::strtoll(text.c_str() + end + 1, &rest, 10);
        if (!rest || *rest || serial != (long long)SB::BOOK_SERIAL) return false;
        reply.log("spell " + std::to_string(spell) + " is cast from the spellbook");
    } else {
        if (!spell || end != text.size()) return false;
        reply.log("spell " + std::to_string(spell) + " is cast from its icon");
    }
    label(playerSerial, spell, reply);
    return true;
}

// 0x08: serial, x, y, z, container; the scroll into the book teaches its spell.
bool drop(const Bytes& p, const PlayReply& reply) {
    // The container starts at byte 10 (1 id, 4 serial, 2 x, 2 y, 1 z) and ends at byte 14, the
    // least size the dispatcher lets through.
    const uint32_t serial = ByteOrder::readBE32(p.data() + 1);
    const uint32_t container = ByteOrder::readBE32(p.data() + 10);
    if (serial != SB::SCROLL_SERIAL || container != SB::BOOK_SERIAL) return false;
    Book& b = book();
    std::lock_guard<std::mutex> hold(b.lock);
    if (b.scrollLearnt) {
        reply.log("the scroll of Fireball was learnt already");
        return true;
    }
    b.scrollLearnt = true;
    // The scroll is used up: the containers' part forgets it and its drag.
    TakePlayItem(SB::SCROLL_SERIAL);
    // The starting spells may already hold this one; the search keeps it from being listed twice,
    // and sorting restores the order after the append.
    if (std::find(b.spells.begin(), b.spells.end(), SB::SCROLL_SPELL) == b.spells.end()) {
        b.spells.push_back(SB::SCROLL_SPELL);
        std::sort(b.spells.begin(), b.spells.end());
    }
    reply.log("the scroll of Fireball is dropped on the spellbook: spell " + std::to_string(SB::SCROLL_SPELL) +
              " joins it");
    PacketWriter item(0x25);
    putSpell(item, SB::SCROLL_SPELL);
    // The chain stops at the first send that fails. The book has changed by then and keeps the
    // spell either way.
    reply.send(PacketWriter(0x1D).u32(SB::SCROLL_SERIAL).finish()) && reply.send(item.finish()) &&
        reply.send(PacketWriter(0x29).finish());
    return true;
}

}  // namespace

bool HandlePlaySpellbookRequest(const Bytes& p, uint32_t playerSerial, const PlayReply& reply) {
    if (p.empty()) return false;
    switch (p[0]) {
    case 0x06:
        // The top bit of a use request's serial is a flag, so it is masked off before the
        // comparison.
        return p.size() >= 5 && (ByteOrder::readBE32(p.data() + 1) & 0x7FFFFFFFu) == SB::BOOK_SERIAL && open(reply);
    case 0x08:
        return p.size() >= 14 && drop(p, reply);
    case 0x12:
        return p.size() >= 5 && cast(p, playerSerial, reply);
    default:
        return false;
    }
}

void ResetPlaySpellbook() {
    Book& b = book();
    std::lock_guard<std::mutex> hold(b.lock);
    b.spells = SB::StartSpells();
    b.scrollLearnt = false;
}

}  // namespace shard
