/*
 * Offers each client packet and spoken word to the course and popup handlers, and packets to the
 * props handler too, before trying its own cases. The first handler to return true ends the
 * search. Nothing is remembered between calls: a prompt's answer is logged with the id and type it
 * carries, without being matched to a prompt sent earlier.
 */
#include "PlayWindows.h"

#include "PlayCourse.h"
#include "PlayPopups.h"
#include "PlayProps.h"

#include <cstdio>
#include <cstring>

#include "app/ByteOrder.h"
#include "support/SampleObjects.h"
#include "support/SampleWorld.h"

namespace shard {

namespace {

// Client text as a log line may hold it: control bytes become '?', other units past ASCII too.
std::string printable(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += c < 0x20 || c >= 0x7F ? '?' : char(c);
    return out;
}

// "the prompt N was answered (type T)", the language when there is one, and the text.
std::string answerLine(uint32_t id, uint32_t type, const std::string& language, const std::u16string& text) {
    char line[512];
    // For id 1, type 1, language "ENU" and text "Ann" this gives: the prompt 1 was answered (type
    // 1) in ENU: "Ann". An empty language drops the " in " as well, and a line over 511 characters
    // is cut.
    std::snprintf(line, sizeof line, "the prompt %u was answered (type %u)%s%s: \"%s\"", unsigned(id), unsigned(type),
                  language.empty() ? "" : " in ", language.c_str(), printable(text).c_str());
    return line;
}

// 0x06: the board shows its notice, the tub asks for a hue.
bool use(const Bytes& p, const PlayReply& reply) {
    if (p.size() < 5) return false;
    const uint32_t serial = ByteOrder::readBE32(p.data() + 1) & 0x7FFFFFFFu;
    if (serial == kvtest::SAMPLE_NOTICE_BOARD) {
        // The two lengths are counted differently: the caption's 16 characters go without an
        // ending 0, while the text's length includes its 0 byte.
        const size_t caption = std::strlen(PLAY_NOTICE_CAPTION), text = std::strlen(PLAY_NOTICE_TEXT) + 1;
        PacketWriter w(0x8B);
        w.u32(serial).u16(PLAY_NOTICE_ART).u16(uint16_t(caption)).raw(PLAY_NOTICE_CAPTION, caption);
        w.u16(uint16_t(text)).raw(PLAY_NOTICE_TEXT, text);
        reply.log("the notice board shows its notice");
        reply.send(w.finish());
        return true;
    }
    if (serial == kvtest::SAMPLE_DYE_TUB) {
        reply.log("the dye tub asks for a hue");
        reply.send(PacketWriter(0x95).u32(serial).u16(0).u16(kvtest::SampleObjects::DYE_TUB).finish());
        return true;
    }
    return false;
}

// 0x9A: serial, prompt id, type, 8-bit text ended by a 0 byte.
void promptAnswer(const Bytes& p, const PlayReply& reply) {
    // The fixed part is 15 bytes: id 1, length 2, then serial, prompt id and type of 4 each. A
    // packet of exactly 15 is an empty answer.
    if (p.size() < 15) {
        reply.log("a prompt answer of " + std::to_string(p.size()) + " bytes is too short");
        return;
    }
    std::u16string text;
    for (size_t i = 15; i < p.size() && p[i] != 0; ++i) text += char16_t(p[i]);
    const uint32_t id = ByteOrder::readBE32(p.data() + 7), type = ByteOrder::readBE32(p.data() + 11);
    reply.log(answerLine(id, type, "", text));
}

// 0xC2: serial, prompt id, type, language 4, 16-bit text little-endian to the end.
void unicodePromptAnswer(const Bytes& p, const PlayReply& reply) {
    if (p.size() < 19) {
        reply.log("a unicode prompt answer of " + std::to_string(p.size()) + " bytes is too short");
        return;
    }
    std::u16string text;
    // Text starts after the 4-byte language at 15. Testing i + 1 leaves out an odd last byte: in a
    // packet of 22 bytes the unit at 19 is read and byte 21 is ignored.
    for (size_t i = 19; i + 1 < p.size(); i += 2) {
        // The text units are little-endian, unlike the big-endian numbers in the same packet.
        const char16_t unit = char16_t(ByteOrder::readLE16(p.data() + i));
        if (unit == 0) break;
        text += unit;
    }
    const uint32_t id = ByteOrder::readBE32(p.data() + 7), type = ByteOrder::readBE32(p.data() + 11);
    std::u16string language;
    for (size_t i = 15; i < 19 && p[i] != 0; ++i) language += char16_t(p[i]);
    reply.log(answerLine(id, type, printable(language), text));
}

}  // namespace

bool HandlePlayWindowRequest(const Bytes& p, uint32_t playerSerial, const PlayReply& reply) {
    if (p.empty()) return false;
    // Order matters: a use request reaches the board and the tub below only when none of these
    // three has claimed it.
    if (HandlePlayCourseRequest(p, playerSerial, reply)) return true;
    if (HandlePlayPopupRequest(p, playerSerial, reply)) return true;
    if (HandlePlayPropsRequest(p, reply)) return true;
    switch (p[0]) {
    case 0x06: return use(p, reply);
    case 0x95: {
        if (p.size() < 9) return false;
        char line[96];
        std::snprintf(line, sizeof line, "the object 0x%08X takes hue %u", unsigned(ByteOrder::readBE32(p.data() + 1)),
                      unsigned(ByteOrder::readBE16(p.data() + 7)));
        reply.log(line);
        return true;
    }
    // Prompt answers are claimed even when too short; the functions log that themselves.
    case 0x9A: promptAnswer(p, reply); return true;
    case 0xC2: unicodePromptAnswer(p, reply); return true;
    default: return false;
    }
}

void HandlePlaySpokenWord(const std::u16string& text, uint32_t playerSerial, const PlayReply& reply) {
    if (HandlePlayCourseWord(text, reply)) return;
    if (HandlePlayPopupWord(text, playerSerial, reply)) return;
    // The whole text has to match, case included, so "Rename" or "rename me" opens nothing.
    if (text == u"rename") {
        reply.log("the player is asked for a new name");
        // The prompt goes out with type 0 and an empty text, just its ending 0. The client's
        // answer returns the id, which is how the log line can name the prompt.
        reply.send(PacketWriter(0x9A).u32(playerSerial).u32(PLAY_RENAME_PROMPT).u32(0).u8(0).finish());
    } else if (text == u"news") {
        reply.log(std::string("the player is sent to ") + PLAY_NEWS_URL);
        // The added 1 sends the string's ending 0 along, which marks where the address stops.
        const size_t n = std::strlen(PLAY_NEWS_URL) + 1;
        reply.send(PacketWriter(0xA5).raw(PLAY_NEWS_URL, n).finish());
    }
}

}  // namespace shard
