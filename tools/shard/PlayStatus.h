// The play mode's status reports: a status request (0x34 type 4) for the player answers the
// player's report with its extended block (sex, the three attributes, the pools, the gold, armour
// and weight); one for a townsfolk its name and hits; one for the player's pet its name, hits and
// the rename flag. A rename request (0x75) for the pet renames it for the shard's run and answers
// its new report. The end of a mobile's status updates (0xBF 0x0C) and a pick-up request (0x07,
// with its amount) are logged.
#pragma once

#include <cstdint>
#include <string>

#include "PlayWindows.h"

namespace shard {

// The player's numbers in its report.
struct PlayPlayerStatus {
    uint16_t strength = 50, dexterity = 40, intelligence = 30;
    uint16_t hits = 55, maxHits = 60, stamina = 40, maxStamina = 50, mana = 25, maxMana = 30;
    uint32_t gold = 25;
    uint16_t armor = 12, weight = 80;
};
constexpr PlayPlayerStatus PLAY_PLAYER_STATUS{};
// The townsfolk's and the pet's hits.
constexpr uint16_t PLAY_TOWNSFOLK_HITS = 15, PLAY_TOWNSFOLK_MAX_HITS = 30;
constexpr uint16_t PLAY_PET_HITS = 20, PLAY_PET_MAX_HITS = 20;

// A status request, a rename request, the end of status updates or a pick-up request of a
// client in the world: true when the packet was one of these (answered or logged).
bool HandlePlayStatusRequest(const Bytes& packet, uint32_t playerSerial, const std::string& playerName,
                             const PlayReply& reply);

// The pet's name back as the sample world gives it (for tests that run several shards).
void ResetPlayStatus();

}  // namespace shard
