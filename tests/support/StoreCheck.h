// What the object store must agree with itself on after any packet, for the handler tests and
// the world fuzz target alike.
#pragma once

#include <string>

namespace kvtest {

// The first disagreement found, or an empty text when there is none:
// - each object of the object list is found by its serial, and every chain of owners ends
//   without coming back to where it started;
// - a held object is in its owner's slot of its layer or in its owner's contents, and each
//   slot and each content names its holder as owner;
// - an object marked placed with no owner is in the placed list, and each member of the placed
//   list is marked placed, has no owner and is in its cell's index.
std::string StoreFault();

}  // namespace kvtest
