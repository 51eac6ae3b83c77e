// kvclient: starts the platform and the report log, opens the main window and presents a
// cleared frame every 50 ms until the window is closed.
#include <cstdint>
#include <vector>

#include "app/KVReport.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Events.h"
#include "platform/Platform.h"
#include "platform/Window.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint32_t kFrameMs = 50;

}  // namespace

int main() {
    if (!kvp::start("")) return 1;
    KVReport::startup();

    kvp::Backend& platform = kvp::backend();
    kvp::WindowDesc desc;
    desc.className = "Kestravel Online";
    desc.title = "Kestravel Online";
    desc.width = kWidth;
    desc.height = kHeight;
    if (!platform.window().create(desc)) {
        KVReport::error("The main window could not be created");
        KVReport::stop();
        kvp::stop();
        return 1;
    }
    platform.window().show(true);

    std::vector<uint16_t> frame(size_t(kWidth) * kHeight, 0);
    kvp::ClockService& clock = platform.clock();
    kvp::EventQueue& events = platform.events();
    int exitCode = 0;
    bool running = true;
    uint32_t nextFrame = clock.tickCount();
    while (running) {
        platform.display().present(frame.data(), kWidth, kHeight, kWidth, kvp::PixelFormat::RGB555);
        nextFrame += kFrameMs;
        // After a stall the next frame is due a frame from now, not at once.
        if (int32_t(nextFrame - clock.tickCount()) <= 0) nextFrame = clock.tickCount() + kFrameMs;
        kvp::Event event;
        while (running && events.waitUntil(event, nextFrame)) {
            if (event.type == kvp::EventType::Close) {
                running = false;
            } else if (event.type == kvp::EventType::Quit) {
                exitCode = int(event.code);
                running = false;
            }
        }
    }

    platform.window().destroy();
    KVReport::stop();
    kvp::stop();
    return exitCode;
}
