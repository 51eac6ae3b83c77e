// The named areas of the sample world: 128 x 128 cells at the west edge of the large facet,
// with the town of Brackenford near its middle.
#include "support/SampleRegions.h"

#include "support/TempDir.h"

namespace kvtest {

namespace {

RegionRecord area(const char* name, uint16_t number, uint16_t west, uint16_t north, uint16_t east, uint16_t south,
                  const char* part) {
    RegionRecord r;
    r.name = name;
    r.number = number;
    r.values = {west, north, east, south, 0, 0};
    r.secondName = part;
    return r;
}

}  // namespace

std::vector<RegionRecord> SampleRegions() {
    return {
        area("Brackenford", 1, 40, 40, 87, 87, "town"),
        area("Brackenford Market", 2, 56, 56, 71, 71, "town"),
        area("Brackenford Docks", 3, 40, 80, 87, 87, "town"),
        area("Westmere Fields", 4, 0, 0, 39, 127, "wilds"),
        area("Hollin Wood", 5, 88, 0, 127, 63, "wilds"),
        area("The Stonegate Road", 6, 88, 64, 127, 127, "wilds"),
    };
}

bool WriteSampleRegions(const std::string& folder) {
    return writeFile(folder + "/regions.mul", MakeRegionFile(RegionLayout::Long, SampleRegions()));
}

}  // namespace kvtest
