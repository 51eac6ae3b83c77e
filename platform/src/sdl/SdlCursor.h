// The sdl cursor service: SDL colour cursors made from the 16-bit images, and the rule that
// shows either the system arrow or the chosen image.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/Cursor.h"

struct SDL_Cursor;

namespace kvp::sdl {

class SdlCursor final : public CursorService {
public:
    // wake is called after each choice, from the choosing thread, so that a wait for events on
    // the main thread returns and applies it.
    explicit SdlCursor(std::function<void()> wake) : wake_(std::move(wake)) {}
    ~SdlCursor() override;

    ImageId makeImage(const uint16_t* pixels, int width, int height, PixelFormat format, int hotX, int hotY) override;
    void freeImage(ImageId id) override;
    void choose(ImageId id) override;
    ImageId chosen() const override { return chosen_.load(); }

    // Main thread: the system arrow while it is to be seen, else the chosen image (nothing
    // when none is chosen). Called at every poll and present, and when the rule changes.
    void apply();
    void showSystemCursor(bool visible);
    // SDL's video was stopped and started again, which freed every SDL cursor: they are made
    // again from the images when next shown.
    void videoRestarted();

private:
    // An image as made, and its SDL cursor once it has been shown.
    struct Image {
        std::vector<uint32_t> argb;
        int width = 0, height = 0, hotX = 0, hotY = 0;
        SDL_Cursor* device = nullptr;
    };
    SDL_Cursor* deviceCursor(Image& image);

    std::function<void()> wake_;
    std::map<ImageId, Image> images_;  // main thread only
    ImageId next_ = 1;
    std::atomic<ImageId> chosen_{0};
    bool systemVisible_ = true;
    // What is on the screen: the system arrow (kSystem), an image, or nothing (0).
    static constexpr ImageId kSystem = ~ImageId(0);
    static constexpr ImageId kUnknown = ~ImageId(0) - 1;
    ImageId applied_ = kUnknown;
};

}  // namespace kvp::sdl
