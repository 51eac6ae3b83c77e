#include "gumps/Journal.h"

#include "app/CallRecord.h"

namespace {

std::vector<SystemBarkLine> g_lines;

}  // namespace

void ShowSystemBark(uint16_t hue, uint16_t font, const char* text) {
    CallRecord::note("ShowSystemBark");
    if (g_lines.size() >= SYSTEM_LINES_KEPT) g_lines.erase(g_lines.begin());
    g_lines.push_back({hue, font, text ? text : ""});
}

const std::vector<SystemBarkLine>& SystemBarkLines() { return g_lines; }

void ClearSystemBarkLines() { g_lines.clear(); }
