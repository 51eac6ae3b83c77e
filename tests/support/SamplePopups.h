// The sample installation's art of the tips window, the pickers and the item property popup:
// the scroll of the tips window (top, two middles, bottom), its titles, tip buttons and check
// box, the journal's dividers and buttons, the object picker's background, the string picker's
// frame, radio buttons and its OK and Cancel, the property popup's button and frame. An art
// another part of the sample already adds is kept as it is.
#pragma once

namespace kvtest {

class DataSetWriter;

void AddSamplePopups(DataSetWriter& data);

}  // namespace kvtest
