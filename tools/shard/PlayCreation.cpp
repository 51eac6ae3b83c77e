/*
 * Offers the starting cities and turns a raw create request into checked fields.
 * ReadCreationRequest must succeed before its result is given to DescribeCreation or
 * CreationRefusal, which work on the fields alone. PlayCityOf then turns the chosen city number
 * into a spawn cell. Nothing here stores the new character.
 */
#include "PlayCreation.h"

#include <cstdio>

#include "app/ByteOrder.h"
#include "support/SampleStart.h"

namespace shard {

namespace {

constexpr size_t REQUEST_SIZE = 104;
// The name fills bytes 10 to 39, and the block of fields starts at byte 70.
constexpr size_t NAME_AT = 10, NAME_SIZE = 30, FIELDS_AT = 70;
constexpr size_t CITY_TEXT = 31;
constexpr size_t SLOTS = 5;

}  // namespace

const std::vector<PlayCity>& PlayCities() {
    // Every city of the list spawns in the sample's one town, on open cells of its main street.
    using kvtest::SampleStart::X;
    using kvtest::SampleStart::Y;
    using kvtest::SampleStart::Z;
    static const std::vector<PlayCity> cities = {
        {0, "Saltmere", "The Net Loft", X, Y, Z},          {1, "Tarnwick", "The Lantern Inn", X, Y, Z},
        {2, "Brackenford", "The Ford House", X, Y, Z},     {3, "Holloway", "The Sunken Arms", X, Y, Z},
        {4, "Duskport", "The Harbour Hall", X, Y, Z},      {5, "Greywater", "The Mill Rest", X, Y, Z},
        {6, "Emberly", "The Charcoal Hearth", X, Y, Z},    {7, "Fennick", "The Stilt House", X, Y, Z},
        {8, "Stonereach", "The Quarry Lodge", X, Y, Z},
    };
    return cities;
}

void AppendPlayCities(PacketWriter& list) {
    // The count is taken from the list, so it follows a change there. An entry is 1 + 31 + 31 = 63
    // bytes, which makes 568 bytes for nine cities with the count.
    list.u8(uint8_t(PlayCities().size()));
    for (const PlayCity& c : PlayCities()) list.u8(c.number).ascii(c.city, CITY_TEXT).ascii(c.building, CITY_TEXT);
}

bool ReadCreationRequest(const Bytes& p, CreationRequest& r) {
    // The exact length makes the fixed offsets below valid. On false the output is left untouched.
    if (p.size() != REQUEST_SIZE || p[0] != 0x00) return false;
    r.name.clear();
    // The name ends at the first zero byte or after 30 characters, so a full field needs no
    // closing zero.
    for (size_t i = NAME_AT; i < NAME_AT + NAME_SIZE && p[i] != 0; ++i) r.name += char(p[i]);
    const uint8_t* f = p.data() + FIELDS_AT;
    r.female = f[0];
    r.strength = f[1];
    r.dexterity = f[2];
    r.intelligence = f[3];
    for (int i = 0; i < 3; ++i) {
        // Skills and values alternate: the pairs are at f[4] and f[5], f[6] and f[7], f[8] and
        // f[9].
        r.skills[i] = f[4 + 2 * i];
        r.skillValues[i] = f[5 + 2 * i];
    }
    r.skinHue = ByteOrder::readBE16(f + 10);
    r.hairStyle = ByteOrder::readBE16(f + 12);
    r.hairHue = ByteOrder::readBE16(f + 14);
    r.facialHairStyle = ByteOrder::readBE16(f + 16);
    r.facialHairHue = ByteOrder::readBE16(f + 18);
    r.shardIndex = f[20];
    r.city = f[21];
    r.slot = ByteOrder::readBE32(f + 22);
    // These two are counted from the start of the packet, not from f. The shirt hue takes bytes
    // 102 and 103, the last of the 104.
    r.pantsHue = ByteOrder::readBE16(p.data() + 100);
    r.shirtHue = ByteOrder::readBE16(p.data() + 102);
    return true;
}

std::string DescribeCreation(const CreationRequest& r) {
    std::string name;
    // Control characters become '?', so a line break in a name cannot split the log line. The cast
    // keeps bytes from 0x80 up from counting as negative, and they pass unchanged.
    for (char c : r.name) name += uint8_t(c) < 0x20 || c == 0x7F ? '?' : c;
    char line[512];
    std::snprintf(line, sizeof line,
                  "create \"%s\": %s, str %u dex %u int %u, skills %u:%u %u:%u %u:%u, skin hue %u, hair 0x%04X hue %u, "
                  "facial hair 0x%04X hue %u, shirt hue %u, pants hue %u, city %u, slot %u",
                  name.c_str(), r.female ? "female" : "male", r.strength, r.dexterity, r.intelligence, r.skills[0],
                  r.skillValues[0], r.skills[1], r.skillValues[1], r.skills[2], r.skillValues[2], r.skinHue,
                  r.hairStyle, r.hairHue, r.facialHairStyle, r.facialHairHue, r.shirtHue, r.pantsHue, r.city,
                  unsigned(r.slot));
    return line;
}

// An empty string in the list is a free slot and is not counted. With "Ann", "", "Bo" the count is
// 2, slot 1 is free, slot 0 is taken, and slot 4 is free because it lies beyond the list. Names
// are compared exactly, with case. The first reason found is the one returned.
std::string CreationRefusal(const std::vector<std::string>& characters, const CreationRequest& r) {
    size_t count = 0;
    for (const std::string& c : characters) {
        if (c.empty()) continue;
        ++count;
        if (c == r.name) return "the account already has a character of that name";
    }
    if (r.name.empty()) return "the name is empty";
    if (count >= SLOTS) return "the account has five characters";
    if (r.slot >= SLOTS) return "the slot is not 0 to 4";
    if (r.slot < characters.size() && !characters[r.slot].empty()) return "the slot is taken";
    return {};
}

const PlayCity& PlayCityOf(uint8_t number) {
    for (const PlayCity& c : PlayCities())
        if (c.number == number) return c;
    // An unknown number gives the first city, so the returned reference is always valid while the
    // list has an entry.
    return PlayCities().front();
}

}  // namespace shard
