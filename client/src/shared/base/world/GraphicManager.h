// The pixel format, the gameplay window, the start-up colour tables, the render step of a
// frame and the two display back ends: the 16-bit back buffer that every mode draws into, and
// the full-screen display mode to which the back buffer is copied when the program runs full
// screen.
//
// Colours are 16-bit 5-5-5 values (bits 10-14 red, 5-9 green, 0-4 blue). With "use565" the
// display is 5-6-5 and a composed frame holds 5-6-5 pixels.
#pragma once

#include <cstdint>

class CMapGump;

namespace GraphicManager {

// Logs its start, reads "palette.mul", builds GreyTable, clears pMapGump and loads
// AnimInfoTable. shutdown returns the module to its never-started state (the back buffer and
// the full-screen mode included).
void startup();
void shutdown();

// (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3); each argument taken as 0..255.
uint16_t MakeColor(int r, int g, int b);

// The red and green shifts of MakeColor (fixed at 10 and 5) and the "use565" switch: the
// display is 5-6-5 and the light pass and the gump drawing leave 5-6-5 pixels.
extern int redShift;
extern int greenShift;
void setUse565(bool on);
bool getUse565();

// Blend masks of the 5-5-5 format.
constexpr uint16_t MASK_HALF = 0x7BDE;
constexpr uint16_t MASK_QUARTER = 0x739C;
constexpr uint16_t MASK_HALF_SHIFTED = 0x3DEF;
constexpr uint16_t MASK_RED_BLUE = 0x781F;

// 5-5-5 to 5-6-5: ((p & 0x7FE0) << 1) | (p & 0x001F).
inline uint16_t Widen565(uint16_t p) { return uint16_t(((p & 0x7FE0) << 1) | (p & 0x001F)); }
// A 5-5-5 colour in the back buffer's format (widened with "use565").
inline uint16_t InDisplayFormat(uint16_t p) { return getUse565() ? Widen565(p) : p; }

// The gameplay window: 640 x 480 at start, else 800 x 600. Any other pair is refused with a
// warning and gives 640 x 480.
void setGameplayWindowPixelWidthAndHeight(int width, int height);
int getGameplayWindowPixelWidth();
int getGameplayWindowPixelHeight();
int getGameplayWindowCenterX();
int getGameplayWindowCenterY();

// The back buffer size W x H (W is also the row stride): the gameplay window in a window of
// fixed size, the client area in a resizable one, the display mode in full screen.
extern int32_t screenWidth;
extern int32_t screenHeight;
// The game area position (ax, ay): where the gameplay window's top-left pixel is shown on the
// W x H screen.
extern int32_t gameAreaX;
extern int32_t gameAreaY;

// The game view gump, created by CreateStartupGumps and hidden until the player enters the world.
extern CMapGump* pMapGump;

// The death fade step: 0 when no fade runs; the death packet sets it to 1.
extern int32_t DeathFadeStep;

// 32768 grey forms of 5-5-5 pixels, and frames per step {walking, running} by body (1000
// bodies). Both are filled by startup.
constexpr int GREY_TABLE_SIZE = 32768;
constexpr int ANIM_INFO_BODIES = 1000;
struct AnimInfo {
    int8_t walkFrames;
    int8_t runFrames;
};
extern uint16_t GreyTable[GREY_TABLE_SIZE];
extern AnimInfo AnimInfoTable[ANIM_INFO_BODIES];
// The 768 palette bytes of "palette.mul" (red, green, blue per entry).
extern uint8_t Palette[768];

// The view pixel of map cell (x, y): ((map width + x - y) x 22 - view x,
// (x + y) x 22 - view y + 20).
void TileToScreen(int32_t x, int32_t y, int32_t& screenX, int32_t& screenY);

// Stores a server-sent art record (data null for an empty record with length -1). A record
// whose own lengths do not fit the bytes received is dropped with a warning.
void UpdateArt(const uint8_t* data, int artIndex, int length, uint32_t extra);

// The render step of one frame: a death fade step or the dirty rectangles, then the gumps,
// the present and the speech entry line.
void DrawFrame();

// The full-screen back end is active, and its surface takes 5-6-5 pixels.
bool isFullScreen();
bool isSurface565();
// The gump manager's scratch buffer (at least W x H x 2 bytes once the back buffer exists).
uint8_t* scratchBuffer();
int32_t scratchBufferSize();

}  // namespace GraphicManager

class ArtRecord;

// The land art of (index AND 0x7FFF) through GetArtCacheItem. Art that is missing, damaged (a
// land record shorter than its 1,012 pixels) or not land at all (0x4000 and up) gives the land
// art of index 0; null when that is missing or damaged too.
const ArtRecord* GetLandArtOrDefault(int32_t landArtIndex);

// Creates the game view gump, the back buffer and the main menu gump (once, at start-up).
void CreateStartupGumps();

// One step of the death fade: every channel that is not 0 loses one step (5-6-5 with "use565").
void DarkenPixels(uint16_t* pixels, int count);

// A new W x H back buffer (start-up and every size change), cleared and marked dirty whole.
// False when it cannot be made: fatal at start-up; on a resize the old buffer and its size stay.
bool RecreateBackBuffer();
void ReleaseBackBuffer();

// Enters the full-screen display mode of "FullScreenRes" (in the world) or 640 x 480. A mode
// smaller than the gameplay window is refused; a failure on the way leaves every state as it
// was. False on failure.
bool CreateFullScreenSurface();
void ReleaseDirectDraw();

// The N back-buffer pixels from offset S on written as consecutive pixels of a W-wide picture
// from pixel offset D on, into a surface of pitch P pixels; the 565 form widens each pixel.
void CopyRingToSurface(uint16_t* surface, const uint16_t* backBuffer, int32_t destStart, int32_t sourceStart,
                       int32_t pitch, int32_t count);
void CopyRingToSurface565(uint16_t* surface, const uint16_t* backBuffer, int32_t destStart, int32_t sourceStart,
                          int32_t pitch, int32_t count);
