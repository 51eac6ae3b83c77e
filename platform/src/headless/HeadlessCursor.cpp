/*
 * Stores cursor images in a map under ids that count up from 1, and keeps the image a caller has
 * chosen apart from the one on show: choose only records the wish, and apply later turns it into
 * the shown image. Id 0 stands for no image in both places. The shared state is touched only under
 * the one lock, so calls may come from different threads.
 */
#include "headless/HeadlessCursor.h"

#include "common/Internal.h"

namespace kvp::headless {

CursorService::ImageId HeadlessCursor::makeImage(const uint16_t* pixels, int width, int height, PixelFormat format,
                                                 int hotX, int hotY) {
    // Input that fails the fit check gives 0 and uses up no id.
    if (!internal::cursorImageFits(pixels, width, height)) return 0;
    CursorImageRecord r;
    r.width = width;
    r.height = height;
    r.format = format;
    r.hotX = internal::clampHotSpot(hotX, width);
    r.hotY = internal::clampHotSpot(hotY, height);
    r.pixels.assign(pixels, pixels + size_t(width) * size_t(height));
    std::lock_guard<std::mutex> guard(lock_);
    r.id = next_++;
    images_[r.id] = std::move(r);
    return next_ - 1;
}

void HeadlessCursor::freeImage(ImageId id) {
    std::lock_guard<std::mutex> guard(lock_);
    images_.erase(id);
    // A freed image must not stay chosen or shown, so both fall back to 0.
    if (chosen_ == id) chosen_ = 0;
    if (shown_ == id) shown_ = 0;
}

void HeadlessCursor::choose(ImageId id) {
    std::lock_guard<std::mutex> guard(lock_);
    chosen_ = id;
    choices_.push_back(id);
}

CursorService::ImageId HeadlessCursor::chosen() const {
    std::lock_guard<std::mutex> guard(lock_);
    return chosen_;
}

void HeadlessCursor::apply() {
    std::lock_guard<std::mutex> guard(lock_);
    // An id that names no stored image shows as 0, though chosen still reports it.
    shown_ = images_.count(chosen_) ? chosen_ : 0;
}

CursorService::ImageId HeadlessCursor::shown() const {
    std::lock_guard<std::mutex> guard(lock_);
    return shown_;
}

std::vector<CursorImageRecord> HeadlessCursor::images() const {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<CursorImageRecord> out;
    for (const auto& [id, r] : images_) out.push_back(r);
    return out;
}

std::vector<CursorService::ImageId> HeadlessCursor::choices() const {
    std::lock_guard<std::mutex> guard(lock_);
    return choices_;
}

void HeadlessCursor::clear() {
    std::lock_guard<std::mutex> guard(lock_);
    // Only the history goes; the images, the choice and the shown image stay.
    choices_.clear();
}

}  // namespace kvp::headless
