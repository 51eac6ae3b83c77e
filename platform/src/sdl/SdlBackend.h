// Checks of the sdl back end that need its renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvp::sdl {

// Draws the last presented frame again into the window's back buffer and reads the buffer
// back as ARGB8888 pixels (the window's output size). False when the sdl back end does not run
// or nothing was presented.
bool readBackFrame(std::vector<uint32_t>& argb, int& width, int& height);
// The name of the main window's renderer ("software", "opengl"...); "" without a window.
std::string rendererName();

}  // namespace kvp::sdl
