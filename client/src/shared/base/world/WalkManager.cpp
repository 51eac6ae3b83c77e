#include "world/WalkManager.h"

#include "app/CallRecord.h"

namespace WalkManager {

void UpdatePlayerStep() { CallRecord::note("WalkManager::UpdatePlayerStep"); }

void Reset() { CallRecord::note("WalkManager::Reset"); }

}  // namespace WalkManager
