/*
 * Implements a handful of simple gumps that paint their contents into 16-bit bitmaps ahead of
 * time, so that drawing is mostly a clipped copy to the screen. The waiting box takes the input
 * focus while it is built and hands it back in CloseSteps, which also ends the busy cursor. Two
 * tables turn a container's art into a kind and a kind into an item area, and signs borrow the
 * second table to place their text. The typed-text displays share a single pixel buffer, so it
 * holds whatever was laid out last by any of them.
 */
#include "gumps/BasicGumps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/CodePage.h"
#include "app/ConfigOptions.h"
#include "app/DisplayLinks.h"
#include "app/KVReport.h"
#include "app/UnicodeString.h"
#include "app/config.h"
#include "app/hue.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/InputControls.h"
#include "gumps/mouse.h"
#include "gumps/UnicodeFonts.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "windows/BarkGump.h"
#include "world/GraphicManager.h"

// ---- The waiting box ----

CWaitingGump::CWaitingGump(int32_t, int32_t, const char* message, CGump* owner, int32_t buttonStyle,
                           int32_t isLarge, int32_t action, int32_t isWide)
    : large(isLarge), closeAction(action), wide(uint8_t(isWide ? 1 : 0)) {
    // The position arguments are ignored, since build centres the box. A null message counts as an
    // empty one.
    if (!message) message = "";
    if (wide) {
        // The cast to unsigned char matters where char is signed: byte 0xE9 would otherwise reach
        // the conversion as -23 instead of 233. Units beyond MAX_UNITS are dropped.
        for (size_t i = 0; message[i] && wideText.size() < size_t(MAX_UNITS); ++i)
            wideText.push_back(CodePage::ToUnicode(static_cast<unsigned char>(message[i])));
    }
    // The narrow text is kept for a wide box too, cut to MAX_CHARS.
    text.assign(message, std::min(std::strlen(message), size_t(MAX_CHARS)));
    build(owner, buttonStyle);
}

CWaitingGump::CWaitingGump(int32_t, int32_t, const char16_t* message, CGump* owner, int32_t buttonStyle,
                           int32_t isLarge, int32_t action)
    : large(isLarge), closeAction(action), wide(1) {
    // Fills the wide text and its code-page counterpart in step, one unit each, stopping at the
    // terminator or at MAX_UNITS. A null message leaves both empty.
    for (size_t i = 0; message && message[i] && wideText.size() < size_t(MAX_UNITS); ++i) {
        wideText.push_back(message[i]);
        text.push_back(CodePage::FromUnicode(message[i]));
    }
    build(owner, buttonStyle);
}

// The common second half of both constructors. The size flags and the texts must be set before it
// runs, because layOutText reads them.
void CWaitingGump::build(CGump* owner, int32_t buttonStyle) {
    nameTag = "waiting gump";
    artId = FRAME_ART;
    ownerGump = GumpRef(owner);
    // The box takes the focus, remembering who had it.
    previousFocus = CGumpManager::inputFocusGump;
    if (!CGumpManager::inputFocusGump.is(this)) {
        CGumpManager::ReleaseInputFocus();
        CGumpManager::SetInputFocus(this);
    }
    int32_t aw = 0, ah = 0;
    GetGumpArtSize(FRAME_ART, &aw, &ah);
    // The frame art's width counts once for each side, around a text column of 268 or 115 pixels.
    // With art 20 wide the small box is 155 wide, less than the 159 its text clip reaches, which
    // is why layOutText cuts that clip.
    width = large ? 2 * aw + 268 : 2 * aw + 115;
    height = large ? 2 * ah + 124 : 2 * ah + 33;
    stride = width;
    // The link is tested before it is called because it may not be set. Outside the world the box
    // is centred on (320, 240), the middle of a 640 x 480 screen.
    const bool inWorld = Links().inWorld && Links().inWorld();
    if (inWorld) {
        x = GraphicManager::getGameplayWindowPixelWidth() / 2 - width / 2;
        y = GraphicManager::getGameplayWindowPixelHeight() / 2 - height / 2;
    } else {
        x = 320 - width / 2;
        y = 240 - height / 2;
    }
    // Frame 0 is the face with text and frame 1 the bare box. Keeping the bare one lets the text
    // be laid out again without drawing the border anew. Both must be in place before layOutText,
    // which otherwise returns without doing anything.
    allocateFrames(2);
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(width), uint16_t(height)));
    auto empty = std::make_unique<Bitmap16>(uint16_t(width), uint16_t(height));
    DrawResizableFrameFull(FRAME_ART, *empty, 0);
    setFrame(1, std::move(empty));
    layOutText();

    int32_t bw = 0, bh = 0;
    GetGumpArtSize(BUTTON_SIZE_ART, &bw, &bh);
    const bool plain = buttonStyle == 0;
    // Centred across, with its lower edge one button height above the box's: a box 200 high and a
    // button 25 high put it at y 150, ending at 175.
    auto* button = new CButtonGump((width - bw) / 2, height - 2 * bh, this, CButtonGump::PUSH, 0,
                                   [this] { PressFirstButton(); }, plain ? 1153 : 1150, plain ? 1155 : 1152, 0);
    button->hoverArt = plain ? 1154 : 1151;
    button->Attach(this);
    // The flag records that this box began the busy state, so CloseSteps ends it once and boxes
    // that never began it leave the cursor alone.
    if (!plain && large) {
        MouseManager::BeginBusy();
        MouseManager::SetCursorKind(MouseManager::KIND_BUSY);
        busy = 1;
    }
}

void CWaitingGump::layOutText() {
    Bitmap16* face = frame(0);
    const Bitmap16* empty = frame(1);
    if (!face || !empty) return;
    // Starting again from the bare box wipes the earlier text, so a second call replaces the text
    // and does not draw over it.
    face->pixels = empty->pixels;
    // The text's clip, cut to the box: the small box is narrower and lower than its clip.
    KVRect clip;
    ClipRect(large ? KVRect{44, 44, 312, 168} : KVRect{44, 44, 159, 77}, KVRect{0, 0, face->width, face->height},
             clip);
    const int32_t wrap = large ? 268 : 115;
    if (wide) {
        // The fonts load on the first unicode text; when a font file is missing the box shows
        // no text rather than ending the program.
        if (!LoadUnicodeFontIfPresent()) return;
        // The unicode font, space width and style are the caller's again afterwards.
        const int savedFont = UnicodeGetFont();
        const int savedSpace = UnicodeGetSpaceWidth();
        UnicodePushStyle(UnicodeGetStyle());
        UnicodeSetFont(0);
        UnicodeSetSpaceWidth(6);
        // Hue numbers count from 1 and the table from 0, hence the - 1. The wrap widths match the
        // clip: 44 + 268 = 312 and 44 + 115 = 159.
        UnicodeDrawWrapped(face->data(), wrap, face->width, wideText.c_str(), 44, 44,
                           HueManager::Table()[TEXT_HUE - 1].colors[31], clip, false);
        UnicodeSetSpaceWidth(savedSpace);
        UnicodePopStyle();
        UnicodeSetFont(savedFont);
    } else {
        FontManager::DrawstringBuf(44, 44, large ? 2 : 1, TEXT_HUE, text.c_str(), wrap, face->data(), face->width,
                                   clip, 0, 0, false);
    }
}

void CWaitingGump::HandleLButtonDown(int32_t px, int32_t py) {
    // The modal box stays where it is in the order; any other box comes to the front first.
    if (!CGumpManager::waitingGump.is(this)) {
        GrabButtonDown(px, py, dragging);
        return;
    }
    // The grab point is recorded here directly, since GrabButtonDown is bypassed for the modal
    // box.
    dragging = 1;
    grabX = px;
    grabY = py;
}

void CWaitingGump::HandleLButtonUp(int32_t px, int32_t py) {
    dragging = 0;
    EndDragRelease(px, py);
}

void CWaitingGump::HandleMouseDrag(int32_t px, int32_t py) {
    // The large box stays put: its press still sets dragging, but the drag is ignored.
    if (!large) GrabMouseDrag(px, py, dragging);
}

// Enter is the button; Escape is too on a login wait, whose button gives the login up.
void CWaitingGump::HandleKey(int32_t key) {
    if (key == 13 || (key == 27 && closeAction)) PressFirstButton();
}

// Reached from the button and from the keyboard. The callback runs first and may free the box, so
// OnClose is called only if the reference still resolves.
void CWaitingGump::PressFirstButton() {
    const GumpRef self(this);
    if (firstButton) firstButton();
    if (self) OnClose();
}

void CWaitingGump::CloseSteps() {
    if (busy) {
        busy = 0;
        MouseManager::EndBusy();
        MouseManager::SetCursorKind(MouseManager::KIND_NORMAL);
    }
    // OnClose clears this as well; repeating it here covers a box closed by another route, so the
    // global does not go on naming a closed box.
    if (CGumpManager::waitingGump.is(this)) CGumpManager::waitingGump.reset();
    // The field that had the focus takes it back, redrawn active; when it closed meanwhile
    // (or there was none) the focus is released.
    if (CGump* back = previousFocus.get(); back && back != this) {
        if (!CGumpManager::inputFocusGump.is(back)) {
            CGumpManager::ReleaseInputFocus();
            CGumpManager::SetInputFocus(back);
        }
        if (back->IsUnicodeInputControl())
            static_cast<CUnicodeInputControlGump*>(back)->Redraw();
        else if (back->IsInputControl())
            static_cast<CInputControlGump*>(back)->Redraw();
    } else {
        CGumpManager::ReleaseInputFocus();
    }
    CGump::CloseSteps();
}

CDumbGump::CDumbGump(int32_t px, int32_t py, CGump*, int32_t w, int32_t h, int32_t record, const uint16_t* pixels,
                     int32_t gumpArt)
    : CGump(px, py, nullptr, nullptr, 1, std::max(w, 0), std::max(h, 0)), artRecord(record) {
    nameTag = "dumb gump";
    artId = 0;
    stride = width;
    auto picture = std::make_unique<Bitmap16>(uint16_t(width), uint16_t(height));
    // Copies as many pixels as the picture holds, so the caller's array must have at least width x
    // height entries: a 10 x 4 picture reads 40 of them, or 80 bytes.
    if (pixels && !picture->pixels.empty())
        std::memcpy(picture->data(), pixels, picture->pixels.size() * sizeof(uint16_t));
    // The art goes on top of any copied pixels; -1 means no art.
    if (gumpArt != -1) DrawGumpArt(CopyPixels16, gumpArt, 0, 0, picture->data(), width, height);
    setFrame(0, std::move(picture));
}

void CDumbGump::Draw(const KVRect& dirty) {
    const Bitmap16* picture = frame(0);
    uint16_t* back = CGumpManager::ScreenPixel(0, 0);
    if (!visible || !picture || !back || picture->pixels.empty()) return;
    int32_t sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    KVRect clip;
    // The picture's screen rectangle is cut first to the area being redrawn and then to the
    // screen, so the row copies below stay inside both buffers.
    ClipRect(KVRect{sx, sy, sx + picture->width, sy + picture->height}, dirty, clip);
    ClipRect(clip, KVRect{0, 0, GraphicManager::screenWidth, GraphicManager::screenHeight}, clip);
    if (clip.empty()) return;
    // The blit takes no negative corner: start it at the clip's corner in the picture.
    const int32_t cx = clip.left - sx, cy = clip.top - sy;
    const int32_t w = clip.right - clip.left, h = clip.bottom - clip.top;
    const SpanHandler copy = translucent ? TranslucentSpanSkipZero : CopySpan;
    // Offsets differ per buffer: the target advances by the screen's width and the source by the
    // picture's. The 64-bit arithmetic keeps the products from overflowing.
    for (int32_t row = 0; row < h; ++row)
        copy(back + int64_t(clip.top + row) * GraphicManager::screenWidth + clip.left,
             picture->data() + int64_t(cy + row) * picture->width + cx, w);
}

// ---- Container kinds ----

namespace {

// Art ranges (first, last, both included) and their kind.
struct KindRange {
    int32_t first, last, kind;
};
// The lookup stops at the first matching range, so an overlapping row added later in the list
// would lose. Each kind named here has a row in CONTAINER_AREAS; a new kind needs one too, or it
// gets the default square.
constexpr KindRange CONTAINER_KINDS[] = {
    {2448, 2448, 65},   {2476, 2476, 65},   {2481, 2481, 65},   {2472, 2472, 75},   {3712, 3712, 75},
    {2473, 2473, 68},   {3644, 3647, 68},   {3710, 3710, 68},   {2474, 2474, 67},   {3709, 3709, 67},
    {2475, 2475, 74},   {3708, 3708, 74},   {2480, 2480, 60},   {2482, 2482, 60},   {3701, 3701, 60},
    {3705, 3705, 60},   {2604, 2607, 81},   {2612, 2615, 81},   {2620, 2635, 81},   {2608, 2611, 72},
    {2616, 2619, 72},   {2636, 2637, 78},   {2640, 2641, 78},   {2638, 2639, 79},   {2642, 2643, 79},
    {2711, 2718, 77},   {3612, 3612, 2350}, {4013, 4013, 2350}, {3648, 3649, 66},   {3650, 3651, 73},
    {3702, 3702, 61},   {3703, 3704, 62},   {3707, 3707, 62},   {3711, 3711, 62},   {3715, 3715, 62},
    {4011, 4011, 62},   {4014, 4014, 62},   {4104, 4104, 62},   {5453, 5453, 62},   {6464, 6464, 62},
    {6870, 6871, 62},   {3706, 3706, 63},   {4006, 4006, 2330}, {7774, 7774, 82},   {11000, 11000, 71},
    {15973, 15973, 76}, {16019, 16019, 76}, {16046, 16046, 76}, {16057, 16057, 76},
};

// The item area of each kind.
struct KindArea {
    int32_t kind, left, top, right, bottom;
};
constexpr KindArea CONTAINER_AREAS[] = {
    {7, 30, 30, 270, 170},  {9, 20, 85, 124, 196},   {60, 44, 65, 186, 159},  {61, 29, 34, 137, 128},
    {62, 33, 36, 142, 148}, {63, 19, 47, 182, 123},  {64, 16, 38, 152, 125},  {65, 35, 38, 145, 116},
    {66, 18, 105, 162, 178}, {73, 18, 105, 162, 178}, {74, 18, 105, 162, 178}, {67, 16, 51, 184, 124},
    {75, 16, 51, 184, 124}, {68, 20, 10, 170, 100},  {71, 16, 10, 148, 138},  {72, 16, 10, 154, 94},
    {81, 16, 10, 154, 94},  {76, 46, 74, 196, 184},  {77, 76, 12, 140, 68},   {78, 24, 96, 196, 152},
    {79, 24, 96, 196, 152}, {82, 0, 0, 110, 62},     {2330, 0, 0, 282, 230},  {2350, 0, 0, 282, 210},
};

}  // namespace

// Art 3645 lies in 3644 to 3647 and gives kind 68, whose area is (20, 10) to (170, 100). Unlisted
// art gives kind 9, with the area (20, 85) to (124, 196).
int32_t GetContainerKind(int32_t art) {
    for (const KindRange& r : CONTAINER_KINDS)
        if (art >= r.first && art <= r.last) return r.kind;
    return 9;
}

// Expects a kind and not an art number. A kind without a row gets the square from (0, 0) to (200,
// 200), so the outputs are set on either path.
void GetContainerBounds(int32_t kind, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
    for (const KindArea& a : CONTAINER_AREAS)
        if (a.kind == kind) {
            left = a.left;
            top = a.top;
            right = a.right;
            bottom = a.bottom;
            return;
        }
    left = top = 0;
    right = bottom = 200;
}

// ---- Signs ----

CSignGump::CSignGump(int32_t px, int32_t py, int32_t art, const char*, const char* message, CObj* obj)
    : CGump() {
    nameTag = "sign gump";
    PlaceAsArt(*this, px, py, art, art);
    // Read after PlaceAsArt, which gives the gump the size of its art; the picture is allocated
    // from these values.
    const int32_t w = width, h = height;
    setOwner(obj);
    allocateFrames(1);
    auto picture = std::make_unique<Bitmap16>(uint16_t(w), uint16_t(h));
    DrawGumpArt(CopySpan, art, 0, 0, picture->data(), w, h);
    // The sign's art number stands as its kind: a sign numbered like a kind gets that kind's
    // area, every other the default one.
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    GetContainerBounds(art, left, top, right, bottom);
    // The area sets the corner and the wrap width, while the clip is the whole picture, so long
    // text can run below the area. Most sign arts have no row and wrap at 200 - 0 + 1 = 201
    // pixels; art 2330 would wrap at 283.
    if (message && w > 0 && h > 0)
        FontManager::DrawstringBuf(left, top, 1, 902, message, right - left + 1, picture->data(), w,
                                   KVRect{0, 0, w, h}, 0, 0, false);
    setFrame(0, std::move(picture));
}

void CSignGump::HandleLButtonDown(int32_t px, int32_t py) { GrabButtonDown(px, py, dragging); }

void CSignGump::HandleMouseDrag(int32_t px, int32_t py) { GrabMouseDrag(px, py, dragging); }

// ---- The typed-text display ----

namespace {

// The display's pixels: one buffer for every display, kept until the program ends.
Bitmap16& sharedPixels() {
    static Bitmap16 pixels;
    return pixels;
}

// Resizes the shared buffer to width x height (grown, never shrunk) and clears it.
Bitmap16& layOut(CGump& gump, int32_t w, int32_t h, const char* who) {
    Bitmap16& shared = sharedPixels();
    const size_t needed = size_t(w) * size_t(h);
    // The input line is laid out at every frame: the report tells only of a new allocation.
    if (shared.pixels.size() < needed) {
        shared.pixels.resize(needed);
        KVReport::print("%s: %d bytes of pixelFrameMemory at address %p\n", who, int(shared.pixels.size() * 2 + 4),
                        static_cast<void*>(shared.pixels.data()));
    }
    shared.width = uint16_t(w);
    shared.height = uint16_t(h);
    // Clears just the part in use; a larger earlier layout may leave old pixels beyond it. Rows
    // are packed at width w, which is why the stride is w as well.
    std::fill(shared.pixels.begin(), shared.pixels.begin() + long(needed), uint16_t(0));
    gump.width = w;
    gump.height = h;
    gump.stride = w;
    gump.x = 0;
    // Keeps the line on the bottom edge of the game area: at a height of 600, text 18 high starts
    // at y 582.
    gump.y = GraphicManager::getGameplayWindowPixelHeight() - h;
    return shared;
}

}  // namespace

// Attaches the display at top level. The 1 x 1 size is what Redraw falls back on when the font is
// not loaded.
CInputGump::CInputGump() : CGump() {
    nameTag = "input gump";
    artId = 0;
    Attach(nullptr);
    width = height = 1;
}

CInputGump::CInputGump(const char* text, uint16_t hue, uint16_t font) : CInputGump() { Redraw(text, hue, font); }

CInputGump::CInputGump(const char16_t* text, uint16_t hue, uint16_t font) : CInputGump() {
    RedrawUnicode(text, hue, font);
}

const Bitmap16& CInputGump::SharedPixels() { return sharedPixels(); }

void CInputGump::Redraw(const char* text, uint16_t hue, uint16_t font) {
    BringToFront(1);
    std::string shown = text ? text : "";
    if (Config.frameCounter) {
        const uint32_t now = kvp::backend().clock().tickCount();
        // Unsigned subtraction stays right when the tick counter wraps round. A gap of 16 ms shows
        // 62 fps, and a gap of 0 shows 0 instead of dividing by zero.
        const uint32_t elapsed = now - m_lastRedraw;
        m_lastRedraw = now;
        char counter[16];
        std::snprintf(counter, sizeof counter, "%3d fps ", elapsed ? int(1000 / elapsed) : 0);
        shown = counter + shown;
    }
    // Without the font the present size is kept, so the buffer is still laid out and cleared.
    // Otherwise the minimum of 2 x 1 keeps it from being empty for an empty text.
    int32_t w = width, h = height;
    int tw = 0, th = 0, baseline = 0;
    if (FontManager::IsFontLoaded(font)) {
        FontManager::CalcInfo(font, shown.c_str(), &tw, &th, &baseline);
        w = std::max(tw, 2);
        h = std::max(th, 1);
    }
    Bitmap16& shared = layOut(*this, w, h, "CInputGump::Redraw");
    const KVRect clip{0, 0, w - 1, h - 1};
    FontManager::Drawstring(0, baseline, font, hue, shown.c_str(), shared.data(), w, clip);
}

// The font argument is ignored: the font comes from the bark font option. Font, space width and
// style are global to the unicode routines, so they are saved here and put back at the end.
void CInputGump::RedrawUnicode(const char16_t* text, uint16_t hue, int) {
    BringToFront(1);
    const char16_t* shown = text ? text : u"";
    const int savedFont = UnicodeGetFont();
    const int savedSpace = UnicodeGetSpaceWidth();
    const int savedStyle = UnicodeGetStyle();
    UnicodePushStyle(savedStyle);
    UnicodeSetFont(Option(FontOption::BarkFontNumber));
    int tw = 0, th = 0, baseline = 0;
    UnicodeCalcInfo(shown, &tw, &th, &baseline);
    // The 2 extra pixels leave a one-pixel margin on each side for the outline, and the text is
    // drawn at (1, baseline + 1) to match. Text 40 wide gets a buffer 42 wide.
    const int32_t w = tw > 0 ? tw + 2 : 2;
    const int32_t h = std::max(th + 2, 1);
    Bitmap16& shared = layOut(*this, w, h, "CInputGump::RedrawUnicode");
    const HueEntry* entry = HueManager::GetHue(hue);
    // An unknown hue falls back to 0x7FFF, white in 15-bit colour. On a 565 screen the 15-bit
    // value is then widened to that layout.
    uint16_t colour = entry ? entry->colors[30] : uint16_t(0x7FFF);
    if (GraphicManager::getUse565()) colour = GraphicManager::Widen565(colour);
    UnicodeDrawString(shared.data(), w, shown, 1, baseline + 1, colour, KVRect{0, 0, w, h});
    // Runs after the text is drawn, because it works from the glyph pixels already in the buffer.
    OutlineGlyphs(shared.data(), w, h, 1);
    UnicodePopStyle();
    UnicodeSetFont(savedFont);
    UnicodeSetSpaceWidth(savedSpace);
}

void CInputGump::Draw(const KVRect& dirty) {
    const Bitmap16& shared = sharedPixels();
    uint16_t* back = CGumpManager::ScreenPixel(0, 0);
    if (!visible || !back || shared.pixels.empty()) return;
    int32_t sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    // The buffer may have been laid out since by another display of a different size, so the
    // smaller of the two sizes is used.
    const int32_t w = std::min<int32_t>(width, shared.width), h = std::min<int32_t>(height, shared.height);
    KVRect clip;
    ClipRect(KVRect{sx, sy, sx + w, sy + h}, dirty, clip);
    ClipRect(clip, KVRect{0, 0, GraphicManager::screenWidth, GraphicManager::screenHeight}, clip);
    // A display whose corner lies above or left of the screen is not drawn at all, unlike
    // CDumbGump, which shows the part that remains.
    if (clip.empty() || sx < 0 || sy < 0) return;
    BlitBitmap16Clipped(CopySpan, shared.data(), clip, shared.width, h, sx, sy, back, GraphicManager::screenWidth,
                        GraphicManager::screenHeight);
}

// Takes coordinates relative to the gump's corner. The whole rectangle counts, including the gaps
// between letters.
bool CInputGump::IsPointInside(int32_t px, int32_t py) {
    return visible && px >= 0 && py >= 0 && px < width && py < height;
}

