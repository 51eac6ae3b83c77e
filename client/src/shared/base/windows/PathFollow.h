// The game view's path follower: it walks the path that a search handed over, one walk request
// at a time.
#pragma once

// Once per world tick while a path is active and fewer than 3 requests are queued: a turn toward
// the next node, or the step into it.
void FollowPathStep();
// Links the chain forward: from the current node (the goal a search returned) back along the
// parents, each parent's next-on-path becomes the node it came from.
void LinkPathBackward();
