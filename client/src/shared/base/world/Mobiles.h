// Creatures (mobiles) and corpses: world containers that wear items by layer. A creature keeps
// the moves the server announced, its server-requested action for the action sequencer
// (AnimList.h), its notoriety and its death, which links it to the corpse it leaves until the
// death action has played.
#pragma once

#include <cstdint>
#include <vector>

#include "world/CObj.h"
#include "world/KVRect.h"
#include "world/MobileBounds.h"

class CMobile;
struct AnimMobileState;

// A move announced by the server and not yet shown.
struct StepQueueEntry {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    uint16_t graphic = 0;
    uint8_t direction = 0;  // bit 7: running
    uint8_t statusFlags = 0;
};

class CMobile : public CContainerObj {
public:
    static constexpr int STEP_QUEUE_SIZE = 4;

    // Linked first in the mobile list and counted; not on the sequencer list; last activity now.
    CMobile(uint32_t serial, int32_t g, int32_t frame);
    // Ends its death links keeping the objects, leaves the sequencer list, releases what it
    // wears and leaves the mobile list.
    ~CMobile() override;

    bool IsMobile() const override { return true; }
    // Hidden at or above the roof level, below a land tile above the cut level, or when cover
    // stands over it in its own cell and the four in front of it.
    bool IsHidden() const override;
    // The bounds over the current frames of the body, its shadow, what it wears and its mount
    // (or the seated figure), and their drawing (MobileDrawing); the player's forms answer to
    // IsPlayer.
    void Draw(const KVRect& dirty) override;
    void UpdateBounds() override;
    // Bounds first, then the front cell of a step and the cell shift; small bodies get their
    // large-creature pieces; the footstep of the frame sounds.
    void AddToDrawList() override;
    // Releases the pieces, then leaves the cell it was listed in.
    void RemoveFromDrawList() override;
    uint32_t GetTileFlags() const override { return 0; }
    bool IsMovable() const override { return false; }
    int32_t GetHeight() const override { return 15; }
    uint16_t GetTileValue() const override { return 1; }
    // The figurine picture of the bodies that have one; nothing for the others.
    const ArtRecord* GetArt() const override;

    // A creature's overhead anchor stands above its anchor point less its walk offset.
    void GetOverheadAnchor(int32_t& ax, int32_t& ay) const override;

    // ---- The appended operations ----
    // The screen rectangle (world pixels) over the current frames of its body, of what it
    // wears and of its mount, widened for bound effects; r comes in as the bounds so far and
    // stays so for a body of 1000 or more or a missing frame. Writes the anchor row, the cell
    // shift, the margins and the body's frame count.
    virtual KVRect GetBodyBounds(const KVRect& r);
    // The frame of the playing server action, else -1.
    virtual int32_t GetActionFrame() const { return actionPlaying ? frame : -1; }
    // Bodies 402 and 403.
    virtual bool IsGhost() const { return graphic == 402 || graphic == 403; }
    // Stores the notoriety and marks the creature's bounds dirty.
    virtual void SetNotoriety(int32_t value);
    // Notoriety (mod 100) other than 1; clears the criminal warning at 100 or more.
    virtual bool CanHarmFreely() const;
    // Notoriety (mod 100) other than 4, 5 and 6; clears the criminal warning at 100 or more.
    virtual bool CanHelpFreely() const;
    // The footstep of the frame the body shows, once per frame however often it is drawn or
    // listed; returns the sound played (0 none).
    virtual int32_t PlayStepSound();

    // ---- Other operations ----
    // Plays an action: a frame or repeat count of 0 is taken as 1. Puts the creature on the
    // sequencer list.
    void SetAnimation(int32_t action, int32_t frameCount, int32_t delay, int32_t repeatCount, bool reverse,
                      bool bounce);
    // Ends a playing action and leaves the sequencer list.
    void StopAction();
    // Hides the creature from look-ups (bit 31 of its serial), links it to the corpse and plays
    // its body type's death action; the sequencer completes the death when it ends.
    void PlayDeathAnim(uint32_t corpseSerial, int32_t variant);
    // Notoriety modulo 100; clears the criminal warning at 100 or more.
    int32_t GetNotoriety() const;
    bool IsMounted() const { return mounted != 0; }
    // Frames per tile of the current step from the body's walking and running row; a body of
    // 1000 or more becomes body 50 first.
    int32_t GetMovesPerTile();
    // The direction (0-7) from the light id byte's low 3 bits.
    int32_t Direction() const { return lightId & 7; }
    // What the frame choice reads of the creature.
    AnimMobileState AnimState() const;
    // While listed: the light area of each light source it wears needs drawing again, and for
    // the player the transparency circle's rectangle (with "UseCircleTrans" on).
    void InvalidateLights();

    ListLinks<CMobile> mobileLinks;
    int32_t stepCountdown = 0;
    // The secure trade window with this mobile as partner (its id, 0 none).
    uint32_t tradeWindow = 0;
    int32_t frameCounter = 0;
    int32_t running = 0;
    int32_t standing = 0;
    uint32_t lastActivity = 0;
    int32_t warMode = 0;
    StepQueueEntry stepQueue[STEP_QUEUE_SIZE];
    int16_t previousX = 0, previousY = 0, previousZ = 0;
    int32_t queuedSteps = 0;
    int32_t stepOffsetX = 0, stepOffsetY = 0;
    int32_t drawZ = 0;
    int32_t falling = 0, fallHeight = 0;
    // The action sequencer's fields.
    int32_t actionPlaying = 0;
    uint16_t frame = 0, frameCount = 0, action = 0, tickCounter = 0, delay = 0, reverse = 0, bounce = 0,
             repeatCount = 0, repeatIndex = 0;
    int32_t listMarker = -1;
    int32_t notoriety = 0;
    int32_t deathPending = 0;
    int32_t marginX = 0, marginY = 0;
    int32_t animFrameCount = 0;  // of the body's current animation
    // The step frame whose footstep sounded last (walk counter, action and frame).
    int64_t lastStepSound = -1;
    // The effects bound to it (gump ids, newest last), the sequence its playing action
    // advances when it ends (0 none), and the mark of a creature being destroyed.
    std::vector<uint32_t> boundEffects;
    uint32_t sequence = 0;
    bool destroying = false;
};

// The action, frame count and frame that a creature's body shows for its step sound: a
// playing server action (its action plus repeat index, and its frame), else the walk or stand
// action of its body type and state; running is the creature's (or the player's) running state.
struct MobileAction {
    int32_t action = 0;
    int32_t frames = 1;
    int32_t frame = 0;
};
MobileAction ChooseMobileAction(const CMobile& mobile, bool running);

// The art sizes of the effects bound to the creature, newest last.
std::vector<BodyDescription::Size> BoundEffectSizesOf(const CMobile& mobile);

class CCorpse : public CContainerObj {
public:
    // An empty layer table and direction byte 0.
    CCorpse(uint32_t serial, int32_t g);
    ~CCorpse() override;
    bool IsCorpse() const override { return true; }
    // The body (the amount field) in its death frame with the worn layers (MobileDrawing).
    void Draw(const KVRect& dirty) override;
    void UpdateBounds() override;
    // Key z + 1, bounds before the cell shift, then the large-creature pieces.
    void AddToDrawList() override;
    void RemoveFromDrawList() override;
    uint32_t GetTileFlags() const override { return 0; }
    int32_t GetHeight() const override { return 6; }

    // The item of its contents named by the layer table's serial for a layer.
    CItemObj* LayerItem(int32_t layer) const;
    // The serials of what the dead mobile wore, by layer (1-26; 0 empty), as the server's
    // corpse equipment gives them.
    static constexpr int32_t LAYER_TABLE_SIZE = 27;
    uint32_t layers[LAYER_TABLE_SIZE] = {};
};

// The figurine item of a body, or 0.
int32_t MobileArtItem(int32_t body);

// The creatures, newest first, and their count (module state of the object store).
IntrusiveList<CMobile, &CMobile::mobileLinks>& MobileList();

// Set at start; cleared when a stored notoriety of 100 or more is read. The attack
// confirmation chooses its warning by it.
extern uint8_t g_criminalWarning;

// The creatures that are dying and the corpses they leave.
namespace DeathLinkTable {

struct Entry {
    uint32_t corpseSerial = 0;
    uint32_t mobileSerial = 0;  // with bit 31 set
    int32_t direction = 0;
    int32_t variant = 0;
};

// The index of an entry with that corpse serial when there is one; else appends and returns the
// new count.
int32_t Add(uint32_t corpseSerial, uint32_t mobileSerial, int32_t direction, int32_t variant);
// Removes the entries of the corpse or the creature, turns each corpse to its creature's
// direction (bit 7 for variant 0), and unless keep is set releases the creature.
void End(uint32_t corpseSerial, uint32_t mobileSerial, bool keep);
// The corpse of a dying creature's serial, or null.
CItemObj* FindCorpse(uint32_t mobileSerial);
int32_t Count();
const Entry& At(int32_t index);
// Empties the table (start-up of the store).
void Clear();

}  // namespace DeathLinkTable

struct ObjectInfo;

// The step offset of a creature d frames before it reaches its cell in direction (low 3 bits)
// with m frames per tile: 22 or 44 pixels times d / m back toward the cell it left.
void StepOffsets(int32_t direction, int32_t d, int32_t m, int32_t& ox, int32_t& oy);

class CPlayerMobile;

namespace CObjectManager {
// An entry has that corpse serial or that creature serial.
bool IsDeathLinked(uint32_t corpseSerial, uint32_t mobileSerial);
// The creature part of an object packet at the unwrapped (x, y): a new creature for an unknown
// creature serial (null found), then the move queued, or shown at once when four are queued.
// Returns the creature.
CMobile* HandleCreatureMove(CMobile* found, const ObjectInfo& info, int32_t x, int32_t y, uint16_t hue);
// One world tick of a creature other than the player: its step, standing and idle actions.
// False when the tick completed its death and released it.
bool UpdateCreature(CMobile* mobile);
// Now and then, after 15 seconds without activity, a standing creature plays an idle action.
void PlayIdleAnimation(CMobile* mobile);
// One world tick of the player while placed and standing: a body that cycles while standing
// is listed anew and moves the walk's frame counter on; then in war mode it turns to its
// combatant, else it may play an idle action.
void UpdateStandingPlayer(CPlayerMobile* player);
// In war mode, more than 3 seconds after the last step request and unless suspended, the
// player turns toward its combatant creature (a turn request to the server).
void FaceCombatant();
// Set by the combat code while the player must not turn toward its combatant.
void SuspendFacing(bool on);
}  // namespace CObjectManager
