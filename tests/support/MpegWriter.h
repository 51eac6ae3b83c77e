// MPEG-1 system streams for tests, made with libavcodec's MPEG-1 video and MPEG audio layer 2
// encoders and libavformat's "mpeg" muxer: a still picture repeated for a number of frames and
// a stereo sine tone as long as the pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

struct MpegContent {
    int width = 320, height = 240;      // even sizes
    std::vector<uint8_t> rgb;            // width x height x 3 bytes, rows packed
    int frames = 10;
    int framesPerSecond = 25;
    double toneHz = 440;                 // 0: no sound stream
    double toneAmplitude = 8000;
};

// 800 x 600 red pictures whose centre 640 x 480 is green, with a 32 x 32 blue square at the
// centre's top-left corner: what shows of a large movie tells which part was taken.
MpegContent FramedPicture(int frames);

// False, with the reason, when an encoder, the muxer or the file fails.
bool WriteMpeg(const std::string& path, const MpegContent& content, std::string& reason);

}  // namespace kvtest
