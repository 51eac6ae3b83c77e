// The macros of the sample installation: "keynames.txt" with the names of scan codes 0 to 88,
// "macros.txt" with Alt+O (Open Configuration), Alt+R (Open Overview), F2 (Say "Well met!")
// and Ctrl+B (Bow), and the macro page's Add, Delete, Previous and Next buttons (arts 2460-2471:
// normal, pressed, lit) and its pop-up lists' background.
#pragma once

#include <string>

namespace kvtest {

class DataSetWriter;

// The line F2 says.
constexpr const char* SAMPLE_MACRO_LINE = "Well met!";
// The page buttons' widths and faces, in the order Add, Delete, Previous, Next.
constexpr int SAMPLE_MACRO_BUTTON_W[4] = {48, 60, 76, 50};
constexpr int SAMPLE_MACRO_BUTTON_H = 20;
constexpr uint16_t SAMPLE_MACRO_BUTTON_FACE[4] = {0x1E6B, 0x5CA5, 0x2D6B, 0x2D6C};

// The pop-up lists' background (2485 top, 2486-2488 middle, 2489 bottom).
constexpr int SAMPLE_MACRO_LIST_ART = 2485, SAMPLE_MACRO_LIST_W = 150, SAMPLE_MACRO_LIST_EDGE = 6;

// Adds the page's buttons (where the data set lacks them) and writes both files into folder.
bool WriteSampleMacros(DataSetWriter& data, const std::string& folder);

}  // namespace kvtest
