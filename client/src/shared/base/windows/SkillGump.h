// The skills window over the skill table. Not built yet beyond what the skill packets call:
// its own operations note their calls.
#pragma once

#include <array>
#include <cstdint>

#include "gumps/gumps.h"
#include "windows/SkillTable.h"

// A skills window: the player's, or (other set) a list of another character's skills.
class CSkillGump : public CGump {
public:
    CSkillGump(int32_t x, int32_t y, bool other);
    bool IsSkillGump() const override { return true; }
    // Takes the new size (the saved desktop's).
    void Resize(int32_t w, int32_t h, int32_t) override {
        width = w;
        height = h;
    }
    void SetListFlag(int flag);
    void SetSkill(int number, uint16_t value, uint16_t base, uint8_t lock);
    // Draws the line of a skill again, -1 every line.
    void Redraw(int line);
    bool other = false;
    int listFlag = 0;
    std::array<SkillTable::Skill, SkillTable::SKILL_COUNT> shown{};
};

// The player's skills window (not another character's), or null.
CSkillGump* PlayerSkillGump();
