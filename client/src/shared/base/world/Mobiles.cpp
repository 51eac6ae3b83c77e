/*
 * Registers creatures, queues the moves that arrive for them, advances them tick by tick and files
 * them and their corpses in the draw lists. HandleCreatureMove appends a move to a creature's
 * queue; UpdateCreature later takes it off, moves the creature and counts down the slide between
 * the two cells. Changes to a listed figure's place or action are made while it is off the draw
 * list, because listing is what recomputes its bounds, cell and pieces. A dying creature is tied
 * to its corpse by an entry in the death link table, under a serial with bit 31 set.
 */
#include "world/Mobiles.h"

#include "world/WorldLinks.h"

#include <algorithm>

#include "app/DefTables.h"
#include "app/Random.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "app/DisplayOptions.h"
#include "app/multcli.h"
#include "windows/BarkGump.h"
#include "audio/SoundManager.h"
#include "gumps/Effects.h"
#include "world/AnimFrames.h"
#include "world/AnimList.h"
#include "world/GraphicManager.h"
#include "world/MobileBounds.h"
#include "world/MobileDrawing.h"
#include "world/SkipDrawHandler.h"
#include "world/TileData.h"
#include "world/WalkManager.h"
#include "world/objects.h"

uint8_t g_criminalWarning = 1;

namespace {

// Holds the creatures without owning them: each adds itself in its constructor and takes itself
// out in its destructor.
IntrusiveList<CMobile, &CMobile::mobileLinks> g_mobiles;
// At most one entry for each corpse serial, because Add refuses a second one.
std::vector<DeathLinkTable::Entry> g_deathLinks;

constexpr uint32_t HIDDEN_SERIAL_BIT = 0x80000000u;
constexpr int32_t MOUNT_LAYER = 25;

uint32_t Now() { return kvp::backend().clock().tickCount(); }

// The notoriety as read: modulo 100, and a stored value of 100 or more clears the warning.
int32_t ReadNotoriety(int32_t stored) {
    // Merely asking for the notoriety has this effect, so a hue lookup while drawing can clear the
    // warning too. A stored 103 clears it and reads as 3.
    if (stored >= 100) g_criminalWarning = 0;
    return stored % 100;
}

// Takes an object out of its draw list and puts it back, so that its bounds follow a change.
template <class Change>
void Relisted(CDrawItem* item, Change change) {
    const bool listed = item->inList;
    if (listed) item->RemoveFromDrawList();
    change();
    if (listed) item->AddToDrawList();
}

}  // namespace

IntrusiveList<CMobile, &CMobile::mobileLinks>& MobileList() { return g_mobiles; }

// ---- Creatures ----

CMobile::CMobile(uint32_t serial, int32_t g, int32_t f) : CContainerObj(serial, g, f, true) {
    g_mobiles.pushFront(this);
    lastActivity = Now();
}

CMobile::~CMobile() {
    // Sequences that play on look it up no more, and the effects bound or flying to it go.
    destroying = true;
    // A trade with this mobile ends: the cancel goes to the server and the window closes.
    if (const uint32_t trade = tradeWindow) {
        // Cleared before the call, so that anything reaching this mobile during it finds no trade
        // left to end.
        tradeWindow = 0;
        WorldLink().tradePartnerGone(trade);
    }
    CloseEffectsOf(*this);
    // A death still pending is not completed by the creature's own release.
    deathPending = 0;
    // Ends the link under this creature's serial and turns its corpse to the final pose. The last
    // argument keeps End from releasing the creature, which is already being destroyed.
    DeathLinkTable::End(0, serial(), true);
    if (inList) RemoveFromDrawList();
    // Always off the sequencer list, closing or not: the list must never hold a freed creature.
    AnimList::Stop(this, 0);
    // Each worn item leaves its slot as it is released (a worn item, not a content: no container
    // window is redrawn and no picture read for it); a slot its item did not clear is cleared.
    for (int32_t l = 0; l < EQUIPMENT_LAYERS; ++l) {
        if (CItemObj* worn = Equipment(l)) {
            worn->Release();
            SetEquipment(l, nullptr);
        }
    }
    g_mobiles.remove(this);
}

// The two arrays are matched by position and must stay equal in length and order: body 200 is
// third and gives item 24863. The result 0 means the body has no such picture.
int32_t MobileArtItem(int32_t body) {
    static constexpr int32_t BODIES[] = {5, 6, 200, 201, 204, 205, 211, 212, 214, 217, 225, 226, 228, 238, 291, 292};
    static constexpr int32_t ITEMS[] = {24861, 24858, 24863, 24859, 24868, 24869, 24856, 24862,
                                        24857, 24860, 24866, 24864, 24865, 24867, 24870, 24871};
    for (size_t i = 0; i < std::size(BODIES); ++i)
        if (BODIES[i] == body) return ITEMS[i];
    return 0;
}

const ArtRecord* CMobile::GetArt() const {
    const int32_t item = MobileArtItem(graphic);
    return item ? GetArtCacheItem(ART_ITEM_BASE + item) : nullptr;
}

// The value is stored as it came, hundreds included, and is reduced when read. The repaint is
// needed because highlight hues depend on it.
void CMobile::SetNotoriety(int32_t value) {
    notoriety = value;
    CDrawItem::Invalidate(this);
}

// Refuses for notoriety 1, which a stored 101 also reads as.
bool CMobile::CanHarmFreely() const { return ReadNotoriety(notoriety) != 1; }

bool CMobile::CanHelpFreely() const {
    const int32_t n = ReadNotoriety(notoriety);
    return n != 4 && n != 5 && n != 6;
}

// Picks the action number, its count of frames and the current frame; r asks for the running
// variant. The tests go from the particular to the general, so their order matters: a sequence
// being played, the body types, a rider, a standing player, then a person on foot.
MobileAction ChooseMobileAction(const CMobile& m, bool r) {
    MobileAction out;
    // A sequence being played overrides movement and brings its own frame, so the counter is not
    // used.
    if (m.actionPlaying) {
        out.action = m.action + m.repeatIndex;
        out.frames = m.frameCount;
        out.frame = m.frame;
        return out;
    }
    const int32_t body = m.graphic;
    const int32_t t = GetBodyType(body);
    if (t == 0 || t == 1 || (t == 2 && BodyUsesFullActionSet(body))) {
        if (BodyUsesAnimalLayout(body)) {
            out.action = r ? 1 : 0;
            out.frames = 5;
        } else {
            out.action = r && BodyRunsWithAction19(body) ? 19 : 0;
            out.frames = 10;
        }
    } else if (t == 2) {
        out.action = r ? 1 : 0;
        out.frames = 5;
    } else if (body >= 400 && m.Equipment(MOUNT_LAYER)) {
        out.action = r ? 24 : 23;
        out.frames = 5;
    } else if (m.IsPlayer() && m.standing) {
        out.action = 7;
        out.frames = 1;
    } else {
        // A light carried in layer 1 changes the action of the player alone: walking 0 becomes 2
        // and running 4 becomes 6.
        const CItemObj* held = m.IsPlayer() ? m.Equipment(1) : nullptr;
        const bool light = held && IsLightSourceTile(held->TileId());
        out.action = r ? (light ? 6 : 4) : (light ? 2 : 0);
        out.frames = 10;
    }
    // The cycle is one shorter than the count, so 10 frames run from 0 to 8 and a counter of 15
    // shows frame 6. A single frame is handled apart, because the modulo would divide by 0.
    out.frame = out.frames == 1 ? 0 : int32_t(uint32_t(m.frameCounter) % uint32_t(out.frames - 1));
    return out;
}

// Returns the sound played, or 0 for none. Called on every listing, so it has to be cheap and must
// not repeat itself within a step frame.
int32_t CMobile::PlayStepSound() {
    // Ghosts, hidden figures and bodies of 1000 or more make no sound, nor do creatures that are
    // standing.
    if (graphic >= 1000 || IsGhost() || (standing && !IsPlayer()) || (statusFlags & 0x80)) return 0;
    const MobileAction a = ChooseMobileAction(*this, running != 0);
    if (graphic < 400 || !DisplayOptions::footsteps()) return 0;
    int32_t id = 0;
    // On foot both sounds can come up. The mounted walk, action 23, has 5 frames and thus counts 0
    // to 3, so frame 6 is not reached and it sounds once in a cycle.
    if ((a.action >= 0 && a.action <= 7) || a.action == 23) id = a.frame == 1 ? 299 : a.frame == 6 ? 300 : 0;
    else if (a.action == 24) id = a.frame == 1 ? 297 : a.frame == 3 ? 298 : 0;
    if (id == 0) return 0;
    // Drawn and listed many times a frame: one footstep per step frame.
    const int64_t key = int64_t(uint32_t(frameCounter)) << 16 | int64_t(a.action) << 8 | int64_t(a.frame & 0xFF);
    if (key == lastStepSound) return 0;
    lastStepSound = key;
    if (IsPlayer()) {
        PlaySoundEffect(id, 0, -1000, false, 14, true);
    } else {
        const short position[2] = {x, y};
        PlayPositionalSound(id, position, 1.0f, false, 14, true);
    }
    return id;
}

int32_t CMobile::GetNotoriety() const { return ReadNotoriety(notoriety); }

// Starts a sequence from its first frame, replacing what was set before. The listing is renewed
// because the new action's frames have other bounds.
void CMobile::SetAnimation(int32_t a, int32_t frames, int32_t d, int32_t repeats, bool rev, bool bnc) {
    lastActivity = Now();
    // A count of 0 would make the last frame or repeat -1 (65,535 in 16 bits).
    if (frames <= 0) frames = 1;
    if (repeats <= 0) repeats = 1;
    Relisted(this, [&] {
        action = uint16_t(a);
        actionPlaying = 1;
        frameCount = uint16_t(frames);
        delay = uint16_t(d);
        repeatCount = uint16_t(repeats);
        reverse = rev ? 1 : 0;
        bounce = bnc ? 1 : 0;
        tickCounter = 0;
        // Backwards play starts at the far end: 5 frames and 2 repeats begin at frame 4 of repeat
        // 1, hence of action a + 1. The fields must be complete before AnimList::Start takes the
        // creature on.
        frame = rev ? uint16_t(frameCount - 1) : 0;
        repeatIndex = rev ? uint16_t(repeatCount - 1) : 0;
        AnimList::Start(this);
    });
}

void CMobile::StopAction() {
    if (actionPlaying) AnimList::Stop(this, 0);
}

void CMobile::PlayDeathAnim(uint32_t corpseSerial, int32_t variant) {
    const uint32_t hidden = serial() | HIDDEN_SERIAL_BIT;
    // The serial is changed before the link is stored, as ShownLayerItem and FindCorpse look the
    // link up under the serial with bit 31 set.
    SetSerial(hidden);
    if (corpseSerial) DeathLinkTable::Add(corpseSerial, hidden, lightId, variant);
    int32_t a = 0, frames = 5;
    // Type 1 bodies use action 8 with 15 frames for either variant. The others have 5 frames and
    // two ways to fall, such as 22 for variant 0 and 21 otherwise for a person.
    switch (GetBodyType(graphic)) {
    case 0: a = variant ? 2 : 3; break;
    case 1:
        a = 8;
        frames = 15;
        break;
    case 2: a = variant ? 8 : 12; break;
    default: a = variant ? 21 : 22; break;
    }
    SetAnimation(a, frames, 0, 1, false, false);
    // Set after SetAnimation has replaced the earlier sequence, so the mark belongs to the death
    // sequence.
    deathPending = 1;
}

int32_t CMobile::GetMovesPerTile() {
    // Not just a local limit: the creature itself becomes body 50 from here on. The table is
    // indexed by graphic directly below, so the limit has to come first.
    if (graphic >= 1000) graphic = 50;
    const GraphicManager::AnimInfo& row = GraphicManager::AnimInfoTable[graphic];
    // A fall takes longer, 2 more moves for each full 11 of height: a drop of 25 adds 4. It counts
    // from the walking pace even when the creature runs.
    if (falling) return row.walkFrames + 2 * (fallHeight / 11);
    return running ? row.runFrames : row.walkFrames;
}

// ---- Draw lists ----

void CMobile::AddToDrawList() {
    if (inList) RemoveFromDrawList();
    if (!active) return;
    // Has to come before the cell is chosen, because it sets the cellShift and anchorRow used
    // below.
    UpdateBounds();
    // A stepping figure is listed in the front one of its two cells.
    int32_t dx = 0, dy = 0;
    if (IsPlayer()) {
        if (WalkManager::State().stepProgress != 0) PlayerStepFrontCell(Direction(), dx, dy);
    } else if (stepCountdown != 0) {
        CreatureFrontCell(Direction(), dx, dy);
    }
    int32_t cx, cy;
    ShiftedCell(x + dx, y + dy, cellShift, cx, cy);
    LinkIntoCell(cx, cy, DrawKey::mobile(z, GetHeight()));
    FinishListing();
    // Small bodies are clipped at their anchor line, so the parts reaching beyond are drawn by
    // separate pieces made for this cell. Larger bodies are not clipped and need none.
    if (graphic < 400) {
        if (!pieces) pieces = std::make_unique<BigMobPieces>();
        // The holder is kept between listings, but its old pieces belong to the former cell and
        // must go before new ones are made.
        pieces->Release();
        pieces->Make(*this, cx, cy, anchorRow);
    }
    // A moving creature is listed again on each tick, which makes this the place where its
    // footsteps are heard.
    PlayStepSound();
}

void CMobile::RemoveFromDrawList() {
    if (!inList) return;
    // The pieces go first, so that none is left in the draw lists after its owner.
    if (pieces) pieces->Release();
    CDrawItem::RemoveFromDrawList();
}

// ---- Corpses ----

void CCorpse::AddToDrawList() {
    if (inList) RemoveFromDrawList();
    if (!active) return;
    UpdateBounds();
    int32_t cx, cy;
    ShiftedCell(x, y, cellShift, cx, cy);
    LinkIntoCell(cx, cy, DrawKey::corpse(z));
    FinishListing();
    // Pieces are made for a corpse of whatever body, without the limit of 400 that living figures
    // have.
    if (!pieces) pieces = std::make_unique<BigMobPieces>();
    pieces->Release();
    pieces->Make(*this, cx, cy, anchorRow);
}

void CCorpse::RemoveFromDrawList() {
    if (pieces) pieces->Release();
    CDrawItem::RemoveFromDrawList();
}

CCorpse::CCorpse(uint32_t serial, int32_t g) : CContainerObj(serial, g, 0, true) { lightId = 0; }

CCorpse::~CCorpse() = default;

// ---- Death links ----

namespace DeathLinkTable {

// A corpse that already has a link keeps its first entry, and the new creature, direction and
// variant are ignored.
int32_t Add(uint32_t corpseSerial, uint32_t mobileSerial, int32_t direction, int32_t variant) {
    for (size_t i = 0; i < g_deathLinks.size(); ++i)
        if (g_deathLinks[i].corpseSerial == corpseSerial) return int32_t(i);
    g_deathLinks.push_back(Entry{corpseSerial, mobileSerial, direction, variant});
    return int32_t(g_deathLinks.size());
}

// Removes the links that match either serial, turns their corpses and, unless keep is set,
// releases the creature. Pass 0 for a serial that is not known.
void End(uint32_t corpseSerial, uint32_t mobileSerial, bool keep) {
    uint32_t released = mobileSerial;
    for (size_t i = 0; i < g_deathLinks.size();) {
        // A copy, because the entry is erased before its values are used.
        const Entry e = g_deathLinks[i];
        if (e.corpseSerial != corpseSerial && e.mobileSerial != mobileSerial) {
            ++i;
            continue;
        }
        g_deathLinks.erase(g_deathLinks.begin() + std::ptrdiff_t(i));
        // The creature is taken from the entry, so a caller that knows just the corpse still gets
        // it released.
        released = e.mobileSerial;
        if (CItemObj* corpse = CObjectManager::FindObject(e.corpseSerial)) {
            // The link is already gone, so the corpse is drawn again from this listing on.
            // Direction 3 with variant 0 is stored as 0x83, and with another variant as 3.
            Relisted(corpse, [&] { corpse->lightId = uint8_t((e.direction & 7) | (e.variant == 0 ? 0x80 : 0)); });
        }
    }
    if (keep) return;
    // If this destroys the creature, its destructor calls End again, which finds the link already
    // erased.
    if (CItemObj* mobile = CObjectManager::FindObject(released)) mobile->Release();
}

// Expects the serial as the link stores it, with bit 31 set. Null comes back both without a link
// and when the corpse itself is gone.
CItemObj* FindCorpse(uint32_t mobileSerial) {
    for (const Entry& e : g_deathLinks)
        if (e.mobileSerial == mobileSerial) return CObjectManager::FindObject(e.corpseSerial);
    return nullptr;
}

int32_t Count() { return int32_t(g_deathLinks.size()); }

// The index must be from 0 to Count() - 1, as it is not checked. The reference does not outlast a
// call to Add, End or Clear.
const Entry& At(int32_t index) { return g_deathLinks[size_t(index)]; }

void Clear() { g_deathLinks.clear(); }

}  // namespace DeathLinkTable

// Links made by PlayDeathAnim have bit 31 in the creature's serial, so a caller asking about a
// corpse can pass 0 for the creature without a false match.
bool CObjectManager::IsDeathLinked(uint32_t corpseSerial, uint32_t mobileSerial) {
    return std::any_of(g_deathLinks.begin(), g_deathLinks.end(), [&](const DeathLinkTable::Entry& e) {
        return e.corpseSerial == corpseSerial || e.mobileSerial == mobileSerial;
    });
}

// ---- Steps ----

void StepOffsets(int32_t direction, int32_t d, int32_t m, int32_t& ox, int32_t& oy) {
    static constexpr int32_t STEP[8][2] = {{22, -22}, {44, 0}, {22, 22}, {0, 44}, {-22, 22}, {-44, 0}, {-22, -22}, {0, -44}};
    if (d == 0 || m == 0) {
        ox = oy = 0;
        return;
    }
    ox = STEP[direction & 7][0] * d / m;
    oy = STEP[direction & 7][1] * d / m;
}

namespace {

// Bodies whose standing frames still cycle: these, and persons holding a light in layer 2.
bool CyclesWhileStanding(const CMobile& m) {
    const int32_t b = m.graphic;
    if (b == 13 || b == 15 || b == 16 || b == 574) return true;
    const CItemObj* held = b >= 400 ? m.Equipment(2) : nullptr;
    return held && (TileData::Item(held->TileId()).flags & TileFlag::LIGHT_SOURCE);
}

// Sets relist but does not clear it, so several calls in one tick still end in a single return to
// the list.
void LeaveDrawList(CMobile* m, bool& relist) {
    if (!m->inList) return;
    m->RemoveFromDrawList();
    relist = true;
}

// Compares with the last queued move if there is one, since that is where the creature will end
// up, and otherwise with its present state.
bool SameAsNewest(const CMobile& m, const ObjectInfo& info, int32_t x, int32_t y) {
    if (m.queuedSteps > 0) {
        const StepQueueEntry& e = m.stepQueue[m.queuedSteps - 1];
        return e.x == x && e.y == y && e.z == info.z && e.direction == info.direction && e.graphic == info.graphic &&
               e.statusFlags == info.statusFlags;
    }
    // Puts the packet's direction byte together again from two fields: facing 2 while running
    // gives 0x82.
    const uint8_t direction = uint8_t((m.lightId & 0x7F) | (m.running ? 0x80 : 0));
    return m.x == x && m.y == y && m.z == info.z && direction == info.direction && m.graphic == info.graphic &&
           m.statusFlags == info.statusFlags;
}

}  // namespace

// Creates the creature if it is null, then shows the move at once or queues it. A packet that
// repeats the newest known state adds nothing to the queue.
CMobile* CObjectManager::HandleCreatureMove(CMobile* m, const ObjectInfo& info, int32_t x, int32_t y, uint16_t hue) {
    if (!m) {
        m = new CMobile(info.serial, info.graphic & 0x3FFF, info.frameOffset);
        m->stepOffsetX = m->stepOffsetY = 0;
        m->running = (info.direction & 0x80) ? 1 : 0;
        m->lightId = info.direction & 0x7F;
        m->hue = hue;
        m->drawZ = info.z;
        m->PlaceInWorld(PackXY(x, y), info.z);
        CObj::SetStatusFlags(m, info.statusFlags);
        m->standing = 0;
    }
    m->lastActivity = Now();
    if (m->queuedSteps == CMobile::STEP_QUEUE_SIZE) {
        // A fifth move: shown at once, the queue forgotten.
        const bool listed = m->inList;
        // Off the list before the move, because the old cell holds it until then.
        if (listed) m->RemoveFromDrawList();
        // Placed by the packet, the creature is in range again.
        m->active = 1;
        m->MoveTo(PackXY(x, y), info.z);
        // Makes the next tick treat the creature as moving: it counts down to 0, clears the
        // leftover step offset and is listed again.
        m->stepCountdown = 1;
        m->SetGraphic(info.graphic & 0x3FFF, m->serial());
        m->lightId = info.direction & 0x7F;
        m->running = (info.direction & 0x80) ? 1 : 0;
        m->hue = hue;
        m->queuedSteps = 0;
        CObj::SetStatusFlags(m, info.statusFlags);
        m->standing = 0;
        if (listed) m->AddToDrawList();
        else if (m->inList) m->RemoveFromDrawList();
        return m;
    }
    if (m->standing) Relisted(m, [m] { m->standing = 0; });
    if (SameAsNewest(*m, info, x, y)) return m;
    // The index is within the array because a full queue has already returned above.
    StepQueueEntry& e = m->stepQueue[m->queuedSteps++];
    e = StepQueueEntry{int16_t(x), int16_t(y), int16_t(info.z), info.graphic, info.direction, info.statusFlags};
    return m;
}

// Advances a creature by one tick. False comes back when stopping its sequence reports 1, and the
// creature is not touched after that.
bool CObjectManager::UpdateCreature(CMobile* m) {
    bool relist = false;
    const bool moving = m->stepCountdown != 0 || m->queuedSteps > 0;
    if (moving) {
        m->lastActivity = Now();
        // Repaints the lights at the old position, so it must run before the creature leaves the
        // draw list.
        m->InvalidateLights();
        LeaveDrawList(m, relist);
        if (m->actionPlaying && AnimList::Stop(m, 0) == 1) return false;
        ++m->frameCounter;
    } else if (m->standing) {
        if (!m->warMode && !m->actionPlaying) PlayIdleAnimation(m);
        if (CyclesWhileStanding(*m)) {
            LeaveDrawList(m, relist);
            ++m->frameCounter;
        }
    } else if (Now() - m->lastActivity > 2000 || m->graphic == 80 || m->graphic == 81) {
        LeaveDrawList(m, relist);
        m->standing = 1;
        m->frameCounter = 3;
    }
    if (m->stepCountdown > 0) --m->stepCountdown;
    bool stepped = false;
    // The next move starts once the current slide is over, in the same tick, so queued steps
    // follow each other without a pause.
    if (m->stepCountdown == 0 && m->queuedSteps > 0) {
        stepped = true;
        const StepQueueEntry e = m->stepQueue[0];
        m->lightId = e.direction & 0x7F;
        // Positive when going down. From z 30 to 5 it is 25, which counts as a fall; climbing
        // gives a negative number and does not.
        m->fallHeight = m->z - e.z;
        m->falling = m->fallHeight >= 22 ? 1 : 0;
        m->running = (e.direction & 0x80) ? 1 : 0;
        m->previousX = m->x;
        m->previousY = m->y;
        m->previousZ = m->z;
        // The body is set before GetMovesPerTile is asked, because the pace of the step belongs to
        // the new body.
        m->SetGraphic(e.graphic & 0x3FFF, m->serial());
        const int32_t dx = e.x - m->x, dy = e.y - m->y;
        m->MoveTo(PackXY(e.x, e.y), e.z);
        if (m->inList && !relist) relist = true;
        CObj::SetStatusFlags(m, e.statusFlags);
        // A move to a neighbouring cell slides, and a longer jump leaves the count at 0 and shows
        // at once. This tick is the first of the step: a pace of 8 sets 7, and the offset starts
        // at 7/8 of a cell.
        if (dx > -2 && dx < 2 && dy > -2 && dy < 2 && (dx != 0 || dy != 0)) m->stepCountdown = m->GetMovesPerTile() - 1;
        for (int32_t i = 1; i < m->queuedSteps; ++i) m->stepQueue[i - 1] = m->stepQueue[i];
        --m->queuedSteps;
    }
    // The lower limit of 1 keeps the divisor valid for bodies whose table row holds 0.
    StepOffsets(m->Direction(), m->stepCountdown, std::max(m->GetMovesPerTile(), 1), m->stepOffsetX, m->stepOffsetY);
    if (relist) {
        // The drawn height follows z at this point, before the listing computes the anchor row
        // from it.
        m->drawZ = m->z;
        m->AddToDrawList();
        // The second repaint covers the new position, which is possible now that the creature is
        // listed again.
        if (stepped) m->InvalidateLights();
    }
    // Its overhead texts follow the creature to its new cell.
    if (stepped && m->overheadTexts) {
        for (CBarkGump* b = m->overheadTexts; b; b = b->older()) b->Reposition();
        m->overheadTexts->TrimStack();
    }
    return true;
}

namespace {
bool g_facingSuspended = false;
}  // namespace

void CObjectManager::SuspendFacing(bool on) { g_facingSuspended = on; }

void CObjectManager::UpdateStandingPlayer(CPlayerMobile* p) {
    if (!p || p->notPlaced || !p->standing) return;
    if (CyclesWhileStanding(*p)) {
        if (p->inList) {
            p->RemoveFromDrawList();
            p->AddToDrawList();
        }
        // The player's frames run on WalkManager's counter, not on the creature's own.
        ++WalkManager::State().walkFrameCounter;
    }
    if (CApp::warMode) FaceCombatant();
    else if (!p->actionPlaying) PlayIdleAnimation(p);
}

void CObjectManager::FaceCombatant() {
    CPlayerMobile* p = Player();
    if (!p || g_facingSuspended) return;
    // Waits until more than 3 seconds have passed since the last step request, so turning doesn't
    // interfere with walking.
    if (kvp::backend().clock().wallClockSeconds() - WalkManager::State().lastRequestTime <= 3) return;
    CItemObj* foe = FindObject(p->combatantSerial);
    if (!foe || !foe->IsMobile() || foe == p) return;
    // Reduces the distance to its signs, so any offset on both axes is a diagonal: a foe 5 cells
    // along x and 2 back along y gives (1, -1), direction 1.
    const int32_t sx = (foe->x > p->x) - (foe->x < p->x), sy = (foe->y > p->y) - (foe->y < p->y);
    static constexpr int32_t kOffsets[7][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    // The pair missing from the table, (-1, -1), is direction 7. A foe in the player's own cell
    // ends up here too.
    int32_t direction = 7;
    for (int32_t d = 0; d < 7; ++d)
        if (kOffsets[d][0] == sx && kOffsets[d][1] == sy) {
            direction = d;
            break;
        }
    if (direction != p->Direction()) WalkManager::RequestStep(direction + 1, 0, 0);
}

void CObjectManager::PlayIdleAnimation(CMobile* m) {
    // Riders, crowds of more than 20 and creatures active within the last 15 seconds don't idle.
    // SetAnimation renews lastActivity, so one idle movement also holds off the next.
    if (m->Equipment(MOUNT_LAYER) || MobileList().count > 20 || Now() - m->lastActivity < 15000) return;
    // The chance falls as the list grows: with 10 creatures b is 160, and the two values that pass
    // make 1 in 80 for each call. The same draw then chooses between the two movements.
    const int32_t b = 4 * MobileList().count + 120;
    const int32_t c = Random::Next() % b;
    if (c > 1) return;
    const DefTable* bodies = DefTables::Get(DefTables::BODY);
    const int32_t body = bodies ? bodies->Translate(m->graphic, 0) : m->graphic;
    switch (GetBodyType(body)) {
    case 0: m->SetAnimation(c ? 17 : 18, 5, 0, 1, false, body == 21); break;
    case 1: m->SetAnimation(c ? 3 : 4, c ? 15 : 20, 0, 1, false, false); break;
    case 2:
        if (c == 1 || body == 5) m->SetAnimation(9, 5, 0, 1, false, false);
        else m->SetAnimation(10, 3, 0, 1, false, false);
        break;
    default: m->SetAnimation(c ? 5 : 6, 5, 0, 1, false, c == 1); break;
    }
}

// ---- Bounds and anchors ----

AnimMobileState CMobile::AnimState() const {
    AnimMobileState s;
    s.graphic = graphic;
    s.idle = stepCountdown == 0 && queuedSteps == 0;
    s.warMode = warMode != 0;
    s.ghost = IsGhost();
    if (const CItemObj* one = Equipment(1)) s.layer1Anim = TileData::Item(one->TileId()).animation;
    if (const CItemObj* two = Equipment(2)) {
        s.hasLayer2 = true;
        s.layer2Anim = TileData::Item(two->TileId()).animation;
        s.layer2IsLight = (TileData::Item(two->TileId()).flags & TileFlag::LIGHT_SOURCE) != 0;
    }
    s.hasMount = Equipment(MOUNT_LAYER) != nullptr;
    return s;
}

namespace {

// The frames of a creature's body and worn animations through the frame choice and the data
// cache.
class CreatureFrames : public AnimFrameSource {
public:
    // The state is copied once, while the creature is kept by reference and must outlive this
    // object.
    explicit CreatureFrames(const CMobile& m) : m_mobile(m), m_state(m.AnimState()) {}
    bool frameHeader(int32_t animation, const BodyDescription& c, AnimFrameHeader& h, int32_t& count) override {
        int32_t record = 0, frame = 0;
        GetAnimFrame(animation, c.direction, uint32_t(m_mobile.frameCounter), m_mobile.GetActionFrame(), c.action,
                     m_mobile.running != 0, record, frame, m_state);
        AnimFrame f;
        // On failure the header and the count are left untouched, which the bounds computation
        // relies on to tell a missing frame.
        if (!LoadAnimFrame(record, frame, f)) return false;
        h = AnimFrameHeader{f.centreX, f.centreY, f.width, f.height};
        count = f.frameCount;
        return true;
    }

private:
    const CMobile& m_mobile;
    AnimMobileState m_state;
};

}  // namespace

std::vector<BodyDescription::Size> BoundEffectSizesOf(const CMobile& m) {
    std::vector<BodyDescription::Size> sizes;
    if (m.boundEffects.empty()) return sizes;
    BoundEffectSizes(
        m,
        [](void* context, int32_t w, int32_t h) {
            static_cast<std::vector<BodyDescription::Size>*>(context)->push_back(BodyDescription::Size{w, h});
        },
        &sizes);
    return sizes;
}

// Gathers the creature into a plain description, lets the free function of the same name compute,
// and copies the results back. It returns the rectangle without storing it, though the anchor row,
// cell shift and margins are written.
KVRect CMobile::GetBodyBounds(const KVRect& r) {
    BodyDescription c;
    c.x = x;
    c.y = y;
    c.drawZ = drawZ;
    c.walkOffsetX = stepOffsetX;
    c.walkOffsetY = stepOffsetY;
    c.direction = Direction();
    c.body = graphic;
    c.action = action + repeatIndex;
    // What it wears, or while a death link hides it what its corpse holds; the mount's
    // animation comes through its mount body.
    for (int32_t layer = 1; layer < BodyDescription::LAYERS; ++layer) {
        const CItemObj* worn = ShownLayerItem(*this, layer);
        if (!worn) continue;
        c.layerAnimations[size_t(layer)] =
            layer == MOUNT_LAYER ? MountAnimation(*worn) : TileData::Item(worn->TileId()).animation;
    }
    c.effects = BoundEffectSizesOf(*this);
    CreatureFrames frames(*this);
    BodyBounds out;
    out.rect = r;
    ::GetBodyBounds(c, frames, out);
    anchorRow = out.anchorRow;
    cellShift = out.cellShift;
    marginX = out.marginX;
    marginY = out.marginY;
    // 0 means that no frame was found, in which case the last known count stays.
    if (out.frameCount) animFrameCount = out.frameCount;
    return out.rect;
}

// Uses the present step offset, so texts glide along with the creature when they are repositioned
// during a step.
void CMobile::GetOverheadAnchor(int32_t& ax, int32_t& ay) const {
    CreatureOverheadAnchor(x, y, drawZ, stepOffsetX, stepOffsetY, ax, ay);
}
