// The front end's operations the scrolling list calls: its arrows and sort orders, the choice
// of a shard, the way back to the main menu when the shard list closes unchosen. The waiting
// box's button is in WindowCallbacks.
#pragma once

#include <cstdint>

// The shard of the given id was chosen from the shard list (CShardChoiceGump::SelectShard).
void SelectShard(int32_t shardId);
// Opens the main menu again when it is not open.
void ReopenMainMenu();
// Clears the flag that a login step is under way.
void ClearLoginStep();
