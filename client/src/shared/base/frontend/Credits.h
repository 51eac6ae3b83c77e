// The credits screen of the main menu: the lines of "credits.dat" rise over a full-screen
// background (gump art 1280) while the songs the file names play, until a key or a mouse
// button ends it. It runs its own loop outside the gumps and the main loop: it draws straight
// into the back buffer, presents each frame, paces itself to 30 frames a second and takes the
// window's events itself. At the end the main menu's background (art 5500) is drawn back.
//
// "credits.dat" is a text file. A line whose first token is "!" holds directives in pairs of
// keyword and value: "color" / "defaultcolor" (a configuration colour), "font" / "defaultfont"
// (a unicode font number) and "song" (a song number, appended to the song list). Colour and
// font apply to the next text line only; the "default" forms also change what later lines
// return to. Every other line, an empty one included, is a text line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/UnicodeString.h"
#include "app/WinMain.h"
#include "gumps/Bitmap16.h"

namespace kvp {
struct Event;
}

// One text line of the credits, measured in its font when the file is loaded.
struct CreditsLine {
    CUnicodeString text;
    int32_t colour = 0;  // 5-5-5
    int32_t font = 0;    // unicode font number
    int32_t width = 0;
    int32_t height = 0;
};

// Frame pacing by a debt of milliseconds: what is left of each frame's period is waited before
// the next frame, and frames that ran late are made up by skipping.
struct FrameRateRegulator {
    int32_t framesPerSecond = 30;
    int32_t period = 33;  // ms
    uint32_t startTick = 0;
    uint32_t endTick = 0;
    int32_t debt = 0;  // ms; negative when frames ran late

    bool Late() const { return debt < 0; }
    // The whole periods owed (-(debt / period)); the rest of the debt is kept.
    int32_t TakeSkips();
    // The debt, which becomes 0.
    int32_t TakeWait();
    // The tick count at the frame's start and end.
    void FrameStart();
    void FrameEnd();
    // debt += start + period - end.
    void Account();
};

class CreditsScroller {
public:
    static constexpr int32_t SCREEN_WIDTH = 640;
    static constexpr int32_t SCREEN_HEIGHT = 480;
    static constexpr int32_t START_OFFSET = -30;
    static constexpr int32_t DEFAULT_COLOUR = 0x7777;
    static constexpr int BACKGROUND_ART = 1280;
    static constexpr int MENU_ART = 5500;
    static constexpr const char* FILE_NAME = "credits.dat";

    CreditsScroller();

    // The credits button: loads "credits.dat", plays its songs and scrolls until done, then
    // stops the music and draws the main menu's background back. Nothing runs when the file is
    // missing or holds no text line.
    void Run();

    // Reads "credits.dat" through the file layer; true when it holds a text line.
    bool Load();
    // Reads the lines of an open text file and measures them; true when there is a text line.
    bool Read(std::FILE* file);
    // One frame: the wait the regulator asks for (taking events meanwhile), one event, the
    // advance by one or more pixels, the drawing and the present.
    void Step();
    // Takes one waiting event of the window, if any.
    void HandleOneEvent();
    // What one event does to the run.
    void HandleEvent(const kvp::Event& event);

    // The top of the first line on screen.
    int32_t FirstLineY() const { return SCREEN_HEIGHT - offset; }

    int32_t firstLine = 0;
    int32_t offset = START_OFFSET;
    bool done = false;
    std::vector<CreditsLine> lines;
    IntRing songs;
    FrameRateRegulator regulator;
    // How many lines the last frame drew.
    int32_t linesDrawn = 0;

private:
    void Advance();
    void Draw();
    // Copies the composed frame to the screen's top-left 640 x 480 pixels of the back buffer.
    void ShowFrame();

    Bitmap16 m_frame;
};
