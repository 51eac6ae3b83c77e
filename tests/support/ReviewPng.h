// PNG files of drawn pixels for review, written into the folder the test program started in
// (its work folder under build/), even when the test has since moved to a scratch folder.
#pragma once

#include <cstdint>
#include <string>

namespace kvtest {

// writePng555 into the start-up folder; false when the file cannot be written.
bool writeReviewPng555(const std::string& name, const uint16_t* pixels, int32_t width, int32_t height,
                       int32_t stride);

}  // namespace kvtest
