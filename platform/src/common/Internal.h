// Pieces of the shared services that the back ends use.
#pragma once

#include <memory>
#include <string>

#include "platform/InstanceMark.h"

namespace kvp::internal {

// The mark a main window of the class holds while it exists (numbered, so that several
// processes may each have one).
std::unique_ptr<InstanceMark> acquireWindowClassMark(const std::string& className);

// Safe file name part for a mark or store name: letters, digits, '.', '_' and '-' kept, every
// other byte as %XX.
std::string escapeFileName(const std::string& name);

// Creates the folder and its parents (mode 0700 for new ones). False when it cannot be made.
bool makeFolders(const std::string& path);

}  // namespace kvp::internal
