#include "frontend/ControlCallbacks.h"

#include <algorithm>

#include "frontend/LoginRecords.h"
#include "frontend/MainMenu.h"
#include "frontend/ShardChoice.h"
#include "gumps/BasicGumps.h"
#include "gumps/Controls.h"
#include "gumps/ListControls.h"

void SelectShard(int32_t shardId) { CShardChoiceGump::SelectShard(shardId); }

void ReopenMainMenu() {
    if (!MainMenu) OpenMainMenu();
}

void ClearLoginStep() { LoginSession.LoginPending = false; }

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
void CScrollChoiceGump::SortByTimeZone() { SortShardList(*this, ShardSortKey::TimeZone); }
void CScrollChoiceGump::SortByLoad() { SortShardList(*this, ShardSortKey::Load); }
void CScrollChoiceGump::SortByPing() { SortShardList(*this, ShardSortKey::Ping); }
