/*
 * Shows an editable note on a scroll-shaped gump and sends it off when OK is pressed. Input
 * handlers change the note, the caret or the scroll offset and then call Redraw, which paints the
 * whole picture into frame 0 from those fields. A single click begins editing, and HandleKey does
 * nothing before that. The thumb reports its moves to HandleScroll, which turns them into an
 * offset within the range the last Redraw worked out. Resizing shifts the children first and then
 * builds new frames through makeFrame.
 */
#include "chat/EscalateGump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/multcli.h"
#include "chat/HelpQueue.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/Bitmap16.h"
#include "gumps/Controls.h"
#include "gumps/HTMLBox.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "windows/ProfileGump.h"

namespace {

constexpr int32_t PROMPT_X = 90, PROMPT_Y = 61, CLIP_LEFT = 90, CLIP_TOP = 60, CLIP_MARGIN = 70;
constexpr int32_t PROMPT_MARGIN = 160, NOTE_X = 40, NOTE_MARGIN = 90, BAR_GAP = 35, NOTE_GAP = 50;
constexpr int32_t BAR_LEFT = 40, BAR_RIGHT_MARGIN = 45, BAR_ART = 92, RANGE_EXTRA = 100;
constexpr int32_t THUMB_X = 256, THUMB_TOP = 72;
constexpr int32_t KEY_BACKSPACE = 8, KEY_TAB = 9, KEY_ENTER = 13, KEY_ESCAPE = 27;
constexpr int32_t KEY_END = 0xE023, KEY_HOME = 0xE024, KEY_LEFT = 0xE025, KEY_UP = 0xE026, KEY_RIGHT = 0xE027,
                  KEY_DOWN = 0xE028, KEY_DELETE = 0xE02E;

int32_t artHeight(int32_t art) {
    int32_t w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    return h;
}

int32_t artWidth(int32_t art) {
    int32_t w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    return w;
}

// An empty text is measured as a single space, so an empty note gets the height of a note that
// holds one space.
int32_t wrappedHeight(const std::u16string& text, int32_t wrap) {
    int w = 0, h = 0, b = 0;
    UnicodeCalcWrappedInfo(text.empty() ? u" " : text.c_str(), wrap, &w, &h, &b);
    return h;
}

}  // namespace

// The width comes from the scroll art while the height starts at the fixed HEIGHT. The children
// are built before the frames, and the gump is attached at top level last, when its picture is
// already drawn.
CEscalateGump::CEscalateGump(int code, HTMLBox* queueViewer)
    : CGump(PLACE_X, PLACE_Y, nullptr, nullptr, 2, artWidth(SCROLL_ART), HEIGHT), closingCode(code),
      viewer(queueViewer) {
    nameTag = "escalate gump";
    artId = SCROLL_ART;
    // The button callbacks capture this reference instead of the bare pointer and look it up on
    // each press, so a press that comes after the gump is gone does nothing.
    const GumpRef self(this);
    const int32_t grip = artHeight(GRIP_ART);
    // The track's end follows the height: with a grip 44 pixels tall it lies at 300 - 44 - 56 =
    // 200. Resize keeps it in step by adding the change in height.
    trackEnd = height - grip - 56;
    auto* bar = new CThumbGump(THUMB_X, THUMB_TOP, 1, trackEnd, this, THUMB_ART);
    bar->Attach(this);
    thumb = bar;
    // The three pictures of a button are consecutive art numbers: OK uses 2074 normally, 2075
    // pressed and 2076 under the pointer.
    auto button = [&](int32_t bx, int32_t by, int32_t art, int32_t value) {
        auto* b = new CButtonGump(bx, by, this, CButtonGump::PUSH, 0,
                                  [self, value] {
                                      if (CGump* g = self.get()) g->HandleButtonPress(value);
                                  },
                                  art, art + 1, 0);
        b->hoverArt = art + 2;
        b->value = value;
        b->Attach(this);
    };
    button(65, 240, 2074, OK_VALUE);
    button(190, 240, 2071, CANCEL_VALUE);
    auto* sizer = new CButtonGump(137, height - grip - 3, this, CButtonGump::PUSH, 0,
                                  [self] {
                                      if (CGump* g = self.get()) VerticalGrip(g);
                                  },
                                  GRIP_ART, GRIP_ART, 0);
    sizer->hoverArt = GRIP_LIT_ART;
    sizer->Attach(this);
    makeFrame();
    Attach(nullptr);
}

// Both frames are stride pixels wide, not width, so stride must be up to date before this runs. A
// negative height is raised to 0, since the cast to 16 bits would otherwise turn it into a large
// one. Frame 0 has to be set before Redraw, which returns at once without it.
void CEscalateGump::makeFrame() {
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(std::max(height, 0))));
    auto small = std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(std::max(height, 0)));
    DrawGumpArt(CopySpan, MINIMISED_ART, 0, 0, small->data(), small->width, small->height);
    setFrame(1, std::move(small));
    Redraw();
}

// The whole rectangle counts as a hit, whatever its pixels hold. Children can extend it to the
// right and below, but a negative coordinate is refused before they are asked.
bool CEscalateGump::IsPointInside(int32_t px, int32_t py) {
    if (px < 0 || py < 0) return false;
    return (px < width && py < height) || HitTestChildren(px, py);
}

void CEscalateGump::Redraw() {
    Bitmap16* b = frame(0);
    if (!b) return;
    std::fill(b->pixels.begin(), b->pixels.end(), uint16_t(0));
    DrawVerticalScroll(SCROLL_ART, 2, *b, artHeight(TOP_ART) - 1, artHeight(GRIP_ART));
    if (!LoadUnicodeFontIfPresent()) return;
    // Wrap widths are kept at 1 or more for a gump narrower than its margins. The heights below
    // must be measured with the same widths the texts are drawn with, or the bar and the note
    // would not line up.
    const int32_t promptWrap = std::max(width - PROMPT_MARGIN, 1);
    const int32_t noteWrap = std::max(width - NOTE_MARGIN, 1);
    // The lower limits keep the rectangle from turning inside out on a small gump. At height 300
    // the clip's bottom is 230.
    const KVRect clip{CLIP_LEFT, CLIP_TOP, std::max(width - CLIP_MARGIN, CLIP_LEFT),
                      std::max(height - CLIP_MARGIN, CLIP_TOP)};
    // These positions ignore scrolling; the offset is subtracted only when drawing. A prompt 36
    // pixels high puts the bar at 71 and the note at 121.
    const int32_t barTop = wrappedHeight(prompt, promptWrap) + BAR_GAP;
    const int32_t noteTop = barTop + NOTE_GAP;
    const int32_t noteBottom = noteTop + wrappedHeight(note, noteWrap);

    // Typing at the end of a note that grew past the clip's bottom scrolls it into view.
    if (typed && editing && caret == int32_t(note.size()) && noteBottom - scroll > clip.bottom) {
        // With the note's bottom at 260, no scroll and a clip bottom of 230, the offset becomes
        // 30, which puts the last line exactly on the clip's edge.
        scroll += noteBottom - scroll - clip.bottom;
        if (auto* t = static_cast<CThumbGump*>(thumb.get())) t->SetPosition(1, 1);
    }
    // The flag lasts for one redraw, so a later thumb move or caret key does not pull the view
    // back to the note's end.
    typed = false;
    scrollRange = std::max(noteBottom + scroll - height + RANGE_EXTRA, 0);
    // Pulls the view back when the note has become short: at height 300, a note bottom of 150 and
    // a scroll of 30 give a range of 0, so the scroll returns to 0.
    if (scrollRange < scroll) scroll = scrollRange;

    UnicodeDrawWrapped(b->data(), promptWrap, b->width, prompt.c_str(), PROMPT_X, PROMPT_Y - scroll, TEXT_COLOUR, clip,
                       false);
    // The bar and the note start left of the prompt's column: their clip opens from x 40.
    const KVRect noteClip{NOTE_X, clip.top, clip.right, clip.bottom};
    DrawThreePartBar(*b, BAR_LEFT, width - BAR_RIGHT_MARGIN, barTop - scroll, BAR_ART, noteClip);
    UnicodeDrawWrapped(b->data(), noteWrap, b->width, note.c_str(), NOTE_X, noteTop - scroll, TEXT_COLOUR, noteClip,
                       false);
    if (editing) {
        int32_t cx = 0, cy = 0;
        // The caret is an underscore placed where the first caret units of the note end. It needs
        // the wrap width the note was drawn with to land on the right line.
        UnicodeGetStringWrapEndXY(caret, note.c_str(), noteWrap, &cx, &cy);
        UnicodeDrawString(b->data(), b->width, u"_", NOTE_X + cx, noteTop + cy - scroll, TEXT_COLOUR, noteClip);
    }
}

void CEscalateGump::HandleLButtonDown(int32_t px, int32_t py) {
    const GumpRef self(this);
    BringToFront(0);
    // Raising the gump may run other code, so the reference is tested before any member is
    // touched.
    if (!self) return;
    buttonDown = true;
    pressX = px;
    pressY = py;
    const auto& clock = kvp::backend().clock();
    // A second press within the double-click time makes the count 2, and a third starts again at
    // 1. With a time of 500 ms, a press at tick 1000 sets the limit to 1500, so one at 1400 counts
    // as the second.
    if (clicks == 1 && clock.tickCount() <= clickLimit) {
        clicks = 2;
    } else {
        clicks = 1;
        clickLimit = clock.tickCount() + clock.doubleClickTimeMs();
    }
}

void CEscalateGump::HandleMouseDrag(int32_t px, int32_t py) {
    // The press point is not updated during the drag, so each move is measured from where the
    // button went down.
    if (buttonDown) MoveBy(px - pressX, py - pressY, 1);
}

void CEscalateGump::HandleLButtonUp(int32_t, int32_t) {
    buttonDown = false;
    // Only a release after a first press starts editing; the second release of a double click
    // finds a count of 2 and leaves the state alone.
    if (clicks == 1 && !editing) {
        const GumpRef self(this);
        CGumpManager::ReleaseInputFocus();
        if (!self) return;
        CGumpManager::SetInputFocus(this);
        editing = true;
        if (auto* t = static_cast<CThumbGump*>(thumb.get())) t->SetPosition(1, 1);
        // Set after the thumb is moved, so the saved offset stands whatever that move did to the
        // scroll.
        scroll = savedScroll;
        caret = int32_t(note.size());
        Redraw();
    }
    MouseManager::ReleaseCapture();
}

// The offset is kept for the next click or End key. Editing is cleared before the redraw so that
// the caret is no longer drawn.
void CEscalateGump::ReleaseFocus() {
    editing = false;
    savedScroll = scroll;
    Redraw();
}

void CEscalateGump::HandleScroll(int32_t position, int32_t range, CGump*) {
    // The product is taken in 64 bits so that it cannot overflow. Position 50 of 200 with a scroll
    // range of 80 gives an offset of 20; an empty range gives the top.
    scroll = range > 0 ? int32_t(int64_t(position) * scrollRange / range) : 0;
    Redraw();
}

void CEscalateGump::HandleKey(int32_t key) {
    if (!editing) return;
    const int32_t size = int32_t(note.size());
    // Keeps the caret inside the note, because erasing or inserting past the end of a string
    // throws.
    caret = std::clamp(caret, 0, size);
    switch (key) {
    case KEY_BACKSPACE:
        if (caret == 0) return;
        note.erase(size_t(--caret), 1);
        break;
    case KEY_TAB: return;
    case KEY_ESCAPE: CGumpManager::ReleaseInputFocus(); return;
    case KEY_HOME:
    // Up and Down act as Home and End: the caret does not move line by line.
    case KEY_UP:
        caret = 0;
        scroll = 0;
        break;
    case KEY_END:
    case KEY_DOWN:
        caret = size;
        scroll = savedScroll;
        break;
    case KEY_LEFT:
        if (caret > 0) --caret;
        break;
    case KEY_RIGHT:
        if (caret < size) ++caret;
        break;
    case KEY_DELETE:
        if (caret >= size) return;
        note.erase(size_t(caret), 1);
        break;
    default:
        // Enter and the codes from 32 up to 0xDFFF go into the note. Codes from 0xE000 up are
        // refused, since the editing keys lie there, and so are the other control codes.
        if (key != KEY_ENTER && (key < 32 || key >= 0xE000 || key > 0xFFFF)) return;
        if (note.size() >= NOTE_LIMIT) return;
        note.insert(size_t(caret++), 1, char16_t(key));
        typed = true;
        break;
    }
    Redraw();
}

void CEscalateGump::sendNote() {
    char code[16];
    std::snprintf(code, sizeof code, "%d", closingCode);
    const size_t codeLength = std::strlen(code);
    // Three header bytes, the type, the code's digits with their zero, a two-byte length and two
    // bytes per unit. Code 14 with the note "Hi" takes 3 + 1 + 2 + 1 + 2 + 4 = 13 bytes.
    std::vector<uint8_t> bytes(3 + 1 + codeLength + 1 + 2 + note.size() * 2);
    PacketBuffer packet(bytes.data(), bytes.size());
    Packet_Begin(packet, 0x12);
    Packet_PutByte(packet, TEXT_COMMAND_ESCALATE);
    Packet_PutBytes(packet, code, codeLength + 1);
    // The length counts bytes, not units: a full note of 255 units gives 510.
    Packet_PutShort(packet, uint16_t(note.size() * 2));
    Packet_PutUnicodeLE(packet, note.c_str(), note.size());
    CClientSock::SendPacket(CApp::gameConnection, packet);
}

void CEscalateGump::HandleButtonPress(int32_t value) {
    if (value == OK_VALUE) {
        sendNote();
        // A viewer that is still the queue's own is closed through the queue, which also drops its
        // reference to it. Another one that is still alive is closed directly. This gump closes
        // last, after its members have been used.
        if (viewer.get() && viewer.get() == HelpQueueViewer()) CloseHelpQueueViewer();
        else if (CGump* v = viewer.get()) v->Close();
        Close();
    } else if (value == CANCEL_VALUE) {
        Close();
    }
}

void CEscalateGump::Resize(int32_t newWidth, int32_t newHeight, int32_t) {
    const int32_t dw = newWidth - width, dh = newHeight - height;
    // The halves are taken from the old size, so they must be read before width and height change.
    // Children below or right of the middle follow that edge: growing from 300 to 340 moves OK
    // from y 240 to 280.
    const int32_t halfW = width / 2, halfH = height / 2;
    for (CGump* c = firstChild; c; c = c->next) {
        if (c->IsThumbGump()) {
            auto* t = static_cast<CThumbGump*>(c);
            // The thumb keeps its y and has its track lengthened instead; the end never goes above
            // the start.
            t->maxY = std::max(t->minY, t->maxY + dh);
        } else if (c->y > halfH) {
            c->y += dh;
        }
        if (c->x > halfW) {
            c->x += dw;
            if (c->IsThumbGump()) {
                auto* t = static_cast<CThumbGump*>(c);
                // Both horizontal limits move with the thumb, so that it stays within its track.
                t->minX += dw;
                t->maxX += dw;
            }
        }
    }
    trackEnd += dh;
    width = newWidth;
    height = newHeight;
    // Rounded up to a multiple of 8: a width of 301 gives 304.
    stride = (width + 7) & ~7;
    makeFrame();
}
