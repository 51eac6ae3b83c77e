#include "app/DisplayOptions.h"

#include <cstdio>
#include <string>

namespace {

struct Values {
    bool fullScreen = false;
    std::string fullScreenRes = "640x480";
    bool allowWindowResize = false;
    bool unicodeSpeech = false;
    bool mouseThread = true;
    bool holdTabForCombat = false;
    bool footsteps = true;
    bool gdiFullScreen = false;
    bool pageFlip = true;
    bool coloredLighting = true;
    int saves = 0;
};

Values g_values;

}  // namespace

namespace DisplayOptions {

bool fullScreen() { return g_values.fullScreen; }
void setFullScreen(bool on) { g_values.fullScreen = on; }
const char* fullScreenRes() { return g_values.fullScreenRes.c_str(); }
void setFullScreenRes(const char* text) { g_values.fullScreenRes = text ? text : ""; }
bool allowWindowResize() { return g_values.allowWindowResize; }
void setAllowWindowResize(bool on) { g_values.allowWindowResize = on; }
bool unicodeSpeech() { return g_values.unicodeSpeech; }
void setUnicodeSpeech(bool on) { g_values.unicodeSpeech = on; }
bool mouseThread() { return g_values.mouseThread; }
void setMouseThread(bool on) { g_values.mouseThread = on; }
bool holdTabForCombat() { return g_values.holdTabForCombat; }
void setHoldTabForCombat(bool on) { g_values.holdTabForCombat = on; }
bool footsteps() { return g_values.footsteps; }
void setFootsteps(bool on) { g_values.footsteps = on; }
bool gdiFullScreen() { return g_values.gdiFullScreen; }
void setGdiFullScreen(bool on) { g_values.gdiFullScreen = on; }
bool pageFlip() { return g_values.pageFlip; }
void setPageFlip(bool on) { g_values.pageFlip = on; }
bool coloredLighting() { return g_values.coloredLighting; }
void setColoredLighting(bool on) { g_values.coloredLighting = on; }

void save() { ++g_values.saves; }
int saveCount() { return g_values.saves; }

void reset() { g_values = Values(); }

}  // namespace DisplayOptions
