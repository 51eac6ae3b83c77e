#include "PlayActions.h"

#include <cstdio>

namespace shard {

namespace {

// The text command types the play mode answers.
constexpr uint8_t COMMAND_BY_WORD = 0x27;
constexpr uint8_t COMMAND_BY_VALUE = 0x2F;
// The system line: no object, no graphic, type 0, the system hue and font, the speaker "System".
constexpr uint32_t NO_OBJECT = 0xFFFFFFFFu;
constexpr uint16_t SYSTEM_HUE = 0x03B2;
constexpr uint16_t SYSTEM_FONT = 3;

}  // namespace

// 0x12: length, type, text ended by a 0 byte.
bool HandlePlayTextCommand(const Bytes& p, const PlayReply& reply) {
    if (p.empty() || p[0] != 0x12) return false;
    if (p.size() < 5) {
        reply.log("a text command of " + std::to_string(p.size()) + " bytes is too short");
        return true;
    }
    const uint8_t type = p[3];
    std::string text;
    for (size_t i = 4; i < p.size() && p[i] != 0; ++i) text += p[i] < 0x20 || p[i] >= 0x7F ? '?' : char(p[i]);
    char line[600];
    std::snprintf(line, sizeof line, "text command 0x%02X: \"%s\"", type, text.c_str());
    reply.log(line);
    if (type != COMMAND_BY_WORD && type != COMMAND_BY_VALUE) return true;
    const uint8_t language[4] = {'E', 'N', 'U', 0};
    PacketWriter w(0xAE);
    w.u32(NO_OBJECT).u16(0xFFFF).u8(0).u16(SYSTEM_HUE).u16(SYSTEM_FONT).raw(language, 4).ascii("System", 30);
    w.utf16be(std::u16string(text.begin(), text.end())).u16(0);
    reply.send(w.finish());
    return true;
}

}  // namespace shard
