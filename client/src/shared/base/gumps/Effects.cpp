/*
 * Shows short-lived graphic effects: pictures that fly to a cell or an object, stand on a cell,
 * are drawn with a mobile, or flash as lightning. A request is either recorded into the sequence
 * being built or, if the count of live effects allows, becomes a gump whose constructor sets its
 * art, its motion and its draw item. Update then runs the effect: it moves the screen position,
 * picks the next art, enters the draw item in the draw list again and closes the effect on arrival
 * or when its counter runs out. The gump works in screen pixels and its draw item in map cells, so
 * both are stepped together. Closing gives back the count and the draw item before it advances a
 * waiting sequence, which may make new effects.
 */
#include "gumps/Effects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/ByteOrder.h"
#include "app/KVReport.h"
#include "app/multcli.h"
#include "gumps/Bitmap16.h"
#include "gumps/Sequence.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "world/CObj.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/PixelTables.h"
#include "world/SkipDrawHandler.h"
#include "world/TileData.h"
#include "world/animedit.h"

namespace {

// Effects constructed and not yet closed or deleted. initCommon adds one; CloseSteps or the
// destructor takes it off, whichever comes first, with m_counted keeping it from being taken off
// twice.
int32_t g_live = 0;
uint32_t g_lastRefusalWarning = 0;
// Lets the first refusal warn at once, whatever the tick count is; g_lastRefusalWarning means
// nothing until this is set.
bool g_warnedOnce = false;

// One step in both x and y moves a cell 44 pixels down the screen, so a cell's diamond spans rows
// 0 to 43 and this is its lowest.
constexpr int32_t kDiamondBottom = 43;
// Pixels, tested on each axis by itself, so the reach is a square: an offset of (24, 24) has
// arrived, (25, 0) has not.
constexpr int32_t kArrivalReach = 24;
// These are gump art numbers, not item art: a lightning effect is measured and drawn through the
// gump art calls and never gets ART_ITEM_BASE added.
constexpr uint16_t kLightningFirst = 20000;
constexpr uint16_t kLightningLast = 20009;
constexpr int32_t kLightningUpdates = 6;
constexpr uint16_t kExplosionAtObject = 14027;
constexpr uint16_t kExplosionAtPlace = 14001;

// The animated-item entry of a graphic that has frames; null for the others.
const AnimDataEntry* AnimatedEntry(int32_t g) {
    if (g < 0 || g >= ANIM_DATA_ENTRY_COUNT) return nullptr;
    const AnimDataEntry& e = AnimDataTable[g];
    return e.frameCount ? &e : nullptr;
}

CEffectGump::Place CellOf(const CObj& obj) { return CEffectGump::Place{obj.x, obj.y, obj.z}; }

// The low half is x and the high half y, both signed: 0xFFFF0005 gives x = 5, y = -1.
CEffectGump::Place Unpacked(uint32_t xy, int32_t z) {
    return CEffectGump::Place{int16_t(xy & 0xFFFF), int16_t(xy >> 16), int16_t(z)};
}

bool Attached(CEffectGump* e) {
    e->Attach(nullptr);
    return true;
}

// The per-update cell change toward the target when the screen moves by the velocity: the
// cell difference scaled by the screen ratio of the x axis, or of the y axis when x does not
// move on the screen; none when neither does.
double CellStep(double cellDifference, double vx, double vy, double screenDx, double screenDy) {
    // Example: 4 cells to go over 88 screen pixels at 11 pixels per update gives 0.5 cells per
    // update, so both ways end after 8 updates.
    if (screenDx != 0) return cellDifference * vx / screenDx;
    if (screenDy != 0) return cellDifference * vy / screenDy;
    return 0;
}

}  // namespace

// ---- Placement ----

void ProjectCell(int32_t x, int32_t y, int32_t z, bool bottomCorner, int32_t& sx, int32_t& sy) {
    // One step in x goes 22 pixels right and 22 down, one in y 22 left and 22 down, one in z 4 up.
    // Cell (10, 4, 5) has its top corner at 14 * 22 - 20 = 288 and its bottom corner at 331,
    // before the view's origin is taken off.
    sx = (MapManager::mapWidth() + x - y) * 22 - DrawManager::viewX;
    sy = (x + y) * 22 - 4 * z - DrawManager::viewY + (bottomCorner ? kDiamondBottom : 0);
}

// The middle of the object's drawn bounds, not the foot of its cell, so an effect between objects
// runs from picture centre to picture centre.
void ObjectScreenPoint(const CDrawItem& obj, int32_t& sx, int32_t& sy) {
    const KVRect& b = obj.bounds();
    sx = ((b.left + b.right) >> 1) - DrawManager::viewX;
    sy = ((b.top + b.bottom) >> 1) - DrawManager::viewY;
}

// ---- The draw item ----

CEffectDrawItem::CEffectDrawItem(CEffectGump* owner, double cx, double cy, double cz)
    : effect(owner), exactX(cx), exactY(cy), exactZ(cz) {
    // The listed position is in whole cells, while the exact one keeps its fractions; without them
    // steps smaller than a cell would never add up.
    SetPosition(int16_t(cx), int16_t(cy), int16_t(cz));
}

// Clears the owner's pointer too, so an item deleted from elsewhere leaves the effect with none,
// and the effect's next Update closes it.
CEffectDrawItem::~CEffectDrawItem() {
    if (inList) CDrawItem::RemoveFromDrawList();
    if (effect && effect->drawItem == this) effect->drawItem = nullptr;
}

// The item leaves the list while it still has the position it was entered with; only then does it
// move. It is added even if it was not listed before.
void CEffectDrawItem::Relist() {
    if (inList) RemoveFromDrawList();
    SetPosition(int16_t(exactX), int16_t(exactY), int16_t(exactZ));
    AddToDrawList();
}

// The art stands with its bottom centre on the effect's screen point: 45 by 30 art at (100, 200)
// covers 78 to 123 across and 170 to 200 down. A turned effect takes the box of the rotated
// picture. Everything is worked out in screen pixels and moved by the view's origin last, as
// bounds are kept in map pixels.
void CEffectDrawItem::UpdateBounds() {
    if (!effect) return setBounds(KVRect{});
    int32_t w = 0, h = 0;
    effect->ArtSize(w, h);
    KVRect r;
    r.left = effect->x - (w >> 1);
    r.right = r.left + w;
    r.top = effect->y - h;
    r.bottom = effect->y;
    if (effect->angle != 0 && w > 0) GetRotatedBounds(effect->angle, &r);
    r.left += DrawManager::viewX;
    r.right += DrawManager::viewX;
    r.top += DrawManager::viewY;
    r.bottom += DrawManager::viewY;
    setBounds(r);
}

void CEffectDrawItem::Draw(const KVRect& clip) {
    if (!effect) return;
    const int32_t sx = bounds().left - DrawManager::viewX, sy = bounds().top - DrawManager::viewY;
    if (effect->lightning) {
        int32_t w = 0, h = 0;
        // Lightning is a plain copy of gump art; the hue and the render mode are not passed on. No
        // size or no target pixels means nothing is drawn.
        GetGumpArtSize(effect->currentArt, &w, &h);
        if (w <= 0 || h <= 0) return;
        const DrawTarget& t = GetDrawTarget();
        if (!t.pixels) return;
        DrawGumpArtClipped(CopySpan, effect->currentArt, clip, sx, sy, t.pixels + t.base, t.stride, t.height);
        return;
    }
    // Index 0 stands for no art, which ArtIndex gives for a number outside 0 to 0xFFFF.
    const int32_t index = effect->ArtIndex();
    const ArtRecord* art = index ? GetArtCacheItem(index) : nullptr;
    if (!art) return;
    if (effect->angle == 0) {
        DrawItemArtCentered(uint16_t(effect->currentArt), 0, bounds(), clip, effect->hue, effect->renderMode);
        return;
    }
    // The rotated bounds in the art's own coordinates: the unrotated art covers (0, 0) to
    // (width, height) with its anchor at (width / 2, height).
    const int32_t left0 = effect->x - (art->width() >> 1), top0 = effect->y - art->height();
    // The source box may reach beyond the art, even below 0. With 40 by 40 art at (100, 200) the
    // unrotated corner is (80, 160); a rotated box starting at x = 72 gives a source left of -8.
    const KVRect src{sx - left0, sy - top0, bounds().right - DrawManager::viewX - left0,
                     bounds().bottom - DrawManager::viewY - top0};
    const bool plain = IsPlainDrawMode(int32_t(effect->renderMode));
    // The blending blits take no table argument, so the table for this mode has to be selected
    // before they run.
    if (!plain) SelectBlendTable(int32_t(effect->renderMode));
    if (effect->hue) {
        if (plain) BlitRotated_Hued(art, src, sx, sy, effect->angle, clip, int32_t(effect->hue));
        else BlitRotated_HuedBlend(art, src, sx, sy, effect->angle, clip, int32_t(effect->hue));
    } else {
        if (plain) BlitRotated_Copy(art, src, sx, sy, effect->angle, clip);
        else BlitRotated_Blend(art, src, sx, sy, effect->angle, clip);
    }
}

// Draws at the left and top of the rectangle; its right and bottom are not read, so the caller
// does the centring. The second argument is unused. Returns 0 if the art cannot be had, otherwise
// 1.
int32_t DrawItemArtCentered(uint16_t artNumber, uint8_t, const KVRect& rect, const KVRect& clip, uint32_t hue,
                            uint32_t renderMode) {
    const ArtRecord* art = GetArtCacheItem(ART_ITEM_BASE + artNumber);
    if (!art) return 0;
    const bool plain = IsPlainDrawMode(int32_t(renderMode));
    SpanHandler handler = CopyPixels16;
    if (hue) handler = plain ? HueByGreenRun : TableBlendHueByGreenRun;
    else if (!plain) handler = TableBlendRun;
    // The current hue is shared by all drawing, so it is put back afterwards; otherwise whatever
    // is drawn next could take this effect's hue.
    const int32_t savedHue = GetCurrentHueIndex();
    if (hue) SetCurrentHueIndex(int32_t(hue));
    if (!plain) SelectBlendTable(int32_t(renderMode));
    DrawRleArtClipped(handler, art, clip, rect.left - DrawManager::viewX, rect.top - DrawManager::viewY);
    SetCurrentHueIndex(savedHue);
    return 1;
}

// ---- The effect ----

int32_t CEffectGump::LiveCount() { return g_live; }

// To be asked before each construction, as the constructors themselves do not check the limit. It
// reserves nothing; the count rises only in initCommon.
bool CEffectGump::Admit() {
    if (g_live < MAX_LIVE) return true;
    const uint32_t now = kvp::backend().clock().tickCount();
    // At most one warning a second. The unsigned difference holds when the tick count wraps: from
    // 0xFFFFFF00 to 0x000002E8 is 1000.
    if (!g_warnedOnce || now - g_lastRefusalWarning >= 1000) {
        KVReport::warning("CEffectGump: %d effects are showing; further effects are refused.\n", int(MAX_LIVE));
        g_lastRefusalWarning = now;
        g_warnedOnce = true;
    }
    return false;
}

void CEffectGump::initCommon(uint32_t h, uint32_t mode) {
    nameTag = "missile gump";
    hue = h;
    renderMode = mode;
    ++g_live;
    m_counted = true;
}

// Sets firstArt, lastArt, currentArt and frameDelay, in one of two meanings that stepArt tells
// apart by the animated flag. It must run before a constructor chooses its own frameDelay, since
// that choice depends on the flag.
void CEffectGump::setupArt(uint16_t g, bool moving, bool fixedDirection) {
    if (const AnimDataEntry* e = AnimatedEntry(g)) {
        animated = true;
        firstArt = g;
        // For an animated graphic lastArt is not an art number but the index of the current frame
        // in frameOffsets.
        lastArt = 0;
        currentArt = int32_t(g) + e->frameOffsets[0];
        frameDelay = e->startPhase;
        return;
    }
    firstArt = currentArt = g;
    // A quality byte of 0 counts as 1: the art stands still instead of cycling below itself.
    const int32_t frames = std::max<int32_t>(TileData::Item(g).quality, 1);
    // Otherwise the arts are a run of consecutive numbers: graphic 14000 with a quality of 10
    // cycles through 14000 to 14009. The cap keeps the run inside 16 bits.
    lastArt = std::min<int32_t>(int32_t(g) + frames - 1, 0xFFFF);
    // A run of one art makes stepArt hold the picture still for a flight with a fixed direction.
    if (moving && fixedDirection) lastArt = g;
}

void CEffectGump::aimAt(double, double) {
    if (!aim) return;
    // Works from the velocity members; the arguments are not read. The picture is turned half a
    // circle (128 of 256) from the heading, and the mask wraps it: 200 + 128 = 328 becomes 72.
    const int32_t a = RadiansToAngle256(float(std::atan2(velocityY, velocityX)));
    angle = uint8_t((a + 128) & 0xFF);
}

// Velocity toward the target screen point at the effect's speed, and the draw item's cell
// step toward the target cell to match it.
void CEffectGump::retarget(double fromScreenX, double fromCellX, double fromCellY, double fromCellZ) {
    // Example: 30 across and 40 down is a length of 50; at a speed value of 16 the velocity
    // becomes (9.6, 12.8) pixels per update.
    const double dx = targetScreenX - exactX, dy = targetScreenY - exactY;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A target under the effect gives no direction: it stands still (never a NaN velocity).
    velocityX = length > 0 ? dx / length * speedValue : 0;
    velocityY = length > 0 ? dy / length * speedValue : 0;
    if (drawItem) {
        // Both callers pass exactX as the starting x, so the cell step is measured over the same
        // screen way as the velocity. With 3 cells to go in the example above, stepX is 3 * 9.6 /
        // 30 = 0.96.
        const double sdx = targetScreenX - fromScreenX, sdy = targetScreenY - exactY;
        drawItem->stepX = CellStep(targetX - fromCellX, velocityX, velocityY, sdx, sdy);
        drawItem->stepY = CellStep(targetY - fromCellY, velocityX, velocityY, sdx, sdy);
        drawItem->stepZ = CellStep(targetZ - fromCellZ, velocityX, velocityY, sdx, sdy);
    }
    aimAt(velocityX, velocityY);
}

// A flight, with two ways to end. Toward an object it homes in and ends by nearness; toward a cell
// the number of updates is fixed here. An object wins over a cell given for the same end, and with
// neither the cell is (0, 0, 0).
CEffectGump::CEffectGump(const Place* sourceCell, CObj* sourceObject, const Place* targetCell, CObj* target,
                         uint16_t g, uint8_t speed, bool fixedDirection, bool explodeFlag, uint32_t h, uint32_t mode)
    : CGump(0, 0, nullptr, nullptr, 1, 0, 0) {
    initCommon(h, mode);
    explode = explodeFlag;
    m_fixedDirection = fixedDirection;
    aim = !fixedDirection;
    setupArt(g, true, fixedDirection);
    // A run of arts changes at every update in flight; an animated graphic keeps the start delay
    // from its table entry.
    if (!animated) frameDelay = 1;

    Place from = sourceCell ? *sourceCell : Place{};
    int32_t sx = 0, sy = 0;
    if (sourceObject) {
        from = CellOf(*sourceObject);
        ObjectScreenPoint(*sourceObject, sx, sy);
    } else {
        ProjectCell(from.x, from.y, from.z, true, sx, sy);
    }
    exactX = sx;
    exactY = sy;
    x = sx;
    y = sy;
    // Made before the target is handled, because both branches below store the cell step in it.
    drawItem = new CEffectDrawItem(this, from.x, from.y, from.z);

    if (target) {
        targetObject = ObjHandle(target);
        const Place t = CellOf(*target);
        targetX = t.x;
        targetY = t.y;
        targetZ = t.z;
        ObjectScreenPoint(*target, targetScreenX, targetScreenY);
        speedValue = uint8_t(2 * (speed + 3));
        // Zero marks a flight toward an object. If that object is gone later, Update finds no
        // target and a zero counter, and closes the effect.
        counter = 0;
        retarget(exactX, from.x, from.y, from.z);
    } else {
        const Place t = targetCell ? *targetCell : Place{};
        targetX = t.x;
        targetY = t.y;
        targetZ = t.z;
        ProjectCell(t.x, t.y, t.z, true, targetScreenX, targetScreenY);
        const int64_t dx = int64_t(targetScreenX) - sx, dy = int64_t(targetScreenY) - sy;
        const int64_t d = int64_t(std::sqrt(double(dx * dx + dy * dy)));
        // A step is about 2 * speed + 10 pixels: at speed 5 a way of 210 pixels takes n = 10
        // updates of 21 pixels, since n is rounded down.
        const int64_t n = d / (2 * int64_t(speed) + 10);
        // n = 0: the target is within one step; the effect ends at its first update.
        if (n > 0) {
            velocityX = double(dx) / double(n);
            velocityY = double(dy) / double(n);
            drawItem->stepX = double(t.x - from.x) / double(n);
            drawItem->stepY = double(t.y - from.y) / double(n);
            drawItem->stepZ = double(t.z - from.z) / double(n);
        }
        // One more than n, so the effect is still shown at the target after update n and closes in
        // the one that follows.
        counter = uint32_t(n + 1);
        speedValue = uint8_t(2 * (speed + 3));
        aimAt(velocityX, velocityY);
    }
    if (fixedDirection) angle = 0;
    // Listed last, when the position, art and angle that its bounds depend on are final.
    drawItem->AddToDrawList();
}

// Needs setupArt to have run, because an animated graphic keeps its own delay.
void CEffectGump::setupStationary(uint8_t speed, uint8_t duration, bool back, bool pp) {
    // A duration of 0 counts a whole turn of the 8-bit counter.
    counter = duration ? duration : 256;
    // A higher speed means a shorter wait: speed 1 holds each art for 10 updates, speed 10 for
    // one.
    if (!animated) frameDelay = uint8_t(11 - speed);
    backwards = back;
    pingPong = pp;
    stationary = true;
}

CEffectGump::CEffectGump(const Place& cell, uint16_t g, uint8_t speed, uint8_t duration, bool back, bool pp,
                         uint32_t h, uint32_t mode)
    : CGump(0, 0, nullptr, nullptr, 1, 0, 0) {
    initCommon(h, mode);
    setupArt(g, false, false);
    setupStationary(speed, duration, back, pp);
    int32_t sx = 0, sy = 0;
    ProjectCell(cell.x, cell.y, cell.z, true, sx, sy);
    exactX = x = sx;
    exactY = y = sy;
    targetX = cell.x;
    targetY = cell.y;
    targetZ = cell.z;
    drawItem = new CEffectDrawItem(this, cell.x, cell.y, cell.z);
    drawItem->AddToDrawList();
}

// This kind has no draw item: DrawBoundEffects paints it by way of the mobile's list of ids. A
// null object leaves neither a draw item nor a binding, so the first Update closes the effect.
CEffectGump::CEffectGump(CMobile* object, uint16_t g, uint8_t speed, uint8_t duration, bool back, bool pp,
                         uint32_t h, uint32_t mode)
    : CGump(0, 0, nullptr, nullptr, 1, 0, 0) {
    initCommon(h, mode);
    setupArt(g, false, false);
    setupStationary(speed, duration, back, pp);
    if (!object) return;
    targetObject = ObjHandle(object);
    boundTo = ObjHandle(object);
    const Place c = CellOf(*object);
    targetX = c.x;
    targetY = c.y;
    targetZ = c.z;
    // The list holds the id and not a pointer, so an entry whose gump is gone can be skipped.
    // CloseSteps takes it out again.
    object->boundEffects.push_back(id());
    // The object's bounds grow to hold the effect.
    if (object->inList) {
        object->RemoveFromDrawList();
        object->AddToDrawList();
    }
}

void CEffectGump::setupLightning(int16_t cx, int16_t cy, int16_t cz) {
    lightning = true;
    stationary = true;
    counter = kLightningUpdates;
    frameDelay = 1;
    firstArt = kLightningFirst;
    lastArt = kLightningLast;
    // One of the ten arts is picked at random, and again at each update, as the delay is 1.
    currentArt = kLightningFirst + GetRandom(kLightningLast - kLightningFirst + 1);
    angle = 0;
    targetX = cx;
    targetY = cy;
    targetZ = cz;
    int32_t sx = 0, sy = 0;
    // Uses the top corner of the cell's diamond, so a bolt's foot lies 43 pixels above that of an
    // effect standing on the same cell.
    ProjectCell(cx, cy, cz, false, sx, sy);
    exactX = x = sx;
    exactY = y = sy;
    drawItem = new CEffectDrawItem(this, cx, cy, cz);
    drawItem->AddToDrawList();
}

// The object's cell is read once, here, so the bolt does not follow a moving object. The handle is
// kept so that CloseEffectsOf can find the effect.
CEffectGump::CEffectGump(CObj* object, uint32_t h, uint32_t mode) : CGump(0, 0, nullptr, nullptr, 1, 0, 0) {
    initCommon(h, mode);
    if (object) targetObject = ObjHandle(object);
    const Place c = object ? CellOf(*object) : Place{};
    setupLightning(c.x, c.y, c.z);
}

CEffectGump::CEffectGump(const Place& cell, uint32_t h, uint32_t mode) : CGump(0, 0, nullptr, nullptr, 1, 0, 0) {
    initCommon(h, mode);
    setupLightning(cell.x, cell.y, cell.z);
}

CEffectGump::~CEffectGump() {
    // An effect deleted without its closing steps (never through Close) still gives back its
    // draw item and its count.
    if (m_counted) {
        --g_live;
        m_counted = false;
    }
    // After CloseSteps this pointer is null and nothing happens. Otherwise the item's destructor
    // still writes to this effect, which is sound here because the members live until the body
    // ends.
    delete drawItem;
}

// The count is given back first, so that effects made by the sequence advanced below can use the
// freed place.
void CEffectGump::CloseSteps() {
    if (m_counted) {
        --g_live;
        m_counted = false;
    }
    delete drawItem;
    drawItem = nullptr;
    if (CObj* o = boundTo.get()) {
        // The cast holds because boundTo is set only by the constructor that takes a CMobile.
        auto* mobile = static_cast<CMobile*>(o);
        auto& list = mobile->boundEffects;
        // The id goes before the mobile is listed again, so that the mobile's new bounds no longer
        // include this effect.
        list.erase(std::remove(list.begin(), list.end(), id()), list.end());
        if (mobile->inList) {
            mobile->RemoveFromDrawList();
            mobile->AddToDrawList();
        }
    }
    boundTo = ObjHandle();
    // Copied and cleared before the call, so that closing again from inside Advance could not
    // advance the same sequence twice.
    const uint32_t made = sequence;
    sequence = 0;
    if (made) Sequences::Advance(made);
    CGump::CloseSteps();
}

int32_t CEffectGump::ArtIndex() const {
    if (lightning) return currentArt;
    if (currentArt < 0 || currentArt > 0xFFFF) return 0;
    return ART_ITEM_BASE + currentArt;
}

// Gives 0 by 0 when there is no art; the drawing code takes that as nothing to draw.
void CEffectGump::ArtSize(int32_t& w, int32_t& h) const {
    w = h = 0;
    if (lightning) {
        GetGumpArtSize(currentArt, &w, &h);
        return;
    }
    const int32_t index = ArtIndex();
    if (const ArtRecord* art = index ? GetArtCacheItem(index) : nullptr) {
        w = art->width();
        h = art->height();
    }
}

// Follows a move of the view. The target point shifts with the effect, so the way left and the
// velocity stay right; cell positions do not depend on the view and are left alone.
void CEffectGump::Scroll(int32_t dx, int32_t dy) {
    x += dx;
    y += dy;
    exactX += dx;
    exactY += dy;
    targetScreenX += dx;
    targetScreenY += dy;
}

// Returns whether the art number changed, which lets Update leave a standing effect's list entry
// alone. A delay of 3 changes the art at every third call; delays of 0 and 1 both change it at
// every call.
bool CEffectGump::stepArt() {
    const int32_t before = currentArt;
    ++tickCounter;
    if (tickCounter < frameDelay) return false;
    tickCounter = 0;
    if (animated) {
        const AnimDataEntry* e = AnimatedEntry(firstArt);
        if (!e) return false;
        int32_t index = lastArt + 1;
        // The start delay applies to the first frame only; from here on the entry's interval
        // counts.
        frameDelay = e->interval;
        if (index >= e->frameCount) index = 0;
        lastArt = index;
        currentArt = int32_t(firstArt) + e->frameOffsets[index];
    } else if (lightning) {
        // The same art may come up twice in a row; the result is then false and the bolt is not
        // listed again.
        currentArt = firstArt + GetRandom(lastArt - firstArt + 1);
    } else if (lastArt <= firstArt) {
        currentArt = firstArt;
    } else if (backwards) {
        // With arts 100 to 103, a step below 100 goes on at 103, or with pingPong turns round to
        // 101, so the end art is not shown twice. A backward effect starts at the first art, so
        // this happens at its first change.
        if (--currentArt < firstArt) {
            if (pingPong) {
                currentArt = firstArt + 1;
                backwards = false;
            } else {
                currentArt = lastArt;
            }
        }
    } else if (++currentArt > lastArt) {
        // The mirror case: past 103 the cycle restarts at 100, or with pingPong turns back to 102.
        if (pingPong) {
            currentArt = lastArt - 1;
            backwards = true;
        } else {
            currentArt = firstArt;
        }
    }
    return currentArt != before;
}

void CEffectGump::Update() {
    if (!IsOpen()) return;
    if (drawItem && !stationary) {
        CObj* target = targetObject.get();
        if (target) {
            // The course is worked out anew only when the target's cell changes, starting from
            // where the effect is now.
            if (target->x != targetX || target->y != targetY || target->z != targetZ) {
                targetX = target->x;
                targetY = target->y;
                targetZ = target->z;
                ObjectScreenPoint(*target, targetScreenX, targetScreenY);
                retarget(exactX, drawItem->exactX, drawItem->exactY, drawItem->exactZ);
            }
            if (std::abs(targetScreenX - x) <= kArrivalReach && std::abs(targetScreenY - y) <= kArrivalReach) {
                // This effect still counts as live while it asks, so at the limit the explosion is
                // left out and the flight just ends.
                if (explode && Admit()) {
                    // One z unit above the target's cell. The explosion stays for 9 updates,
                    // against 13 for the one made at a plain cell below.
                    const Place at{targetX, targetY, int16_t(targetZ + 1)};
                    Attached(new CEffectGump(at, kExplosionAtObject, 10, 9, false, false, hue, renderMode));
                }
                Close();
                return;
            }
            exactX += velocityX;
            exactY += velocityY;
            x = int32_t(exactX);
            y = int32_t(exactY);
        } else if (counter == 0) {
            // The object it flew to went without taking the effect with it.
            Close();
            return;
        } else {
            exactX += velocityX;
            exactY += velocityY;
            x = int32_t(exactX);
            y = int32_t(exactY);
            // The counter is at 1 in the last update. The explosion takes the target cell and not
            // the screen position, which has just gone one step further.
            if (counter-- == 1) {
                if (explode && Admit()) {
                    const Place at{targetX, targetY, targetZ};
                    Attached(new CEffectGump(at, kExplosionAtPlace, 10, 13, false, false, hue, renderMode));
                }
                Close();
                return;
            }
        }
    }
    // A bound effect has no draw item by design, so it lives as long as its mobile does; the
    // others close once their draw item is gone.
    const bool bound = stationary && boundTo.get() != nullptr;
    if (!drawItem && !bound) {
        Close();
        return;
    }
    const bool changed = stepArt();
    if (stationary) {
        // A duration of 9 gives eight updates on show and closes in the ninth.
        if (counter-- == 1) {
            Close();
            return;
        }
        if (!changed) return;
        if (bound) {
            CObj* o = boundTo.get();
            if (o->inList) {
                // Taking the mobile out and in again lets its bounds follow the size of the new
                // art.
                o->RemoveFromDrawList();
                o->AddToDrawList();
            }
            return;
        }
    } else {
        // A flight moves at every update, so it is listed again even when its art stayed the same.
        drawItem->exactX += drawItem->stepX;
        drawItem->exactY += drawItem->stepY;
        drawItem->exactZ += drawItem->stepZ;
    }
    drawItem->Relist();
}

// ---- Bound effects on mobiles ----

void BoundEffectSizes(const CMobile& mobile, void (*add)(void*, int32_t, int32_t), void* context) {
    // Reports the size of each bound effect to the callback, 0 by 0 included; ids that no longer
    // lead to an effect are skipped.
    for (uint32_t gid : mobile.boundEffects) {
        CGump* g = GumpRef::fromId(gid).get();
        if (!g || !g->IsEffectGump()) continue;
        int32_t w = 0, h = 0;
        static_cast<CEffectGump*>(g)->ArtSize(w, h);
        add(context, w, h);
    }
}

// Bound effects are centred on the middle of the mobile's bounds both ways, unlike free ones,
// which stand on their bottom edge.
void DrawBoundEffects(const CMobile& mobile, const KVRect& clip) {
    const KVRect& b = mobile.bounds();
    const int32_t cx = (b.left + b.right) >> 1, cy = (b.top + b.bottom) >> 1;
    // A copy: drawing never changes the list, but a list read through ids stays safe.
    const std::vector<uint32_t> ids = mobile.boundEffects;
    for (uint32_t gid : ids) {
        CGump* g = GumpRef::fromId(gid).get();
        if (!g || !g->IsEffectGump()) continue;
        auto* e = static_cast<CEffectGump*>(g);
        int32_t w = 0, h = 0;
        e->ArtSize(w, h);
        if (w <= 0 || h <= 0 || e->ArtIndex() == 0) continue;
        const KVRect rect{cx - (w >> 1), cy - (h >> 1), cx - (w >> 1) + w, cy - (h >> 1) + h};
        DrawItemArtCentered(uint16_t(e->currentArt), e->angle, rect, clip, e->hue, e->renderMode);
    }
}

// Finds effects flying to the mobile, striking it or bound to it; one that merely started from it
// is not matched, as the source is not kept. They are collected first because closing changes the
// gump chain being walked, and held as references in case one close removes another.
void CloseEffectsOf(const CMobile& mobile) {
    std::vector<CEffectGump*> going;
    for (CGump* g = CGumpManager::Front(); g; g = g->next) {
        if (!g->IsEffectGump()) continue;
        auto* e = static_cast<CEffectGump*>(g);
        if (e->targetObject.get() == &mobile || e->boundTo.get() == &mobile) going.push_back(e);
    }
    // Each was checked above; one closing may advance a sequence that makes new effects, which
    // are attached in front and are not in this list.
    std::vector<GumpRef> refs(going.begin(), going.end());
    for (GumpRef& r : refs)
        if (CGump* g = r.get()) g->Close();
}

// ---- The dispatchers ----

namespace {

// A command's data as the sequence keeps it, little-endian field by field.
struct CommandWriter {
    // Writes are not checked against the size. The longest command, a hued flight from cell to
    // cell, takes 25 bytes; a new field must keep the total within 40.
    uint8_t bytes[40] = {};
    size_t size = 0;
    void u8(uint8_t v) { bytes[size++] = v; }
    void u16(uint16_t v) {
        ByteOrder::writeLE16(bytes + size, v);
        size += 2;
    }
    void u32(uint32_t v) {
        ByteOrder::writeLE32(bytes + size, v);
        size += 4;
    }
};

uint32_t SerialOf(const CMobile* m) { return m ? m->serial() : 0; }

// Stores the request instead of showing it. Objects go in as serials, since a mobile may be gone
// when the sequence plays.
void Record(CSequence& sequence, int32_t type, CMobile* source, CMobile* target, uint16_t graphic, uint32_t sourceXY,
            int32_t sourceZ, uint32_t targetXY, int32_t targetZ, uint8_t speed, uint8_t duration, bool backwards,
            bool pingPong, bool fixedDirection, bool explode, bool ex, uint32_t hue, uint32_t renderMode) {
    CommandWriter w;
    int32_t command = 0;
    switch (type) {
    case 0:
        // 3 is cell to cell, 4 cell to object, 5 object to cell, 6 object to object. The number
        // also tells the layout: an object takes 4 bytes, a cell 6.
        command = 3 + (source ? 2 : 0) + (target ? 1 : 0);
        w.u16(graphic);
        if (source) w.u32(SerialOf(source));
        else {
            w.u32(sourceXY);
            w.u16(uint16_t(sourceZ));
        }
        if (target) w.u32(SerialOf(target));
        else {
            w.u32(targetXY);
            w.u16(uint16_t(targetZ));
        }
        w.u8(speed);
        w.u8(fixedDirection);
        w.u8(explode);
        break;
    case 1:
        command = CSequence::LIGHTNING;
        w.u32(SerialOf(source));
        break;
    case 2:
    case 3:
        if (type == 2) {
            command = CSequence::FIXED_EFFECT;
            w.u32(sourceXY);
            w.u16(uint16_t(sourceZ));
        } else {
            command = CSequence::BOUND_EFFECT;
            w.u32(SerialOf(source));
        }
        w.u16(graphic);
        w.u8(speed);
        w.u8(duration);
        w.u8(backwards);
        w.u8(pingPong);
        break;
    default: return;
    }
    // The hue and the mode come last, so the bytes before them are laid out as in the plain
    // command.
    if (ex) {
        command += CSequence::HUED;
        w.u32(hue);
        w.u32(renderMode);
    }
    sequence.Add(command, w.bytes, w.size);
}

void Dispatch(int32_t type, CMobile* source, CMobile* target, uint16_t graphic, uint32_t sourceXY, int32_t sourceZ,
              uint32_t targetXY, int32_t targetZ, uint8_t speed, uint8_t duration, bool backwards, bool pingPong,
              bool fixedDirection, bool explode, bool ex, uint32_t hue, uint32_t renderMode) {
    // Only the low byte counts: 0x102 is taken as type 2.
    type &= 0xFF;
    // Comes before the checks and the limit below: while a sequence is being recorded nothing is
    // shown or refused here.
    if (CSequence* recording = Sequences::Recording()) {
        Record(*recording, type, source, target, graphic, sourceXY, sourceZ, targetXY, targetZ, speed, duration,
               backwards, pingPong, fixedDirection, explode, ex, hue, renderMode);
        return;
    }
    // Lightning (1) and bound effects (3) cannot do without a source object.
    if (type > 3 || ((type == 1 || type == 3) && !source)) return;
    if (!CEffectGump::Admit()) return;
    const CEffectGump::Place from = Unpacked(sourceXY, sourceZ), to = Unpacked(targetXY, targetZ);
    CEffectGump* e = nullptr;
    switch (type) {
    case 0:
        e = new CEffectGump(&from, source, &to, target, graphic, speed, fixedDirection, explode, hue, renderMode);
        break;
    case 1: e = new CEffectGump(static_cast<CObj*>(source), hue, renderMode); break;
    case 2: e = new CEffectGump(from, graphic, speed, duration, backwards, pingPong, hue, renderMode); break;
    default: e = new CEffectGump(source, graphic, speed, duration, backwards, pingPong, hue, renderMode); break;
    }
    Attached(e);
}

// Speed 5 with a fixed direction, no explosion and no hue: steps of about 20 pixels toward a cell,
// 16 toward an object. It does not look for a recording, so it acts at once. Returns null when the
// limit refuses the effect, so callers must check.
CEffectGump* MoveEffect(uint16_t art, const CEffectGump::Place* from, CObj* source, const CEffectGump::Place* to,
                        CObj* target) {
    if (!CEffectGump::Admit()) return nullptr;
    auto* e = new CEffectGump(from, source, to, target, art, 5, true, false, 0, 0);
    Attached(e);
    return e;
}

}  // namespace

void CreateGraphicEffect(int32_t type, CMobile* source, CMobile* target, uint16_t graphic, uint32_t sourceXY,
                         int32_t sourceZ, uint32_t targetXY, int32_t targetZ, uint8_t speed, uint8_t duration,
                         bool backwards, bool pingPong, bool fixedDirection, bool explode) {
    Dispatch(type, source, target, graphic, sourceXY, sourceZ, targetXY, targetZ, speed, duration, backwards, pingPong,
             fixedDirection, explode, false, 0, 0);
}

// Differs when recorded: the hued command is written even if both the hue and the mode are 0.
void CreateGraphicEffectEx(int32_t type, CMobile* source, CMobile* target, uint16_t graphic, uint32_t sourceXY,
                           int32_t sourceZ, uint32_t targetXY, int32_t targetZ, uint8_t speed, uint8_t duration,
                           bool backwards, bool pingPong, bool fixedDirection, bool explode, uint32_t hue,
                           uint32_t renderMode) {
    Dispatch(type, source, target, graphic, sourceXY, sourceZ, targetXY, targetZ, speed, duration, backwards, pingPong,
             fixedDirection, explode, true, hue, renderMode);
}

CEffectGump* CreateMoveEffectPlaceToPlace(uint16_t art, uint32_t sourceXY, int32_t sourceZ, uint32_t targetXY,
                                          int32_t targetZ) {
    const CEffectGump::Place from = Unpacked(sourceXY, sourceZ), to = Unpacked(targetXY, targetZ);
    return MoveEffect(art, &from, nullptr, &to, nullptr);
}

CEffectGump* CreateMoveEffectPlaceToObject(uint16_t art, uint32_t sourceXY, int32_t sourceZ, CObj* target) {
    const CEffectGump::Place from = Unpacked(sourceXY, sourceZ);
    return MoveEffect(art, &from, nullptr, nullptr, target);
}

// No source cell is passed, so a null source would start the flight from cell (0, 0, 0).
CEffectGump* CreateMoveEffectObjectToPlace(uint16_t art, CObj* source, uint32_t targetXY, int32_t targetZ) {
    const CEffectGump::Place to = Unpacked(targetXY, targetZ);
    return MoveEffect(art, nullptr, source, &to, nullptr);
}

CEffectGump* CreateMoveEffectObjectToObject(uint16_t art, CObj* source, CObj* target) {
    return MoveEffect(art, nullptr, source, nullptr, target);
}
