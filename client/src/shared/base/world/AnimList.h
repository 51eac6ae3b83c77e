// The action sequencer: the creatures playing a server-requested action, in the order they
// started. Each rendered frame moves every one on by one step of its delay; an action that ends
// completes a pending death.
#pragma once

#include <cstdint>

class CMobile;

namespace AnimList {

// Puts the creature last unless it is already on the list, and marks it.
void Start(CMobile* mobile);
// Ends the creature's action; 1 when it completed a pending death (never for the player).
int Stop(CMobile* mobile, uint8_t value);
// Once per rendered frame, before the present.
void Tick();
// Moves one creature's action on by one frame.
void Step(CMobile* mobile);
int32_t Count();
bool Contains(const CMobile* mobile);
// Empties the list (tests and the store's shutdown).
void Clear();

}  // namespace AnimList
