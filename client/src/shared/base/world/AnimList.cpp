#include "world/AnimList.h"

#include "app/CallRecord.h"

namespace AnimList {

void Tick() { CallRecord::note("AnimList::Tick"); }

}  // namespace AnimList
