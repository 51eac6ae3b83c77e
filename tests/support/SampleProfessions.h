// The sample installation's profession screen: a "prof.txt" of its own (two professions and a
// category of three at the top level), the "professn" texts (titles, the empty entry, the
// introduction and the descriptions) and the screen's arts drawn in code: the header 1419, the
// picture frame 1417 (also the shard list's decoration), the picture area 5545, the custom
// picture 5504/5506, each profession's picture with its pressed twin at number + 1, the up
// button 4509/4510 beside 4506, and the slider pieces 213-216.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kvtest {

class DataSetWriter;

// One record of a "prof.txt", as its writer takes it.
struct SampleProfession {
    std::string name;
    std::string trueName;
    int desc = 0;
    int gump = 0;
    bool category = false;
    bool topLevel = false;
    int str = 0, dex = 0, intel = 0;
    std::vector<std::pair<std::string, int>> skills;
    std::vector<std::string> children;
};

// The text of a "prof.txt" holding the records: a Begin line, a key line for each field set,
// an End line.
std::string EncodeProfTxt(const std::vector<SampleProfession>& records);

// The sample's records in file order: Warrior, Mage, Crafts (the category), Smith, Tailor,
// Carpenter.
const std::vector<SampleProfession>& SampleProfessionRecords();
// The "professn" entries: titles 0 (custom) to 6, the empty entry, the introduction, then one
// description per title.
const std::vector<std::u16string>& SampleProfessionTexts();

namespace SampleProfessionArt {
constexpr int FRAME_W = 80, FRAME_H = 78, PICTURE = 62;
constexpr uint16_t FRAME_RIM = uint16_t(20 << 10 | 16 << 5 | 6);
constexpr uint16_t FRAME_FACE = uint16_t(12 << 10 | 8 << 5 | 3);
constexpr uint16_t HEADER = uint16_t(6 << 10 | 5 << 5 | 10);
constexpr uint16_t CUSTOM = uint16_t(26 << 10 | 26 << 5 | 26);
constexpr uint16_t SLIDER = uint16_t(9 << 10 | 9 << 5 | 9);
constexpr uint16_t THUMB = uint16_t(28 << 10 | 24 << 5 | 4);
constexpr int SLIDER_LEFT_W = 5, SLIDER_MIDDLE_W = 30, SLIDER_RIGHT_W = 6, SLIDER_H = 12, THUMB_W = 8;
// The colour of a profession's picture (pressed: darker).
uint16_t PictureColour(int gump);
}  // namespace SampleProfessionArt

void AddSampleProfessionArt(DataSetWriter& data);
// Writes "prof.txt" and "professn.enu" into folder; false when a file cannot be written.
bool WriteSampleProfessions(const std::string& folder);

}  // namespace kvtest
