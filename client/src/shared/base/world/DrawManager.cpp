#include "world/DrawManager.h"

#include "app/CallRecord.h"
#include "app/KVReport.h"

void DrawMap_Clear() { CallRecord::note("DrawMap_Clear"); }

namespace DrawManager {

bool belowGround = false;

void startup() {
    KVReport::message("DrawManager::startup: begin.\n");
    belowGround = false;
}

}  // namespace DrawManager
