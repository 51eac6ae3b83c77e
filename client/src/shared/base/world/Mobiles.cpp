#include "world/Mobiles.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "app/DisplayOptions.h"
#include "audio/SoundManager.h"
#include "world/AnimFrames.h"
#include "world/AnimList.h"
#include "world/GraphicManager.h"
#include "world/SkipDrawHandler.h"
#include "world/objects.h"

uint8_t g_criminalWarning = 1;

namespace {

IntrusiveList<CMobile, &CMobile::mobileLinks> g_mobiles;
std::vector<DeathLinkTable::Entry> g_deathLinks;

constexpr uint32_t HIDDEN_SERIAL_BIT = 0x80000000u;
constexpr int32_t MOUNT_LAYER = 25;

uint32_t Now() { return kvp::backend().clock().tickCount(); }

// The notoriety as read: modulo 100, and a stored value of 100 or more clears the warning.
int32_t ReadNotoriety(int32_t stored) {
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
    // A death still pending is not completed by the creature's own release.
    deathPending = 0;
    DeathLinkTable::End(0, serial(), true);
    if (inList) RemoveFromDrawList();
    // Always off the sequencer list, closing or not: the list must never hold a freed creature.
    AnimList::Stop(this, 0);
    for (int32_t l = 0; l < EQUIPMENT_LAYERS; ++l) {
        if (CItemObj* worn = Equipment(l)) {
            SetEquipment(l, nullptr);
            worn->Release();
        }
    }
    g_mobiles.remove(this);
}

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

void CMobile::SetNotoriety(int32_t value) {
    notoriety = value;
    CDrawItem::Invalidate(this);
}

bool CMobile::CanHarmFreely() const { return ReadNotoriety(notoriety) != 1; }

bool CMobile::CanHelpFreely() const {
    const int32_t n = ReadNotoriety(notoriety);
    return n != 4 && n != 5 && n != 6;
}

MobileAction ChooseMobileAction(const CMobile& m, bool r) {
    MobileAction out;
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
        const CItemObj* held = m.IsPlayer() ? m.Equipment(1) : nullptr;
        const bool light = held && IsLightSourceTile(held->TileId());
        out.action = r ? (light ? 6 : 4) : (light ? 2 : 0);
        out.frames = 10;
    }
    out.frame = out.frames == 1 ? 0 : int32_t(uint32_t(m.frameCounter) % uint32_t(out.frames - 1));
    return out;
}

int32_t CMobile::PlayStepSound() {
    if (graphic >= 1000 || IsGhost() || (standing && !IsPlayer()) || (statusFlags & 0x80)) return 0;
    const MobileAction a = ChooseMobileAction(*this, running != 0);
    if (graphic < 400 || !DisplayOptions::footsteps()) return 0;
    int32_t id = 0;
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
    SetSerial(hidden);
    if (corpseSerial) DeathLinkTable::Add(corpseSerial, hidden, lightId, variant);
    int32_t a = 0, frames = 5;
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
    deathPending = 1;
}

int32_t CMobile::GetMovesPerTile() {
    if (graphic >= 1000) graphic = 50;
    const GraphicManager::AnimInfo& row = GraphicManager::AnimInfoTable[graphic];
    if (falling) return row.walkFrames + 2 * (fallHeight / 11);
    return running ? row.runFrames : row.walkFrames;
}

// ---- Corpses ----

CCorpse::CCorpse(uint32_t serial, int32_t g) : CContainerObj(serial, g, 0, true) { lightId = 0; }

CCorpse::~CCorpse() = default;

// ---- Death links ----

namespace DeathLinkTable {

int32_t Add(uint32_t corpseSerial, uint32_t mobileSerial, int32_t direction, int32_t variant) {
    for (size_t i = 0; i < g_deathLinks.size(); ++i)
        if (g_deathLinks[i].corpseSerial == corpseSerial) return int32_t(i);
    g_deathLinks.push_back(Entry{corpseSerial, mobileSerial, direction, variant});
    return int32_t(g_deathLinks.size());
}

void End(uint32_t corpseSerial, uint32_t mobileSerial, bool keep) {
    uint32_t released = mobileSerial;
    for (size_t i = 0; i < g_deathLinks.size();) {
        const Entry e = g_deathLinks[i];
        if (e.corpseSerial != corpseSerial && e.mobileSerial != mobileSerial) {
            ++i;
            continue;
        }
        g_deathLinks.erase(g_deathLinks.begin() + std::ptrdiff_t(i));
        released = e.mobileSerial;
        if (CItemObj* corpse = CObjectManager::FindObject(e.corpseSerial)) {
            Relisted(corpse, [&] { corpse->lightId = uint8_t((e.direction & 7) | (e.variant == 0 ? 0x80 : 0)); });
        }
    }
    if (keep) return;
    if (CItemObj* mobile = CObjectManager::FindObject(released)) mobile->Release();
}

CItemObj* FindCorpse(uint32_t mobileSerial) {
    for (const Entry& e : g_deathLinks)
        if (e.mobileSerial == mobileSerial) return CObjectManager::FindObject(e.corpseSerial);
    return nullptr;
}

int32_t Count() { return int32_t(g_deathLinks.size()); }

const Entry& At(int32_t index) { return g_deathLinks[size_t(index)]; }

void Clear() { g_deathLinks.clear(); }

}  // namespace DeathLinkTable

bool CObjectManager::IsDeathLinked(uint32_t corpseSerial, uint32_t mobileSerial) {
    return std::any_of(g_deathLinks.begin(), g_deathLinks.end(), [&](const DeathLinkTable::Entry& e) {
        return e.corpseSerial == corpseSerial || e.mobileSerial == mobileSerial;
    });
}
