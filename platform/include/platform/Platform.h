// The seam between the client and its host system. The client reaches every service of the
// host (window, events, display, message boxes, clock, instance marks, settings, processes)
// through the interfaces in this folder and never through a foreign type. One back end is
// active at a time; it is picked once at start.
#pragma once

#include <memory>
#include <string>

namespace kvp {

class WindowService;
class EventQueue;
class DisplayService;
class MessageBoxService;
class ClockService;
class ClipboardService;
class CursorService;

// A back end bundles the services that depend on the host's display and devices. Services that
// are the same everywhere (instance marks, settings, process launch) are free functions of
// their own headers.
class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    virtual WindowService& window() = 0;
    virtual EventQueue& events() = 0;
    virtual DisplayService& display() = 0;
    virtual MessageBoxService& messageBoxes() = 0;
    virtual ClockService& clock() = 0;
    virtual ClipboardService& clipboard() = 0;
    virtual CursorService& cursor() = 0;
};

// Starts the back end of the given name ("sdl" or "headless"); an empty name reads
// KV_PLATFORM and falls back to "sdl". Returns false, with a line on stderr, when the name is
// unknown or the back end cannot start. Starting while one runs stops the old one first.
bool start(const std::string& name = std::string());
// Stops the running back end; afterwards the services are gone until the next start.
void stop();
bool running();
// The running back end. Calling it while none runs starts the headless one, so that code
// under test never dereferences nothing.
Backend& backend();

// The thread that started the back end; reports and exits treat other threads differently.
bool onMainThread();

// Back-end factories, linked in by the programs that offer them.
std::unique_ptr<Backend> createHeadlessBackend();
std::unique_ptr<Backend> createSdlBackend();  // null when this build has no SDL

}  // namespace kvp
