// The player's walking. Not built yet: its per-tick step only notes its call.
#pragma once

#include <cstdint>

namespace WalkManager {

// Once per world tick: moves the player's step on.
void UpdatePlayerStep();

// Forgets the walk queue before another login or shard.
void Reset();

// ---- Called by the movement handlers; not built yet, each notes its call. ----
// The blocked flag (set by a resynchronisation, cleared by the player update) and the flag
// that one resynchronisation request was sent since the last player update.
extern int blocked;
extern int resyncSent;
// Empties the queue and stands the player at the view centre; the sequence -1 is the player
// update's, another the refused step's.
void ResetToPosition(int32_t sequence, int32_t x, int32_t y, int32_t z);
void OnWalkAck(int32_t sequence);
void ForcedStep(int32_t direction);
void PathfindTo(int32_t x, int32_t y, int32_t z);
// ---- End of the movement handlers' calls. ----

}  // namespace WalkManager
