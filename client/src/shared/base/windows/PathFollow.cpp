#include "windows/PathFollow.h"

#include "app/CallRecord.h"

void FollowPathStep() { CallRecord::note("FollowPathStep"); }
