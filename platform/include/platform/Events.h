// The event queue of the main window, in the terms the client's window procedure expects:
// mouse coordinates are client coordinates, keys carry Windows virtual-key codes and the key
// data word, characters are UTF-16 units.
#pragma once

#include <cstdint>

namespace kvp {

enum class EventType : uint8_t {
    None,
    MouseMove,
    MouseDown,
    MouseUp,
    MouseDoubleClick,
    MouseWheel,
    KeyDown,     // also system keys (Alt held): see Event::systemKey
    KeyUp,
    Char,        // one UTF-16 unit (a pair arrives as two events)
    Activate,    // Event::active tells whether the window gained or lost activation
    Close,       // the user asked to close the window
    Quit,        // the message loop ends; Event::code is the exit code
    User,        // a message posted by the client itself (Event::code, wparam, lparam)
    Resize,      // the client area changed size: Event::x and Event::y are the new width and height
    Expose,      // the window's content was lost or uncovered and wants to be shown again
    Restore,     // the window came back from minimised (the system command SC_RESTORE)
    Wake,        // a watched socket has something to receive (sockets::watchReadable); no data
};

enum MouseButton : uint8_t { MouseLeft = 0, MouseRight = 1, MouseMiddle = 2 };

// Modifier bits, as Windows' MK_ flags of mouse messages.
enum : uint16_t { ModLButton = 0x1, ModRButton = 0x2, ModShift = 0x4, ModControl = 0x8, ModMButton = 0x10 };

struct Event {
    EventType type = EventType::None;
    int x = 0, y = 0;          // mouse events: client coordinates
    uint8_t button = 0;        // MouseDown/Up/DoubleClick
    int wheel = 0;             // MouseWheel: multiples of 120 as Windows gives them
    uint16_t modifiers = 0;    // ModShift and friends
    uint16_t virtualKey = 0;   // KeyDown/KeyUp
    uint32_t keyData = 0;      // KeyDown/KeyUp: repeat count, scan code, extended, previous, transition bits
    // KeyDown/KeyUp: a system key message (Alt held, or F10). Char: a system character, typed
    // with Alt held and not AltGr; the client's text input never takes these.
    bool systemKey = false;
    char16_t character = 0;    // Char
    bool active = false;       // Activate
    uint32_t code = 0;         // Quit: exit code; User: message id
    intptr_t wparam = 0, lparam = 0;
};

class EventQueue {
public:
    virtual ~EventQueue() = default;
    // Takes the next event without waiting; false when none is queued.
    virtual bool peek(Event& out) = 0;
    // Takes the next event, waiting until one arrives or the tick count reaches the deadline;
    // false when the deadline passed with no event.
    virtual bool waitUntil(Event& out, uint32_t deadlineTick) = 0;
    // Queues an event from the client (user messages, quit). Safe from any thread.
    virtual void post(const Event& event) = 0;
    void postQuit(uint32_t exitCode) {
        Event e;
        e.type = EventType::Quit;
        e.code = exitCode;
        post(e);
    }
};

}  // namespace kvp
