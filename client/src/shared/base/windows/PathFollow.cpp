/*
 * Walks a linked path through the walk queue: each call retires the path when no next node is
 * left, or else queues one request. The nextOnPath links must be set beforehand, because a missing
 * link counts as the path's end.
 */
#include "windows/PathFollow.h"

#include "app/CallRecord.h"
#include "world/PathManager.h"
#include "world/WalkManager.h"

void LinkPathBackward() {
    for (PathNode* n = PathManager::State().current; n && n->parent; n = n->parent) n->parent->nextOnPath = n;
}

void FollowPathStep() {
    CallRecord::note("FollowPathStep");
    PathManager::PathState& s = PathManager::State();
    if (!s.active || WalkManager::State().queueLength >= 3) return;
    PathNode* c = s.current;
    if (!c || !c->nextOnPath) {
        s.active = 0;
        PathManager::FreeLists();
        return;
    }
    s.x = c->x;
    s.y = c->y;
    s.z = c->z;
    s.lastDirection = c->direction;
    const PathNode* next = c->nextOnPath;
    int32_t d = 0;
    while (d < 8 && (WalkManager::DirectionOffsets[d].dx != next->x - c->x ||
                     WalkManager::DirectionOffsets[d].dy != next->y - c->y))
        ++d;
    if (d == 8) {
        c->direction = -1;
        return;
    }
    // Facing the next node already: step into it; otherwise turn toward it first.
    if (d == c->direction) {
        s.current = c->nextOnPath;
        c = s.current;
    }
    // After a turn, the next call finds d equal to this direction and advances; after a step, the
    // new node inherits the facing.
    c->direction = d;
    WalkManager::RequestStep((d + 1) % 8, -1, 1);
}
