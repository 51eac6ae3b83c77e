/*
 * Gives typed access to display settings whose values live in the option storage and in Config;
 * nothing but the save counter is kept here. Setters change the value in memory at once, and it
 * reaches the configuration only when save is called.
 */
#include "app/DisplayOptions.h"

#include <cstring>

#include "app/ConfigOptions.h"
#include "app/config.h"

namespace {

int g_saves = 0;

// Flags are stored as bytes; a value other than zero reads as on, while the setters write just 0
// or 1.
bool on(uint8_t v) { return v != 0; }

}  // namespace

namespace DisplayOptions {

bool fullScreen() { return on(Option(BoolOption::FullScreen)); }
void setFullScreen(bool v) { Option(BoolOption::FullScreen) = v ? 1 : 0; }
const char* fullScreenRes() { return Option(StringOption::FullScreenRes); }
void setFullScreenRes(const char* text) {
    char* s = Option(StringOption::FullScreenRes);
    // The whole buffer is zeroed first because strncpy adds no terminator to a text that fills it;
    // the extra last byte then stays zero. A longer text is cut, and null leaves an empty string.
    // The text must not be the pointer from fullScreenRes, which this line would empty.
    std::memset(s, 0, STRING_OPTION_LENGTH + 1);
    if (text) std::strncpy(s, text, STRING_OPTION_LENGTH);
}
bool allowWindowResize() { return Config.allowWindowResize; }
void setAllowWindowResize(bool v) { Config.allowWindowResize = v; }
bool unicodeSpeech() { return on(Option(RestartOption::UnicodeSpeech)); }
void setUnicodeSpeech(bool v) { Option(RestartOption::UnicodeSpeech) = v ? 1 : 0; }
bool mouseThread() { return on(Option(RestartOption::MouseThread)); }
void setMouseThread(bool v) { Option(RestartOption::MouseThread) = v ? 1 : 0; }
bool holdTabForCombat() { return on(Option(BoolOption::HoldTabForCombat)); }
void setHoldTabForCombat(bool v) { Option(BoolOption::HoldTabForCombat) = v ? 1 : 0; }
bool footsteps() { return on(Option(BoolOption::Footsteps)); }
void setFootsteps(bool v) { Option(BoolOption::Footsteps) = v ? 1 : 0; }
bool gdiFullScreen() { return on(Option(RestartOption::GDIFullScreen)); }
void setGdiFullScreen(bool v) { Option(RestartOption::GDIFullScreen) = v ? 1 : 0; }
bool pageFlip() { return on(Option(RestartOption::PageFlip)); }
void setPageFlip(bool v) { Option(RestartOption::PageFlip) = v ? 1 : 0; }
bool coloredLighting() { return on(Option(BoolOption::ColoredLighting)); }
void setColoredLighting(bool v) { Option(BoolOption::ColoredLighting) = v ? 1 : 0; }

void save() {
    // Counts calls, whatever the outcome of the write.
    ++g_saves;
    SaveConfigOptions();
}
int saveCount() { return g_saves; }

void reset() {
    ResetConfigOptions();
    // This flag lives in Config and not behind Option, so it gets its own start value here.
    Config.allowWindowResize = false;
    g_saves = 0;
}

}  // namespace DisplayOptions
