// The module that holds every packet handler and builder as plain functions. It has no object;
// its start-up only reports itself.
#pragma once

namespace PacketManager {

void startup();
void shutdown();

}  // namespace PacketManager
