#include "gumps/mouse.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "app/ByteOrder.h"
#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/KVReport.h"
#include "app/MemoryManager.h"
#include "app/multcli.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "net/PacketManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "app/DisplayOptions.h"
#include "app/hue.h"
#include "platform/Cursor.h"
#include "world/BackBuffer.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/SkipDrawHandler.h"
#include "world/WorldLinks.h"

namespace {

struct MouseState {
    bool started = false;
    int busyCount = 0;
    std::atomic<int> softwareCursor{0};
    std::atomic<int> currentKind{-1};
    std::atomic<int> requestedKind{0};
    std::atomic<int> changed{1};
    std::mutex kindLock, imageLock, positionLock;
    int x = 0, y = 0;
    GumpRef capture;
    // The kind table and the two image sets (plain and facet).
    std::array<MouseManager::CursorKind, MouseManager::KIND_COUNT> kinds;
    std::array<MouseManager::CursorImage, MouseManager::IMAGE_COUNT> plain, facet;
    // The same images as platform cursors (0 where none could be made), the hot spot of each
    // art, the image last chosen, and whether the facet set has had its colouring.
    std::array<kvp::CursorService::ImageId, MouseManager::IMAGE_COUNT> plainIds{}, facetIds{};
    std::array<std::array<uint8_t, 2>, MouseManager::IMAGE_COUNT> imageHotSpots{};
    kvp::CursorService::ImageId chosenImage = 0;
    bool facetHued = false;
    int32_t currentArt = -1, currentWidth = 0, currentHeight = 0;
    // Help hovering: the state, the tick it was entered, the hovered object's serial (0 none),
    // the tick of the request and the pointer of the last frame.
    // The software cursor in the back buffer: the rectangle last drawn (screen pixels) and the
    // pixels saved under it, width x height row after row.
    KVRect drawn{};
    bool saveValid = false;
    std::vector<uint16_t> save;
    int helpState = 0;
    uint32_t helpTick = 0, requestTick = 0;
    uint32_t hovered = 0;
    int lastX = 0, lastY = 0;
};

MouseState& state() {
    static MouseState s;
    return s;
}

std::recursive_mutex& drawingLock() {
    static std::recursive_mutex m;
    return m;
}

// The pointer's offset from the centre of the game area.
void offsetFromCentre(int px, int py, int& dx, int& dy) {
    dx = px - (GraphicManager::gameAreaX + GraphicManager::getGameplayWindowPixelWidth() / 2);
    dy = py - (GraphicManager::gameAreaY + GraphicManager::getGameplayWindowPixelHeight() / 2);
}

// The kind table's art numbers: war kinds 0 to 22, their peace forms 23 to 45.
void fillKindTable(std::array<MouseManager::CursorKind, MouseManager::KIND_COUNT>& kinds) {
    for (MouseManager::CursorKind& k : kinds) k = MouseManager::CursorKind{};
    auto set = [&](int kind, int32_t first, int32_t last) {
        kinds[size_t(kind)].firstArt = first;
        kinds[size_t(kind)].lastArt = last;
    };
    for (int k = 0; k <= 7; ++k) set(k, 24659 + k, 24659 + k);
    for (int k = 8; k <= 15; ++k) set(k, 24659 + (k - 8), 24659 + (k - 8));
    set(16, 24667, 24667);
    set(17, 24668, 24669);
    for (int k = 18; k <= 22; ++k) set(k, 24670 + (k - 18), 24670 + (k - 18));
    for (int k = 23; k <= 30; ++k) set(k, 24682 + (k - 23), 24682 + (k - 23));
    for (int k = 31; k <= 38; ++k) set(k, 24682 + (k - 31), 24682 + (k - 31));
    set(39, 24690, 24690);
    set(40, 24691, 24692);
    for (int k = 41; k <= 45; ++k) set(k, 24693 + (k - 41), 24693 + (k - 41));
}

// The first run of row r of a checked item record: its pixel count and the byte offset of its
// pixels (count 0 for a row without runs).
int32_t firstRun(const ArtRecord& art, int32_t r, int32_t& pixelsAt) {
    const uint8_t* b = art.bytes();
    const int32_t at = ArtRecord::HEADER_SIZE + 2 * art.height() +
                       2 * int32_t(ByteOrder::readLE16(b + ArtRecord::HEADER_SIZE + 2 * r));
    pixelsAt = at + 4;
    return ByteOrder::readLE16(b + at + 2);
}

// The hot-spot markers of one art: x from the top row's first run, y from the first row whose
// first run starts with the marker colour.
void readHotSpot(const ArtRecord& art, MouseManager::CursorKind& kind) {
    if (art.height() <= 0) return;
    int32_t at = 0;
    const int32_t count = firstRun(art, 0, at);
    for (int32_t i = 0; i < count; ++i)
        if (ByteOrder::readLE16(art.bytes() + at + 2 * i) == MouseManager::HOT_SPOT_COLOUR) {
            kind.hotX = uint8_t(i);
            break;
        }
    for (int32_t r = 0; r < art.height(); ++r)
        if (firstRun(art, r, at) > 0 && ByteOrder::readLE16(art.bytes() + at) == MouseManager::HOT_SPOT_COLOUR) {
            kind.hotY = uint8_t(r);
            break;
        }
}

// The hot spot of the current kind when it is loaded; the kind lock is held.
void currentHotSpot(const MouseState& s, int& hx, int& hy) {
    hx = hy = 0;
    const int kind = s.currentKind.load();
    if (kind < 0 || kind >= MouseManager::KIND_COUNT || !s.kinds[size_t(kind)].loaded) return;
    hx = s.kinds[size_t(kind)].hotX;
    hy = s.kinds[size_t(kind)].hotY;
}

// Stores the pointer minus the current hot spot and gives back the pointer as position plus
// hot spot.
void storePosition(int& x, int& y) {
    MouseState& s = state();
    std::lock_guard<std::mutex> kind(s.kindLock);
    std::lock_guard<std::mutex> position(s.positionLock);
    int hx, hy;
    currentHotSpot(s, hx, hy);
    s.x = x - hx;
    s.y = y - hy;
    x = s.x + hx;
    y = s.y + hy;
}

// The capture when it is still open, else none (a closed capture's handle reads as none).
CGump* checkedCapture(const char* where) {
    MouseState& s = state();
    if (s.capture.id() == 0) return nullptr;
    CGump* g = s.capture.get();
    if (!g) {
        KVReport::error("%s: either pointer 'pCapture' is not valid, or the data it points to is not valid. setting "
                        "'pCapture = 0'.\n",
                        where);
        s.capture.reset();
    }
    return g;
}

void toGump(const CGump* g, int x, int y, int32_t& gx, int32_t& gy) {
    gx = x;
    gy = y;
    g->ScreenToGumpCoords(gx, gy);
}

bool isChildOf(const CGump* g, const CGump* ancestor) {
    for (const CGump* p = g ? g->parent : nullptr; p; p = p->parent)
        if (p == ancestor) return true;
    return false;
}

bool strictlyInside(const CGump* g, int x, int y) {
    return x > g->x && x < g->x + g->width && y > g->y && y < g->y + g->height;
}

// Walks the screen part of a rectangle (screen pixels) in the back buffer ring, with the present
// start d: fn(ring run, n, offset of the run in the rectangle's rows of r.width pixels).
template <class Fn>
void forEachCursorRun(const KVRect& r, Fn&& fn) {
    const int32_t W = BackBuffer::width(), H = BackBuffer::height();
    const int32_t left = std::max(r.left, 0), top = std::max(r.top, 0);
    const int32_t right = std::min(r.right, W), bottom = std::min(r.bottom, H);
    if (left >= right || top >= bottom || !BackBuffer::pixels()) return;
    const int64_t d = BackBuffer::presentStart(GraphicManager::gameAreaX, GraphicManager::gameAreaY);
    const int32_t w = right - left;
    int32_t row = top - r.top, column = 0;
    BackBuffer::forEachRingRun(BackBuffer::pixels(), W, H, d + int64_t(top) * W + left, w, bottom - top,
                               [&](uint16_t* p, int32_t n) {
                                   fn(p, n, size_t(row) * size_t(r.right - r.left) + size_t(left - r.left + column));
                                   column += n;
                                   if (column >= w) {
                                       column = 0;
                                       ++row;
                                   }
                               });
}

// The platform cursors of one image set. They are made and freed on the main thread.
kvp::CursorService::ImageId makePlatformImage(const MouseState& s, int index, const MouseManager::CursorImage& image) {
    if (image.pixels.empty() || !kvp::running()) return 0;
    return kvp::backend().cursor().makeImage(image.pixels.data(), image.width, image.height,
                                             GraphicManager::getUse565() ? kvp::PixelFormat::RGB565
                                                                         : kvp::PixelFormat::RGB555,
                                             s.imageHotSpots[size_t(index)][0], s.imageHotSpots[size_t(index)][1]);
}

void freePlatformSet(std::array<kvp::CursorService::ImageId, MouseManager::IMAGE_COUNT>& ids) {
    for (kvp::CursorService::ImageId& id : ids) {
        if (id && kvp::running()) kvp::backend().cursor().freeImage(id);
        id = 0;
    }
}

void freePlatformImages(MouseState& s) {
    if (s.chosenImage && kvp::running()) kvp::backend().cursor().choose(0);
    s.chosenImage = 0;
    freePlatformSet(s.plainIds);
    freePlatformSet(s.facetIds);
}

// The facet set is shown while the player is at peace on a facet other than 0.
bool facetSetShown() { return !CApp::warMode && MapManager::facet() != 0; }

// Chooses the platform cursor of the current art (none while the software cursor is off or no
// kind is current); the choice is passed on only when it changes.
void choosePlatformImage(MouseState& s) {
    kvp::CursorService::ImageId id = 0;
    if (s.softwareCursor) {
        std::lock_guard<std::mutex> kind(s.kindLock);
        const int32_t index = s.currentArt - MouseManager::FIRST_CURSOR_ART;
        if (index >= 0 && index < MouseManager::IMAGE_COUNT)
            id = (facetSetShown() ? s.facetIds : s.plainIds)[size_t(index)];
    }
    if (id == s.chosenImage) return;
    s.chosenImage = id;
    kvp::backend().cursor().choose(id);
}

// The dynamic world object under the pointer, from the game view's picking (none until the
// game view sets its link).
uint32_t objectUnderPointer(int x, int y) {
    return WorldLink().objectUnderPointer ? WorldLink().objectUnderPointer(x, y) : 0;
}

}  // namespace

namespace MouseManager {

void startup() {
    KVReport::message("MouseManager::startup: begin.\n");
    MouseState& s = state();
    s.busyCount = 0;
    s.softwareCursor = 0;
    s.currentKind = -1;
    s.requestedKind.exchange(0);
    s.changed.exchange(1);
    {
        std::lock_guard<std::mutex> guard(s.positionLock);
        s.x = 0;
        s.y = 0;
    }
    s.capture.reset();
    fillKindTable(s.kinds);
    for (size_t i = 0; i < size_t(IMAGE_COUNT); ++i) s.plain[i] = s.facet[i] = CursorImage{};
    freePlatformImages(s);
    s.facetHued = false;
    s.currentArt = -1;
    s.currentWidth = s.currentHeight = 0;
    s.helpState = 0;
    s.helpTick = s.requestTick = 0;
    s.hovered = 0;
    s.lastX = s.lastY = 0;
    s.started = true;
}

void shutdown() {
    MouseState& s = state();
    s.started = false;
    s.capture.reset();
    s.busyCount = 0;
    s.softwareCursor = 0;
    s.currentKind = -1;
    s.requestedKind = 0;
    s.changed = 1;
    for (size_t i = 0; i < size_t(IMAGE_COUNT); ++i) s.plain[i] = s.facet[i] = CursorImage{};
    freePlatformImages(s);
    s.facetHued = false;
    fillKindTable(s.kinds);
    s.currentArt = -1;
    s.currentWidth = s.currentHeight = 0;
    s.helpState = 0;
    s.hovered = 0;
    std::lock_guard<std::mutex> guard(s.positionLock);
    s.x = 0;
    s.y = 0;
}

bool isStarted() { return state().started; }

void LoadCursors() {
    MouseState& s = state();
    // Hot spots and largest sizes over every art of each kind.
    for (CursorKind& k : s.kinds) {
        if (k.firstArt < 0) continue;
        for (int32_t art = k.firstArt; art <= k.lastArt; ++art) {
            const ArtRecord* record = GetArtCacheItem(art);
            if (!record || record->isLand()) continue;
            readHotSpot(*record, k);
            k.loaded = 1;
            k.largestWidth = std::max(k.largestWidth, record->width());
            k.largestHeight = std::max(k.largestHeight, record->height());
        }
    }
    // The images, an even number of columns wide, in both sets.
    const bool widen = GraphicManager::getUse565();
    std::vector<uint16_t> pixels;
    std::vector<uint8_t> inRun;
    for (int i = 0; i < IMAGE_COUNT; ++i) {
        CursorImage image;
        const ArtRecord* record = GetArtCacheItem(FIRST_CURSOR_ART + i);
        if (record && DecodeRleArt(record, pixels, inRun)) {
            image.width = record->width() & ~1;
            image.height = record->height();
            image.pixels.assign(size_t(image.width) * size_t(image.height), 0);
            for (int32_t r = 0; r < image.height; ++r)
                for (int32_t c = 0; c < image.width; ++c) {
                    const uint16_t p = pixels[size_t(r) * size_t(record->width()) + size_t(c)];
                    image.pixels[size_t(r) * size_t(image.width) + size_t(c)] = widen && p ? GraphicManager::Widen565(p) : p;
                }
        }
        std::lock_guard<std::mutex> guard(s.imageLock);
        s.plain[size_t(i)] = image;
        s.facet[size_t(i)] = std::move(image);
    }
    // The platform's copies, for the cursor chosen rather than drawn ("MouseThread" on), with
    // the hot spot of the kinds that show them (a kind shows its first art).
    s.imageHotSpots = {};
    for (const CursorKind& k : s.kinds)
        if (k.loaded && k.firstArt >= FIRST_CURSOR_ART && k.firstArt < FIRST_CURSOR_ART + IMAGE_COUNT)
            s.imageHotSpots[size_t(k.firstArt - FIRST_CURSOR_ART)] = {k.hotX, k.hotY};
    freePlatformImages(s);
    s.facetHued = false;
    for (int i = 0; i < IMAGE_COUNT; ++i) {
        s.plainIds[size_t(i)] = makePlatformImage(s, i, s.plain[size_t(i)]);
        s.facetIds[size_t(i)] = makePlatformImage(s, i, s.facet[size_t(i)]);
    }
}

void ApplyFacetCursorHue() {
    MouseState& s = state();
    if (s.facetHued || !facetSetShown()) return;
    s.facetHued = true;
    // Each drawn pixel takes the colour of hue entry 50 at the level of its red component.
    const HueEntry& hue = HueManager::Table()[50];
    const bool use565 = GraphicManager::getUse565();
    {
        std::lock_guard<std::mutex> guard(s.imageLock);
        for (CursorImage& image : s.facet)
            for (uint16_t& p : image.pixels) {
                if (!p) continue;
                const uint16_t c = hue.colors[std::max(use565 ? p >> 11 : (p >> 10) & 0x1F, 1)];
                p = use565 ? GraphicManager::Widen565(c) : c;
            }
    }
    // The platform's facet cursors are made again from the coloured images.
    const bool wasFacet = s.chosenImage && std::find(s.facetIds.begin(), s.facetIds.end(), s.chosenImage) != s.facetIds.end();
    if (wasFacet) {
        kvp::backend().cursor().choose(0);
        s.chosenImage = 0;
    }
    freePlatformSet(s.facetIds);
    for (int i = 0; i < IMAGE_COUNT; ++i) s.facetIds[size_t(i)] = makePlatformImage(s, i, s.facet[size_t(i)]);
}

bool IsFacetCursorHued() { return state().facetHued; }

kvp::CursorService::ImageId ChosenCursorImage() { return state().chosenImage; }

kvp::CursorService::ImageId CursorImageId(int index, bool facet) {
    if (index < 0 || index >= IMAGE_COUNT) return 0;
    return (facet ? state().facetIds : state().plainIds)[size_t(index)];
}

const CursorKind& GetKind(int kind) {
    static const CursorKind none;
    return kind >= 0 && kind < KIND_COUNT ? state().kinds[size_t(kind)] : none;
}

const CursorImage& GetImage(int index, bool facet) {
    static const CursorImage none;
    if (index < 0 || index >= IMAGE_COUNT) return none;
    return facet ? state().facet[size_t(index)] : state().plain[size_t(index)];
}

void GetCursorImageSize(int32_t& width, int32_t& height) {
    MouseState& s = state();
    std::lock_guard<std::mutex> guard(s.imageLock);
    const int32_t index = s.currentArt - FIRST_CURSOR_ART;
    width = height = 0;
    if (index < 0 || index >= IMAGE_COUNT) return;
    width = s.plain[size_t(index)].width;
    height = s.plain[size_t(index)].height;
}

bool IsNearViewCentre() {
    int px, py, dx, dy;
    GetCursorPos(px, py);
    offsetFromCentre(px, py, dx, dy);
    return 9 * dx * dx + 16 * dy * dy < 409601;
}

void EnableSoftwareCursor(int on) { state().softwareCursor = on ? 1 : 0; }

bool IsSoftwareCursorEnabled() { return state().softwareCursor != 0; }

void SetCursorKind(int kind) {
    MouseState& s = state();
    int result = kind;
    if (!InGame) result = KIND_NORMAL;
    if (result == KIND_BUSY && s.busyCount == 0) s.busyCount = 1;
    if (s.busyCount > 0) result = KIND_BUSY;
    if (result != s.requestedKind.load()) {
        s.requestedKind.exchange(result);
        s.changed.exchange(1);
    }
}

void BeginBusy() { ++state().busyCount; }

void EndBusy() {
    MouseState& s = state();
    if (s.busyCount > 0) --s.busyCount;
}

int GetCursorKind() { return state().requestedKind; }
int GetCurrentKind() { return state().currentKind; }
bool IsCursorChanged() { return state().changed != 0; }
void ClearCursorChanged() { state().changed.exchange(0); }

void GetCursorPos(int& x, int& y) {
    MouseState& s = state();
    std::lock_guard<std::mutex> kind(s.kindLock);
    std::lock_guard<std::mutex> position(s.positionLock);
    int hx, hy;
    currentHotSpot(s, hx, hy);
    x = s.x + hx;
    y = s.y + hy;
}

int GetMouseDirection(int anywhere) {
    int px, py;
    GetCursorPos(px, py);
    const int w = GraphicManager::getGameplayWindowPixelWidth();
    const int h = GraphicManager::getGameplayWindowPixelHeight();
    const int ax = GraphicManager::gameAreaX, ay = GraphicManager::gameAreaY;
    if (!anywhere && (px < ax || py < ay || px >= ax + w || py >= ay + h)) return -1;
    int dx, dy;
    offsetFromCentre(px, py, dx, dy);
    if (dx > 0) {
        if (dy < -2 * dx) return 0;
        if (2 * dy < -dx) return 1;
        if (2 * dy < dx) return 2;
        if (dy >= 2 * dx) return 4;
        return 3;
    }
    if (dy > -2 * dx) return 4;
    if (2 * dy > -dx) return 5;
    if (2 * dy > dx) return 6;
    if (dy <= 2 * dx) return 0;
    return 7;
}

void UpdateCursorKind() {
    MouseState& s = state();
    int kind = s.requestedKind;
    if (kind == KIND_DIRECTION) {
        const int direction = GetMouseDirection(0);
        if (direction < 0) {
            kind = KIND_NORMAL;
        } else {
            int px, py, dx, dy;
            GetCursorPos(px, py);
            offsetFromCentre(px, py, dx, dy);
            kind = direction + ((9 * dx * dx + 16 * dy * dy <= 409600) ? 8 : 0);
        }
    }
    if (!CApp::warMode) kind += PEACE_KIND_OFFSET;
    if (kind >= -1 && kind < KIND_COUNT && kind != s.currentKind.load()) {
        std::lock_guard<std::mutex> kindGuard(s.kindLock);
        s.changed.exchange(1);
        {
            std::lock_guard<std::mutex> image(s.imageLock);
            s.currentWidth = kind >= 0 ? s.kinds[size_t(kind)].largestWidth : 0;
            s.currentHeight = kind >= 0 ? s.kinds[size_t(kind)].largestHeight : 0;
        }
        s.currentKind = kind;
        s.currentArt = kind >= 0 ? s.kinds[size_t(kind)].firstArt : -1;
    }
}

void SetCapture(CGump* gump) {
    MouseState& s = state();
    if (gump && (!KV_VALID_POINTER(gump) || !gump->IsOpen())) {
        KVReport::error(
            "MouseManager::SetCapture: either pointer 'pCapture' is not valid, or the data it points to is not valid. "
            "setting 'pCapture = 0'.\n");
        gump = nullptr;
    }
    s.capture = GumpRef(gump);
}
void ReleaseCapture() { state().capture.reset(); }
void ReleaseCapture(const CGump* gump) {
    MouseState& s = state();
    if (gump && s.capture.is(gump)) s.capture.reset();
}
CGump* GetCapture() { return state().capture.get(); }

CGump* GetRightClickTarget(int32_t x, int32_t y) {
    int32_t gx, gy;
    if (CGump* box = CGumpManager::waitingGump.get()) {
        toGump(box, x, y, gx, gy);
        return box->IsPointInside(gx, gy) ? box->GetGumpAt(gx, gy, nullptr) : nullptr;
    }
    for (CGump* g = CGumpManager::Front(); g; g = g->next) {
        if (!g->visible) continue;
        toGump(g, x, y, gx, gy);
        if (!g->IsPointInside(gx, gy)) continue;
        if (g->IsBarkGump() && !g->IsItemPropGump()) continue;
        return g->GetGumpAt(gx, gy, nullptr);
    }
    return nullptr;
}

void OnMouseMove(int x, int y) {
    storePosition(x, y);
    UpdateCursorKind();
}

namespace {

// A press: without a capture the gump found at the pointer captures the mouse; the capture then
// gets the press in its coordinates.
void press(int x, int y, bool left) {
    storePosition(x, y);
    GumpCodeScope scope;
    MouseState& s = state();
    if (!s.capture.id()) {
        CGump* g = left ? CGumpManager::GetGumpAt(x, y, nullptr, 1) : GetRightClickTarget(x, y);
        if (!g) return;
        s.capture = GumpRef(g);
    }
    CGump* capture = checkedCapture(left ? "MouseManager::OnLButtonDown" : "MouseManager::OnRButtonDown");
    if (!capture) return;
    int32_t gx, gy;
    toGump(capture, x, y, gx, gy);
    if (left) capture->HandleLButtonDown(gx, gy);
    else capture->HandleRButtonDown(gx, gy);
}

}  // namespace

void OnLButtonDown(int x, int y) { press(x, y, true); }

void OnLButtonUp(int x, int y) {
    storePosition(x, y);
    GumpCodeScope scope;
    MouseState& s = state();
    CGump* capture = checkedCapture("MouseManager::OnLButtonUp");
    if (!capture) return;
    CGump* help = CGumpManager::helpTextGump.get();
    if (help && capture->parent == help) {
        capture->HandleLButtonUp(x, y);
        s.capture.reset();
        return;
    }
    int32_t gx, gy;
    toGump(capture, x, y, gx, gy);
    capture->HandleLButtonUp(gx, gy);
}

void OnRButtonDown(int x, int y) { press(x, y, false); }

void OnRButtonUp(int x, int y) {
    storePosition(x, y);
    GumpCodeScope scope;
    MouseState& s = state();
    if (s.capture.id()) {
        CGump* help = CGumpManager::helpTextGump.get();
        CGump* capture = s.capture.get();
        if (help && capture && capture->parent == help) {
            s.capture.reset();
        } else if ((capture = checkedCapture("MouseManager::OnRButtonUp"))) {
            int32_t gx, gy;
            toGump(capture, x, y, gx, gy);
            capture->HandleRButtonUp(gx, gy);
        }
    }
    // A right click inside the popup help text closes it.
    if (CGump* help = CGumpManager::helpTextGump.get()) {
        if (strictlyInside(help, x, y)) {
            help->Close();
            CGumpManager::helpTextGump.reset();
        }
    }
}

void UpdateHelpHovering() {
    MouseState& s = state();
    int px, py;
    GetCursorPos(px, py);
    const uint32_t now = kvp::backend().clock().tickCount();
    const uint32_t picked = objectUnderPointer(px, py);
    if (!picked) s.hovered = 0;
    // A popup that closed meanwhile is reported and counts as none from here on.
    CGump* help = CGumpManager::helpTextGump.get();
    if (!help && CGumpManager::helpTextGump.id() != 0) {
        KVReport::error("MouseManager::UpdateHelpHovering: either pointer 'CGumpManager::helpTextGump' is not valid, "
                        "or the data it points to is not valid. the program may crash!\n");
        CGumpManager::helpTextGump.reset();
    }
    switch (s.helpState) {
        case 0:
            s.helpTick = now;
            if (picked && picked != s.hovered) {
                s.hovered = picked;
                s.helpState = 1;
            }
            break;
        case 1:
            if (px == s.lastX && py == s.lastY && now - s.helpTick >= uint32_t(std::max(PopupHelp.preDelay, 0))) {
                s.helpState = 2;
            } else {
                s.lastX = px;
                s.lastY = py;
            }
            break;
        case 2:
            if (s.hovered && PopupHelp.enabled) {
                uint8_t bytes[16] = {};
                PacketBuffer packet(bytes, sizeof bytes);
                PacketManager::BuildObjectHelpRequest(packet, s.hovered, 0);
                CClientSock::SendPacket(CApp::gameConnection, packet);
                s.requestTick = now;
                s.helpState = 3;
            }
            break;
        case 3:
            if (help || now - s.requestTick > 1999) s.helpState = 4;
            break;
        case 4:
            if (!PopupHelp.persistent || !help) s.helpState = 0;
            break;
        default:
            s.helpState = 0;
            break;
    }
    // The popup stays while the pointer is inside it, while sticky, or while it holds the capture.
    if (help && !strictlyInside(help, px, py) && !PopupHelp.sticky && !isChildOf(s.capture.get(), help)) {
        help->Close();
        CGumpManager::helpTextGump.reset();
    }
}

int HelpHoverState() { return state().helpState; }

void Update() {
    // The frame's record of its steps (the frame update's order is checked by it).
    CallRecord::note("MouseManager::Update");
    MouseState& s = state();
    GumpCodeScope scope;
    UpdateHelpHovering();
    int px, py;
    GetCursorPos(px, py);
    int32_t gx, gy;
    if (CGump* capture = checkedCapture("MouseManager::Update")) {
        toGump(capture, px, py, gx, gy);
        capture->HandleMouseDrag(gx, gy);
    }
    CGump* g = CGumpManager::GetGumpAt(px, py, nullptr, 0);
    CGump* before = CGumpManager::mouseonGump.get();
    if (before && before != g) before->HandleMouseMoveAway();
    if (g && !g->IsOpen()) g = nullptr;
    CGumpManager::mouseonGump = GumpRef(g);
    if (g) {
        toGump(g, px, py, gx, gy);
        g->HandleMouseMove(gx, gy);
        if (g->IsOpen()) g->HandleMouseIdle();
    }
    if (CGump* capture = s.capture.get()) capture->HandleMouseIdle();
}

bool IsCursorSaveValid() { return state().saveValid; }
const std::vector<uint16_t>& CursorSave() { return state().save; }

// The timer's step. With "MouseThread" on the cursor is the platform's: the current kind's image
// is chosen and no pixel is drawn. With it off nothing reaches the screen between frames (every
// frame carries the cursor).
void DrawCursor(int fromTimer) {
    CallRecord::note(fromTimer ? "MouseManager::DrawCursor(1)" : "MouseManager::DrawCursor");
    MouseState& s = state();
    if (CGumpManager::deletingChildren || !DisplayOptions::mouseThread()) return;
    std::unique_lock<std::recursive_mutex> drawing(drawingLock(), std::defer_lock);
    if (fromTimer) drawing.lock();
    if (s.currentKind < 0) return;
    choosePlatformImage(s);
    s.changed.exchange(0);
}

void SaveUnderCursor() {
    MouseState& s = state();
    const KVRect& r = s.drawn;
    s.save.assign(size_t(std::max(r.right - r.left, 0)) * size_t(std::max(r.bottom - r.top, 0)), 0);
    forEachCursorRun(r, [&](uint16_t* p, int32_t n, size_t at) { std::copy(p, p + n, s.save.begin() + long(at)); });
    s.saveValid = true;
}

void BlitCursorPixels(const uint16_t* source, bool transparent) {
    forEachCursorRun(state().drawn, [&](uint16_t* p, int32_t n, size_t at) {
        const uint16_t* q = source + at;
        if (!transparent) {
            std::copy(q, q + n, p);
            return;
        }
        for (int32_t i = 0; i < n; ++i)
            if (q[i]) p[i] = q[i];
    });
}

// The back-buffer cursor, drawn only while "MouseThread" is off: the frame carries it and the
// pixels under it come back after the present.
void PollCursor() {
    MouseState& s = state();
    if (!s.softwareCursor && !DisplayOptions::mouseThread()) return;
    // The pointer where the system has it now: a move since the last frame is taken in first.
    {
        std::lock_guard<std::recursive_mutex> drawing(drawingLock());
        int sx = 0, sy = 0, px = 0, py = 0;
        kvp::backend().window().cursorPosition(sx, sy);
        GetCursorPos(px, py);
        if (sx != px || sy != py) {
            storePosition(sx, sy);
            UpdateCursorKind();
            DrawCursor(1);
        }
    }
    if (DisplayOptions::mouseThread()) {
        // The platform's cursor: the facet set's colouring and the choice, no pixels.
        std::lock_guard<std::recursive_mutex> drawing(drawingLock());
        if (s.softwareCursor) ApplyFacetCursorHue();
        choosePlatformImage(s);
        return;
    }
    if (!s.softwareCursor) return;
    std::lock_guard<std::recursive_mutex> drawing(drawingLock());
    int px, py;
    GetCursorPos(px, py);
    const CursorImage* image = nullptr;
    {
        std::lock_guard<std::mutex> position(s.positionLock);
        std::lock_guard<std::mutex> kind(s.kindLock);
        std::lock_guard<std::mutex> images(s.imageLock);
        const int32_t index = s.currentArt - FIRST_CURSOR_ART;
        if (index >= 0 && index < IMAGE_COUNT) image = &(facetSetShown() ? s.facet : s.plain)[size_t(index)];
        const int32_t w = image ? image->width : 0, h = image ? image->height : 0;
        s.drawn = KVRect{s.x, s.y, s.x + w, s.y + h};
    }
    const int32_t W = BackBuffer::width(), H = BackBuffer::height();
    if (!image || image->pixels.empty() || s.drawn.right <= 0 || s.drawn.bottom <= 0 || s.drawn.left >= W ||
        s.drawn.top >= H)
        return;
    SaveUnderCursor();
    ApplyFacetCursorHue();
    BlitCursorPixels(image->pixels.data(), true);
}

void EndCursorFrame() {
    MouseState& s = state();
    std::lock_guard<std::recursive_mutex> drawing(drawingLock());
    // The save is spent once it is back: a later frame without a cursor drawn (the software
    // cursor off, the pointer off the screen) must not put old pixels back.
    if (s.saveValid) BlitCursorPixels(s.save.data(), false);
    s.saveValid = false;
    s.changed.exchange(0);
}

std::recursive_mutex& DrawingLock() { return drawingLock(); }

bool GetMapCellAtScreen(int32_t x, int32_t y, int32_t& mapX, int32_t& mapY) {
    mapX = mapY = -1;
    const int32_t vx = x - GraphicManager::gameAreaX, vy = y - GraphicManager::gameAreaY;
    if (vx < 0 || vy < 0 || vx >= GraphicManager::getGameplayWindowPixelWidth() ||
        vy >= GraphicManager::getGameplayWindowPixelHeight())
        return false;
    const CDrawItem* land = DrawMap_FindNearestTile(vx, vy);
    if (!land) return false;
    mapX = land->x;
    mapY = land->y;
    return true;
}

}  // namespace MouseManager
