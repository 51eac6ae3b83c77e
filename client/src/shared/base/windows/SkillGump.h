// The skills window and the skill tables it shows: the player's 50 skills (value, base value
// and lock state) and their names. Not built yet beyond the tables and what the skill packets
// call: its own operations note their calls.
#pragma once

#include <array>
#include <cstdint>

#include "gumps/gumps.h"

namespace SkillTables {

constexpr int SKILL_COUNT = 50;
constexpr int NAME_LENGTH = 79;

struct Skill {
    uint16_t value = 0;
    uint16_t base = 0;
    uint8_t lock = 0;
};
struct Name {
    char text[NAME_LENGTH + 1] = {};
    uint8_t usable = 0;
};

// The player's skills, their names and how many names the server gave.
std::array<Skill, SKILL_COUNT>& skills();
std::array<Name, SKILL_COUNT>& names();
int& nameCount();
// Set by the skills command: the next full list opens (or raises) the skills window.
bool IsSkillGumpRequested();
void SetSkillGumpRequested(bool requested);
// Every table emptied, no request.
void Reset();

}  // namespace SkillTables

// A skills window: the player's, or (other set) a list of another character's skills.
class CSkillGump : public CGump {
public:
    CSkillGump(int32_t x, int32_t y, bool other);
    bool IsSkillGump() const override { return true; }
    void SetListFlag(int flag);
    void SetSkill(int number, uint16_t value, uint16_t base, uint8_t lock);
    // Draws the line of a skill again, -1 every line.
    void Redraw(int line);
    bool other = false;
    int listFlag = 0;
    std::array<SkillTables::Skill, SkillTables::SKILL_COUNT> shown{};
};

// The player's skills window (not another character's), or null.
CSkillGump* PlayerSkillGump();
