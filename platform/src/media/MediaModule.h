// The video module's one entry point. The module (its own shared object, built beside the
// client) holds the decoders; openMediaStream loads it when the first video is opened.
#pragma once

#include <string>

#include "platform/MediaStream.h"

// Opens the file as openMediaStream does: a new stream the caller owns, or null with the reason.
extern "C" kvp::MediaStream* kvMediaOpenStream(const char* path, kvp::AudioDevice* sound, std::string* reason);

namespace kvp {

// The module's file name, and the entry point's name as the loader looks it up.
constexpr char MEDIA_MODULE_FILE[] = "libkvmedia.so";
constexpr char MEDIA_OPEN_SYMBOL[] = "kvMediaOpenStream";
using MediaOpenFunction = decltype(&kvMediaOpenStream);

}  // namespace kvp
