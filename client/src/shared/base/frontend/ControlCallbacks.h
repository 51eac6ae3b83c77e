// The front end's operations the list controls call: the shard list's arrows and sort
// orders, the choice of a shard, and the way back to the main menu when the shard list closes
// unchosen. Until the front end's screens are built, those that belong to them note their
// calls (CallRecord) and do nothing more.
#pragma once

#include <cstdint>

// The shard of the given id was chosen from the shard list.
void SelectShard(int32_t shardId);
// Opens the main menu again when it is not open.
void ReopenMainMenu();
// Clears the flag that a login step is under way.
void ClearLoginStep();
