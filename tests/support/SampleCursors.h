// The sample installation's cursors and tooltips, drawn in code: the 39 cursor arts (item arts
// 24659-24697) with their green hot-spot markers (arrows in eight directions, the pointer, the
// target and the busy hourglass, in a red war set and a grey peace set), the tooltip frame arts
// 3000-3008 at their sizes, and the "enu" tooltip sections with texts for the control arts.
#pragma once

#include <cstdint>
#include <string>

#include "support/ArtWriter.h"

namespace kvtest {

class DataSetWriter;

constexpr int SAMPLE_FIRST_CURSOR_ART = 24659;
constexpr int SAMPLE_CURSOR_COUNT = 39;
constexpr uint16_t SAMPLE_HOT_SPOT_MARKER = 0x03E0;

// The picture of cursor art number art (24659 + 0 .. 38) and its hot spot.
ArtPicture drawSampleCursor(int art, int& hotX, int& hotY);

// A tooltip text of the sample sections and the number it is shown for.
struct SampleTooltip {
    int32_t number;
    const char16_t* text;
};
constexpr SampleTooltip SAMPLE_TOOLTIPS[] = {
    {250, u"Scroll up"},          {1053, u"Save the password"}, {1150, u"Cancel"},
    {1153, u"OK"},             {2117, u"Drag to choose"},    {2435, u"Previous"},
    {2436, u"Next"},              {2360, u"Sort this column"},  {5009, u"Show the choices"},
    {100000, u"Kestravel Online"}, {100002, u"Support"},        {100003, u"Your account"},
    {100005, u"Play the intro"},  {100006, u"Credits"},         {100008, u"Log in"},
    {100011, u"Quit"},            {100015, u"Play on this shard"}, {100018, u"Back"},
    {100019, u"Next"},            {100024, u"Delete the character"}, {100025, u"New character"},
    {100026, u"Back"},            {100027, u"Play the character"}, {100058, u"Sort by ping"},
    {100059, u"Sort by load"},    {100060, u"Sort by time zone"},
};

// Adds the cursor arts to the art pair and the tooltip frame to the gump art pair.
void AddSampleCursors(DataSetWriter& data);
// Writes the nine tooltip sections ("gt_5400.enu" ... "tooltips.enu") into the folder.
bool WriteSampleTooltips(const std::string& folder);

}  // namespace kvtest
