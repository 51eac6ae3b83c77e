// The action sequencer of mobiles. Not built yet: its frame step notes its call (CallRecord).
#pragma once

namespace AnimList {

// Advances every playing action by one frame (the finishing step of the drawing pass).
void Tick();

}  // namespace AnimList
