// The text fields of the account panel (8-bit text fields of the gump framework), made and read
// through these few functions. The active field carries the field's highlight mark.
#pragma once

#include <cstdint>

class CGump;

// An editable field at (x, y) of w x h in the parent, holding at most maxChars characters;
// password fields show stars. The field is attached to the parent.
CGump* CreateLoginField(CGump* parent, int32_t x, int32_t y, int32_t w, int32_t h, int font, int hue,
                        int maxChars, bool password, int32_t tooltip);
const char* LoginFieldText(const CGump* field);
void SetLoginFieldText(CGump* field, const char* text);
// The panel moves the active mark with Tab and clicks.
void SetLoginFieldActive(CGump* field, bool active);
bool LoginFieldActive(const CGump* field);
