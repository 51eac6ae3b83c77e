// The two operations the windows' scroll bars share: placing the thumb at a fraction of its
// track, and the idle step that repeats a held arrow.
#pragma once

#include <cstdint>

class ChatScrollBar;

// Puts the bar's thumb at position a of range b (b = 0 counts as 1); nothing without a bar or
// thumb.
void SetScrollBarFraction(ChatScrollBar* bar, int32_t a, int32_t b);
// While a press on the bar is held, the pressed arrow button's idle step (its auto-repeat);
// otherwise nothing.
void ScrollBarPressIdle(ChatScrollBar* bar);
