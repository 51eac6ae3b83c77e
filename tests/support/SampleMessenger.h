// The messenger windows' arts of the sample installation, drawn in code where the other
// windows have not drawn them: the window frame (2600-2608), the eleven captioned buttons
// (4002-4031, normal, under the pointer and pressed), the minimise (2710, 2711) and close
// (2708, 2709) buttons, the icons (4000 with unread mail, 4001), the edit boxes' frame
// (3000-3008) and the art that sizes them (2700).
#pragma once

namespace kvtest {

class DataSetWriter;

namespace SampleMessenger {
constexpr int BUTTON_WIDTH = 48, BUTTON_HEIGHT = 20;
}  // namespace SampleMessenger

void AddSampleMessengerArt(DataSetWriter& data);

}  // namespace kvtest
