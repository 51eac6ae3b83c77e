// The headless cursor service: it records every image made (pixels, format and hot spot), every
// choice in order, and the image applied at the last poll or present.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "platform/Cursor.h"
#include "platform/Headless.h"

namespace kvp::headless {

class HeadlessCursor final : public CursorService {
public:
    ImageId makeImage(const uint16_t* pixels, int width, int height, PixelFormat format, int hotX, int hotY) override;
    void freeImage(ImageId id) override;
    void choose(ImageId id) override;
    ImageId chosen() const override;

    // What the main thread does at a poll or present: the chosen image becomes the shown one.
    void apply();
    ImageId shown() const;
    std::vector<CursorImageRecord> images() const;
    std::vector<ImageId> choices() const;
    void clear();

private:
    mutable std::mutex lock_;
    std::map<ImageId, CursorImageRecord> images_;
    std::vector<ImageId> choices_;
    ImageId next_ = 1, chosen_ = 0, shown_ = 0;
};

}  // namespace kvp::headless
