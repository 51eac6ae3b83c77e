/*
 * Answers the skill packets with values worked out from the skill's index, so the lock states are
 * the only thing stored. The full list and a single lock change go through the same per-character
 * lock table, which is why an accepted change shows in the next list. A result of true claims the
 * packet; false leaves it to another handler.
 */
#include "PlaySkills.h"

#include <array>
#include <cstdio>
#include <map>
#include <string>

#include "app/ByteOrder.h"
#include "support/SampleSkills.h"

namespace shard {

namespace {

constexpr uint8_t STATUS_SKILLS = 5;
constexpr uint8_t LIST_FULL = 0x00, LIST_ONE = 0xFF;
constexpr uint8_t USE_SKILL = 0x24;
constexpr uint16_t SYSTEM_HUE = 0x03B2, SYSTEM_FONT = 3;

// The lock states the player has set, by character serial; the play shard runs one process.
std::array<uint8_t, kvtest::SAMPLE_SKILL_COUNT>& locksOf(uint32_t player) {
    // Indexing the map creates a zero-filled array for a serial seen for the first time, so a new
    // character starts with each lock at 0.
    static std::map<uint32_t, std::array<uint8_t, kvtest::SAMPLE_SKILL_COUNT>> locks;
    return locks[player];
}

bool sendList(uint32_t player, const PlayReply& reply) {
    PacketWriter list(0x3A);
    list.u8(LIST_FULL);
    const auto& locks = locksOf(player);
    // Numbers go out 1-based here because the 0 word after the loop ends the list; the
    // single-skill answer below sends the 0-based number.
    for (int n = 0; n < kvtest::SAMPLE_SKILL_COUNT; ++n)
        list.u16(uint16_t(n + 1)).u16(PlaySkillValue(n)).u16(PlaySkillBase(n)).u8(locks[size_t(n)]);
    list.u16(0);
    return reply.send(list.finish());
}

}  // namespace

// Values stay within 0 to 999 and the base is rounded down to a multiple of 50: skill 1 gives 192
// and 150, skill 7 gives 1014 % 1000 = 14 and 0.
uint16_t PlaySkillValue(int n) { return uint16_t((n * 137 + 55) % 1000); }
uint16_t PlaySkillBase(int n) { return uint16_t(PlaySkillValue(n) - PlaySkillValue(n) % 50); }

bool HandlePlaySkillRequest(const Bytes& p, uint32_t playerSerial, const PlayReply& reply) {
    if (p.empty()) return false;
    char line[200];
    if (p[0] == 0x34 && p.size() >= 10 && p[5] == STATUS_SKILLS && ByteOrder::readBE32(p.data() + 6) == playerSerial) {
        std::snprintf(line, sizeof line, "0x34 type 5: the skills of 0x%08X are sent", unsigned(playerSerial));
        reply.log(line);
        return sendList(playerSerial, reply);
    }
    if (p[0] == 0x3A) {
        if (p.size() < 6) {
            reply.log("a skill lock change of " + std::to_string(p.size()) + " bytes is too short");
            return true;
        }
        const uint16_t skill = ByteOrder::readBE16(p.data() + 3);
        const uint8_t state = p[5];
        std::snprintf(line, sizeof line, "0x3A: skill %u lock %u", unsigned(skill), unsigned(state));
        reply.log(line);
        // A number or state out of range is logged and claimed but neither stored nor answered,
        // which keeps the index below inside the array.
        if (skill >= kvtest::SAMPLE_SKILL_COUNT || state > 2) return true;
        locksOf(playerSerial)[skill] = state;
        PacketWriter one(0x3A);
        one.u8(LIST_ONE).u16(skill).u16(PlaySkillValue(skill)).u16(PlaySkillBase(skill)).u8(state);
        return reply.send(one.finish());
    }
    if (p[0] == 0x12 && p.size() >= 5 && p[3] == USE_SKILL) {
        std::string text;
        for (size_t i = 4; i < p.size() && p[i] != 0 && text.size() < 40; ++i)
            text += p[i] < 0x20 || p[i] >= 0x7F ? '?' : char(p[i]);
        // A skill use names the skill and 0; other texts of the type are the text commands'.
        int skill = -1, zero = -1;
        char end = 0;
        // The trailing %c catches leftovers: "9 0" converts two fields and passes, "9 0x" converts
        // three and "9" only one, so both are left to other handlers.
        if (std::sscanf(text.c_str(), "%d %d%c", &skill, &zero, &end) != 2) return false;
        std::snprintf(line, sizeof line, "skill use 0x24: \"%s\"", text.c_str());
        reply.log(line);
        std::string said = "You try your skill.";
        if (skill >= 0 && skill < kvtest::SAMPLE_SKILL_COUNT)
            said = std::string("You use ") + kvtest::SAMPLE_SKILLS[skill].name + ".";
        PacketWriter w(0x1C);
        w.u32(0xFFFFFFFFu).u16(0xFFFF).u8(0).u16(SYSTEM_HUE).u16(SYSTEM_FONT).ascii("System", 30);
        w.raw(said.data(), said.size()).u8(0);
        return reply.send(w.finish());
    }
    return false;
}

}  // namespace shard
