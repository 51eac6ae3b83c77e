// The settings that the main window and the display read and change: one place, so that the
// window and the graphic manager do not each keep their own copy.
#pragma once

namespace DisplayOptions {

// "FullScreen": start in full screen; kept up to date by the display switch.
bool fullScreen();
void setFullScreen(bool on);
// "FullScreenRes" ("%dx%d", default "640x480").
const char* fullScreenRes();
void setFullScreenRes(const char* text);
// "AllowWindowResize", "UnicodeSpeech", "MouseThread", "HoldTabForCombat", "Footsteps",
// "GDIFullScreen", "PageFlip", "ColoredLighting".
bool allowWindowResize();
void setAllowWindowResize(bool on);
bool unicodeSpeech();
void setUnicodeSpeech(bool on);
bool mouseThread();
void setMouseThread(bool on);
bool holdTabForCombat();
void setHoldTabForCombat(bool on);
bool footsteps();
void setFootsteps(bool on);
bool gdiFullScreen();
void setGdiFullScreen(bool on);
bool pageFlip();
void setPageFlip(bool on);
bool coloredLighting();
void setColoredLighting(bool on);

// Writes the options to the configuration (the options' own save).
void save();
// How many times save ran (tests).
int saveCount();

// Back to the start values (tests).
void reset();

}  // namespace DisplayOptions
