/*
 * Runs the controls that windows hold as child gumps, and the outline of a window being resized.
 * Mouse handlers first change the control's own state (frame, checked flag, thumb place, outline
 * size) and then report to the parent or owner, because that report may close the control. Code
 * that goes on after such a call holds a GumpRef and tests it before touching a member. Thumbs and
 * the outline clamp each drag to limits kept in their fields. Buttons and thumbs draw their art
 * straight to the back buffer, while the check box and the outline's edges paint into bitmaps.
 */
#include "gumps/Controls.h"

#include <algorithm>

#include "app/WinMain.h"
#include "gumps/BasicGumps.h"
#include "gumps/FontManager.h"
#include "gumps/mouse.h"
#include "world/GraphicManager.h"

namespace {

// An odd size gains one and an even one stays: 63 becomes 64, 64 stays 64. Callers clamp negative
// sizes to 0 first where the input may be negative.
int32_t roundUpEven(int32_t v) { return v + (v & 1); }

// The back buffer cut to the screen and to the dirty rectangle for a picture at (sx, sy).
bool clipToScreen(int32_t sx, int32_t sy, int32_t w, int32_t h, const KVRect& dirty, KVRect& clip) {
    // Rectangles here are half-open: sx + w is the first column past the picture. The dirty
    // rectangle cuts first and the screen second, so a dirty area reaching off the screen cannot
    // lead to writes outside the back buffer.
    ClipRect(KVRect{sx, sy, sx + w, sy + h}, dirty, clip);
    ClipRect(clip, KVRect{0, 0, GraphicManager::screenWidth, GraphicManager::screenHeight}, clip);
    return !clip.empty();
}

// Draws gump art at the gump's screen place through the given row copy.
void drawArtAt(const CGump& gump, int32_t art, SpanHandler copy, const KVRect& dirty) {
    uint16_t* back = CGumpManager::ScreenPixel(0, 0);
    if (art <= 0 || !back) return;
    int32_t sx = 0, sy = 0, w = 0, h = 0;
    gump.GumpToScreenCoords(sx, sy);
    GetGumpArtSize(art, &w, &h);
    KVRect clip;
    if (!clipToScreen(sx, sy, w, h, dirty, clip)) return;
    DrawGumpArtClipped(copy, art, clip, sx, sy, back, GraphicManager::screenWidth, GraphicManager::screenHeight);
}

}  // namespace

// The art and the size come from separate ids, so a button with no up art can have art id 0 and
// still cover the area of its down art.
void PlaceAsArt(CGump& gump, int32_t px, int32_t py, int32_t art, int32_t sizeArt) {
    int32_t w = 0, h = 0;
    GetGumpArtSize(sizeArt, &w, &h);
    gump.x = px;
    gump.y = py;
    gump.width = w;
    gump.height = h;
    gump.stride = w;
    gump.artId = art;
}

// ---- Buttons ----

CButtonGump::CButtonGump(int32_t px, int32_t py, CGump*, int32_t kind, int32_t initialFrame, ButtonCallback call,
                         int32_t upArt, int32_t down, int32_t mark)
    : CGump(), type(kind), downArt(down), callback(std::move(call)) {
    nameTag = "Button gump";
    PlaceAsArt(*this, px, py, upArt, upArt > 0 ? upArt : down);
    currentFrame = initialFrame;
    minimisedMark = mark;
    allocateFrames(2);
}

CButtonGump::CButtonGump(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CGump*, int32_t kind, int32_t initialFrame,
                         ButtonCallback call, int32_t mark)
    : CGump(), type(kind), callback(std::move(call)) {
    nameTag = "Button gump";
    x = x1;
    y = y1;
    // Both corners belong to the button, hence the + 1: x1 = 10 and x2 = 20 make 11 columns,
    // rounded up to 12. A second corner far enough before the first gives size 0, and no point
    // hits such a button.
    width = roundUpEven(std::max(x2 - x1 + 1, 0));
    height = std::max(y2 - y1 + 1, 0);
    stride = width;
    // Art id 0 makes Draw stop before the up art and makes IsPointInside use the plain rectangle.
    artId = 0;
    currentFrame = initialFrame;
    minimisedMark = mark;
    allocateFrames(2);
}

bool CButtonGump::fire() {
    const GumpRef self(this);
    const GumpRef window(parent);
    // The value is stored before the callback runs, so the callback can read from the window which
    // button was pressed.
    if (copyOption && parent) parent->pressedValue = value;
    if (callback) {
        // The callback may close this button's window (an OK or close button): hold the
        // gumps' memory while it runs, and look again before touching anything after it.
        GumpCodeScope scope;
        // The copy keeps the function object alive while it runs, even if the callback gives this
        // button a new callback.
        const ButtonCallback call = callback;
        call();
    }
    // A button that had no parent counts as still having its window; one that had a parent needs
    // both itself and that window to be there.
    return self && (!window.id() || window);
}

void CButtonGump::drawArt(int32_t art, bool hued, const KVRect& dirty) const {
    if (!hued) {
        drawArtAt(*this, art, CopySpan, dirty);
        return;
    }
    // The hue index is shared drawing state, so the old value is put back after the art is drawn;
    // otherwise later hued drawing would use the disabled hue.
    const int32_t before = GetCurrentHueIndex();
    SetCurrentHueIndex(DISABLED_HUE - 1);
    drawArtAt(*this, art, HueSpanSkipZero, dirty);
    SetCurrentHueIndex(before);
}

void CButtonGump::Draw(const KVRect& dirty) {
    if (!visible) return;
    int32_t sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    if (!KVRect{sx, sy, sx + width, sy + height}.overlaps(dirty)) return;
    if (ownBitmap) {
        CGump::Draw(dirty);
        return;
    }
    // Frame 1 is the held or switched-on look. Without down art nothing is drawn; the up art does
    // not stand in for it.
    if (currentFrame == 1) {
        if (downArt) drawArt(downArt, disabled != 0, dirty);
        return;
    }
    if (hovered && hoverArt && !disabled) {
        drawArt(hoverArt, false, dirty);
        return;
    }
    if (artId <= 0) return;
    if (blinking && blinkArt)
        drawArt(blinkArt, false, dirty);
    else
        drawArt(artId, disabled != 0, dirty);
}

bool CButtonGump::IsPointInside(int32_t px, int32_t py) {
    if (!visible || px < 0 || py < 0 || px >= width || py >= height) return false;
    // The pixel test reads the up art whatever frame is shown. Colour 0 counts as a hole, so
    // clicks there miss the button.
    if (pixelHitTest && artId > 0 && !ownBitmap) return GetGumpArtPixel(artId, px, py) != 0;
    return true;
}

void CButtonGump::HandleLButtonDown(int32_t, int32_t) {
    if (parent) {
        const GumpRef self(this);
        // Raising the window may run code that closes this button, so the reference is tested
        // before parent or any other member is used again.
        parent->BringToFront(0);
        if (!self) return;
        parent->pressFlag = 0;
    }
    pressed = 1;
    if (disabled) return;
    if (type == PUSH) {
        currentFrame = 1;
    } else if (type == AUTO_REPEAT) {
        currentFrame = 1;
        // An auto-repeat button fires at once on the press. The countdown is set only if the
        // button outlived its callback; five idle calls then take it from 5 to 0, and the sixth
        // and later ones fire again.
        if (!fire()) return;
        repeatCountdown = 5;
    }
}

void CButtonGump::HandleLButtonUp(int32_t, int32_t) {
    pressed = 0;
    // The capture is released before the disabled test, so a disabled button does not hold on to
    // the mouse.
    MouseManager::ReleaseCapture();
    if (parent) parent->pressFlag = 0;
    if (disabled) return;
    if (type == PUSH) {
        // The frame goes back before fire, because the button may be gone afterwards.
        currentFrame = 0;
        fire();
    } else if (type == TOGGLE) {
        // The frame flips before the callback, so both the callback and the parent's
        // HandleChildClick see the new state.
        currentFrame = currentFrame ? 0 : 1;
        // A callback that closed the window or the button leaves nobody to tell.
        if (fire() && parent) parent->HandleChildClick(this);
    } else if (type == AUTO_REPEAT) {
        currentFrame = 0;
    }
}

void CButtonGump::HandleRButtonDown(int32_t px, int32_t py) {
    if (parent) parent->HandleRButtonDown(px, py);
}

void CButtonGump::HandleRButtonUp(int32_t px, int32_t py) {
    if (parent) parent->HandleRButtonUp(px, py);
}

void CButtonGump::HandleMouseMove(int32_t, int32_t) {
    hovered = 1;
    SetCursorForArea(0);
}

void CButtonGump::HandleMouseMoveAway() { hovered = 0; }

void CButtonGump::HandleMouseIdle() {
    if (!pressed || disabled || type != AUTO_REPEAT) return;
    if (repeatCountdown > 0)
        --repeatCountdown;
    else
        fire();
}

void CButtonGump::Update() {
    blinking = 0;
    ++blinkCounter;
    // With blinkOnTime 10 and blinkOffTime 1, updates 1 to 10 show the normal art, and updates 11
    // and 12 the blink art. The twelfth also sets the counter to 0, so the cycle lasts 12 updates.
    if (blinkCounter > blinkOnTime) {
        blinking = 1;
        if (blinkCounter > blinkOnTime + blinkOffTime) blinkCounter = 0;
    }
}

// ---- Thumbs ----

CThumbGump::CThumbGump(int32_t px, int32_t py, int32_t isVertical, int32_t trackEnd, CGump*, int32_t art)
    : CGump(), vertical(isVertical) {
    nameTag = "Thumb gump";
    PlaceAsArt(*this, px, py, art, art);
    const int32_t w = width, h = height;
    allocateFrames(1);
    if (vertical) {
        // Equal limits across the track pin the thumb to its column when a drag is clamped. Along
        // the track, py = 50, trackEnd = 200 and an art height of 20 give places 50 to 180; a
        // track shorter than the thumb leaves the single place py.
        minX = maxX = px;
        minY = py;
        maxY = std::max(py, trackEnd - h);
    } else {
        minY = maxY = py;
        minX = px;
        maxX = std::max(px, trackEnd - w);
    }
}

void CThumbGump::SetPosition(int32_t position, int32_t range) {
    int32_t& coordinate = vertical ? y : x;
    const int32_t low = vertical ? minY : minX, high = vertical ? maxY : maxX;
    if (range <= 0) {
        coordinate = low;
        return;
    }
    // The span is counted with both ends. With limits 50 and 180, position 5 of 10 gives 50 + 5 *
    // 131 / 10 = 115, while position 10 gives 181 and is clamped to 180. The product is taken in
    // 64 bits so that large positions do not overflow.
    const int64_t place = low + int64_t(position) * (high - low + 1) / range;
    coordinate = int32_t(std::clamp<int64_t>(place, low, high));
}

int32_t CJournalTextSource::ThumbLineHeight(int32_t index, int32_t wrapWidth) const {
    int w = 0, h = 0, baseline = 0;
    FontManager::CalcInfoWrap(0, LineText(index), wrapWidth, &w, &h, &baseline, 2);
    return h;
}

void CThumbGump::SetPositionFromText() {
    const auto* source = dynamic_cast<const CJournalTextSource*>(parent);
    // The minimum is set first, so each early return below leaves the thumb at the top.
    y = minY;
    if (!source) return;
    const int32_t wrapWidth = source->TextRight() - source->TextLeft() + 1;
    const int32_t first = source->FirstVisibleLine();
    int64_t before = 0, total = 0;
    // Heights are asked for in index order from 0, as ThumbLineHeight expects, and the loop runs
    // past the first visible line because the total needs them all.
    for (int32_t i = 0; i < source->LineCount(); ++i) {
        const int32_t h = source->ThumbLineHeight(i, wrapWidth);
        if (i < first) before += h;
        total += h;
    }
    // No lines, or lines of no height (no font): the thumb stays at the top.
    if (total <= 0) return;
    // The share of text above the view sets the place. With limits 50 and 180, 100 pixels of lines
    // before the view, an offset of 10 and a total of 400, y is 50 + 131 * 110 / 400 = 86.
    const int64_t place = minY + int64_t(maxY - minY + 1) * (before + source->PixelOffset()) / total;
    y = int32_t(std::clamp<int64_t>(place, minY, maxY));
}

void CThumbGump::report(int32_t& position, int32_t& range) const {
    position = vertical ? y - minY : x - minX;
    range = vertical ? maxY - minY : maxX - minX;
}

void CThumbGump::Draw(const KVRect& dirty) {
    if (!visible) return;
    drawArtAt(*this, hovered && hoverArt ? hoverArt : artId, CopySpan, dirty);
}

bool CThumbGump::IsPointInside(int32_t px, int32_t py) { return px >= 0 && py >= 0 && px < width && py < height; }

void CThumbGump::HandleLButtonDown(int32_t px, int32_t py) {
    dragging = 1;
    // The grab point inside the thumb is kept, so that a drag moves the thumb by the mouse's
    // travel instead of jumping its corner to the mouse.
    grabX = px;
    grabY = py;
}

void CThumbGump::HandleLButtonUp(int32_t, int32_t) {
    dragging = 0;
    MouseManager::ReleaseCapture();
    int32_t position = 0, range = 0;
    report(position, range);
    if (parent) parent->HandleThumbRelease(position, range, this);
}

void CThumbGump::HandleRButtonDown(int32_t px, int32_t py) {
    if (parent) parent->HandleRButtonDown(px, py);
}

void CThumbGump::HandleRButtonUp(int32_t px, int32_t py) {
    if (parent) parent->HandleRButtonUp(px, py);
}

void CThumbGump::HandleMouseMove(int32_t, int32_t) {
    SetCursorForArea(0);
    hovered = 1;
}

void CThumbGump::HandleMouseMoveAway() { hovered = 0; }

void CThumbGump::HandleMouseDrag(int32_t px, int32_t py) {
    if (!dragging) return;
    // Mouse coordinates are relative to the thumb: at y = 60, grabbed at 5 and now at 25, it goes
    // to 80. The limits need min <= max for std::clamp, which the constructor and
    // MoveChildrenForResize keep.
    const int32_t nx = std::clamp(x + px - grabX, minX, maxX);
    const int32_t ny = std::clamp(y + py - grabY, minY, maxY);
    MoveBy(nx - x, ny - y, 1);
    int32_t position = 0, range = 0;
    report(position, range);
    if (parent) parent->HandleScroll(position, range, this);
}

// ---- Check boxes ----

CToggleControlGump::CToggleControlGump(int32_t px, int32_t py, CGump*, int32_t uncheckedArt, int32_t checkArt,
                                       int32_t font, int32_t hue, const char* label, int32_t initiallyChecked,
                                       int32_t uncheckedDisabled, int32_t checkedDisabled)
    : CGump(),
      checkedArt(checkArt),
      uncheckedDisabledArt(uncheckedDisabled),
      checkedDisabledArt(checkedDisabled),
      checked(uint8_t(initiallyChecked ? 1 : 0)) {
    int32_t artW = 0, artH = 0;
    GetGumpArtSize(uncheckedArt, &artW, &artH);
    int labelW = 0, labelH = 0, baseline = 0;
    const char* text = label ? label : "";
    FontManager::CalcInfo(font, text, &labelW, &labelH, &baseline);
    nameTag = "ToggleControl gump";
    x = px;
    y = py;
    artId = uncheckedArt;
    // The control is the box art, a gap of 4 and the label side by side: 19 + 4 + 40 is 63,
    // widened to 64.
    width = roundUpEven(artW + labelW + 4);
    height = artH;
    stride = width;
    allocateFrames(1);
    // The label is painted once, here; Redraw later repaints only the box at the left. The bitmap
    // must be set as frame 0 before Redraw, which looks it up there.
    auto picture = std::make_unique<Bitmap16>(uint16_t(width), uint16_t(height));
    const KVRect clip{0, 0, width, height};
    FontManager::Drawstring(artW + 4, (artH - labelH) / 2 + baseline + 2, font, hue, text, picture->data(), width,
                            clip);
    setFrame(0, std::move(picture));
    Redraw();
}

void CToggleControlGump::Redraw() {
    Bitmap16* picture = frame(0);
    if (!picture || picture->pixels.empty()) return;
    int32_t artW = 0, artH = 0;
    GetGumpArtSize(artId, &artW, &artH);
    const int32_t boxW = std::min<int32_t>(roundUpEven(artW), picture->width);
    const int32_t boxH = std::min<int32_t>(artH, picture->height);
    // The old box is wiped first, so no pixels of the former state's art remain. Rounding an odd
    // art width up clears one column of the gap and does not reach the label.
    if (boxW > 0 && boxH > 0) FillBitmapRect(0, 0, boxW - 1, boxH - 1, 0, *picture);
    int32_t art;
    // Hover art goes before the disabled art, and hoverArt alone decides whether hover looks are
    // used at all, also for a checked box.
    if (hovered && hoverArt)
        art = checked ? checkedHoverArt : hoverArt;
    else if (disabled)
        art = checked ? checkedDisabledArt : uncheckedDisabledArt;
    else
        art = checked ? checkedArt : artId;
    DrawGumpArt(CopySpan, art, 0, 0, picture->data(), picture->width, picture->height);
}

void CToggleControlGump::HandleLButtonDown(int32_t px, int32_t py) {
    if (parent) {
        const GumpRef self(this);
        parent->BringToFront(0);
        if (!self) return;
    }
    pressed = 1;
    grabX = px;
    grabY = py;
}

void CToggleControlGump::HandleLButtonUp(int32_t, int32_t) {
    pressed = 0;
    MouseManager::ReleaseCapture();
    if (disabled) return;
    // The state and picture change before the parent is told, so it reads the new value. Nothing
    // is touched after HandleChildClick, which may close the box.
    checked = checked ? 0 : 1;
    Redraw();
    if (parent) parent->HandleChildClick(this);
}

void CToggleControlGump::HandleRButtonUp(int32_t px, int32_t py) {
    MouseManager::ReleaseCapture();
    if (parent) parent->HandleRButtonUp(px, py);
}

void CToggleControlGump::HandleMouseMove(int32_t, int32_t) {
    hovered = 1;
    if (hoverArt) Redraw();
    if (!disabled) SetCursorForArea(0);
}

void CToggleControlGump::HandleMouseMoveAway() {
    hovered = 0;
    if (hoverArt) Redraw();
}

// ---- The resize outline ----

namespace {

// The edges in child order: top, right, bottom, left.
enum { TOP, RIGHT, BOTTOM, LEFT };

}  // namespace

CResizeGump::CResizeGump(int32_t px, int32_t py, int32_t w, int32_t h, int32_t minW, int32_t minH, int32_t maxW,
                         int32_t maxH, CGump* owner, int32_t extraValue)
    : CGump(), ownerWindow(owner), extra(extraValue) {
    nameTag = "resize gump";
    x = px;
    y = py;
    minWidth = roundUpEven(std::max(minW, 0));
    // The maximum is raised to the minimum where needed, since std::clamp requires its low limit
    // not to exceed the high one.
    maxWidth = std::max(roundUpEven(std::max(maxW, 0)), minWidth);
    minHeight = std::max(minH, 0);
    // A window low on the screen asks for a maximum below its minimum: the minimum holds.
    maxHeight = std::max(maxH, minHeight);
    width = maxWidth;
    height = maxHeight;
    stride = width;
    currentWidth = roundUpEven(std::clamp(w, minWidth, maxWidth));
    currentHeight = std::clamp(h, minHeight, maxHeight);
    previousWidth = currentWidth;
    previousHeight = currentHeight;
    // Each edge gets a bitmap for the largest outline, two pixels thick, so a drag only repaints
    // and never needs a new bitmap.
    const int32_t sizes[4][2] = {{maxWidth, 2}, {2, maxHeight}, {maxWidth, 2}, {2, maxHeight}};
    for (int edge = 0; edge < 4; ++edge) {
        auto* piece = new CDumbGump(0, 0, this, sizes[edge][0], sizes[edge][1], 0, nullptr, -1);
        piece->Attach(this);
        m_edges[edge] = piece;
    }
    paintEdges();
    // The owner's grab point is taken as the first size, in the same way as HandleMouseDrag takes
    // the mouse's place from the outline's top left corner.
    SetSize(owner ? owner->grabX : w, owner ? owner->grabY : h);
    MouseManager::SetCapture(this);
}

void CResizeGump::paintEdges() {
    const uint16_t white = GraphicManager::MakeColor(255, 255, 255);
    m_edges[RIGHT]->x = currentWidth - 2;
    m_edges[BOTTOM]->y = currentHeight - 2;
    for (int edge = 0; edge < 4; ++edge) {
        Bitmap16* picture = m_edges[edge]->frame(0);
        if (!picture || picture->pixels.empty()) continue;
        // Clearing the whole strip first removes the end of a longer line when the outline
        // shrinks.
        std::fill(picture->pixels.begin(), picture->pixels.end(), uint16_t(0));
        const bool across = edge == TOP || edge == BOTTOM;
        const int32_t length = std::min<int32_t>(across ? currentWidth : currentHeight,
                                                 across ? picture->width : picture->height);
        if (length <= 0) continue;
        if (across)
            FillBitmapRect(0, 0, length - 1, 1, white, *picture);
        else
            FillBitmapRect(0, 0, 1, length - 1, white, *picture);
    }
}

void CResizeGump::SetSize(int32_t w, int32_t h) {
    previousWidth = currentWidth;
    previousHeight = currentHeight;
    // Rounding after the clamp cannot pass maxWidth, because maxWidth is itself even.
    currentWidth = roundUpEven(std::clamp(w, minWidth, maxWidth));
    currentHeight = std::clamp(h, minHeight, maxHeight);
    paintEdges();
}

void CResizeGump::SaveBackground(const KVRect& dirty) {
    for (CGump* edge : m_edges) edge->SaveBackground(dirty);
}

void CResizeGump::Draw(const KVRect& dirty) {
    for (CGump* edge : m_edges) edge->Draw(dirty);
}

void CResizeGump::HandleLButtonUp(int32_t, int32_t) {
    MouseManager::ReleaseCapture();
    // The owner may have closed during the drag, so it is fetched through its reference. Resize
    // may close this outline too, hence the test before Close.
    const GumpRef self(this);
    if (CGump* owner = ownerWindow.get()) {
        GumpCodeScope scope;
        owner->Resize(currentWidth, currentHeight, extra);
    }
    if (self) Close();
}

void CResizeGump::HandleMouseDrag(int32_t px, int32_t py) { SetSize(px, py); }

CResizeGump* StartWindowResize(CGump* window, int32_t extra) {
    if (!window) return nullptr;
    constexpr int32_t MIN_HEIGHT = 220;
    // On a screen 600 high, a window at y = 100 may grow to 480; one at y = 400 would get 180 and
    // is given 220.
    const int32_t maxHeight = std::max(MIN_HEIGHT, GraphicManager::screenHeight - window->y - 20);
    auto* handle = new CResizeGump(window->x, window->y, window->width, window->height, window->width, MIN_HEIGHT,
                                   window->width, maxHeight, window, extra);
    handle->Attach(nullptr);
    return handle;
}

void MoveChildrenForResize(CGump& window, int32_t newWidth, int32_t newHeight) {
    // The differences come from the window's present size, so this must run before the new size is
    // stored. Going from 200 to 260 high moves a child at y = 180 to 240, while one at exactly 100
    // stays.
    const int32_t dw = newWidth - window.width, dh = newHeight - window.height;
    const int32_t halfW = window.width / 2, halfH = window.height / 2;
    for (CGump* c = window.firstChild; c; c = c->next) {
        if (c->IsThumbGump()) {
            auto* t = static_cast<CThumbGump*>(c);
            t->maxY = std::max(t->minY, t->maxY + dh);
        } else if (c->y > halfH) {
            c->y += dh;
        }
        if (c->x > halfW) {
            c->x += dw;
            if (c->IsThumbGump()) {
                auto* t = static_cast<CThumbGump*>(c);
                // The track limits move with the thumb; otherwise the next drag would clamp it
                // back to its old column.
                t->minX += dw;
                t->maxX += dw;
            }
        }
    }
}
