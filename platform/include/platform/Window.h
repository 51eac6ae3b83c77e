// The main window: a top-level window with a class name (which other processes can detect),
// a title, a position and a client-area size.
#pragma once

#include <string>

namespace kvp {

struct WindowDesc {
    std::string className;  // "Kestravel Online"
    std::string title;      // UTF-8
    int x = 0, y = 0;       // screen position of the client area's top-left corner
    int width = 640, height = 480;  // client area
    bool resizable = false;
};

class WindowService {
public:
    virtual ~WindowService() = default;
    // Creates the main window (hidden until show). Only one exists at a time: a second create
    // fails. While the window exists its class name is visible to other processes.
    virtual bool create(const WindowDesc& desc) = 0;
    virtual bool exists() const = 0;
    virtual void destroy() = 0;
    virtual void show(bool visible) = 0;
    virtual void setTitle(const std::string& utf8) = 0;
    // Positions are those of the client area's top-left corner on the screen, both ways, so
    // that a position read and set again leaves the window where it was.
    virtual void setPosition(int x, int y) = 0;
    virtual void setClientSize(int width, int height) = 0;
    virtual void getPosition(int& x, int& y) const = 0;
    virtual void getClientSize(int& width, int& height) const = 0;
    virtual std::string title() const = 0;
    // The pointer in client coordinates, and whether a key (Windows virtual-key code) is down.
    virtual void cursorPosition(int& x, int& y) const = 0;
    virtual bool keyDown(int virtualKey) const = 0;
    virtual void showSystemCursor(bool visible) = 0;
    // Keeps the mouse events coming to the window while a button is held outside it.
    virtual void captureMouse(bool on) = 0;
    // Whether the window has the keyboard focus.
    virtual bool hasFocus() const = 0;
    // Raises the window and gives it the keyboard focus, as far as the system lets a program.
    virtual void takeFocus() = 0;
    // Whether the window is not shown, and whether it is minimised.
    virtual bool hidden() const { return !exists(); }
    virtual bool minimised() const { return false; }
    // Maximises the window (to the desktop's work area), and whether it is maximised.
    virtual void maximise() {}
    virtual bool maximised() const { return false; }
};

// Whether a main window of the given class exists in any process of this user.
bool windowClassExists(const std::string& className);

}  // namespace kvp
