/*
 * Refuses and reports facings outside 0-7, and redraws the status gumps that belong to a given
 * object.
 */
#include "net/HandlerChecks.h"

#include "app/KVReport.h"
#include "gumps/gumps.h"
#include "net/Packet.h"
#include "windows/PlayWindows.h"

bool IsMobileDirection(uint8_t direction, const char* name) {
    // Dropping bit 7 lets 0x83 pass as 3, while 0x08 fails.
    if ((direction & 0x7F) <= 7) return true;
    KVReport::warning("%s: direction %u is not one of the eight; refused.\n", name, unsigned(direction));
    return false;
}

void RedrawStatusBarsOf(const CObj* obj) {
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (g->IsStatusGump() && g->owner() == obj) static_cast<CStatusGump*>(g)->Redraw();
}
