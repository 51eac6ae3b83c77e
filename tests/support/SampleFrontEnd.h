// The sample installation's front-end arts, drawn in code: the main menu's ground (3604 comes
// with the controls), top bar 5500 and side picture 5536, the logo 1418, the account panel's
// frame 5054 and the shard list's frame 3500 (nine pieces each), the yes/no box 2070 with its
// buttons 2071-2076, the Save Password box 210/211, and every menu and
// screen button with its normal, pressed and under-the-pointer art, each with its caption (an
// arrow for Next and Back).
#pragma once

#include "support/SampleCaptions.h"

namespace kvtest {

class DataSetWriter;

// The menu's buttons (the web site, account page, intro, credits and support buttons down the
// left side, Quit at the top right), Next and Back at the bottom right of every screen, the
// shard list's Play beside the chosen shard's name, and the character list's New and Delete.
constexpr SampleCaptionedButton SAMPLE_FRONT_END_BUTTONS[] = {
    {{5519, 5521, 5520}, 84, 22, 0x1CF0, u"Web site"}, {{5516, 5518, 5517}, 84, 22, 0x1CF0, u"Account"},
    {{5510, 5512, 5511}, 84, 22, 0x2D11, u"Intro"},     {{5507, 5509, 5508}, 84, 22, 0x2D11, u"Credits"},
    {{5525, 5527, 5526}, 84, 22, 0x2D11, u"Support"},   {{5513, 5515, 5514}, 60, 22, 0x5086, u"Quit"},
    {{5540, 5542, 5541}, 26, 28, 0x1E08, u"\u25B6"},     {{5537, 5539, 5538}, 22, 28, 0x294A, u"\u25C0"},
    {{5608, 5610, 5609}, 60, 24, 0x1E08, u"Play"},      {{5533, 5535, 5534}, 100, 24, 0x0280, u"New"},
    {{5530, 5532, 5531}, 100, 24, 0x5000, u"Delete"},
};
// The yes/no box's buttons.
constexpr SampleCaptionedButton SAMPLE_YES_NO_BUTTONS[] = {
    {{2071, 2072, 2073}, 40, 22, 0x5000, u"No"},
    {{2074, 2075, 2076}, 40, 22, 0x0280, u"Yes"},
};
// Where the menu's pictures are: the top bar's colour and the side picture's.
constexpr unsigned short SAMPLE_MENU_TOP_COLOUR = 0x1D4A;
constexpr unsigned short SAMPLE_MENU_SIDE_COLOUR = 0x2CA5;
constexpr unsigned short SAMPLE_LOGO_COLOUR = 0x5EF7;

void AddSampleFrontEnd(DataSetWriter& data);

}  // namespace kvtest
