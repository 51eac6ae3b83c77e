/*
 * Builds the tip, menu and text query packets from fixed texts and logs what the client answers.
 * No state is kept between a question and its answer: a spoken word sends the question, and the
 * later 0x7D or 0xAC is decoded on its own, without a check that the question was ever asked. Both
 * entry points return false for what they do not recognise, so the caller can offer it elsewhere.
 */
#include "PlayPopups.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/ByteOrder.h"
#include "support/SampleObjects.h"

namespace shard {

namespace {

struct Tip {
    uint8_t kind;  // 0 a tip, 2 a notice
    const char* text;
};
// A tip's place in this table is the number the client gets and sends back with its next request.
// The carriage returns break the lines.
const Tip TIPS[] = {
    {0, "Hold the right mouse button where you want to walk.\rThe numeric keypad walks too."},
    {0, "Say \"fetch\" to Old Tamsin, \"journey\" to Mirela\rand \"carve\" for the carver's question."},
    {2, "The market is open on the first day of every week\rby the old well."},
};
constexpr size_t TIP_COUNT = sizeof TIPS / sizeof TIPS[0];

// Steps from the asked tip to its neighbour, round the end of the table: direction 0 goes back,
// anything else forward. After tip 2, forward gives 0; before tip 0, back gives (0 + 3 - 1) % 3 =
// 2, the notice.
void sendTip(uint16_t asked, uint8_t direction, const PlayReply& reply) {
    const size_t current = asked % TIP_COUNT;
    // TIP_COUNT is added before the 1 is taken off because size_t is unsigned and would wrap below
    // zero.
    const size_t next = direction ? (current + 1) % TIP_COUNT : (current + TIP_COUNT - 1) % TIP_COUNT;
    const Tip& tip = TIPS[next];
    const size_t n = std::strlen(tip.text);
    char line[96];
    std::snprintf(line, sizeof line, "the tip %u was asked for (direction %u); tip %u is sent", unsigned(asked),
                  unsigned(direction), unsigned(next));
    reply.log(line);
    reply.send(PacketWriter(0xA6).u8(tip.kind).u32(uint32_t(next)).u16(uint16_t(n)).raw(tip.text, n).finish());
}

void objectMenu(const PlayReply& reply) {
    struct Entry {
        uint16_t graphic, hue;
        const char* text;
    };
    // The second entry has no text on purpose of the format: its length byte is 0 and no bytes
    // follow. Lengths are single bytes, so a text or title here can have at most 255.
    const Entry entries[] = {{kvtest::SampleObjects::DYE_TUB, 0, "a tub of dye"},
                             {kvtest::SampleObjects::NOTICE_BOARD, 0x21, ""},
                             {kvtest::SampleObjects::BACKPACK, 0, "a backpack"}};
    const char* title = "What shall Old Tamsin fetch?";
    PacketWriter w(0x7C);
    w.u32(PLAY_TAMSIN).u16(PLAY_FETCH_MENU).u8(uint8_t(std::strlen(title))).raw(title, std::strlen(title));
    w.u8(uint8_t(sizeof entries / sizeof entries[0]));
    for (const Entry& e : entries) w.u16(e.graphic).u16(e.hue).u8(uint8_t(std::strlen(e.text))).raw(e.text, std::strlen(e.text));
    reply.log("Old Tamsin offers to fetch something");
    reply.send(w.finish());
}

void textMenu(const PlayReply& reply) {
    const char* title = "Where does Mirela's road lead?";
    const std::vector<std::string> places = {"To the harbour", "To the old mill", "Into the hills"};
    PacketWriter w(0x7C);
    w.u32(PLAY_MIRELA).u16(PLAY_JOURNEY_MENU).u8(uint8_t(std::strlen(title))).raw(title, std::strlen(title));
    w.u8(uint8_t(places.size()));
    // A text menu uses the same packet as the picture menu, with graphic 0 in each entry. The
    // places are numbered from 1 in the second word, where the picture menu has the hue.
    for (size_t i = 0; i < places.size(); ++i)
        w.u16(0).u16(uint16_t(i + 1)).u8(uint8_t(places[i].size())).raw(places[i].data(), places[i].size());
    reply.log("Mirela asks where to go");
    reply.send(w.finish());
}

void carveQuery(const PlayReply& reply) {
    const char* text = "What shall the carver cut into the sign?";
    const char* description = "A name of at most 20 letters";
    PacketWriter w(0xAB);
    // The question's length counts its closing zero, which is sent with it; the description below
    // is counted and sent without one.
    w.u32(PLAY_CARVE_QUERY).u16(PLAY_CARVE_ID).u16(uint16_t(std::strlen(text) + 1)).raw(text, std::strlen(text) + 1);
    // The 20 is the same limit the description tells the player, so the two have to change
    // together.
    w.u8(1).u8(1).u32(20).u16(uint16_t(std::strlen(description))).raw(description, std::strlen(description));
    reply.log("the carver asks for a name");
    reply.send(w.finish());
}

}  // namespace

// A packet too short for the fields read here returns false unlogged. The minimum sizes follow
// from the last field: the 0x7D hue is at bytes 11 and 12, so 13 bytes are needed.
bool HandlePlayPopupRequest(const Bytes& p, uint32_t, const PlayReply& reply) {
    if (p.empty()) return false;
    char line[160];
    switch (p[0]) {
    case 0xA7:
        if (p.size() < 4) return false;
        sendTip(ByteOrder::readBE16(p.data() + 1), p[3], reply);
        return true;
    case 0x7D:
        if (p.size() < 13) return false;
        std::snprintf(line, sizeof line, "the menu %u of 0x%08X was answered: %u, graphic 0x%04X, hue %u",
                      unsigned(ByteOrder::readBE16(p.data() + 5)), unsigned(ByteOrder::readBE32(p.data() + 1)),
                      unsigned(ByteOrder::readBE16(p.data() + 7)), unsigned(ByteOrder::readBE16(p.data() + 9)),
                      unsigned(ByteOrder::readBE16(p.data() + 11)));
        reply.log(line);
        return true;
    case 0xAC: {
        if (p.size() < 12) return false;
        const size_t length = ByteOrder::readBE16(p.data() + 10);
        std::string text;
        // Copying stops at the end of the packet, at the claimed length or at a zero byte,
        // whichever comes first. Anything outside printable ASCII becomes a question mark, so a
        // typed line break cannot split the log line.
        for (size_t i = 12; i < p.size() && i < 12 + length && p[i] != 0; ++i)
            text += p[i] < 0x20 || p[i] >= 0x7F ? '?' : char(p[i]);
        // snprintf cuts a long answer to fit the buffer, so the log may show only its beginning.
        std::snprintf(line, sizeof line, "the query %u of 0x%08X was answered with button %u: \"%s\"",
                      unsigned(ByteOrder::readBE16(p.data() + 7)), unsigned(ByteOrder::readBE32(p.data() + 3)),
                      unsigned(p[9]), text.c_str());
        reply.log(line);
        return true;
    }
    default: return false;
    }
}

// The whole speech must equal the word, in lower case: "Fetch" or "fetch it" is not taken.
bool HandlePlayPopupWord(const std::u16string& text, uint32_t, const PlayReply& reply) {
    if (text == u"fetch") objectMenu(reply);
    else if (text == u"journey") textMenu(reply);
    else if (text == u"carve") carveQuery(reply);
    else return false;
    return true;
}

}  // namespace shard
