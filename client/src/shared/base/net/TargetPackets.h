// The answers to the server's target cursor (0x6C out): the clicked object or place, or a
// cancel. Both send on the game connection and end target mode.
#pragma once

class CDrawItem;

namespace PacketManager {

// The pending target handler the cursor packets install; a null object does nothing.
void SendTargetObject(CDrawItem* object);
void SendTargetCancel();

}  // namespace PacketManager
