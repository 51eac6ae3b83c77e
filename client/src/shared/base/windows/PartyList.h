// The player's party: ten member entries (serial, 0 for an empty slot, and name) and the
// player's loot and leader flags.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace PartyList {

constexpr int MEMBER_COUNT = 10;

struct Member {
    uint32_t serial = 0;
    std::string name;
};

std::array<Member, MEMBER_COUNT>& members();
// "Party can loot me", and the player leads a party (or may start one).
extern bool canLoot;
extern bool isLeader;
// The leader whose invitation waits for an answer, and whether one waits.
extern uint32_t inviter;
extern bool invitationPending;

// True, with the member's index, when one of the ten serials equals serial (an empty slot
// matches 0, so callers pass a real serial).
bool Find(uint32_t serial, int* index = nullptr);
// Every entry emptied, both flags set, no invitation.
void Reset();
// Every entry emptied; the flags and the invitation stay. Both also empty the open
// manifest's loot overlay.
void Clear();

}  // namespace PartyList
