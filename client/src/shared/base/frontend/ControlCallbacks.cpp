#include "frontend/ControlCallbacks.h"

#include <algorithm>

#include "app/CallRecord.h"
#include "gumps/BasicGumps.h"
#include "gumps/Controls.h"
#include "gumps/HueGumps.h"
#include "gumps/ListControls.h"

void SelectShard(int32_t) { CallRecord::note("SelectShard"); }

void ReopenMainMenu() { CallRecord::note("CMainMenuGump"); }

void ClearLoginStep() { CallRecord::note("ClearLoginStep"); }

// The arrows move the first visible entry by one, never below 0 nor past the last entry, then
// redraw and place the thumb.
void CScrollChoiceGump::ScrollUp() {
    firstVisible = std::max(firstVisible - 1, 0);
    RedrawList();
    if (thumb) thumb->SetPosition(firstVisible, entries.count);
}

void CScrollChoiceGump::ScrollDown() {
    firstVisible = std::max(std::min(firstVisible + 1, entries.count - 1), 0);
    RedrawList();
    if (thumb) thumb->SetPosition(firstVisible, entries.count);
}

// The sort orders refill the list from the server list, which the front end keeps.
void CScrollChoiceGump::SortByTimeZone() { CallRecord::note("SortByTimeZone"); }
void CScrollChoiceGump::SortByLoad() { CallRecord::note("SortByLoad"); }
void CScrollChoiceGump::SortByPing() { CallRecord::note("SortByPing"); }

// The hue dialog's arrows turn one page, the choice with it, within the five pages; then the
// palette is painted again and the thumb placed at the page.
void CHuePickerGump::StepLeft() {
    if (palettePage == 0) return;
    --palettePage;
    --selectedHue;
    Redraw();
    if (thumb) thumb->SetPosition(palettePage, LAST_PAGE);
}

void CHuePickerGump::StepRight() {
    if (palettePage >= LAST_PAGE) return;
    ++palettePage;
    ++selectedHue;
    Redraw();
    if (thumb) thumb->SetPosition(palettePage, LAST_PAGE);
}
