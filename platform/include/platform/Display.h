// Presenting 16-bit frames: a W x H buffer of RGB555 or RGB565 pixels is shown in the main
// window's client area, or on the whole display in full screen.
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

    // Writing a frame in place: locks a width x height frame of the given format for writing
    // (pixels, and the pitch in pixels, which may exceed the width); unlockFrame ends the
    // writing and shows the frame, or drops it when show is false. False when no frame can be
    // had (no window, a bad size, or nothing locked).
    virtual bool lockFrame(int width, int height, PixelFormat format, uint16_t*& pixels, int& pitch) = 0;
    virtual bool unlockFrame(bool show) = 0;

    // The desktop's size in pixels; false when the back end cannot tell.
    virtual bool desktopSize(int& width, int& height) const {
        width = height = 0;
        return false;
    }
    // The desktop's work area, the part of it that task bars and docks leave to windows: its
    // right and bottom edges in pixels; false when the back end cannot tell.
    virtual bool desktopWorkArea(int& right, int& bottom) const {
        right = bottom = 0;
        return false;
    }

    // Full screen: the main window takes the whole display in the 16-bit display mode closest
    // to width x height that is at least that large. On success the mode's size and the pixel
    // format its frames take are given back; on failure the display and the window are as they
    // were. leaveFullScreen puts the desktop mode and the window back.
    struct Mode {
        int width = 0, height = 0;
        PixelFormat format = PixelFormat::RGB565;
    };
    virtual bool enterFullScreen(int width, int height, Mode& got) = 0;
    virtual void leaveFullScreen() = 0;
    virtual bool fullScreen() const = 0;
};

}  // namespace kvp
