// The list of objects the front end watches; nothing adds to it.
#pragma once

namespace ObjectWatchList {

void Init();
// Empties the list (war mode was asked for).
void FreeAll();

}  // namespace ObjectWatchList
