#include "frontend/ObjectWatchList.h"

#include "app/CallRecord.h"

namespace ObjectWatchList {

void Init() { CallRecord::note("ObjectWatchList::Init"); }

}  // namespace ObjectWatchList
