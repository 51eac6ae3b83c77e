// Control of the headless back end, for tests in the same process and for scripts run by the
// kvclient binary (KV_HEADLESS_SCRIPT names the script file). Every call works only while the
// headless back end runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"

namespace kvp::headless {

struct Frame {
    int width = 0, height = 0;
    PixelFormat format = PixelFormat::RGB555;
    uint32_t tick = 0;               // the manual clock when it was presented
    std::vector<uint16_t> pixels;    // width x height, rows packed
};

struct RecordedBox {
    std::string text, caption;
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
};

// Events go to the back of the queue, in order.
void inject(const Event& event);
void mouseMove(int x, int y);
void mouseButton(uint8_t button, bool down, int x, int y);
void key(uint16_t virtualKey, bool down);
void typeText(const std::u16string& text);
void requestClose();  // as if the user closed the window
void requestQuit(uint32_t exitCode = 0);

// The manual clock: starts at 0 and moves only when advanced (or by sleepMs).
void advance(uint32_t ms);
void setTick(uint32_t tick);

// Every presented frame, oldest first, and the message boxes shown so far.
std::vector<Frame> frames();
Frame lastFrame();
size_t frameCount();
std::vector<RecordedBox> boxes();
void clearRecords();

// The desktop depth the display reports (16 by default).
void setDesktopDepth(int bits);

}  // namespace kvp::headless
