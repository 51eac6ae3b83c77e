// The small files the client reads at start that the sample's art and world do not need:
// "verdata.mul" with no patches, "animinfo.mul" with every body's walking frames as the client
// assumes them without the file (4 and 2), and "palette.mul", a grey ramp of 256 colours.
#pragma once

#include <string>

namespace kvtest {

// Writes the three files into folder; false when one cannot be written.
bool WriteSampleTables(const std::string& folder);

}  // namespace kvtest
