#include "support/ReviewPng.h"

#include <filesystem>
#include <system_error>

#include "support/Pixels.h"

namespace kvtest {

namespace {

// Taken when the program starts, before any test changes folder.
const std::string g_startFolder = [] {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? std::string(".") : here.string();
}();

}  // namespace

bool writeReviewPng555(const std::string& name, const uint16_t* pixels, int32_t width, int32_t height,
                       int32_t stride) {
    return writePng555(g_startFolder + "/" + name, pixels, width, height, stride);
}

}  // namespace kvtest
