// The program's own files as C streams: opened close-on-exec (so that no launched process
// inherits them), folders refused, and the steps a safe whole-file rewrite needs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kvp::files {

// Opens path with a C open-mode text ("rb", "wb", "r+b", "ab", ...). The descriptor is not
// inherited by launched processes. A folder is refused (null, errno EISDIR).
std::FILE* openStream(const std::string& path, const char* mode);

// The size in bytes of the regular file a stream reads; 0 for anything else.
int64_t streamSize(std::FILE* stream);

// Writes the stream's buffer out and waits until the file's bytes are on the disk.
bool syncToDisk(std::FILE* stream);

// The file a path ends at once every symbolic link on its way is followed (the last file need
// not exist); the path itself when it names no link. Gives up after 40 links.
std::string linkTarget(const std::string& path);
// Makes one folder (its parent must exist). A folder that is there already counts as made;
// false when it cannot be made or the name is taken by something else.
bool makeFolder(const std::string& path);
// Whether the file can be written by this process (false for a missing or read-only file).
bool isWritable(const std::string& path);

}  // namespace kvp::files
