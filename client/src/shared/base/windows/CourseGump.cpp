/*
 * Shows a map item's window, its numbered pins joined by legs, and lets the player plot a course
 * on it. The pin list lives in the map object, not here: an edit is sent to the server and applied
 * to that list without waiting for an answer, then RedrawMap rebuilds the picture. RedrawMap
 * starts from a background built once per window and ends by storing a clean copy, from which
 * eraseBand restores the pixels under the lines of a dragged pin. The mouse handlers share
 * clickState, pressedPin and draggedIndex, which decide whether a press becomes a new pin, a pin
 * drag or a window move. The toggle button merely sends a request; editMode itself is set by
 * SetEditMode.
 */
#include "windows/CourseGump.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/ByteOrder.h"
#include "app/CMMF.h"
#include "app/KVReport.h"
#include "app/WinMain.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "world/CObj.h"
#include "world/GraphicManager.h"

// ---- The overview picture ----

namespace CoursePicture {

namespace {

// The source span [first, end) of the file's size for the world span [from, to) of worldSize:
// ordered, cut to the world, at least one column or row wide.
void sourceSpan(uint64_t fileSize, int32_t from, int32_t to, int32_t worldSize, uint64_t& first, uint64_t& end) {
    from = std::clamp(from, 0, worldSize);
    to = std::clamp(std::max(to, from), 0, worldSize);
    first = fileSize * uint64_t(from) / uint64_t(worldSize);
    end = fileSize * uint64_t(to) / uint64_t(worldSize);
    // An empty span still gets one column or row, since the caller divides by end - first. With
    // 1000 columns for a world of 4000, the span 1000 to 1002 gives first 250 and end 250, which
    // becomes 251.
    if (end <= first) end = first + 1;
}

}  // namespace

// Counts the land pixels of a run-length file that fall on each picture pixel. After the two sizes
// in the head, a byte is one run: the low 7 bits are its length and the high bit marks land, so
// 0x85 is five land pixels and 0x05 skips five. Runs follow one another row by row and may cross a
// row's end. On false, counts is left empty.
bool CountLand(const uint8_t* file, size_t size, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width,
               int32_t height, std::vector<uint8_t>& counts) {
    counts.clear();
    if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE) return false;
    if (!file || size < 8) return false;
    const uint64_t w = ByteOrder::readLE32(file), h = ByteOrder::readLE32(file + 4);
    counts.assign(size_t(width) * size_t(height), 0);
    uint64_t col0, col1, row0, row1;
    sourceSpan(w, x1, x2, WORLD_WIDTH, col0, col1);
    sourceSpan(h, y1, y2, WORLD_HEIGHT, row0, row1);
    // Both factors first, as picture size x 256 / source size (16.8 fixed point).
    const uint64_t fx = uint64_t(width) * 256 / (col1 - col0);
    // The divisors cannot be 0 because sourceSpan makes a span at least 1 wide. 400 source columns
    // on a picture 200 wide give a factor of 128, so column 399 lands on 399 * 128 / 256 = 199.
    const uint64_t fy = uint64_t(height) * 256 / (row1 - row0);
    // The product of two 32-bit sizes fits in 64 bits. When either is 0 the loop below never
    // starts, so the division by w inside it is not reached.
    const uint64_t total = w * h;
    uint64_t at = 0;
    for (size_t i = 8; i < size && at < total; ++i) {
        const uint8_t b = file[i];
        // The last run is cut to the pixels that remain, so a length that overshoots the picture
        // adds nothing beyond it.
        const uint64_t n = std::min<uint64_t>(b & 0x7F, total - at);
        if ((b & 0x80) && n > 0) {
            // The run's pixels row by row, only the part inside the source rectangle counted.
            uint64_t p = at;
            const uint64_t runEnd = at + n;
            while (p < runEnd) {
                // One pass handles the part of the run in one row. With w = 100, a run of 10 from
                // pixel 95 takes columns 95 to 99 of row 0, then 0 to 4 of row 1.
                const uint64_t row = p / w, column = p % w;
                const uint64_t rowEnd = std::min(runEnd, p + (w - column));
                if (row >= row0 && row < row1) {
                    // When the run lies beside the source rectangle, from is not below to and the
                    // column loop does nothing.
                    const uint64_t from = std::max(column, col0), to = std::min(column + (rowEnd - p), col1);
                    const uint64_t ty = std::min<uint64_t>((row - row0) * fy / 256, uint64_t(height - 1));
                    uint8_t* line = counts.data() + ty * uint64_t(width);
                    for (uint64_t c = from; c < to; ++c) {
                        const uint64_t tx = std::min<uint64_t>((c - col0) * fx / 256, uint64_t(width - 1));
                        // The count stops at 255 so that a dense pixel does not wrap round to 0
                        // and look like water.
                        if (line[tx] < 255) ++line[tx];
                    }
                }
                p = rowEnd;
            }
        }
        at += n;
    }
    return true;
}

// Turns counts into ramp colours relative to the largest count, so the same count can get another
// colour on another map. Pixels without land stay 0, which buildBackground takes as "keep the
// frame's pixel".
void Colour(const std::vector<uint8_t>& counts, const uint16_t (&ramp)[32], bool wide, std::vector<uint16_t>& out) {
    out.assign(counts.size(), 0);
    int32_t largest = 0;
    for (uint8_t k : counts) largest = std::max<int32_t>(largest, k);
    const int32_t L = largest + 1;
    for (size_t i = 0; i < counts.size(); ++i) {
        const int32_t k = counts[i];
        if (k == 0) continue;
        // The densest pixel takes ramp entry 0 and sparser ones higher entries. With a largest
        // count of 3, L is 4 and the counts 3, 2 and 1 give entries 0, 7 and 15. The index stays
        // below 31, inside the ramp.
        const uint16_t c = ramp[(L - 1 - k) * 31 / L];
        out[i] = wide ? GraphicManager::Widen565(c) : c;
    }
}

}  // namespace CoursePicture

// ---- The window ----

namespace {

// The integer square root (the largest r with r * r <= v).
int64_t isqrt(int64_t v) {
    if (v <= 0) return 0;
    // The floating-point root can be off by one for large values; the two loops bring it to the
    // exact floor.
    int64_t r = int64_t(std::sqrt(double(v)));
    while (r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}

// The distance of a point from the leg P-N when its projections from both ends lie within the
// leg; -1 when they do not or the leg has no length (two pins at one point).
int64_t legDistance(int32_t px, int32_t py, int32_t nx, int32_t ny, int32_t x, int32_t y) {
    const int64_t dx = nx - px, dy = ny - py;
    const int64_t len = isqrt(dx * dx + dy * dy);
    if (len == 0) return -1;
    // Both projections are measured along the leg in pixels. For a leg from (0, 0) to (100, 0) and
    // the point (30, 7) they are 30 and 70, both below 100, and the distance is 7. For the point
    // (-5, 0) the projection from N is 105, so the result is -1.
    const int64_t fromP = ((int64_t(x) - px) * dx + (int64_t(y) - py) * dy) / len;
    const int64_t fromN = ((int64_t(nx) - x) * dx + (int64_t(ny) - y) * dy) / len;
    if (std::llabs(fromP) >= len || std::llabs(fromN) >= len) return -1;
    return std::llabs(((int64_t(px) - x) * dy - (int64_t(py) - y) * dx) / len);
}

int32_t pinArtWidth() {
    int32_t w = 0, h = 0;
    GetGumpArtSize(CCourseGump::PIN_ART, &w, &h);
    return w;
}

int32_t pinArtHeight() {
    int32_t w = 0, h = 0;
    GetGumpArtSize(CCourseGump::PIN_ART, &w, &h);
    return h;
}

}  // namespace

// Sides of 0 pass; negative ones and those above MAX_SIDE are refused with a warning.
bool CCourseGump::PictureFits(int32_t w, int32_t h) {
    if (w >= 0 && h >= 0 && w <= CoursePicture::MAX_SIDE && h <= CoursePicture::MAX_SIDE) return true;
    KVReport::warning("CCourseGump: a map picture of %d x %d is larger than %d either way; no window opens.\n", w, h,
                      CoursePicture::MAX_SIDE);
    return false;
}

CCourseGump::CCourseGump(int32_t px, int32_t py, int32_t mapArt, CObj* mapItem, int32_t left, int32_t top,
                         int32_t right, int32_t bottom, int32_t w, int32_t h)
    : CGump(), art(mapArt), x1(left), y1(top), x2(right), y2(bottom), pictureWidth(std::clamp(w, 0, 1024)),
      pictureHeight(std::clamp(h, 0, 1024)) {
    nameTag = "course gump";
    x = restoreX = minimisedX = px;
    y = restoreY = minimisedY = py;
    setOwner(mapItem);
    int32_t fw = 0, fh = 0;
    // The resizable frame is sized from the picture, 200 x 200 giving a window of 244 x 261. Any
    // other art dictates the window's size itself.
    if (art == FRAME_ART) {
        fw = pictureWidth + 44;
        fh = pictureHeight + 61;
    } else {
        GetGumpArtSize(art, &fw, &fh);
    }
    width = fw;
    height = fh;
    stride = fw;
    allocateFrames(1);
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(std::max(fw, 0)), uint16_t(std::max(fh, 0))));
    // The map object names its window by id, and CloseSteps undoes this. RedrawMap comes after
    // setOwner and setFrame because it reads the pins through the owner and draws into frame 0.
    if (CMapObj* m = map()) m->mapWindow = id();
    RedrawMap();
    auto* clear = new CButtonGump(width / 2 - 55, height - 24, this, CButtonGump::PUSH, 0, [this] { OnClear(); },
                                  CLEAR_ART, CLEAR_ART, 0);
    // The clear button stays hidden until SetEditMode turns editing on.
    clear->visible = 0;
    clear->Attach(this);
    clearButton = GumpRef(clear);
    auto* toggle = new CButtonGump(width / 2 - 70, 5, this, CButtonGump::TOGGLE, 0, [this] { OnEditToggle(); },
                                   EDIT_OFF_ART, EDIT_ON_ART, 0);
    toggle->Attach(this);
    editToggle = GumpRef(toggle);
}

CCourseGump::~CCourseGump() = default;

CMapObj* CCourseGump::map() const {
    CObj* o = owner();
    return o && o->IsMapObj() ? static_cast<CMapObj*>(o) : nullptr;
}

void CCourseGump::CloseSteps() {
    // Closing while editing sends the same request as the toggle button, so the server hears that
    // editing ends. It must go out before the base class's steps, while the owner is still there
    // to give the serial.
    if (editMode && !CGumpManager::deletingChildren.load()) send(6, 0, MAP_LEFT, MAP_TOP);
    if (CMapObj* m = map())
        if (m->mapWindow == id()) m->mapWindow = 0;
    CGump::CloseSteps();
}

// Requests without a point (remove, clear, edit) carry 0, 0 on the wire: the window point of the
// picture's corner.
void CCourseGump::send(uint8_t action, uint8_t pin, int32_t px, int32_t py) {
    const CMapObj* m = map();
    if (!m) return;
    uint8_t bytes[16];
    PacketBuffer packet(bytes);
    PacketManager::BuildMapPlotCommand(packet, m->serial(), action, pin, px, py);
    CClientSock::SendPacket(CApp::gameConnection, packet);
}

void CCourseGump::buildBackground() {
    // Set before the work, so a file that fails to open is not tried again on each redraw.
    m_backgroundBuilt = true;
    m_background = Bitmap16(uint16_t(std::max(width, 0)), uint16_t(std::max(height, 0)));
    if (width <= 0 || height <= 0) return;
    if (art != FRAME_ART) {
        DrawGumpArt(CopySpan, art, 0, 0, m_background.data(), width, height);
        return;
    }
    DrawResizableFrameFull(FRAME_PIECES, m_background, 1);
    // The overview picture, counted once per window: it depends only on the rectangle and size.
    CMMF file(CApp::MakeDataPath("mravodep.rle").c_str());
    const uint8_t* bytes = file.Open();
    std::vector<uint8_t> counts;
    if (!CoursePicture::CountLand(bytes, bytes ? size_t(file.size()) : 0, x1, y1, x2, y2, pictureWidth, pictureHeight,
                                  counts)) {
        // CountLand also fails for a missing file or a picture without area; the warning is kept
        // for the remaining case, a file too short for its head.
        if (bytes && pictureWidth > 0 && pictureHeight > 0)
            KVReport::warning("CCourseGump: \"mravodep.rle\" is shorter than its head; the map shows no land.\n");
        return;
    }
    std::vector<uint16_t> colours;
    CoursePicture::Colour(counts, HueManager::Table()[CoursePicture::LAND_HUE_ENTRY].colors, GraphicManager::getUse565(),
                          colours);
    for (int32_t r = 0; r < pictureHeight && MAP_TOP + r < height; ++r)
        for (int32_t c = 0; c < pictureWidth && MAP_LEFT + c < width; ++c) {
            const uint16_t v = colours[size_t(r) * size_t(pictureWidth) + size_t(c)];
            if (v) m_background.pixels[size_t(MAP_TOP + r) * size_t(width) + size_t(MAP_LEFT + c)] = v;
        }
}

// Draws a pin centred on its point, with its number to the left. The text starts 16 pixels further
// left per digit, so number 12 begins 32 pixels left of the centre; eraseBand's restored area
// relies on this.
void CCourseGump::drawPinArt(int32_t px, int32_t py, int32_t number) {
    Bitmap16* f = frame(0);
    const int32_t pw = pinArtWidth(), ph = pinArtHeight();
    DrawGumpArt(CopySpan, PIN_ART, px - pw / 2, py - ph / 2, f->data(), width, height);
    const std::string text = std::to_string(number);
    FontManager::DrawstringBuf(px - 16 * int32_t(text.size()), py - 5, 3, 0, text.c_str(), 1000, f->data(), width,
                               KVRect{0, 0, width, height}, 0, 0, false);
}

// Composes the whole frame in a fixed order: background, legs, pins over the legs, highlight, then
// the small art near the lower right corner. Any band on the frame is lost, so a caller in the
// middle of a drag must draw it again.
void CCourseGump::RedrawMap() {
    Bitmap16* f = frame(0);
    if (!f) return;
    if (!m_backgroundBuilt) buildBackground();
    f->pixels = m_background.pixels;
    if (width <= 0 || height <= 0) return;
    const CMapObj* m = map();
    const int32_t n = m ? m->pinCount() : 0;
    // Pin coordinates may lie outside the window, so the line ends are clamped to its pixels.
    auto clampX = [&](int32_t v) { return std::clamp(v, 0, width - 1); };
    auto clampY = [&](int32_t v) { return std::clamp(v, 0, height - 1); };
    for (int32_t i = 0; i + 1 < n; ++i) {
        // While a pin between two others is dragged it is out of the list, so this leg would join
        // its neighbours directly; the band stands in for it.
        if (legHidden && i == hiddenLegFrom) continue;
        const MapPin& p = m->pin(i);
        const MapPin& q = m->pin(i + 1);
        DrawBitmapLine(clampX(p.x), clampY(p.y), clampX(q.x), clampY(q.y), LEG_COLOUR, *f);
    }
    for (int32_t i = 0; i < n; ++i) drawPinArt(m->pin(i).x, m->pin(i).y, i + 1);
    if (highlight) {
        const int32_t pw = pinArtWidth(), ph = pinArtHeight();
        DrawGumpArt(TranslucentSpanSkipZero, PIN_ART, highlightX - pw / 2, highlightY - ph / 2, f->data(), width,
                    height);
    }
    int32_t rw = 0, rh = 0;
    GetGumpArtSize(FRAME_ART, &rw, &rh);
    DrawGumpArt(CopySpan, FRAME_ART, width - rw - 26, height - rh - 34, f->data(), width, height);
    // The copy holds everything but the band, so it must be taken after the last drawing step.
    cleanCopy = *f;
    bandDrawn = false;
}

bool CCourseGump::IsPointInside(int32_t px, int32_t py) {
    return HitTestFramePixel(px, py) || HitTestChildren(px, py);
}

// Returns the index of the far pin of the nearest leg, which is also the place where a new pin
// would be inserted, or -1 when none is near. It is at least 1 when found, hence the callers' test
// k > 0.
int32_t CCourseGump::legNear(int32_t px, int32_t py, bool box) const {
    const CMapObj* m = map();
    if (!m) return -1;
    // Starting at 10 with a strict comparison accepts distances 0 to 9, and the earlier leg wins a
    // tie.
    int64_t best = 10;
    int32_t found = -1;
    for (int32_t i = 0; i + 1 < m->pinCount(); ++i) {
        const MapPin& p = m->pin(i);
        const MapPin& q = m->pin(i + 1);
        if (box && (px < std::min(p.x, q.x) - 9 || px > std::max(p.x, q.x) + 9 || py < std::min(p.y, q.y) - 9 ||
                    py > std::max(p.y, q.y) + 9))
            continue;
        const int64_t d = legDistance(p.x, p.y, q.x, q.y, px, py);
        if (d >= 0 && d < best) {
            best = d;
            found = i + 1;
        }
    }
    return found;
}

// Near a leg the pin goes to the middle of that leg, not to the clicked point; elsewhere the
// clicked point itself is used. Legs between (10, 10) and (50, 30) thus get a pin at (30, 20).
void CCourseGump::AddPin(int32_t px, int32_t py) {
    CMapObj* m = map();
    if (!editMode || !m || m->pinCount() >= MAX_PINS) return;
    const int32_t k = legNear(px, py, false);
    if (k > 0) {
        const MapPin& p = m->pin(k - 1);
        const MapPin& q = m->pin(k);
        const int32_t mx = (p.x + q.x) / 2, my = (p.y + q.y) / 2;
        send(2, uint8_t(k), mx, my);
        m->EditPinList(2, k, uint16_t(mx), uint16_t(my));
    } else {
        send(1, 0, px, py);
        m->EditPinList(1, 0, uint16_t(px), uint16_t(py));
    }
    RedrawMap();
}

// Takes the pressed pin out of the local list and remembers its neighbours for the band. Nothing
// is sent yet: the server learns the outcome from HandleLButtonUp.
void CCourseGump::StartPinDrag(int32_t px, int32_t py) {
    CMapObj* m = map();
    if (!editMode || !m || pressedPin < 0 || pressedPin >= m->pinCount()) return;
    const int32_t index = pressedPin;
    neighbourCount = 0;
    // The neighbours are copied before the removal shifts the indices. Their numbers are those
    // after it: dragging index 2 gives the previous pin number 2 and the next one number 3.
    if (index > 0) neighbours[neighbourCount++] = {m->pin(index - 1).x, m->pin(index - 1).y, index};
    if (index + 1 < m->pinCount()) neighbours[neighbourCount++] = {m->pin(index + 1).x, m->pin(index + 1).y, index + 1};
    m->EditPinList(4, index, 0, 0);
    draggedIndex = index;
    pressedPin = -1;
    legHidden = neighbourCount == 2;
    hiddenLegFrom = legHidden ? index - 1 : -1;
    highlight = false;
    RedrawMap();
    if (insideWindow(px, py)) drawBand(px, py);
}

void CCourseGump::eraseBand() {
    if (!bandDrawn) return;
    Bitmap16* f = frame(0);
    const int32_t pw = pinArtWidth(), ph = pinArtHeight();
    for (int32_t i = 0; i < neighbourCount; ++i) {
        const Neighbour& n = neighbours[i];
        // The line must be retraced with the same clamped ends as in drawBand, or some of its
        // pixels would remain.
        CopyBitmapLine(std::clamp(n.x, 0, width - 1), std::clamp(n.y, 0, height - 1), bandX, bandY, *f, cleanCopy);
        // The neighbour's art and number drawn over the band come back from the clean copy too.
        for (int32_t r = std::max(0, n.y - ph / 2 - 5); r < std::min(height, n.y + ph / 2 + 12); ++r) {
            // 48 pixels to the left cover a number of three digits at 16 pixels each.
            const int32_t from = std::max(0, std::min(n.x - pw / 2, n.x - 48));
            const int32_t to = std::min(width, n.x + pw / 2 + 1);
            for (int32_t c = from; c < to; ++c)
                f->pixels[size_t(r) * size_t(width) + size_t(c)] = cleanCopy.pixels[size_t(r) * size_t(width) + size_t(c)];
        }
    }
    bandDrawn = false;
}

// Expects a point inside the window and an earlier band already erased, since only one band
// position is remembered. The pins are redrawn last so that the lines do not cover them.
void CCourseGump::drawBand(int32_t px, int32_t py) {
    Bitmap16* f = frame(0);
    for (int32_t i = 0; i < neighbourCount; ++i) {
        const Neighbour& n = neighbours[i];
        DrawShadedLine(std::clamp(n.x, 0, width - 1), std::clamp(n.y, 0, height - 1), px, py, *f);
    }
    for (int32_t i = 0; i < neighbourCount; ++i) drawPinArt(neighbours[i].x, neighbours[i].y, neighbours[i].number);
    bandX = px;
    bandY = py;
    bandDrawn = true;
}

// Sends nothing. The toggle's frame is set outright, whatever state the button flipped itself to.
void CCourseGump::SetEditMode(bool on) {
    editMode = on;
    if (CGump* toggle = editToggle.get()) toggle->currentFrame = on ? 1 : 0;
    if (CGump* clear = clearButton.get()) clear->visible = on ? 1 : 0;
}

// The toggle button has flipped its own state; the server answers the request with 7 or 8.
void CCourseGump::OnEditToggle() { send(6, 0, MAP_LEFT, MAP_TOP); }

void CCourseGump::OnClear() {
    send(5, 0, MAP_LEFT, MAP_TOP);
    if (CMapObj* m = map()) m->EditPinList(5, 0, 0, 0);
    RedrawMap();
}

void CCourseGump::HandleLButtonDown(int32_t px, int32_t py) {
    pressX = px;
    pressY = py;
    buttonHeld = 1;
    // Bringing the window to the front may destroy it, so the handle is checked before any member
    // is touched again.
    const GumpRef self(this);
    BringToFront(0);
    if (!self) return;
    // A second press while the first still waits makes state 2, which HandleLButtonUp resets, so a
    // double click adds no pin.
    if (clickState == 1) {
        clickState = 2;
    } else {
        clickState = 1;
        clickTime = kvp::backend().clock().tickCount();
    }
    pressedPin = nextPin = -1;
    const CMapObj* m = map();
    if (!editMode || !m) return;
    const int32_t pw = pinArtWidth(), ph = pinArtHeight();
    for (int32_t i = 0; i < m->pinCount(); ++i) {
        const int32_t left = m->pin(i).x - pw / 2, top = m->pin(i).y - ph / 2;
        // The search runs on after a hit, so of overlapping pins the last one, drawn on top, is
        // taken.
        if (px >= left && px < left + pw && py >= top && py < top + ph) pressedPin = i;
    }
    if (pressedPin >= 0 && pressedPin + 1 < m->pinCount()) nextPin = pressedPin + 1;
}

// Ends a press. A plain click leaves clickState at 1 on purpose, because HandleMouseIdle adds the
// pin once the double-click time has passed.
void CCourseGump::HandleLButtonUp(int32_t px, int32_t py) {
    buttonHeld = 0;
    if (dragging) {
        dragging = false;
        clickState = 0;
    } else if (clickState == 2) {
        clickState = 0;
    }
    if (draggedIndex >= 0) {
        eraseBand();
        const int32_t index = draggedIndex;
        if (!insideWindow(px, py)) {
            // Dropped outside the window the pin is removed; the local list already lost it when
            // the drag began.
            send(4, uint8_t(index), MAP_LEFT, MAP_TOP);
        } else {
            send(3, uint8_t(index), px, py);
            // The server still has the pin and is told to move it (3), while the local list, which
            // lacks it, gets it inserted again at its old index (2).
            if (CMapObj* m = map()) m->EditPinList(2, index, uint16_t(px), uint16_t(py));
        }
        draggedIndex = -1;
        neighbourCount = 0;
        legHidden = false;
        hiddenLegFrom = -1;
        RedrawMap();
    }
    pressedPin = -1;
    MouseManager::ReleaseCapture();
}

void CCourseGump::HandleRButtonUp(int32_t px, int32_t py) { CloseOnRightUp(px, py); }

void CCourseGump::HandleMouseMove(int32_t px, int32_t py) {
    SetCursorForArea(0);
    const CMapObj* m = map();
    // With the button held or the list full no pin could be added by a click, so no place for one
    // is looked for.
    if (!editMode || !m || m->pinCount() >= MAX_PINS || buttonHeld) return;
    const int32_t pw = pinArtWidth(), ph = pinArtHeight();
    bool overPin = false;
    for (int32_t i = 0; i < m->pinCount() && !overPin; ++i) {
        const int32_t left = m->pin(i).x - pw / 2, top = m->pin(i).y - ph / 2;
        overPin = px >= left && px < left + pw && py >= top && py < top + ph;
    }
    // Over a pin there is no highlight. Otherwise it marks the middle of the leg, the same point
    // AddPin would use.
    const int32_t k = overPin ? -1 : legNear(px, py, true);
    bool on = false;
    int32_t hx = 0, hy = 0;
    if (k > 0) {
        on = true;
        hx = (m->pin(k - 1).x + m->pin(k).x) / 2;
        hy = (m->pin(k - 1).y + m->pin(k).y) / 2;
    }
    // The redraw is costly, so it is skipped while the highlight stays off or stays at the same
    // point.
    if (on == highlight && (!on || (hx == highlightX && hy == highlightY))) return;
    highlight = on;
    highlightX = hx;
    highlightY = hy;
    RedrawMap();
}

void CCourseGump::HandleMouseDrag(int32_t px, int32_t py) {
    if (!buttonHeld) return;
    // A movement of 5 pixels either way turns the press into a drag; up to 4 it may still be a
    // click. The drag starts from the press point, not from the current one.
    if (clickState != 0 && (std::abs(px - pressX) > 4 || std::abs(py - pressY) > 4)) {
        dragging = true;
        clickState = 0;
        StartPinDrag(pressX, pressY);
    }
    if (draggedIndex < 0) {
        // No pin in hand: the window follows the mouse.
        if (pressedPin < 0) {
            MouseManager::SetCursorKind(MouseManager::KIND_NORMAL);
            MoveBy(px - pressX, py - pressY, 1);
        }
        return;
    }
    eraseBand();
    if (insideWindow(px, py)) {
        // Back inside, the direct leg between the neighbours is hidden again before the band is
        // drawn, because RedrawMap would wipe the band.
        if (neighbourCount == 2 && !legHidden) {
            legHidden = true;
            RedrawMap();
        }
        drawBand(px, py);
    } else if (legHidden) {
        // Outside the window the leg between the neighbours shows, as the course would look if the
        // pin were dropped there.
        legHidden = false;
        RedrawMap();
    }
}

// Decides a press that was neither moved nor doubled once the double-click time is over: still
// held, it picks up the pressed pin; released, it adds a pin at the press point. Outside edit mode
// both calls return without effect.
void CCourseGump::HandleMouseIdle() {
    const kvp::ClockService& clock = kvp::backend().clock();
    if (clickState != 1 || clock.tickCount() - clickTime <= clock.doubleClickTimeMs()) return;
    clickState = 0;
    if (buttonHeld) {
        dragging = true;
        StartPinDrag(pressX, pressY);
    } else {
        AddPin(pressX, pressY);
    }
}
