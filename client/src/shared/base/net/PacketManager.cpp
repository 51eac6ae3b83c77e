#include "net/PacketManager.h"

#include "app/KVReport.h"

namespace PacketManager {

void startup() { KVReport::message("PacketManager::startup: begin.\n"); }

// The module keeps no state of its own, so there is nothing to return to the unstarted state.
void shutdown() {}

}  // namespace PacketManager
