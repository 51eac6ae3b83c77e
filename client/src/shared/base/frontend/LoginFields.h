// The text fields of the account panel, made and read through these few functions so that the
// panel does not depend on the field class: until the text entry controls are built they are a
// small field of the front end's own (text, mask, active mark, drawn in its font and hue).
#pragma once

#include <cstdint>

class CGump;

// A field at (x, y) of w x h in the parent, holding at most maxChars characters; password
// fields show a mask. The field is attached to the parent.
CGump* CreateLoginField(CGump* parent, int32_t x, int32_t y, int32_t w, int32_t h, int font, int hue,
                        int maxChars, bool password, int32_t tooltip);
const char* LoginFieldText(const CGump* field);
void SetLoginFieldText(CGump* field, const char* text);
// The active field shows its caret mark; the panel moves it with Tab and clicks.
void SetLoginFieldActive(CGump* field, bool active);
bool LoginFieldActive(const CGump* field);
