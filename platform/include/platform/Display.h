// Presenting 16-bit frames: a W x H buffer of RGB555 or RGB565 pixels is shown in the main
// window's client area (or full screen, once that is switched on).
#pragma once

#include <cstdint>

namespace kvp {

enum class PixelFormat : uint8_t { RGB555, RGB565 };

class DisplayService {
public:
    virtual ~DisplayService() = default;
    // Shows the buffer. pitch is in pixels (>= width). False when nothing could be shown
    // (no window, or the device refused).
    virtual bool present(const uint16_t* pixels, int width, int height, int pitch, PixelFormat format) = 0;
    // Bits per pixel of the desktop.
    virtual int desktopDepth() const = 0;
    // The desktop's size in pixels; false when the back end cannot tell.
    virtual bool desktopSize(int& width, int& height) const {
        width = height = 0;
        return false;
    }
};

}  // namespace kvp
