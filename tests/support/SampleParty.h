// The party and fighting-style windows' arts of the sample installation, drawn in code: the
// manifest's buttons (tell 4029-4031, kick 4017-4019, leave 4014-4016, add 4008-4010), its loot
// toggle (4002 clear, 4009 ticked), OK (247-249) and cancel (241, 243), the edge arts whose
// widths size the manifest (202, 203), the chat window's sizing grip (2703), and the fighting
// style window (2110 normal, 2131 minimised) with its style and push buttons (2111-2130; the
// slider thumbs 2117 and 2118 are the controls' own).
#pragma once

#include <cstdint>

namespace kvtest {

class DataSetWriter;

namespace SampleParty {
// The small square buttons of the manifest and their faces.
constexpr int SMALL_BUTTON = 18;
constexpr uint16_t TELL_FACE = 0x2D6B, KICK_FACE = 0x5CA5, LEAVE_FACE = 0x4A52, ADD_FACE = 0x1E6B;
// The fighting style window and its face.
constexpr int FIGHTING_WIDTH = 290, FIGHTING_HEIGHT = 210;
constexpr int FIGHTING_MINIMISED_WIDTH = 60, FIGHTING_MINIMISED_HEIGHT = 40;
constexpr uint16_t FIGHTING_FACE = 0x2529;
// The first style button (2111, 60 x 20) and the push buttons (55 x 22).
constexpr int STYLE_BUTTON_WIDTH = 60, STYLE_BUTTON_HEIGHT = 20;
constexpr int PUSH_WIDTH = 55, PUSH_HEIGHT = 22;
}  // namespace SampleParty

void AddSampleParty(DataSetWriter& data);

}  // namespace kvtest
