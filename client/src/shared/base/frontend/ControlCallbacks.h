// The front end's operations the controls call: the shard list's arrows and sort orders, the
// choice of a shard, the way back to the main menu when the shard list closes unchosen, and
// the waiting box's button (CWaitingGump::OnClose) with the log-out it may start. Until the front end's screens are built, those that belong to them note their
// calls (CallRecord) and do nothing more.
#pragma once

#include <cstdint>

// The shard of the given id was chosen from the shard list.
void SelectShard(int32_t shardId);
// Opens the main menu again when it is not open.
void ReopenMainMenu();
// Clears the flag that a login step is under way.
void ClearLoginStep();
// Logs out to the main menu (a waiting box's button with its close action set).
void LogOutToMainMenu();
