// Creature animation frames: the body types and the body lists of the frame choice, the choice
// of the "anim.mul" record and frame that a creature, a worn item or a corpse shows, the checked
// reading of a frame through the data cache, and the drawers of a frame (its pixels, its shadow
// and the hit test).
//
// A record of "anim.mul" (little-endian): a palette of 256 5-5-5 colours (512 bytes), a 32-bit
// frame count, one 32-bit offset per frame counted from the frame count field (0: an empty
// frame). A frame: centre x, centre y (signed 16-bit), width, height (16-bit), then runs until the
// word 0x7FFF7FFF. A run is a 32-bit header (bits 0-11 the pixel count n, bits 12-21 the row dy,
// bits 22-31 the column dx, both signed 10-bit, counted from the anchor point) followed by n
// palette indexes.
#pragma once

#include <cstdint>

#include "world/KVRect.h"

// The three record layouts of "anim.mul" and their first records.
enum class AnimLayout : int32_t { LargeCreature, SmallCreature, Person };
// The first record of a body in a layout: 110 b, 22000 + 65 (b - 200), 35000 + 175 (b - 400).
int32_t AnimFirstRecord(AnimLayout layout, int32_t body);

// The record offset and the mirror of each of the eight directions (direction & 7).
extern const int32_t AnimDirectionOffset[8];
extern const int32_t AnimMirrorTable[8];

// ---- Body types ----
constexpr int32_t BODY_TYPE_COUNT = 2000;
// Body id -> type 0 to 4; -1 everywhere before InitBodyTypeTable.
extern int32_t BodyTypeTable[BODY_TYPE_COUNT];
// Writes the listed bodies' types (AnimTables.cpp calls it at start-up).
void FillBodyTypeTable();
// Sets every entry back to -1 (the state before start-up).
void ClearBodyTypeTable();
// 0 to 4: an entry of -1, and any body outside 0 to 1999, is type 4.
int32_t GetBodyType(int32_t body);

bool BodyUsesFullActionSet(int32_t body);
bool BodyUsesAnimalLayout(int32_t body);
bool IsBody574(int32_t body);
bool IsBody5(int32_t body);
bool BodyHasIdleAction8(int32_t body);
bool BodyRunsWithAction19(int32_t body);
bool BodyKeepsAction12(int32_t body);
bool BodyRemapsAction7To16(int32_t body);
bool BodyRemapsAction10(int32_t body);
bool BodyRemapsAction21(int32_t body);
// Equipment animation numbers: the weapons that change the war stance, and the held items
// that leave the walk and run actions as they are.
bool IsWarStanceAnim(int32_t animation);
bool IsHeldItemAnim(int32_t animation);

// ---- The frame choice ----
// What the frame choice reads of a creature.
struct AnimMobileState {
    int32_t graphic = 0;  // the creature's own body
    bool idle = true;     // not stepping
    bool warMode = false;
    bool ghost = false;
    // The animation numbers (tile data) of the items worn in layers 1 and 2 (0: none), whether
    // the layer-2 item is a light source, and whether something is worn in layer 25 (a mount).
    int32_t layer1Anim = 0;
    bool hasLayer2 = false;
    int32_t layer2Anim = 0;
    bool layer2IsLight = false;
    bool hasMount = false;
};

// The record and frame that an animation number (the creature's body, or the animation of an
// item drawn on it) shows for the creature in the direction (low 3 bits used). actionFrame is
// -1 unless a server action plays, when action is that action's number (plus its repeat
// index). A record below 0 (bodies with no layout place) is none: record is then -1.
void GetAnimFrame(int32_t animation, int32_t direction, uint32_t walkFrame, int32_t actionFrame, int32_t action,
                  bool running, int32_t& record, int32_t& frame, const AnimMobileState& mobile);
// The record and frame of a corpse; bit 7 of the direction byte picks the second death.
void GetCorpseFrame(int32_t body, uint8_t direction, int32_t& record, int32_t& frame);

// ---- Frames ----
// A frame that has passed its check: every run lies inside the record, so the drawers read
// no further than its end.
struct AnimFrame {
    int16_t centreX = 0;
    int16_t centreY = 0;
    int16_t width = 0;
    int16_t height = 0;
    uint16_t palette[256] = {};
    const uint8_t* runs = nullptr;  // the first run header
    const uint8_t* runsEnd = nullptr;  // the end marker, or the record's end when it has none
    int32_t frameCount = 0;            // of the record
};

// Frame count of a record's bytes; -1 when the bytes are too short for the palette and count.
int32_t AnimRecordFrameCount(const uint8_t* bytes, int32_t length);
// Checks frame number frame of a record's bytes. False for a frame past the count or with
// offset 0 (empty = true there), and for a bad frame (bad = true): its offset table, header or
// a run reaching outside the record. A missing end marker ends the runs at the record's end.
bool CheckAnimFrame(const uint8_t* bytes, int32_t length, int32_t frame, AnimFrame& out, bool& bad);
// The frame through the data cache (files "anim.idx" and "anim.mul"). False for a missing
// record or frame; a bad frame is reported once per record and not drawn.
bool LoadAnimFrame(int32_t record, int32_t frame, AnimFrame& out);
// A run header: n pixels on row dy from column dx (both signed, from the anchor).
struct AnimRun {
    int32_t n;
    int32_t dy;
    int32_t dx;
};
AnimRun UnpackRun(uint32_t header);
// What a fetch of a frame found: no record (or a record too short for its frame count), a
// frame number at or past the count, an empty (or damaged) frame, or the frame.
enum class AnimFetch { NoRecord, PastCount, Empty, Ok };
// The frame through the data cache with what stood in its way; count is the record's frame
// count (0 without a record). A damaged frame is reported as LoadAnimFrame does.
AnimFetch FetchAnimFrame(int32_t record, int32_t frame, AnimFrame& out, int32_t& count);
// Forgets which records were reported.
void ResetAnimFrameReports();

// Draws the frame into the draw target (SetDrawTarget) inside the clip rectangle (target
// pixels), with its anchor at world pixel (x, y) less the view offset. The hue word: 0x4000
// darkens the target through the shade table by each pixel's red level (with 0x8000 too only
// for grey pixels, the others are written); otherwise index h & 0x3FFF of 0 writes the colour,
// 0x8000 hues grey pixels only, else every pixel is hued (index - 1 past the table uses entry 0).
void DrawAnimFrame(bool mirrored, uint16_t hue, int32_t x, int32_t y, const KVRect& clip, const AnimFrame& frame);
// Halves the target pixels under the frame flattened to half height and sheared right.
void DrawAnimShadow(bool mirrored, int32_t x, int32_t y, const KVRect& clip, const AnimFrame& frame);
// True when a run of the frame drawn at (x, y) covers point (px, py); all in one space.
bool HitTestAnimFrame(int32_t px, int32_t py, bool mirrored, int32_t x, int32_t y, const AnimFrame& frame);
