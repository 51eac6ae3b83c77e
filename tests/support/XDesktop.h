// A desktop on a private X server for tests of the sdl back end: a window manager (openbox),
// screenshots of the screen, the geometry of a top-level window by its class, key presses,
// pointer moves and mouse buttons through the XTest extension, and the pointer's image through
// XFixes. Xlib, XTest and XFixes are loaded at run time, so the test programs do not link them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

class XDesktop {
public:
    explicit XDesktop(const std::string& display);
    ~XDesktop();  // ends the window manager it started
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    bool ok() const { return m_display != nullptr; }
    const std::string& problem() const { return m_problem; }

    // Starts openbox and waits (up to 10 s) until it manages the screen.
    bool startWindowManager();

    // The screen's pixels of a rectangle as 0xRRGGBB, row by row.
    bool grab(int x, int y, int width, int height, std::vector<uint32_t>& out);

    // The screen rectangle of the client area of the window whose class (WM_CLASS) is the
    // given name; false when no such window is mapped.
    bool findWindow(const std::string& className, int& x, int& y, int& width, int& height);

    // Presses the keys in order and releases them in reverse (X key names: "Alt_L", "Return").
    bool pressKeys(const std::vector<std::string>& keys);

    // Moves the pointer to a screen position.
    bool movePointer(int x, int y);
    // Presses or releases a mouse button (1 left, 2 middle, 3 right) where the pointer is, and
    // a click of one at a screen position (the pointer moves there first).
    bool pressButton(int button, bool down);
    bool click(int x, int y, int button = 1);

    // The image the X server shows for the pointer now: its size, hot spot and pixels as
    // 0xAARRGGBB, row by row. False without XFixes.
    struct CursorImage {
        int width = 0, height = 0, hotX = 0, hotY = 0;
        std::vector<uint32_t> argb;
    };
    bool cursorImage(CursorImage& out);

private:
    void* m_xlib = nullptr;
    void* m_xtst = nullptr;
    void* m_xfixes = nullptr;
    void* m_display = nullptr;  // Display*
    int m_wmPid = -1;
    std::string m_problem;
};

}  // namespace kvtest
