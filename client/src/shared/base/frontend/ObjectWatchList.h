// The list of objects the front end watches; nothing adds to it.
#pragma once

namespace ObjectWatchList {

void Init();

}  // namespace ObjectWatchList
