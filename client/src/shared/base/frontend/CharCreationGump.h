// The appearance screen, the second screen of character creation, opened by Continue on the
// profession screen.
#pragma once

// Shows the appearance screen. It is not built yet: the call is reported and the profession
// screen is shown again.
void ShowCharCreation();
