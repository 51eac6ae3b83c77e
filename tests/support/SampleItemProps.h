// The sample's item properties: the language texts (section "cliloc17") of the title and the
// property numbers the play shard sends for Aldric's backpack, and the help texts it answers
// with, so that the installation and the shard name the same numbers.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kvtest {

namespace SampleItemProps {

constexpr uint32_t BACKPACK_TITLE = 1017001;
// The four numbers of the summary, two others and the raw text of the backpack.
struct Property {
    uint32_t number;
    uint16_t value;
};
const std::vector<Property>& BackpackProperties();
constexpr const char* BACKPACK_RAW_TEXT = "Stitched in Tarnwick";

}  // namespace SampleItemProps

// Writes "cliloc17.enu" (the title and the property labels) into folder; false when it cannot
// be written.
bool WriteSampleItemProps(const std::string& folder);

}  // namespace kvtest
