// The journal of system messages. Not built yet beyond the system line: ShowSystemBark notes
// its call and keeps the newest lines (hue, font, text) so that the callers' routing can be
// seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SystemBarkLine {
    uint16_t hue = 0;
    uint16_t font = 0;
    std::string text;
};

// Shows an 8-bit system line (a bark without an owner).
void ShowSystemBark(uint16_t hue, uint16_t font, const char* text);

constexpr size_t SYSTEM_LINES_KEPT = 32;
// The kept lines, oldest first.
const std::vector<SystemBarkLine>& SystemBarkLines();
void ClearSystemBarkLines();
