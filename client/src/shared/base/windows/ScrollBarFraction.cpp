/*
 * Sets a chat scroll bar's thumb and repeats its held arrow, and does nothing when a needed part
 * is missing.
 */
#include "windows/ScrollBarFraction.h"

#include "gumps/ChatControls.h"

void SetScrollBarFraction(ChatScrollBar* bar, int32_t a, int32_t b) {
    if (!bar || !bar->thumb) return;
    bar->thumb->SetPosition(a, b == 0 ? 1 : b);
}

void ScrollBarPressIdle(ChatScrollBar* bar) {
    if (!bar || !bar->pressed) return;
    if (CGump* button = bar->pressedButton.get()) button->HandleMouseIdle();
}
