// The sample installation's control arts, drawn in code: the button sets (1150-1155), the box
// frame (2600-2608) with its ornaments (2611-2618), the scroll bar (250-257), the list markers
// and sort buttons (2360-2371), the highlight ends (5109, 5110), the arrows (2435-2438, 5009),
// the hue dialog (2310-2313) with its thumb (2117, 2118), the swatch ground (3604), the preview
// (120) and the container backgrounds (9, 60-68, 71-79, 81, 82, 2330, 2350).
#pragma once

#include "support/SampleCaptions.h"

namespace kvtest {

class DataSetWriter;

// The box frame's corner: the boxes keep their text this far inside their edges.
constexpr int SAMPLE_BOX_CORNER = 44;

// The sizes of the single arts it adds (the sets have sizes of their own).
struct SampleControlSize {
    int art;
    int width;
    int height;
};
constexpr SampleControlSize SAMPLE_CONTROLS[] = {
    {1150, 60, 22}, {1153, 60, 22}, {250, 15, 20},   {253, 15, 32},   {2360, 14, 14}, {2363, 40, 16},
    {5109, 6, 16},  {2435, 14, 16}, {5009, 14, 16},  {2310, 260, 180}, {2311, 40, 22}, {2117, 13, 13},
    {3604, 16, 16}, {120, 40, 60},  {2330, 300, 240}, {2350, 300, 240}, {9, 300, 240},  {60, 300, 240},
};

// The list's sort buttons (time zone, load, ping) and the boxes' two buttons: the waiting box
// shows OK (1153); the delete box has OK and Cancel (1150).
constexpr SampleCaptionedButton SAMPLE_SORT_BUTTONS[] = {
    {{2363, 2364, 2365}, 40, 16, 0x1CE7, u"Zone"},
    {{2366, 2367, 2368}, 40, 16, 0x1CE7 + 0x0842, u"Load"},
    {{2369, 2370, 2371}, 40, 16, 0x1CE7 + 2 * 0x0842, u"Ping"},
};
constexpr SampleCaptionedButton SAMPLE_BOX_BUTTONS[] = {
    {{1150, 1152, 1151}, 60, 22, 0x2D6B, u"Cancel"},
    {{1153, 1155, 1154}, 60, 22, 0x4A52, u"OK"},
};

void AddSampleControls(DataSetWriter& data);

}  // namespace kvtest
