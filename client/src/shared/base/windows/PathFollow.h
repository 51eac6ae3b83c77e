// The game view's path follower.
#pragma once

// Once per world tick while a path is active: the next step of the path.
void FollowPathStep();
