// The play mode's character creation: the nine starting cities the character list (0xA9)
// offers, each with a spawn cell in the town, and the create request (0x00) read field by field,
// checked against the account and logged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/ScriptedShard.h"
#include "support/ShardCodec.h"

namespace shard {

struct PlayCity {
    uint8_t number;
    const char* city;
    const char* building;
    int x, y, z;
};
// The nine cities of the list, in list order.
const std::vector<PlayCity>& PlayCities();
// Appends the city count and the nine cities (number, city 31, building 31) to a character list.
void AppendPlayCities(PacketWriter& list);

// The fields of a create request.
struct CreationRequest {
    std::string name;
    uint8_t female = 0, strength = 0, dexterity = 0, intelligence = 0;
    uint8_t skills[3] = {}, skillValues[3] = {};
    uint16_t skinHue = 0, hairStyle = 0, hairHue = 0, facialHairStyle = 0, facialHairHue = 0;
    uint8_t shardIndex = 0, city = 0;
    uint32_t slot = 0;
    uint16_t pantsHue = 0, shirtHue = 0;
};
// Reads a create request of 104 bytes; false for another length.
bool ReadCreationRequest(const Bytes& packet, CreationRequest& out);
// The request as one log line.
std::string DescribeCreation(const CreationRequest& r);
// Why an account cannot take the new character (empty when it can): the slot is 0 to 4 and
// free, the account holds fewer than five characters and none of that name.
std::string CreationRefusal(const std::vector<std::string>& characters, const CreationRequest& r);
// The city of a number, or the first city when the list has no such number.
const PlayCity& PlayCityOf(uint8_t number);

}  // namespace shard
