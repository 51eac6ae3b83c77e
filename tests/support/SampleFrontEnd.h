// The sample installation's front-end arts, drawn in code: the main menu's ground (3604 comes
// with the controls), top bar 5500 and side picture 5536, the logo 1418, the account panel's
// frame 5054 and the shard list's frame 3500 (nine pieces each), the yes/no box 2070 with its
// buttons 2071-2076, the Save Password box 210/211, the shard picture 1417, and every menu and
// screen button with its normal, pressed and under-the-pointer art.
#pragma once

namespace kvtest {

class DataSetWriter;

// A button's three arts as the screens name them.
struct SampleButtonSet {
    int up, down, hover;
};
constexpr SampleButtonSet SAMPLE_FRONT_END_BUTTONS[] = {
    {5516, 5518, 5517}, {5519, 5521, 5520}, {5513, 5515, 5514}, {5525, 5527, 5526}, {5510, 5512, 5511},
    {5507, 5509, 5508}, {5540, 5542, 5541}, {5537, 5539, 5538}, {5608, 5610, 5609},
};
// Where the menu's pictures are: the top bar's colour and the side picture's.
constexpr unsigned short SAMPLE_MENU_TOP_COLOUR = 0x1D4A;
constexpr unsigned short SAMPLE_MENU_SIDE_COLOUR = 0x2CA5;
constexpr unsigned short SAMPLE_LOGO_COLOUR = 0x5EF7;

void AddSampleFrontEnd(DataSetWriter& data);

}  // namespace kvtest
