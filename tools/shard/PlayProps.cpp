/*
 * Answers a click on the backpack with a property list and a help request with a sentence about
 * the object. Both handlers read the serial from bytes 1 to 4 and look it up in the sample world's
 * tables, keeping no state. A false result means the packet was not for them; a true one may also
 * mean that it was only logged.
 */
#include "PlayProps.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/ByteOrder.h"
#include "support/SampleItemProps.h"
#include "support/SampleObjects.h"
#include "support/SampleWorld.h"

namespace shard {

namespace {

constexpr uint16_t SUB_PROPERTIES = 16;
// Both stand where a property number is expected, so no real property may use these values.
constexpr uint32_t PROPERTY_END = 0xFFFFFFFF, PROPERTY_RAW_TEXT = 0xFFFFFFFD;

// The backpack by the start: the one item with a property list.
uint32_t backpackSerial() {
    // Takes the first item with the backpack's graphic; 0 means the world has none.
    for (const kvtest::SampleItem& item : kvtest::sampleItems())
        if (item.graphic == kvtest::SampleObjects::BACKPACK) return item.serial;
    return 0;
}

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The help text of a townsfolk or an item of the sample world; empty for anything else.
std::string helpText(uint32_t serial) {
    // Creatures are searched before items, so a serial found in both would get the creature's
    // text.
    for (const kvtest::SampleCreature& c : kvtest::sampleCreatures())
        if (c.serial == serial) {
            if (std::strcmp(c.name, "Brannoc the smith") == 0)
                return "Brannoc the smith mends tools. Say \"buy\" or \"sell\" by him.";
            return std::string(c.name) + " lives in Tarnwick.";
        }
    for (const kvtest::SampleItem& item : kvtest::sampleItems())
        if (item.serial == serial) return std::string("This is ") + item.name + ".";
    return std::string();
}

}  // namespace

bool HandlePlayPropsClick(const Bytes& p, const PlayReply& reply) {
    if (p.size() < 5 || p[0] != 0x09) return false;
    const uint32_t serial = ByteOrder::readBE32(p.data() + 1);
    // The test for 0 matters when there is no backpack: backpackSerial() is then 0 too, and a
    // click on serial 0 would match.
    if (serial == 0 || serial != backpackSerial()) return false;
    PacketWriter w(0xBF);
    w.u16(SUB_PROPERTIES).u32(serial).u32(kvtest::SampleItemProps::BACKPACK_TITLE);
    // Every entry is a number and a 16-bit word. For ordinary properties the word is the value;
    // for the raw text it is the length, with the bytes right behind it. The end mark must come
    // last and has no word.
    for (const auto& prop : kvtest::SampleItemProps::BackpackProperties()) w.u32(prop.number).u16(prop.value);
    const char* raw = kvtest::SampleItemProps::BACKPACK_RAW_TEXT;
    const size_t n = std::strlen(raw);
    w.u32(PROPERTY_RAW_TEXT).u16(uint16_t(n)).raw(raw, n);
    w.u32(PROPERTY_END);
    char line[96];
    std::snprintf(line, sizeof line, "the properties of 0x%08X are sent", unsigned(serial));
    reply.log(line);
    reply.send(w.finish());
    return true;
}

bool HandlePlayPropsRequest(const Bytes& p, const PlayReply& reply) {
    if (p.empty() || p[0] != 0xB6) return false;
    if (p.size() < 9) {
        reply.log("a help request of " + std::to_string(p.size()) + " bytes is refused");
        return true;
    }
    const uint32_t serial = ByteOrder::readBE32(p.data() + 1);
    const std::string text = helpText(serial);
    char line[96];
    std::snprintf(line, sizeof line, "help for 0x%08X was asked for%s", unsigned(serial),
                  text.empty() ? "; there is none" : "");
    reply.log(line);
    // An object without help gets no reply, but the request still counts as handled.
    if (!text.empty()) reply.send(PacketWriter(0xB7).u32(serial).utf16be(wide(text)).finish());
    return true;
}

}  // namespace shard
