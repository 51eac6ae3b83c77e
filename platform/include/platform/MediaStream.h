// Video files (MPEG, and whatever else the system's decoders read): the pictures one by one in
// a 16-bit display format with their times, and the sound played through the sound device as
// it is decoded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"

namespace kvp {

class AudioDevice;

class MediaStream {
public:
    virtual ~MediaStream() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The next picture: width x height pixels, rows packed, in the format, and its time in
    // milliseconds from the start of the stream. False at the end of the stream (or when the
    // rest cannot be decoded).
    virtual bool nextPicture(PixelFormat format, std::vector<uint16_t>& pixels, int64_t& timeMs) = 0;
};

// Opens a video file. Its sound, when it has any and sound is not null, is mixed into the
// device's output as it is decoded, until the stream is destroyed. Null, with the reason, when
// the file cannot be read or holds no video.
std::unique_ptr<MediaStream> openMediaStream(const std::string& path, AudioDevice* sound, std::string& reason);

}  // namespace kvp
