// The waiting box of the gump manager (a modal message gump). Not built yet: opening one notes
// the call and remembers its text, so that a box already open is not opened twice.
#pragma once

namespace CGumpManager {

void OpenWaitingGump(const char* text);
// The text of the open waiting box; null when none is open.
const char* OpenWaitingGumpText();
void CloseWaitingGump();

}  // namespace CGumpManager
