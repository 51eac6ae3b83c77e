#include "gumps/Journal.h"


#include "app/CallRecord.h"
#include "gumps/FontManager.h"
#include "windows/BarkGump.h"

// ---- The journal window ----

CTextGump::CTextGump(int32_t px, int32_t py) : CGump(px, py, nullptr, nullptr, 1, 0, 0) {
    nameTag = "text gump";
    ScrollToEnd();
}

void CTextGump::ScrollToEnd() {
    JournalEntry* top = TextManager::Newest();
    for (int32_t shown = 1; top && top->previous && shown < visibleLines; ++shown) top = top->previous;
    topEntry = top;
}

void CTextGump::PlaceThumb() { CallRecord::note("CTextGump::PlaceThumb"); }

void CTextGump::Redraw(int, int) {
    CallRecord::note("CTextGump::Draw");
    ++redraws;
}

// ---- System lines ----

namespace {

std::vector<SystemBarkLine> g_lines;

}  // namespace

CBarkGump* ShowSystemBark(uint16_t hue, uint16_t font, const char* text) {
    CallRecord::note("ShowSystemBark");
    if (g_lines.size() >= SYSTEM_LINES_KEPT) g_lines.erase(g_lines.begin());
    g_lines.push_back({hue, font, text ? text : ""});
    if (!FontManager::IsFontLoaded(font)) return nullptr;
    SetBarkPrefix(1, BarkSpeakerName().c_str());
    // The bark stands in the system chain; the gump manager owns it from now on.
    return new CBarkGump(nullptr, text ? text : "", hue, font, 0, false);
}

const std::vector<SystemBarkLine>& SystemBarkLines() { return g_lines; }

void ClearSystemBarkLines() {
    g_lines.clear();
    ReleaseSystemBarks();
}
