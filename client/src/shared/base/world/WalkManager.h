// The player's walking and the step check.
//
// The step check decides from the draw lists of two cells (and the creatures standing there)
// whether the player may step from one cell into its neighbour and at which height it arrives.
// It works on fixed record tables on the stack: nothing is allocated per check.
//
// Walking checks each asked step locally, queues it (at most 4), sends the walk request and
// shows the step at once, tick by tick, while the server's acknowledgements come in.
#pragma once

#include <cstdint>

class CDrawItem;
class CMobile;

namespace WalkManager {

// The cell offsets of the eight directions; the opposite of d is (d + 4) mod 8.
struct CellOffset {
    int8_t dx;
    int8_t dy;
};
inline constexpr CellOffset DirectionOffsets[8] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                                    {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};

// The kind bits of a surface record.
constexpr uint16_t KIND_BLOCKING = 1;
constexpr uint16_t KIND_SURFACE = 2;
constexpr uint16_t KIND_BRIDGE = 4;

// One thing that stands in a cell; item is null for a creature.
struct SurfaceRecord {
    uint16_t kind;
    int16_t bottom;
    int16_t top;
    int16_t height;
    const CDrawItem* item;
};
// A gathering fills at most this many records (items and creatures together); the check's table
// has one more slot for the open-sky end mark.
constexpr int SURFACE_RECORDS = 256;

enum class StepMode {
    Normal,
    Passing,  // a ghost or body 987: some things stop blocking, creatures are ignored
    Flag80,   // riding the mount of graphic 16051: only things of tile flag 0x80 carry it
};

// The mode of the player object (normal without one).
StepMode ChooseStepMode();
// Fills the records of cell (x, y): its draw list from the last item to the first, then the
// creatures standing there (large map only). A cell outside the draw window gathers nothing.
int GatherSurfaces(SurfaceRecord* table, int32_t x, int32_t y, StepMode mode);
// The range of tops that a step from start z toward target (x, y) in direction d can reach,
// from the records of the cell behind the target.
void GetStepStartLimits(int32_t& low, int32_t& high, int32_t x, int32_t y, int32_t z, int32_t d, StepMode mode);
// May the player step in direction d into (x, y) from the cell behind it at start z; outZ is the
// arrival z, -128 when refused.
bool CheckStep(int32_t x, int32_t y, int32_t z, int32_t d, int32_t& outZ);

// ---- Walking ----

// One queued request.
struct WalkRequest {
    uint8_t direction = 0;
    uint8_t previousDirection = 0;
    uint8_t sequence = 0;
    int32_t acknowledged = 0;
    uint8_t running = 0;
    uint8_t falling = 0;
    uint32_t time = 0;
    int8_t z = 0;
    bool IsMove() const { return direction == previousDirection; }
};
constexpr int QUEUE_SIZE = 4;

// The module state (one player).
struct WalkState {
    WalkRequest queue[QUEUE_SIZE];
    int32_t queueLength = 0;
    int32_t shownPosition = 0;
    int32_t sequence = 0;
    int32_t blocked = 0;
    int32_t resyncSent = 0;
    int32_t serverFollow = 0;
    int32_t running = 0;
    int32_t walkFrameCounter = 0;
    int32_t stepProgress = 0;
    int32_t framesPerStep = 1;
    int32_t fallPending = 0, fallStartZ = 0, fallEndZ = 0;
    int32_t unacknowledged = 0;
    int64_t lastRequestTime = 0;
    int32_t pathfindCountdown = 20;
    // The player follows a creature (the follow code sets it; a walk by hand clears it).
    int32_t following = 0;
};
WalkState& State();

extern int32_t PlayerStepOffsetX;
extern int32_t PlayerStepOffsetY;

// The walking's questions to the mouse (the pointer's walking ellipse) and to the player's pools
// (the stamina); the program's link set-up connects them (ConnectWalkLinks), tests put their own
// in.
struct WalkLinks {
    // The pointer lies inside the walking ellipse round the view centre (null: inside).
    bool (*pointerNearCentre)() = nullptr;
    // The player's stamina equals its maximum (null: not full).
    bool (*staminaFull)() = nullptr;
};
WalkLinks& Link();
// Points the links at MouseManager::IsNearViewCentre and at the player's stamina against its
// maximum.
void ConnectWalkLinks();

// Everything cleared (the path countdown stays).
void Reset();
void RequestStep(int32_t screenDirection, int32_t running, int32_t mayMove);
void MouseWalk(int32_t screenDirection, int32_t running);
// Running is the Ctrl state of the key-down; bit 30 of the key data marks an auto-repeat.
void KeyWalk(int32_t screenDirection, uint32_t keyData, bool ctrl);
bool ChooseStep(int32_t& direction, int32_t& z, int32_t mayMove);
void OnWalkAck(int32_t sequence);
void ForcedStep(int32_t direction);
void ResetToPosition(int32_t flag, int32_t x, int32_t y, int32_t z);
void PathfindTo(uint16_t x, uint16_t y, uint16_t z);
// Once per world tick: moves the player's step on.
void UpdatePlayerStep();
void UpdateStepOffsets(int32_t direction, int32_t progress);
// The server's follow message: set when it names a creature.
void SetServerFollow(bool on);
// The player's draw z (also sets the view offset).
int32_t ComputePlayerDrawZ();
// The draw z of a creature other than the player, from its step countdown (no view offset).
int32_t ComputeCreatureDrawZ(CMobile* mobile);
// The stairs rule: the draw z on a stairs object for facing f at phase p.
int32_t StairsDrawZ(const CDrawItem* stairs, int32_t facing, int32_t phase);

}  // namespace WalkManager
