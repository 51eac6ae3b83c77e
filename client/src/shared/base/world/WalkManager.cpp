#include "world/WalkManager.h"

#include "app/CallRecord.h"

namespace WalkManager {

void UpdatePlayerStep() { CallRecord::note("WalkManager::UpdatePlayerStep"); }

void Reset() { CallRecord::note("WalkManager::Reset"); }

// ---- Called by the movement handlers; not built yet, each notes its call. ----
int blocked = 0;
int resyncSent = 0;
void ResetToPosition(int32_t, int32_t, int32_t, int32_t) { CallRecord::note("WalkManager::ResetToPosition"); }
void OnWalkAck(int32_t) { CallRecord::note("WalkManager::OnWalkAck"); }
void ForcedStep(int32_t) { CallRecord::note("WalkManager::ForcedStep"); }
void PathfindTo(int32_t, int32_t, int32_t) { CallRecord::note("WalkManager::PathfindTo"); }
// ---- End of the movement handlers' calls. ----

}  // namespace WalkManager
