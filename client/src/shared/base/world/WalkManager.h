// The player's walking. Not built yet: its per-tick step only notes its call.
#pragma once

namespace WalkManager {

// Once per world tick: moves the player's step on.
void UpdatePlayerStep();

// Forgets the walk queue before another login or shard.
void Reset();

}  // namespace WalkManager
