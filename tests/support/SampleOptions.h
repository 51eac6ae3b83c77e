// The sample installation's options window: its description (the language section "options":
// the restart notice, ten tabs with captions and descriptions and items of every kind over the
// option tables) and its arts (the side pieces that size it, the radio, swatch and slider arts,
// the twenty tab arts, the four bottom buttons and the filter page's toggles, lists, entries
// and buttons).
#pragma once

#include <string>
#include <vector>

#include "support/SampleCaptions.h"

namespace kvtest {

class DataSetWriter;

// The bottom buttons (Cancel, Apply, Default, Okay) as the window places them.
inline constexpr SampleCaptionedButton SAMPLE_OPTIONS_BUTTONS[] = {
    {{243, 241, 242}, 80, 24, 0x2529, u"Cancel"},
    {{239, 240, 238}, 80, 24, 0x2529, u"Apply"},
    {{246, 244, 245}, 80, 24, 0x2529, u"Default"},
    {{249, 248, 247}, 80, 24, 0x2529, u"Okay"},
};
// The x of each bottom button, and their y.
inline constexpr int SAMPLE_OPTIONS_BUTTON_X[] = {164, 258, 356, 453};
inline constexpr int SAMPLE_OPTIONS_BUTTON_Y = 405;
// The widths of arts 202 and 203, which size the window (their sum + 555).
inline constexpr int SAMPLE_OPTIONS_SIDE_WIDTH = 42;
// The tab art colours: the shown tab's and the others'.
inline constexpr unsigned short SAMPLE_TAB_SHOWN = 0x4E73, SAMPLE_TAB_OTHER = 0x2108;
// The "Always run" checkbox's label and its place on tab 0 (the first item).
inline constexpr const char16_t* SAMPLE_ALWAYS_RUN = u"Always run";

// The texts of the "options" section, entry 0 first.
std::vector<std::u16string> SampleOptionsStrings();
// Writes "options.enu" into folder; false when it cannot be written.
bool WriteSampleOptions(const std::string& folder);
// The window's arts.
void AddSampleOptionsArt(DataSetWriter& data);

}  // namespace kvtest
