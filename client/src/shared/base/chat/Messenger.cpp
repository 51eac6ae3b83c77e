/*
 * Supplies the common window behaviour of the messenger family, its question, notice and
 * description boxes, the web page window and the functions that open the main windows. A window's
 * constructor adds its parts and content and then calls Place, which runs Resize, DrawFrame and
 * Layout before attaching it. Frame 0 holds the full window and frame 1 the minimised icon;
 * drawing, hit testing and background saving choose between them. A button stores its type and
 * forwards the press, and a box hands its answer to the owner's OnQuestionAnswered, whose result
 * decides for questions and notices whether the box closes.
 */
#include "chat/Messenger.h"

#include <algorithm>
#include <cstring>

#include "app/ConfigOptions.h"
#include "app/multcli.h"
#include "audio/SoundManager.h"
#include "chat/ChatWindowGeometry.h"
#include "chat/Compose.h"
#include "chat/GMChatGump.h"
#include "chat/MailStore.h"
#include "chat/MailViews.h"
#include "chat/MailWindows.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/HTMLBox.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/GMSSock.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "world/GraphicManager.h"

namespace {

// The table below is indexed by part type, so a row's position is the number used by AddPart and
// HandleButtonPress. Types 5 and 7 share the same art, 4014 to 4016, and differ just in the number
// they report.
struct PartArt {
    int up, hover, down;
};
// Part types 0-14: grip, minimise, close, the eleven buttons, the toggle.
constexpr PartArt PART_ART[HTMLGump::PARTS] = {
    {2703, 0, 2703},    {2710, 0, 2711},    {2708, 0, 2709},    {4023, 4024, 4025}, {4020, 4021, 4022},
    {4014, 4015, 4016}, {4029, 4030, 4031}, {4014, 4015, 4016}, {4017, 4018, 4019}, {4002, 4003, 4004},
    {4005, 4006, 4007}, {4026, 4027, 4028}, {4011, 4012, 4013}, {4008, 4009, 4010}, {211, 0, 210},
};

// Cuts the colour to 15 bits and converts it to the display's pixel format, so that text matches
// the other pixels of the bitmap. For example 0x8001 becomes 1 before conversion.
uint16_t inBuffer(int32_t colour) {
    const uint16_t c = uint16_t(colour & 0x7FFF);
    return GraphicManager::InDisplayFormat(c);
}

// Text is drawn only with the fonts there (a window made before they load draws none).
bool fonts() { return LoadUnicodeFontIfPresent(); }

void drawText(Bitmap16& b, int style, int32_t colour, const std::u16string& text, int32_t x, int32_t y,
              const KVRect& clip) {
    if (!fonts()) return;
    // The text style is global state, so each push needs its pop or later text would be drawn in
    // this style.
    UnicodePushStyle(style);
    UnicodeDrawString(b.data(), b.width, text.c_str(), x, y, inBuffer(colour), clip);
    UnicodePopStyle();
}

int32_t textWidth(int style, const std::u16string& text) {
    // A width of 0 keeps the layout sums valid without fonts; drawText then draws nothing at the
    // position found.
    if (!fonts()) return 0;
    UnicodePushStyle(style);
    const int32_t w = UnicodeStringWidth(text.c_str());
    UnicodePopStyle();
    return w;
}

GumpRef g_web;

}  // namespace

// The virtual test must come before the static cast, which checks nothing itself. Null gives null,
// so callers can pass an empty reference's gump directly.
HTMLGump* AsMessengerGump(CGump* gump) {
    return gump && gump->IsMessengerGump() ? static_cast<HTMLGump*>(gump) : nullptr;
}

// ---- The base ----

HTMLGump::HTMLGump() {
    nameTag = "HTMLGump";
    // Two bitmaps are kept: 0 for the full window, 1 for the minimised icon.
    allocateFrames(2);
}

void HTMLGump::AddPart(int type, int anchor) {
    // A type that is out of range or already present is ignored, so a second AddPart does not
    // replace the button or move its anchor.
    if (type < 0 || type >= PARTS || parts[type]) return;
    const PartArt& art = PART_ART[type];
    ButtonCallback callback;
    if (type == 0) {
        callback = [this] { FreeGrip(this); };
    } else if (type == 1) {
        callback = [this] {
            Minimize();
            DrawMinimisedLook();
        };
    } else if (type == 2) {
        callback = [this] { Close(); };
    } else {
        // Types 3 and up do not act here. They leave their number in pressedValue and forward the
        // press, so the action is decided outside the button.
        callback = [this, type] {
            pressedValue = type;
            ForwardButtonPress(this);
        };
    }
    auto* button = new CButtonGump(0, 0, this, type == 14 ? CButtonGump::TOGGLE : CButtonGump::PUSH, 0,
                                   std::move(callback), art.up, art.down, 0);
    button->hoverArt = art.hover;
    button->value = type;
    button->Attach(this);
    parts[type] = button;
    anchors[type] = anchor;
}

CButtonGump* HTMLGump::Part(int type) const { return type >= 0 && type < PARTS ? parts[type] : nullptr; }

void HTMLGump::SetPartEnabled(int type, bool enabled) {
    // The button stores the opposite sense, and a missing button is passed over, which lets
    // BeforeDraw loop over types the window does not have.
    if (CButtonGump* b = Part(type)) b->disabled = enabled ? 0 : 1;
}

bool HTMLGump::PartEnabled(int type) const {
    const CButtonGump* b = Part(type);
    return b && !b->disabled;
}

// By default an answer is accepted and the asking box may close.
bool HTMLGump::OnQuestionAnswered(int32_t, int32_t, const char16_t*) { return true; }

void HTMLGump::cornerSize(int32_t& cw, int32_t& ch) const {
    cw = 0;
    ch = 0;
    // The top right frame piece sets the corner size used for margins throughout. Both values
    // start at 0 in case the art gives none.
    GetGumpArtSize(FRAME_ART + 2, &cw, &ch);
}

// With subjectToo false it counts the rows above the subject, which is where Layout puts the
// subject box. With all four rows shown it gives 3 that way and 4 otherwise.
int32_t HTMLGump::shownHeaderRows(bool subjectToo) const {
    return int32_t(showTo != 0) + int32_t(showFrom != 0) + int32_t(showDate != 0) +
           (subjectToo ? int32_t(showSubject != 0) : 0);
}

void HTMLGump::makeMinimisedFrame() {
    // At least one pixel each way, so missing art still yields a valid bitmap.
    const int32_t w = std::max(GumpArtWidth(ICON_ART), 1), h = std::max(GumpArtHeight(ICON_ART), 1);
    auto bitmap = std::make_unique<Bitmap16>(uint16_t(w), uint16_t(h));
    DrawGumpArt(CopySpan, ICON_ART, 0, 0, bitmap->data(), bitmap->width, bitmap->height);
    setFrame(1, std::move(bitmap));
}

void HTMLGump::DrawMinimisedLook() {
    if (!frame(1)) makeMinimisedFrame();
    Bitmap16* b = frame(1);
    // Cleared first because the two icons may differ in shape, and pixels left from the other
    // would show and also count as hits in IsPointInside.
    FillBitmap16(*b, 0);
    const int art = MailStore::CountUnread() > 0 ? UNREAD_ART : ICON_ART;
    DrawGumpArt(CopySpan, art, 0, 0, b->data(), b->width, b->height);
}

// A size of zero or less keeps the present one, then the minimum applies. On a 400 by 500 Messages
// window, Resize(300, 0) gives 400 by 500. DrawFrame has to run before Layout, which writes the
// toggle's label into the fresh bitmap.
void HTMLGump::Resize(int32_t w, int32_t h) {
    if (w <= 0) w = width;
    if (h <= 0) h = height;
    w = std::max(w, minWidth);
    h = std::max(h, minHeight);
    width = w;
    height = h;
    stride = w;
    DrawFrame();
    Layout();
}

void HTMLGump::Place(int32_t px, int32_t py, int32_t w, int32_t h, CGump* parentGump) {
    x = px;
    y = py;
    // The window is sized, drawn and laid out before it joins the gump tree.
    Resize(w, h);
    Attach(parentGump);
}

void HTMLGump::DrawFrame() {
    // Drawing goes into a new bitmap that replaces frame 0 at the end. The clamp keeps both sides
    // within what the 16-bit bitmap size can hold.
    auto bitmap = std::make_unique<Bitmap16>(uint16_t(std::clamp(width, 1, 0xFFFF)),
                                             uint16_t(std::clamp(height, 1, 0xFFFF)));
    Bitmap16& b = *bitmap;
    const int32_t W = b.width, H = b.height;
    int32_t cw = 0, ch = 0;
    cornerSize(cw, ch);
    auto piece = [&](int n, int32_t px, int32_t py, const KVRect& clip) {
        DrawGumpArtClipped(CopySpan, FRAME_ART + n, clip, px, py, b.data(), W, H);
    };
    // Draws the left piece, repeats the middle one and ends with the right piece. With a width of
    // 400, side pieces of 20 and a middle of 100, the tiles start at 20, 120, 220 and 320, the
    // last cut off at 380. A middle width of 0 would never advance, hence the test.
    auto row = [&](int first, int32_t py, int32_t rowH) {
        const int32_t lw = GumpArtWidth(FRAME_ART + first), mw = GumpArtWidth(FRAME_ART + first + 1),
                      rw = GumpArtWidth(FRAME_ART + first + 2);
        const KVRect band{0, py, W, py + rowH};
        piece(first, 0, py, band);
        const KVRect middle{0, py, W - rw, py + rowH};
        if (mw > 0)
            for (int32_t px = lw; px < W - rw; px += mw) piece(first + 1, px, py, middle);
        piece(first + 2, W - rw, py, band);
    };
    const int32_t t = GumpArtHeight(FRAME_ART + 1);
    row(0, 0, t);
    // The smallest of the three heights is the step, so no column is left with a gap; taller
    // pieces are overlapped by the next round. A step of 0 skips the body, as the loop could not
    // end.
    const int32_t step =
        std::min({GumpArtHeight(FRAME_ART + 3), GumpArtHeight(FRAME_ART + 4), GumpArtHeight(FRAME_ART + 5)});
    if (step > 0) {
        const int32_t lw = GumpArtWidth(FRAME_ART + 3), mw = GumpArtWidth(FRAME_ART + 4), rw = GumpArtWidth(FRAME_ART + 5);
        // Cuts the last round of side and middle pieces where the bottom row begins.
        const KVRect band{0, t, W, H - t};
        const KVRect middle{0, t, W - rw, H - t};
        for (int32_t py = t; py < H - t; py += step) {
            piece(3, 0, py, band);
            if (mw > 0)
                for (int32_t px = lw; px < W - rw; px += mw) piece(4, px, py, middle);
            piece(5, W - rw, py, band);
        }
    }
    // The bottom row takes the top row's height, so the body ends at H - t on both counts.
    row(6, H - t, t);

    if (!title.empty()) {
        const KVRect clip{cw, 0, std::max(W - cw, cw), ch};
        const int32_t tx = centreTitle ? (W - textWidth(20, title)) / 2 : cw + 2;
        drawText(b, 20, 1, title, tx, 16, clip);
    }
    if (!wrappedText.empty() && fonts()) {
        // Wrapped text keeps half a corner's width free on each side and starts just below the top
        // corner.
        const KVRect clip{cw / 2, 0, std::max(W - cw / 2, cw / 2), std::max(H - ch, 0)};
        UnicodePushStyle(0);
        UnicodeDrawWrapped(b.data(), W - 2 * (cw / 2), W, wrappedText.c_str(), cw / 2, ch + 2, inBuffer(1), clip,
                           false);
        UnicodePopStyle();
    }
    const KVRect whole{0, 0, W, H};
    int32_t ry = ch + 5;
    const struct {
        uint8_t shown;
        const char16_t* label;
        const std::u16string* value;
    } rows[] = {{showTo, u"TO: ", &toValue},
                {showFrom, u"FROM: ", &fromValue},
                {showDate, u"DATE: ", &dateValue},
                {showSubject, u"SUBJECT: ", &subjectValue}};
    // A hidden row takes no space, since ry moves on just for shown ones. Layout counts rows the
    // same way through shownHeaderRows, and the two must agree or the content would cover the
    // headers.
    for (const auto& r : rows) {
        if (!r.shown) continue;
        // Labels are aligned right, ending where the values begin, so the values line up whatever
        // the label's length.
        drawText(b, 4, 1, r.label, HEADER_LABEL_END - textWidth(4, r.label), ry, whole);
        if (!r.value->empty()) drawText(b, 4, 1, *r.value, HEADER_LABEL_END, ry, whole);
        ry += HEADER_ROW;
    }
    setFrame(0, std::move(bitmap));
}

void HTMLGump::Layout() {
    int32_t cw = 0, ch = 0;
    cornerSize(cw, ch);
    for (int type = 0; type < PARTS; ++type) {
        CButtonGump* p = parts[type];
        if (!p) continue;
        const int32_t w = p->width, h = p->height;
        const int anchor = anchors[type];
        int32_t px = 0, py = height - ch;
        // Gives the x of slot k among n equal slots between the corners, sharing out the free
        // space R. With width 400, corner 20, button 30 and n 6, R is 170: slot 1 lies at 89 and
        // slot 4 at 281. Slots 0 and 5 would be 25 and 345, the places of anchors 1 and 5.
        auto column = [&](int k, int n) {
            const int32_t R = width - 2 * cw - n * w - 10;
            return cw + 5 + k * w + (k * R) / (n - 1);
        };
        switch (anchor) {
            case 1: px = cw + 5; break;
            case 2: px = (width - w) / 2; break;
            case 5: px = width - w - cw - 5; break;
            case 3: px = column(1, 4); break;
            // The mirror image of anchor 3, measured from the right edge. With width 450, corner
            // 20 and button 30 it gives 272, leaving 148 on the right, just as anchor 3 leaves 148
            // on the left.
            case 4: px = width - cw - 5 - 2 * w - (width - 2 * cw - 4 * w - 10) / 3; break;
            // These four anchors fill the inner slots 1 to 4 of a row of six, between anchors 1
            // and 5.
            case 6: case 7: case 8: case 9: px = column(anchor - 5, 6); break;
            default:
                if (type == 0) {
                    px = width - w;
                    py = height - h;
                } else if (type == 1) {
                    // Sits directly left of the close button, or takes its place at the corner
                    // when there is none.
                    px = width - w - cw - (parts[2] ? parts[2]->width : 0);
                    py = 12;
                } else if (type == 2) {
                    px = width - w - cw;
                    py = 12;
                } else {
                    px = (width - w) / 2;
                }
                break;
        }
        p->x = std::max(px, 0);
        p->y = std::max(py, 0);
    }
    const int32_t boxHeight = 2 * GumpArtHeight(2700) + 18;
    const int32_t boxWidth = width - cw / 2 - HEADER_LABEL_END;
    if (toBox && boxWidth > 0 && boxHeight > 0) toBox->SetRect(HEADER_LABEL_END, ch + 5, boxWidth, boxHeight);
    if (subjectBox && boxWidth > 0 && boxHeight > 0)
        subjectBox->SetRect(HEADER_LABEL_END, ch + 5 + HEADER_ROW * shownHeaderRows(false), boxWidth, boxHeight);
    // The content starts below the header rows; the bottom margin of one corner height is kept
    // free for the buttons.
    const int32_t c = ch + 5 + HEADER_ROW * shownHeaderRows(true);
    const int32_t cwid = width - cw, chgt = height - c - ch - 5;
    if (cwid > 0 && chgt > 0) {
        // One view gets the area: the address list before the message list, and the content box if
        // neither exists. The -1 columns ask the message list for its default positions.
        if (addressList) addressList->SetRect(KVRect{cw / 2, c, cw / 2 + cwid, c + chgt});
        else if (messageList) messageList->SetRect(KVRect{cw / 2, c, cw / 2 + cwid, c + chgt}, -1, -1, -1);
        else if (content) {
            if (oneLineContent) content->SetRect(cw / 2, c + 31, cwid, boxHeight);
            else content->SetRect(cw / 2, c + 4, cwid, chgt);
        }
    }
    // The label is part of the frame's bitmap and needs the toggle's final position, so it is
    // written after the buttons have been placed.
    if (!toggleLabel.empty() && parts[14] && frame(0)) {
        const CButtonGump* t = parts[14];
        const KVRect whole{0, 0, width, height};
        drawText(*frame(0), 4, Option(ColorOption::ChatColorInput), toggleLabel, t->x + t->width + 5, t->y, whole);
    }
}

void HTMLGump::Draw(const KVRect& dirty) {
    if (!visible) return;
    // BeforeDraw is virtual and may close the window, so the reference is tested before any member
    // is touched again.
    const GumpRef self(this);
    BeforeDraw();
    if (!self) return;
    if (minimised) {
        DrawMinimisedLook();
        // The icon's rows are its own width apart, not the window's.
        const int32_t kept = stride;
        stride = 0;
        DrawFrameBitmap(1, dirty);
        stride = kept;
        return;
    }
    DrawFrameBitmap(0, dirty);
    // Runs from the last child to the first, so the first child ends on top, matching GetGumpAt,
    // which searches from the first.
    for (CGump* c = lastChild; c; c = c->previous) c->Draw(dirty);
}

bool HTMLGump::IsPointInside(int32_t px, int32_t py) {
    // Children may reach beyond the window, so a point outside can still hit one of them. A
    // minimised window ignores its children and tests the icon.
    if (px < 0 || py < 0 || px >= width || py >= height) return minimised ? false : HitTestChildren(px, py);
    const Bitmap16* b = frame(minimised ? 1 : 0);
    if (minimised) return b && px < b->width && py < b->height && b->pixels[size_t(py) * b->width + size_t(px)];
    if (HitTestChildren(px, py)) return true;
    // A pixel of 0 is transparent and lets the click through.
    return b && px < b->width && py < b->height && b->pixels[size_t(py) * b->width + size_t(px)] != 0;
}

CGump* HTMLGump::GetGumpAt(int32_t px, int32_t py, const CGump* excluded) {
    if (!IsPointInside(px, py)) return nullptr;
    if (minimised) return this;
    int32_t sx = px, sy = py;
    // Coordinates go through the screen because each child converts from there to its own. The
    // exclusion applies to direct children; deeper searches pass null.
    GumpToScreenCoords(sx, sy);
    for (CGump* c = firstChild; c; c = c->next) {
        if (!c->visible || c == excluded) continue;
        int32_t cx = sx, cy = sy;
        c->ScreenToGumpCoords(cx, cy);
        if (c->IsPointInside(cx, cy)) return c->GetGumpAt(cx, cy, nullptr);
    }
    return this;
}

// The chat family's save-under: the window's rectangle (the icon's when minimised) joined with
// every child's, cut to the screen and to the dirty rectangle.
void SaveChatFamilyBackground(CGump& window, const KVRect& dirty) {
    if (!window.visible) return;
    int32_t sx = 0, sy = 0;
    window.GumpToScreenCoords(sx, sy);
    KVRect area{sx, sy, sx + window.width, sy + window.height};
    if (window.minimised) {
        // Without an icon bitmap the window's full rectangle stays in use.
        if (const Bitmap16* icon = window.frame(1)) area = KVRect{sx, sy, sx + icon->width, sy + icon->height};
    } else {
        for (CGump* c = window.firstChild; c; c = c->next) {
            int32_t cx = 0, cy = 0;
            c->GumpToScreenCoords(cx, cy);
            area.left = std::min(area.left, cx);
            area.top = std::min(area.top, cy);
            area.right = std::max(area.right, cx + c->width);
            area.bottom = std::max(area.bottom, cy + c->height);
        }
    }
    KVRect screen;
    ClipRect(area, KVRect{0, 0, GraphicManager::screenWidth, GraphicManager::screenHeight}, screen);
    if (screen.empty() || !screen.overlaps(dirty)) return;
    KVRect r;
    ClipRect(screen, dirty, r);
    if (r.empty()) return;
    // Set after the empty cases have returned, so a window outside the dirty rectangle is not
    // marked as drawn by this call.
    window.drawn = 1;
    CGumpManager::AddSaveRecord(r);
    for (int32_t row = r.top; row < r.bottom; ++row) {
        // Copies row by row, two bytes per pixel, and skips a row if either buffer has no address
        // for it.
        uint16_t* from = CGumpManager::ScreenPixel(r.left, row);
        uint16_t* to = CGumpManager::SavePixel(r.left, row);
        if (from && to) std::memcpy(to, from, size_t(r.right - r.left) * 2);
    }
}

void HTMLGump::SaveBackground(const KVRect& dirty) { SaveChatFamilyBackground(*this, dirty); }

void HTMLGump::HandleLButtonDown(int32_t px, int32_t py) {
    const GumpRef self(this);
    BringToFront(1);
    // Raising the window can run other code, so nothing more is done if it has gone.
    if (!self) return;
    if (IsComposeWindow(this)) RaiseAddressPicker();
    MouseManager::SetCapture(this);
    pressX = px;
    pressY = py;
    mouseHeld = 1;
    if (minimised) {
        // A minimised window counts presses: the first notes the time and the second, if
        // HandleMouseIdle has not reset the count, marks a double click that the release then
        // carries out.
        if (clickState == 1) {
            clickState = 2;
        } else {
            clickState = 1;
            clickTime = kvp::backend().clock().tickCount();
        }
    }
}

void HTMLGump::HandleMouseIdle() {
    // Once the double-click time has passed, the first press no longer counts towards a double
    // click. If the button is still down the press becomes a drag.
    if (clickState == 1 && kvp::backend().clock().tickCount() - clickTime > kvp::backend().clock().doubleClickTimeMs()) {
        clickState = 0;
        if (mouseHeld) dragging = 1;
    }
}

void HTMLGump::HandleMouseDrag(int32_t px, int32_t py) {
    // Windows without a grip, such as the question boxes, cannot be dragged.
    if (!mouseHeld || !parts[0]) return;
    dragging = 1;
    // Moves by the distance from the press point: pressed at 10, 10 and now at 14, 9, the window
    // shifts by 4, -1.
    MoveBy(px - pressX, py - pressY, 1);
}

void HTMLGump::HandleLButtonUp(int32_t, int32_t) {
    const GumpRef self(this);
    mouseHeld = 0;
    // A drag cancels any click count, so moving an icon does not also open it. A single click
    // leaves the count at 1 for a second press to complete.
    if (dragging) {
        dragging = 0;
        clickState = 0;
    } else if (clickState == 2) {
        clickState = 0;
        if (minimised) {
            Restore();
            PlaySoundIfOn(OPEN_SOUND, 0, 0);
            DrawMinimisedLook();
        }
    }
    // The window may have closed meanwhile; capture is given up here just when it still exists.
    if (self) MouseManager::ReleaseCapture();
}

void HTMLGump::HandleKey(int32_t key) {
    if (content) content->HandleKey(key);
}

// ---- The boxes ----

void AskMessengerQuestion(HTMLGump* owner, int32_t id, const std::u16string& text) {
    // Half of the 260 by 190 box is taken from the owner's centre: an owner of 400 by 400 puts it
    // at 70, 105, relative to the owner.
    const int32_t px = owner ? owner->width / 2 - 130 : 0, py = owner ? owner->height / 2 - 95 : 0;
    new MessengerQuestionGump(owner, px, py, 260, 190, id, text.c_str());
}

namespace {

// Asks the owner and tells whether the box may close (always without an owner).
bool askOwner(const GumpRef& owner, int32_t id, int32_t value, const char16_t* text) {
    // An owner that is gone or not of this family cannot object, so the box closes.
    HTMLGump* o = AsMessengerGump(owner.get());
    return !o || o->OnQuestionAnswered(id, value, text);
}

}  // namespace

MessengerQuestionGump::MessengerQuestionGump(CGump* owner, int32_t px, int32_t py, int32_t w, int32_t h, int32_t id,
                                             const char16_t* text)
    : asker(owner) {
    nameTag = "MessengerQuestionGump";
    wrappedText = text ? text : u"";
    // The id travels in value and comes back to the owner with the answer, telling it which
    // question was asked.
    value = id;
    minWidth = 150;
    minHeight = 100;
    AddPart(3, 1);
    AddPart(4, 5);
    // A box is a child of its owner (closing with it), or a top-level window without one.
    Place(px, py, w, h, owner);
}

void MessengerQuestionGump::HandleButtonPress(int32_t part) {
    // The answer may close the owner and this box with it, so self is tested before Close.
    const GumpRef self(this);
    if (part == 3) {
        if (!asker) {
            // A box without an owner has nobody to answer to, so the one question with an effect
            // is handled here; other ids simply close.
            if (value == GM_CHAT_QUESTION) CGumpManager::OpenGMChat();
            if (self) Close();
            return;
        }
        if (askOwner(asker, value, 0, nullptr) && self) Close();
    } else if (part == 4) {
        Close();
    }
}

MessengerNoticeGump::MessengerNoticeGump(CGump* owner, int32_t px, int32_t py, int32_t w, int32_t h, int32_t id,
                                         const char16_t* text)
    : asker(owner) {
    nameTag = "MessengerNoticeGump";
    wrappedText = text ? text : u"";
    value = id;
    minWidth = 150;
    minHeight = 100;
    AddPart(3, 2);
    // A box is a child of its owner (closing with it), or a top-level window without one.
    Place(px, py, w, h, owner);
}

void MessengerNoticeGump::HandleButtonPress(int32_t part) {
    const GumpRef self(this);
    if (part != 3) return;
    // The single button reports to the owner like a yes, and the box stays if the owner returns
    // false.
    if (askOwner(asker, value, 0, nullptr) && self) Close();
}

MessengerDescriptionGump::MessengerDescriptionGump(CGump* owner, int32_t px, int32_t py, int32_t w, int32_t h,
                                                   int32_t id, const char16_t* prompt, const char16_t* description)
    : asker(owner) {
    nameTag = "MessengerDescriptionGump";
    title = u"Edit Description";
    centreTitle = 1;
    wrappedText = prompt ? prompt : u"";
    oneLineContent = 1;
    value = id;
    minWidth = 150;
    minHeight = 75;
    // The edit box must exist before Place, whose Layout gives it a one-line rectangle.
    content = new HTMLBox(this, 0, 309, 0, 1);
    content->SetHTML(description ? description : u"", 0);
    content->clearOnFirstTouch = 0;
    AddPart(3, 1);
    AddPart(4, 5);
    // A box is a child of its owner (closing with it), or a top-level window without one.
    Place(px, py, w, h, owner);
}

void MessengerDescriptionGump::HandleButtonPress(int32_t part) {
    const GumpRef self(this);
    if (part == 3) {
        if (HTMLGump* o = AsMessengerGump(asker.get()); o && content && content->document()) {
            // The text is copied first, because the owner's handler may destroy this box and its
            // content. The handler's result is ignored: accepting an edit closes the box either
            // way.
            const std::u16string edited = content->text();
            o->OnQuestionAnswered(value, 0, edited.c_str());
        }
        if (self) Close();
    } else if (part == 4) {
        Close();
    }
}

// ---- The web page window ----

MessengerWebGump::MessengerWebGump(int32_t px, int32_t py, int32_t w, int32_t h) {
    nameTag = "MessengerWebGump";
    makeMinimisedFrame();
    centreTitle = 1;
    content = new HTMLBox(this, 0, 0, 0, 1);
    content->SetHTML(u"<TITLE>LOADING</TITLE><BODY>Loading page, please wait...</BODY>", 0);
    // The window title comes from the page's own title, cut to TEXT_UNITS; at first that is the
    // loading page's.
    if (content->document()) title = content->document()->title.substr(0, TEXT_UNITS);
    // An empty history is seeded with the default page, so the page button has an entry to
    // request. An existing history is kept when the window opens again.
    if (HTMLVisitedCount() == 0) {
        const std::string page = MessengerDefaultPage();
        HTMLAddVisited(std::u16string(page.begin(), page.end()));
        HTMLSetHistoryPosition(0);
    }
    AddPart(2, 0);
    AddPart(0, 0);
    AddPart(5, 5);
    g_web = GumpRef(this);
    Place(px, py, w, h, nullptr);
}

MessengerWebGump* MessengerWebGump::Open() { return static_cast<MessengerWebGump*>(g_web.get()); }

void MessengerWebGump::ShowPage(const char16_t* html) {
    if (!content) return;
    content->SetHTML(html, 0);
    if (content->document()) title = content->document()->title.substr(0, TEXT_UNITS);
    // Resizing to the same size redraws the frame, which is where the title is painted.
    Resize(width, height);
}

void MessengerWebGump::HandleButtonPress(int32_t part) {
    if (part != 5) return;
    const int32_t position = HTMLHistoryPosition();
    if (position < 0) return;
    if (const std::u16string* page = HTMLVisitedEntry(position)) CGMSSock::SendCommand(1, page->c_str());
    // Steps back from the newest entry and forward from any other. With three entries, position 2
    // requests entry 2 and moves to 1; the next press requests entry 1 and moves to 2. A lone
    // entry leads to -1, after which BeforeDraw disables the button.
    HTMLSetHistoryPosition(HTMLVisitedCount() == position + 1 ? position - 1 : position + 1);
}

void MessengerWebGump::BeforeDraw() {
    for (int type = 3; type <= 13; ++type) SetPartEnabled(type, true);
    SetPartEnabled(5, HTMLHistoryPosition() >= 0);
}

void MessengerWebGump::CloseSteps() {
    if (g_web.is(this)) g_web.reset();
    // The server is told just when the player is in the game.
    if (InGame) CGMSSock::SendCommand(0, u"leaving");
    HTMLGump::CloseSteps();
}

// ---- Opening ----

namespace CGumpManager {

void OpenMessengerWeb() {
    if (MessengerWebGump* web = MessengerWebGump::Open()) {
        web->BringToFront(0);
        return;
    }
    const SavedWindowGeometry& g = ChatWindowGeometry::messengerWeb();
    // A saved geometry counts only if both sides are positive; otherwise the default size and
    // place are used.
    const bool saved = g.width > 0 && g.height > 0;
    auto* web = saved ? new MessengerWebGump(g.x, g.y, g.width, g.height) : new MessengerWebGump(0, 0, 640, 480);
    if (saved && g.minimised) {
        web->Minimize();
        web->DrawMinimisedLook();
    }
    // Sent after the window exists, which shows its loading text until ShowPage replaces it.
    CGMSSock::SendCommandA(1, MessengerDefaultPage().c_str());
}

void OpenMessageList() {
    // Sent even if the window is already open, so opening the list again repeats the request.
    CGMSSock::SendCommand(9, u"");
    if (MessengerListGump* list = MessengerListGump::Open()) {
        if (list->minimised) list->Restore();
        list->BringToFront(0);
        return;
    }
    const SavedWindowGeometry& g = ChatWindowGeometry::messageList();
    const bool saved = g.width > 0 && g.height > 0;
    // Saved sizes below the window's minimum are raised by Resize: a saved width of 300 opens at
    // 400.
    auto* list = saved ? new MessengerListGump(g.x, g.y, g.width, g.height) : new MessengerListGump(120, 90, 400, 400);
    if (saved && g.minimised) {
        list->Minimize();
        list->DrawMinimisedLook();
    }
}

}  // namespace CGumpManager
