/*
 * Answers status and rename requests with reports built from fixed numbers; the pet's name is the
 * only thing that changes. Status and rename packets are claimed whatever their length, with a log
 * line for a wrong one, while the pick-up and the end of updates are claimed only at their exact
 * size. A result of false leaves the packet to another handler.
 */
#include "PlayStatus.h"

#include <cstdarg>
#include <cstdio>

#include "app/ByteOrder.h"
#include "support/SampleWorld.h"

namespace shard {

namespace {

constexpr uint8_t STATUS_BAR_REQUEST = 4;
constexpr uint16_t STOP_STATUS_UPDATES = 0x0C;
constexpr size_t NAME_FIELD = 30;

const kvtest::SampleCreature* creature(uint32_t serial) {
    for (const kvtest::SampleCreature& c : kvtest::sampleCreatures())
        if (c.serial == serial) return &c;
    return nullptr;
}

// Returns a reference, so assigning to the result renames the pet. The first call fills it from
// the sample world, or with an empty name when that has no pet.
std::string& petName() {
    static std::string name = creature(kvtest::SAMPLE_PET) ? creature(kvtest::SAMPLE_PET)->name : "";
    return name;
}

// 0x11: serial, name, hits, maximum hits, the rename flag and the extended flag, then the block.
Bytes statusReport(uint32_t serial, const std::string& name, uint16_t hits, uint16_t maxHits, bool renamable,
                   const PlayPlayerStatus* extended) {
    // The extended flag and the block come from the same pointer, so they cannot disagree; with
    // null the report ends right after the flag.
    PacketWriter w(0x11);
    w.u32(serial).ascii(name, NAME_FIELD).u16(hits).u16(maxHits).u8(renamable ? 1 : 0).u8(extended ? 1 : 0);
    if (extended) {
        const PlayPlayerStatus& s = *extended;
        w.u8(0).u16(s.strength).u16(s.dexterity).u16(s.intelligence).u16(s.stamina).u16(s.maxStamina);
        w.u16(s.mana).u16(s.maxMana).u32(s.gold).u16(s.armor).u16(s.weight);
    }
    return w.finish();
}

// Stops at a 0 byte, after length bytes or at the packet's end, because a name that fills its
// whole field has no ending 0.
std::string printable(const Bytes& p, size_t from, size_t length) {
    std::string out;
    for (size_t i = from; i < p.size() && i < from + length && p[i] != 0; ++i)
        out += p[i] < 0x20 || p[i] >= 0x7F ? '?' : char(p[i]);
    return out;
}

// Text beyond 159 characters is cut. The attribute has the compiler check the arguments against
// the format.
__attribute__((format(printf, 1, 2))) std::string line(const char* format, ...) {
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// 0x34: 0xEDEDEDED, type, serial.
bool statusRequest(const Bytes& p, uint32_t playerSerial, const std::string& playerName, const PlayReply& reply) {
    if (p.size() != 10) {
        reply.log(line("a status request of %u bytes is not 10 long", unsigned(p.size())));
        return true;
    }
    const uint8_t type = p[5];
    const uint32_t serial = ByteOrder::readBE32(p.data() + 6);
    reply.log(line("0x34 type %u for 0x%08X", unsigned(type), unsigned(serial)));
    // Other types end here as handled. That includes type 5, which PlaySkills.cpp answers, so its
    // handler has to see the packet before this one.
    if (type != STATUS_BAR_REQUEST) return true;
    if (serial == playerSerial) {
        reply.send(statusReport(serial, playerName, PLAY_PLAYER_STATUS.hits, PLAY_PLAYER_STATUS.maxHits, false,
                                &PLAY_PLAYER_STATUS));
    } else if (serial == kvtest::SAMPLE_PET) {
        // Tested before the general creature lookup, which would report the sample's name without
        // the rename flag. A serial that matches nobody gets no answer.
        reply.send(statusReport(serial, petName(), PLAY_PET_HITS, PLAY_PET_MAX_HITS, true, nullptr));
    } else if (const kvtest::SampleCreature* c = creature(serial)) {
        reply.send(statusReport(serial, c->name, PLAY_TOWNSFOLK_HITS, PLAY_TOWNSFOLK_MAX_HITS, false, nullptr));
    }
    return true;
}

// 0x75: serial, name 30.
bool renameRequest(const Bytes& p, const PlayReply& reply) {
    // 35 bytes are the id, a 4-byte serial and the 30-byte name; the exact size keeps the reads
    // below in bounds.
    if (p.size() != 35) {
        reply.log(line("a rename request of %u bytes is not 35 long", unsigned(p.size())));
        return true;
    }
    const uint32_t serial = ByteOrder::readBE32(p.data() + 1);
    const std::string name = printable(p, 5, NAME_FIELD);
    if (serial != kvtest::SAMPLE_PET || name.empty()) {
        reply.log(line("rename of 0x%08X refused", unsigned(serial)));
        return true;
    }
    // Stored before the report is built, so this answer and later status requests both carry the
    // new name.
    petName() = name;
    reply.log(line("rename (0x75) of 0x%08X", unsigned(serial)) + " to \"" + name + "\"");
    reply.send(statusReport(serial, petName(), PLAY_PET_HITS, PLAY_PET_MAX_HITS, true, nullptr));
    return true;
}

}  // namespace

bool HandlePlayStatusRequest(const Bytes& p, uint32_t playerSerial, const std::string& playerName,
                             const PlayReply& reply) {
    if (p.empty()) return false;
    switch (p[0]) {
    case 0x34: return statusRequest(p, playerSerial, playerName, reply);
    case 0x75: return renameRequest(p, reply);
    case 0x07:
        if (p.size() != 7) return false;
        reply.log(line("pick up (0x07) 0x%08X amount %u", unsigned(ByteOrder::readBE32(p.data() + 1)),
                       unsigned(ByteOrder::readBE16(p.data() + 5))));
        return true;
    case 0xBF:
        // The subcommand is at byte 3, after the id and the length word, and the serial at byte 5.
        // Other subcommands are not claimed.
        if (p.size() != 9 || ByteOrder::readBE16(p.data() + 3) != STOP_STATUS_UPDATES) return false;
        reply.log(line("status updates stop (0xBF 0x0C) for 0x%08X", unsigned(ByteOrder::readBE32(p.data() + 5))));
        return true;
    default: return false;
    }
}

void ResetPlayStatus() { petName() = creature(kvtest::SAMPLE_PET) ? creature(kvtest::SAMPLE_PET)->name : ""; }

}  // namespace shard
