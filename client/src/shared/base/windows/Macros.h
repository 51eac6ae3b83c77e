// The macro list and its playback. Not built yet: loading, freeing and the per-tick playback note their calls.
#pragma once

// The wait counter of the macro arm actions, lowered by one each world tick while above 0.
extern int MacroActionWait;

// One world tick of the running macro.
void UpdateMacroPlayback();

void FreeMacros();
