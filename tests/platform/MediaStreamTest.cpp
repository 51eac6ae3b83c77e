// Video files through the media-stream service: an MPEG written by the test encoders gives its
// pictures in the asked format at their times, and its tone is heard in the mix; files that
// are not video are refused with a reason.
#include "platform/MediaStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "support/MpegWriter.h"
#include "support/TempDir.h"

namespace {

// The colour of a 5-6-5 pixel as 'r', 'g', 'b' or '?'.
char colourOf(uint16_t p) {
    const int r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    if (r > 24 && g < 12 && b < 6) return 'r';
    if (g > 48 && r < 6 && b < 6) return 'g';
    if (b > 24 && r < 6 && g < 12) return 'b';
    return '?';
}

TEST(MediaStreamTest, PicturesAtTheirTimesAndTheToneHeard) {
    ASSERT_TRUE(kvp::start("headless"));
    kvtest::TempDir dir;
    const std::string path = dir.file("movie.mpg");
    std::string reason;
    ASSERT_TRUE(kvtest::WriteMpeg(path, kvtest::FramedPicture(10), reason)) << reason;
    kvp::AudioDevice* device = kvp::startAudio(44100, reason);
    ASSERT_NE(device, nullptr) << reason;
    device->playOutput();
    {
        std::unique_ptr<kvp::MediaStream> stream = kvp::openMediaStream(path, device, reason);
        ASSERT_NE(stream, nullptr) << reason;
        EXPECT_EQ(stream->width(), 800);
        EXPECT_EQ(stream->height(), 600);
        std::vector<uint16_t> pixels;
        std::vector<int64_t> times;
        int64_t t = -1;
        while (stream->nextPicture(kvp::PixelFormat::RGB565, pixels, t)) {
            times.push_back(t);
            ASSERT_EQ(pixels.size(), 800u * 600u);
            auto at = [&](int x, int y) { return colourOf(pixels[size_t(y) * 800 + size_t(x)]); };
            EXPECT_EQ(at(10, 10), 'r');
            EXPECT_EQ(at(400, 300), 'g');
            EXPECT_EQ(at(90, 70), 'b');
            EXPECT_EQ(at(790, 590), 'r');
        }
        ASSERT_EQ(times.size(), 10u);
        for (size_t i = 0; i < times.size(); ++i) EXPECT_EQ(times[i], int64_t(i) * 40) << i;

        // The sound decoded with the pictures: a 440 Hz tone of amplitude near 8000 (after the
        // encoder's lead-in).
        kvp::headless::pullAudio(2000);
        const std::vector<int16_t> out = kvp::headless::pullAudio(4410);
        double sum = 0;
        int crossings = 0;
        for (size_t i = 2; i < out.size(); i += 2) {
            sum += double(out[i]) * out[i];
            crossings += (out[i] >= 0) != (out[i - 2] >= 0);
        }
        const double rms = std::sqrt(sum / double(out.size() / 2));
        EXPECT_NEAR(rms, 8000 / std::sqrt(2.0), 800);
        EXPECT_NEAR(crossings, 88, 6);   // 0.1 s of 440 Hz
    }
    kvp::stopAudio();
    kvp::stop();
}

TEST(MediaStreamTest, FilesThatAreNotVideoAreRefused) {
    kvtest::TempDir dir;
    std::string reason;
    EXPECT_EQ(kvp::openMediaStream(dir.file("absent.mpg"), nullptr, reason), nullptr);
    EXPECT_FALSE(reason.empty());
    const std::string junk = dir.file("junk.mpg");
    ASSERT_TRUE(kvtest::writeFile(junk, std::string(3000, '\x47')));
    reason.clear();
    EXPECT_EQ(kvp::openMediaStream(junk, nullptr, reason), nullptr);
    EXPECT_FALSE(reason.empty());
    kvtest::MpegContent silent = kvtest::FramedPicture(10);
    silent.toneHz = 0;
    silent.frames = 3;
    ASSERT_TRUE(kvtest::WriteMpeg(dir.file("silent.mpg"), silent, reason)) << reason;
    std::unique_ptr<kvp::MediaStream> stream = kvp::openMediaStream(dir.file("silent.mpg"), nullptr, reason);
    ASSERT_NE(stream, nullptr) << reason;
    std::vector<uint16_t> pixels;
    int64_t t = 0;
    int pictures = 0;
    while (stream->nextPicture(kvp::PixelFormat::RGB555, pixels, t)) ++pictures;
    EXPECT_EQ(pictures, 3);
}

}  // namespace
