/*
 * Turns 16-bit images into SDL colour cursors and keeps the screen showing the system arrow, the
 * chosen image or nothing. makeImage() stores only converted pixels; the SDL cursor is made when
 * apply() first needs it. choose() just swaps an atomic id and wakes the main thread, where
 * apply() makes the SDL calls if the wanted state differs from applied_.
 */
#include "sdl/SdlCursor.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "common/Internal.h"

namespace kvp::sdl {

namespace {

// One 16-bit pixel as opaque ARGB8888, each component widened by repeating its top bits.
uint32_t toArgb(uint16_t p, PixelFormat format) {
    uint32_t r, g, b;
    if (format == PixelFormat::RGB565) {
        r = (p >> 11) & 0x1F;
        g = (p >> 5) & 0x3F;
        b = p & 0x1F;
        g = (g << 2) | (g >> 4);
    } else {
        r = (p >> 10) & 0x1F;
        g = (p >> 5) & 0x1F;
        b = p & 0x1F;
        g = (g << 3) | (g >> 2);
    }
    // A 5-bit 16 becomes 128 | 4 = 132, and 31 becomes 248 | 7 = 255, so full intensity stays
    // full.
    r = (r << 3) | (r >> 2);
    b = (b << 3) | (b >> 2);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace

SdlCursor::~SdlCursor() {
    // SDL is left alone when no device cursor exists; otherwise the default cursor replaces ours
    // before they are freed.
    bool any = false;
    for (auto& [id, image] : images_) any = any || image.device;
    if (any) SDL_SetCursor(SDL_GetDefaultCursor());
    for (auto& [id, image] : images_)
        if (image.device) SDL_FreeCursor(image.device);
}

CursorService::ImageId SdlCursor::makeImage(const uint16_t* pixels, int width, int height, PixelFormat format,
                                            int hotX, int hotY) {
    if (!internal::cursorImageFits(pixels, width, height)) return 0;
    Image image;
    image.argb.resize(size_t(width) * size_t(height));
    // Pixel value 0 is the transparent one. In the 555 branch 0x8000 still gives opaque black,
    // since toArgb ignores the top bit.
    for (size_t i = 0; i < image.argb.size(); ++i) image.argb[i] = pixels[i] ? toArgb(pixels[i], format) : 0;
    image.width = width;
    image.height = height;
    image.hotX = internal::clampHotSpot(hotX, width);
    image.hotY = internal::clampHotSpot(hotY, height);
    images_[next_] = std::move(image);
    return next_++;
}

SDL_Cursor* SdlCursor::deviceCursor(Image& image) {
    if (image.device) return image.device;
    // The surface borrows argb rather than copying it; the pixels stay in the image so that the
    // cursor can be made again.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.argb.data(), image.width, image.height, 32,
                                                              image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    image.device = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
    SDL_FreeSurface(surface);
    if (!image.device)
        std::fprintf(stderr, "platform: cannot make a %dx%d cursor: %s\n", image.width, image.height, SDL_GetError());
    return image.device;
}

void SdlCursor::freeImage(ImageId id) {
    auto it = images_.find(id);
    if (it == images_.end()) return;
    ImageId expected = id;
    // Clears the choice only if it is still this image, so another thread's newer choice survives.
    chosen_.compare_exchange_strong(expected, 0);
    if (applied_ == id) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        // Forces the apply() below to set the cursor afresh.
        applied_ = kUnknown;
    }
    if (it->second.device) SDL_FreeCursor(it->second.device);
    images_.erase(it);
    apply();
}

void SdlCursor::choose(ImageId id) {
    if (chosen_.exchange(id) != id && wake_) wake_();
}

void SdlCursor::showSystemCursor(bool visible) {
    systemVisible_ = visible;
    apply();
}

void SdlCursor::videoRestarted() {
    // SDL has already freed these, so the pointers are dropped, not freed.
    for (auto& [id, image] : images_) image.device = nullptr;
    applied_ = kUnknown;
}

void SdlCursor::apply() {
    ImageId want = kSystem;
    SDL_Cursor* device = nullptr;
    if (!systemVisible_) {
        const auto it = images_.find(chosen_.load());
        device = it == images_.end() ? nullptr : deviceCursor(it->second);
        // An id without an image, or a cursor that could not be made, shows nothing.
        want = device ? it->first : 0;
    }
    if (want == applied_) return;
    if (want == kSystem) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_ShowCursor(SDL_ENABLE);
    } else if (want == 0) {
        SDL_ShowCursor(SDL_DISABLE);
    } else {
        SDL_SetCursor(device);
        SDL_ShowCursor(SDL_ENABLE);
    }
    applied_ = want;
}

}  // namespace kvp::sdl
