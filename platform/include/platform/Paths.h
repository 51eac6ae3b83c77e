// File names of the data and settings files: "\" and "/" both separate the parts of a name,
// and a name whose parts differ only in letter case from what is on disk still finds the file.
// Folder listings are remembered, and read again when the folder changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvp::paths {

// The name with every "\" turned into "/".
std::string toSlashes(std::string_view path);

// Whether the character is a separator ("/" or "\").
inline bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Finds path on disk, matching each of its parts without regard to (ASCII) letter case; an
// exact spelling is preferred over another one. A relative path starts at the working folder.
// Returns the spelling on disk, with "/" separators, or false when some part has no match.
// With lastMayBeMissing, the last part need not exist (its folder must), so that a file can be
// created in a folder whose name was written in another case; the last part then keeps the
// spelling given, unless a file of that name in another case exists.
bool resolveNoCase(std::string_view path, std::string& out, bool lastMayBeMissing = false);

// The same for a name relative to a folder: base is used as written when it is a folder,
// else it is resolved too. base "" is the working folder.
bool resolveNoCase(std::string_view base, std::string_view relative, std::string& out, bool lastMayBeMissing = false);

// The size in bytes of a regular file; false when it cannot be read.
bool fileSize(const std::string& path, int64_t& out);

// Forgets every remembered folder listing.
void forgetListings();

}  // namespace kvp::paths
