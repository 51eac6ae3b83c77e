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

// Ends the sockets' watch (Sockets.h) and its thread; a back end stops only after it.
void stopSocketWatch();

}  // namespace kvp::internal

namespace kvp::internal {

// The largest side of a cursor image the back ends take.
constexpr int kMaxCursorSide = 256;
// Whether makeImage's arguments describe an image: pixels given, each side 1 to kMaxCursorSide.
inline bool cursorImageFits(const void* pixels, int width, int height) {
    return pixels && width > 0 && height > 0 && width <= kMaxCursorSide && height <= kMaxCursorSide;
}
// The hot spot kept inside the image.
inline int clampHotSpot(int value, int side) { return value < 0 ? 0 : value >= side ? side - 1 : value; }

}  // namespace kvp::internal
