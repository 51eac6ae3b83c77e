// A screen-sized presentation target for the movie player that keeps what was shown and
// counts the shows.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/RkPlayer.h"

namespace kvtest {

class MovieScreen : public RkPrimary {
public:
    explicit MovieScreen(kvp::PixelFormat format = kvp::PixelFormat::RGB555) : m_format(format) {}
    int width() const override { return 640; }
    int height() const override { return 480; }
    kvp::PixelFormat format() const override { return m_format; }
    uint16_t* pixels() override { return m_pixels.data(); }
    int pitch() const override { return 640; }
    void show() override { ++shows; }

    std::vector<uint16_t> m_pixels = std::vector<uint16_t>(640 * 480, 0);
    int shows = 0;

private:
    kvp::PixelFormat m_format;
};

}  // namespace kvtest
