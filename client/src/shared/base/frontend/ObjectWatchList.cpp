#include "frontend/ObjectWatchList.h"

#include "app/CallRecord.h"

namespace ObjectWatchList {

void Init() { CallRecord::note("ObjectWatchList::Init"); }

void FreeAll() { CallRecord::note("ObjectWatchList::FreeAll"); }

}  // namespace ObjectWatchList
