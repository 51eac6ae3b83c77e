// The named areas of the sample world, for the sample installation's "regions.mul" (layout 3).
// The first four values of each record hold the area's west, north, east and south cell.
#pragma once

#include <string>
#include <vector>

#include "support/RegionFileWriter.h"

namespace kvtest {

std::vector<RegionRecord> SampleRegions();
// Writes folder + "/regions.mul"; false when it cannot be written.
bool WriteSampleRegions(const std::string& folder);

}  // namespace kvtest
