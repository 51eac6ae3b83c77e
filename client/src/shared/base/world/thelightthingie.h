// The lights of the world and the light pass.
//
// "lightidx.mul" holds one 12-byte entry per light id 0 to 99 (little-endian: u32 offset into
// "light.mul", u32 length (not read), u16 width, u16 height); "light.mul" holds each shape as
// width x height signed bytes, row after row, the intensity (0 to 31) the source adds there.
// Both files are mapped at start-up and checked: an id whose entry or shape does not lie wholly
// inside its file gives no light, and without the files every source is skipped.
//
// Right after the world is drawn into a dirty rectangle the light pass shades every pixel of it
// by a darkness 0 (unchanged) to 31 (black): the base darkness of the global and personal light
// levels less the light of every source that reaches the pixel. The monochrome pass keeps one
// darkness per pixel, the coloured pass one per channel so that lights tint. Both work in
// blocks of 64 x 48 pixels and write 5-5-5 pixels, or 5-6-5 with "use565".
#pragma once

#include <cstdint>
#include <vector>

#include "world/KVRect.h"

class CObj;

namespace thelightthingie {

constexpr int32_t LIGHT_IDS = 100;
constexpr int32_t INDEX_ENTRY_SIZE = 12;
constexpr int32_t BLOCK_WIDTH = 64;
constexpr int32_t BLOCK_HEIGHT = 48;

// The light colours of the coloured pass (the numbers the light tables use; 0 is white).
enum LightColor : int32_t {
    LIGHT_WHITE = 0,
    LIGHT_GREEN = 1,
    LIGHT_BLUE = 2,
    LIGHT_VIOLET = 6,
    LIGHT_ORANGE = 30,
    LIGHT_DIM_ORANGE = 31,
    LIGHT_RED = 40,
    LIGHT_YELLOW = 60,
    LIGHT_DIM_YELLOW = 61,
    LIGHT_DIM_WHITE = 62,
};

// Logs "thelightthingie::startup:", maps "lightidx.mul" and "light.mul" from the data folder
// and checks every id's entry and shape.
void startup();
// Logs "thelightthingie::shutdown:" and unmaps both files; the levels go back to 0.
void shutdown();
bool isStarted();

// A checked light shape: width x height bytes inside the mapping.
struct LightShape {
    int32_t width = 0;
    int32_t height = 0;
    const int8_t* bytes = nullptr;
};
// The shape of a light id; false for an id outside 0 to 99, one that failed its check, or when
// the files are not mapped.
bool Shape(int32_t id, LightShape& out);
// Checks a light index and shape file image as start-up does; shapes[id] is filled for the ids
// that pass (bytes pointing into the shape image) and emptied for the others. Returns how many
// ids give light.
int32_t CheckLightFiles(const uint8_t* index, long indexLength, const uint8_t* shapes, long shapeLength,
                        LightShape (&out)[LIGHT_IDS]);

// The global light level G (0 full day, higher darker), set by the server's light packet, and
// the personal light level P, which brightens. Every change redraws the whole view.
void SetGlobalLightLevel(int32_t level);
int32_t GlobalLevel();
// The player's personal light level joins (a positive change) or leaves the light level.
void AddPersonalLightLevel(int32_t delta);
void SetPersonalLightLevel(int32_t level);
int32_t PersonalLightLevel();
// Both levels back to 0 (a world reset).
void ResetLightLevels();

// The base darkness L of the levels: G - P clamped to 0 to 31; with "DarkNights" and G of 13
// or more, d x (d >> 1) up to 16, else 24, where d = G - P and a d of 0 or less gives 0; a
// ghost sees no darkness.
int32_t BaseDarkness(int32_t global, int32_t personal, bool darkNights, bool ghost);
// The base darkness now: the levels, the "DarkNights" option and the player's ghost state.
int32_t CurrentBaseDarkness();

// The light colour of an object graphic.
int32_t LightColorOf(int32_t graphic);
// The light id the coloured pass uses for a graphic with this id: 2 for the graphics that
// always show that shape.
int32_t ColoredLightId(int32_t graphic, int32_t lightId);

// One light source placed for a pass: its shape's top-left corner in view pixels, its shape and
// its colour.
struct PlacedLight {
    int32_t left = 0;
    int32_t top = 0;
    LightShape shape;
    int32_t color = LIGHT_WHITE;
};
// The light id of a light-list object: its own light id, or its graphic's tile-data light field
// when it is worn or held.
int32_t LightIdOf(const CObj* obj);
// The object whose position places the light: the owner of a worn or held item, else the object.
const CObj* PositionObjectOf(const CObj* obj);
// Where the light shape of width w and height h of an object is centred, in view pixels.
void LightAnchor(const CObj* position, int32_t& x, int32_t& y);
// The light sources of the light list that give light now (shown, uncovered, with a shape).
void CollectLights(bool colored, std::vector<PlacedLight>& out);

// Shades the view rectangle r of the target (pixel (x, y) at pixels[base + y x stride + x]) by
// the base darkness and the lights, in blocks of 64 x 48, writing 5-6-5 pixels when use565.
void ShadeRect(uint16_t* pixels, int64_t base, int32_t stride, const KVRect& r, int32_t darkness,
               const std::vector<PlacedLight>& lights, bool colored, bool use565);

// The passes over one dirty rectangle (view pixels) of the back buffer, through its draw base.
void DrawLightMono(const KVRect& r);
void DrawLightColored(const KVRect& r);
// The pass "ColoredLighting" picks (the frame step's light link).
void DrawLight(const KVRect& r, bool colored);

// The light area of a light source needs drawing again: the rectangle of its shape is marked
// dirty (nothing without a shape).
void InvalidateLight(const CObj* obj);

}  // namespace thelightthingie
