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
    r = (r << 3) | (r >> 2);
    b = (b << 3) | (b >> 2);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace

SdlCursor::~SdlCursor() {
    if (!images_.empty()) SDL_SetCursor(SDL_GetDefaultCursor());
    for (auto& [id, c] : images_) SDL_FreeCursor(c);
}

CursorService::ImageId SdlCursor::makeImage(const uint16_t* pixels, int width, int height, PixelFormat format,
                                            int hotX, int hotY) {
    if (!internal::cursorImageFits(pixels, width, height)) return 0;
    std::vector<uint32_t> argb(size_t(width) * size_t(height));
    for (size_t i = 0; i < argb.size(); ++i) argb[i] = pixels[i] ? toArgb(pixels[i], format) : 0;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return 0;
    SDL_Cursor* c = SDL_CreateColorCursor(surface, internal::clampHotSpot(hotX, width),
                                          internal::clampHotSpot(hotY, height));
    SDL_FreeSurface(surface);
    if (!c) {
        std::fprintf(stderr, "platform: cannot make a %dx%d cursor: %s\n", width, height, SDL_GetError());
        return 0;
    }
    images_[next_] = c;
    return next_++;
}

void SdlCursor::freeImage(ImageId id) {
    auto it = images_.find(id);
    if (it == images_.end()) return;
    ImageId expected = id;
    chosen_.compare_exchange_strong(expected, 0);
    if (applied_ == id) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        applied_ = kSystem;
    }
    SDL_FreeCursor(it->second);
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

void SdlCursor::apply() {
    ImageId want = kSystem;
    if (!systemVisible_) {
        const auto it = images_.find(chosen_.load());
        want = it == images_.end() ? 0 : it->first;
    }
    if (want == applied_) return;
    if (want == kSystem) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_ShowCursor(SDL_ENABLE);
    } else if (want == 0) {
        SDL_ShowCursor(SDL_DISABLE);
    } else {
        SDL_SetCursor(images_[want]);
        SDL_ShowCursor(SDL_ENABLE);
    }
    applied_ = want;
}

}  // namespace kvp::sdl
