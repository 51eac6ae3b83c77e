/*
 * Implements a control that shows an HTML document in its own bitmap, and the messenger list rows
 * built from such boxes as columns. SetHTML replaces the document and SetRect replaces the bitmap
 * and works out the text area; both end in Render, which repaints everything and derives the
 * scroll range from the height of the content. Typing and deleting change the first run of the
 * document, then call Render and after it ScrollToCaret, which relies on that fresh range. Mouse
 * and key handlers can call into code that destroys the gump, so they hold a GumpRef to themselves
 * and stop once it reads false. Rows pass a click to their list first and change the selection of
 * the list afterwards.
 */
#include "gumps/HTMLBox.h"

#include <algorithm>
#include <vector>

#include "app/IntroMovies.h"
#include "app/MainWindow.h"
#include "app/UnicodeString.h"
#include "app/multcli.h"
#include "chat/HelpQueue.h"
#include "chat/MailViews.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/GMSSock.h"
#include "net/TargetPackets.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "windows/ScrollBarFraction.h"
#include "world/GraphicManager.h"
#include "world/objects.h"

HTMLBoxPair HTMLBoxLastSize{300, 170};
HTMLBoxPair HTMLBoxLastPosition{10, 10};
std::u16string HTMLBoxCutBuffer;

void ResetHTMLBoxShared() {
    HTMLBoxLastSize = {300, 170};
    HTMLBoxLastPosition = {10, 10};
    HTMLBoxCutBuffer.clear();
}

namespace {

bool keyHeld(int vk) { return kvp::backend().window().keyDown(vk); }
bool shiftHeld() { return keyHeld(kvp::vk::Shift); }
// Shift counts only when neither Control nor Alt is held.
bool plainShift() { return shiftHeld() && !keyHeld(kvp::vk::Control) && !keyHeld(kvp::vk::Menu); }

// The mask of all colour bits in the pixel format in use: 16 bits for 5-6-5, 15 for 5-5-5. Render
// inverts highlighted pixels under it, so the unused top bit of a 5-5-5 pixel stays clear.
uint16_t white() { return GraphicManager::getUse565() ? 0xFFFF : 0x7FFF; }

// Both sizes start at 0, so a piece whose size is not filled in counts as empty and the frame
// loops skip it.
void artSize(int art, int32_t& w, int32_t& h) {
    w = h = 0;
    GetGumpArtSize(art, &w, &h);
}

}  // namespace

// ---- The box ----

HTMLBox::HTMLBox(CGump* owner, int32_t boxId, uint32_t boxFlags, int tab, int attach)
    : id(boxId), tabFlag(tab), flags(boxFlags) {
    nameTag = "HTMLBox";
    // A one-pixel bitmap stands in until SetRect gives the real size.
    makeBitmap(1, 1);
    // Nine consecutive art numbers make a frame, three to a row: 0 to 2 the top, 3 to 5 the
    // middle, 6 to 8 the bottom. One-line boxes share the set at 3000 with boxes that ask for it
    // by flag.
    const int32_t base = (flags & (uint32_t(HTMLBOX_FIRST_FRAME_SET) | uint32_t(HTMLDOC_NO_LINE_FEEDS))) ? 3000 : 3500;
    for (int i = 0; i < 9; ++i) frameArts[i] = base + i;
    if (!(flags & HTMLBOX_NO_SCROLL_BAR)) scrollBar = new ChatScrollBar(this);
    if (attach) Attach(owner);
}

HTMLBox::~HTMLBox() {
    if (m_document) m_document->Clear();
}

std::u16string HTMLBox::text() const {
    if (!m_document || m_document->runs.empty()) return {};
    return m_document->runs[0].text;
}

// Sizes the bitmap, then cuts the text area out of it. The width of the left piece is taken off
// both sides and the height of the top piece off both top and bottom. With a left piece 10 wide, a
// bar 15 wide and a box 300 wide, the text runs from x 10 to 275. Render must come last, since it
// draws into the new bitmap with the new text area.
void HTMLBox::SetRect(int32_t px, int32_t py, int32_t w, int32_t h) {
    x = px;
    y = py;
    makeBitmap(w, h);
    textRect = KVRect{0, 0, width, height};
    if (hasFrame()) {
        int32_t leftW = 0, leftH = 0, topW = 0, topH = 0;
        artSize(frameArts[3], leftW, leftH);
        artSize(frameArts[1], topW, topH);
        textRect = KVRect{leftW, topH, width - leftW, height - topH};
    }
    if (scrollBar) {
        int32_t barW = 0, barH = 0;
        artSize(ChatScrollBar::DOWN_ART, barW, barH);
        // The bar stands outside the frame at the right edge, so its width is taken off in
        // addition to the frame's.
        textRect.right -= barW;
        scrollBar->SetBounds(width - barW, 0, height);
    }
    Render();
}

// A null source shows an empty document. The range of 100 is only a starting value; Render
// replaces it once the content height is known. The caret and selection are not reset here;
// InsertText pulls a caret that lies beyond the new text back to its end.
void HTMLBox::SetHTML(const char16_t* source, int32_t textColour) {
    if (m_document) m_document->Clear();
    const std::u16string copy = source ? source : u"";
    m_document = std::make_unique<HTMLDocument>(copy.c_str(), flags, textColour);
    scrollRange = 100;
    scrollPos = 0;
    SetScrollBarFraction(scrollBar, 0, 100);
    Render();
}

void HTMLBox::setThumb() { SetScrollBarFraction(scrollBar, scrollPos, scrollRange); }

// Repaints the whole bitmap in a fixed order: clear, frame, document, highlight. The highlight
// must be last because it inverts the pixels already there.
void HTMLBox::Render() {
    Bitmap16* b = frame(0);
    if (!b || b->pixels.empty()) return;
    FillBitmap16(*b, 0);
    if (hasFrame()) {
        int32_t barW = 0, barH = 0;
        if (scrollBar) artSize(ChatScrollBar::DOWN_ART, barW, barH);
        // The frame ends where the scroll bar begins, so W leaves the bar's width out.
        const int32_t W = std::max(width - barW, 0), H = height;
        int32_t w[9], h[9];
        for (int i = 0; i < 9; ++i) artSize(frameArts[i], w[i], h[i]);
        const KVRect all{0, 0, W, H};
        auto put = [&](int i, int32_t px, int32_t py, const KVRect& clip) {
            KVRect c;
            ClipRect(clip, all, c);
            if (!c.empty()) DrawGumpArtClipped(CopySpan, frameArts[i], c, px, py, b->data(), b->width, b->height);
        };
        // A row of three pieces: the ends at the edges, the middle repeated between them.
        auto row = [&](int first, int32_t py, const KVRect& clip) {
            // The middle piece is repeated from the left end and clipped at the start of the right
            // end, so a last partial copy does not run under the right piece. A middle piece of
            // width 0 is skipped, as the loop would not advance.
            put(first, 0, py, clip);
            const int32_t right = W - w[first + 2];
            if (w[first + 1] > 0)
                for (int32_t px = w[first]; px < right; px += w[first + 1])
                    put(first + 1, px, py, KVRect{clip.left, clip.top, std::min(clip.right, right), clip.bottom});
            put(first + 2, right, py, clip);
        };
        // Middle rows fill the space between the top and bottom rows, stepping by the lowest of
        // the three pieces so that no gap opens. With H 170, top and bottom 20 high and a step of
        // 32, rows start at 20, 52, 84, 116 and 148, and the last is cut at 150. A step of 0 would
        // loop forever, hence the test.
        const int32_t middleTop = h[0], middleBottom = H - h[6];
        const int32_t step = std::min({h[3], h[4], h[5]});
        if (step > 0)
            for (int32_t py = middleTop; py < middleBottom; py += step)
                row(3, py, KVRect{0, middleTop, W, middleBottom});
        row(0, 0, all);
        row(6, H - h[6], all);
    }
    if (m_document) {
        // Drawing the document also yields its full height, and the scroll range is the part that
        // does not fit: content of 500 in a text area 130 high gives 370. Content that fits gives
        // 1, which keeps the range positive for SetScrollFraction.
        const int32_t contentHeight =
            m_document->Render(b->data(), b->width, b->height, &textRect, scrollPos, selStart, selEnd,
                               (flags & HTMLBOX_NO_FRAME) != 0);
        scrollRange = std::max(contentHeight - (textRect.bottom - textRect.top), 1);
        setThumb();
    }
    if (highlighted) {
        const uint16_t mask = white();
        // The text area is cut to the bitmap first, because in a very small box the frame and bar
        // sizes can push its edges outside.
        for (int32_t r = std::max(textRect.top, 0); r < std::min<int32_t>(textRect.bottom, b->height); ++r)
            for (int32_t c = std::max(textRect.left, 0); c < std::min<int32_t>(textRect.right, b->width); ++c) {
                uint16_t& p = b->pixels[size_t(r) * b->width + size_t(c)];
                // A coloured pixel becomes its complement, 0x001F turning into 0x7FE0 in 5-5-5. A
                // pixel still 0 from the clear becomes 1 instead of white, so the background of a
                // highlighted column stays nearly black.
                p = p ? uint16_t(~p & mask) : uint16_t(1);
            }
    }
}

// Converts a thumb position on the bar's scale to pixels: 50 of 100 with a scroll range of 370
// gives 185. The product is formed in 64 bits so that large values do not overflow.
void HTMLBox::SetScrollFraction(int32_t position, int32_t range) {
    if (range <= 0 || scrollRange <= 0) return;
    scrollPos = std::clamp(int32_t(int64_t(position) * scrollRange / range), 0, scrollRange);
    setThumb();
    Render();
}

// Moves by 18 pixels, down for a non-zero argument and up for 0. At either end nothing changes and
// nothing is redrawn.
void HTMLBox::ScrollLine(int down) {
    const int32_t before = scrollPos;
    scrollPos = std::clamp(scrollPos + (down ? LINE_STEP : -LINE_STEP), 0, std::max(scrollRange, 0));
    if (scrollPos == before) return;
    setThumb();
    Render();
}

// An end of -1 means there is no caret; two equal ends are a plain caret, not a selection.
bool HTMLBox::hasSelection() const {
    return selStart >= 0 && selEnd >= 0 && selStart != selEnd;
}

// Inserts at selStart and leaves the caret behind the new text. It does not replace a selection,
// so HandleKey calls DeleteSelection first. Without a caret, or in a read-only box, nothing
// happens.
void HTMLBox::InsertText(const char16_t* inserted) {
    if (readOnly() || !m_document || m_document->runs.empty() || selStart < 0 || !inserted) return;
    std::u16string& t = m_document->runs[0].text;
    const size_t limit = (flags & HTMLDOC_NO_LINE_FEEDS) ? size_t(ONE_LINE_LIMIT) : size_t(TEXT_LIMIT);
    if (t.size() > limit) return;
    if (selStart > int32_t(t.size())) selStart = int32_t(t.size());
    // Copied first, so that an argument pointing into the edited text itself stays valid while the
    // insertion moves it.
    const std::u16string add(inserted);
    t.insert(size_t(selStart), add);
    selStart += int32_t(add.size());
    selEnd = selStart;
    // Render has to come before ScrollToCaret, which clamps to the scroll range that Render
    // computes from the new text.
    Render();
    ScrollToCaret();
}

// Removes the characters between the two ends, whichever comes first, and puts the caret at the
// lower one: ends 7 and 3 erase four characters from index 3 and leave the caret at 3. A non-zero
// cut stores them in the shared cut buffer, replacing its content. The read-only flag is not
// tested here.
void HTMLBox::DeleteSelection(int cut) {
    if (!m_document || m_document->runs.empty() || !hasSelection()) return;
    std::u16string& t = m_document->runs[0].text;
    if (selStart > int32_t(t.size()) || selEnd > int32_t(t.size())) return;
    const int32_t lo = std::min(selStart, selEnd), hi = std::max(selStart, selEnd);
    selStart = selEnd = lo;
    if (cut) HTMLBoxCutBuffer = t.substr(size_t(lo), size_t(hi - lo));
    t.erase(size_t(lo), size_t(hi - lo));
    Render();
    ScrollToCaret();
}

// Erases the character after the caret; at the end of the text nothing is erased. HandleKey calls
// this when there is no selection to delete.
void HTMLBox::DeleteAtCaret() {
    if (readOnly() || selStart < 0 || !m_document || m_document->runs.empty()) return;
    std::u16string& t = m_document->runs[0].text;
    if (selStart < int32_t(t.size())) t.erase(size_t(selStart), 1);
    selEnd = selStart;
    Render();
    ScrollToCaret();
}

// Scrolls just far enough to show the line of selEnd, the end that moves during a Shift selection.
// The caret position already includes the current scroll. With cy 140, a bottom margin of 4 and a
// text area ending at 150, the line needs 140 + 18 + 4 = 162, so the scroll grows by 12.
void HTMLBox::ScrollToCaret() {
    if (!m_document) return;
    int32_t cx = 0, cy = 0;
    if (!m_document->CaretPos(selEnd, &cx, &cy, &textRect, scrollPos)) return;
    const int32_t before = scrollPos;
    const int32_t top = textRect.top + m_document->topMargin;
    const int32_t bottom = cy + LINE_STEP + m_document->bottomMargin;
    if (cy < top)
        scrollPos -= top - cy;
    else if (bottom > textRect.bottom)
        scrollPos += bottom - textRect.bottom;
    scrollPos = std::clamp(scrollPos, 0, std::max(scrollRange, 0));
    if (scrollPos == before) return;  // the last render shows this scroll already
    setThumb();
    Render();
}

// ---- Drawing ----

void HTMLBox::Draw(const KVRect& dirty) {
    if (!visible) return;
    DrawFrameOnly(dirty);
    // Children are drawn from the last one backwards. On page 0 all are drawn; on another page
    // only button gumps that belong to it.
    for (CGump* c = lastChild; c; c = c->previous)
        if (page == 0 || (c->IsButtonGump() && c->page == page)) c->Draw(dirty);
}

// ---- The mouse ----

bool HTMLBox::insideText(int32_t px, int32_t py) const {
    // Right and bottom edges are exclusive. The point is relative to the box, like textRect.
    return px >= textRect.left && px < textRect.right && py >= textRect.top && py < textRect.bottom;
}

// The starting text vanishes once, at the first click or drag in the text. Callers do the redraw.
void HTMLBox::clearFirstTouch() {
    if (!clearOnFirstTouch) return;
    clearOnFirstTouch = 0;
    if (m_document && !m_document->runs.empty()) m_document->runs[0].text.clear();
}

// Releasing the focus can run code that destroys this box, so the result tells whether it still
// exists. A box that already has the focus is left alone, which matters because a drag calls this
// repeatedly.
bool HTMLBox::takeFocus() {
    const GumpRef self(this);
    if (CGumpManager::inputFocusGump.is(this)) return true;
    CGumpManager::ReleaseInputFocus();
    if (!self) return false;
    CGumpManager::SetInputFocus(this);
    return bool(self);
}

// Tries the meanings of a click in order: Shift-resize and move each end the handling, while
// answering a target cursor, placing the caret and reporting to the parent can all follow one
// another. A movable box therefore starts a move and does not place a caret.
void HTMLBox::HandleLButtonDown(int32_t px, int32_t py) {
    const GumpRef self(this);
    m_grabX = px;
    m_grabY = py;
    if (resizable && shiftHeld()) {
        resizing = 1;
        return;
    }
    // A click while a target cursor waits answers with the player whose help call the staff's
    // viewer shows; while none is shown nothing is sent.
    if (CApp::targeting && CApp::targetCallback) {
        if (const uint32_t serial = HelpQueueCallSerial())
            if (CItemObj* object = CObjectManager::FindObject(serial)) PacketManager::SendTargetObject(object);
        if (!self) return;
    }
    if (movable) {
        moving = 1;
        return;
    }
    if (!readOnly() && insideText(px, py)) {
        // Clearing comes before the lookup, so that the index refers to the emptied text and not
        // to the starting text.
        clearFirstTouch();
        if (m_document) {
            const int32_t index = m_document->CharIndexAt(px, py, &textRect, scrollPos);
            if (index >= 0) selStart = selEnd = index;
        }
        Render();
        // The box takes the focus again, so that the focus change redraws the caret.
        CGumpManager::ReleaseInputFocus();
        if (!self) return;
        CGumpManager::SetInputFocus(this);
        if (!self) return;
    }
    if ((flags & HTMLBOX_CLICK_REPORTS) && insideText(px, py) && parent) {
        // The id is stored before the call so that the parent's handler can read which box was
        // pressed.
        parent->pressedValue = id;
        parent->HandleButtonPress(id);
        if (!self) return;
    }
    if (parent && parent->HasChatControls()) ForwardLButtonDown(px, py);
}

void HTMLBox::HandleMouseDrag(int32_t px, int32_t py) {
    const bool shift = shiftHeld();
    // Pressing or releasing Shift during a drag switches between moving and resizing without a new
    // click.
    if (resizing && !shift) {
        resizing = 0;
        moving = 1;
    } else if (moving && shift && resizable) {
        moving = 0;
        resizing = 1;
    }
    if (moving) {
        // The grab point stays as it is: coordinates are relative to the box, so after the move
        // the pointer is over the same point again.
        MoveBy(px - m_grabX, py - m_grabY, 1);
        return;
    }
    if (resizing) {
        const int32_t w = width + (px - m_grabX), h = height + (py - m_grabY);
        // A size below 30 is ignored as a whole and the grab point is kept, so resizing resumes
        // when the pointer comes back far enough.
        if (w < MIN_SIZE || h < MIN_SIZE) return;
        if (w == width && h == height) return;
        SetRect(x, y, w, h);
        // Resizing keeps the top left corner in place, so the grab point must follow the pointer
        // or the same distance would be added again. Grabbed at 290 and dragged to 300, a width of
        // 300 becomes 310 and the next step counts from 300.
        m_grabX = px;
        m_grabY = py;
        HTMLBoxLastSize = {w, h};
        return;
    }
    if (readOnly() || !insideText(px, py)) return;
    const bool first = clearOnFirstTouch != 0;
    clearFirstTouch();
    const int32_t before = selEnd;
    // selStart stays as the anchor of the selection and only selEnd follows the pointer.
    if (selStart >= 0 && m_document) {
        const int32_t index = m_document->CharIndexAt(px, py, &textRect, scrollPos);
        if (index >= 0) selEnd = index;
    }
    // The drag runs every frame while the button is held: only a change is drawn again.
    if (first || selEnd != before) Render();
    takeFocus();
}

// Ends a move or resize, then follows a link under the pointer. LinkAt answers in two ways: with a
// target, 1 means an internal command and other values an external address; without a target, a
// result of 0 or more is a scroll position inside the document.
void HTMLBox::HandleLButtonUp(int32_t px, int32_t py) {
    const GumpRef self(this);
    MouseManager::ReleaseCapture();
    if (moving) HTMLBoxLastPosition = {x, y};
    moving = resizing = 0;
    if (m_document && !(m_document->flags & (HTMLDOC_PLAIN | HTMLDOC_NO_HEAD))) {
        std::u16string target;
        const int32_t hit = m_document->LinkAt(px, py, &target);
        if (!target.empty()) {
            selStart = selEnd = -1;
            if (hit == 1) {
                // One command line only: what follows a line end in the target is not sent.
                const size_t end = target.find_first_of(u"\r\n");
                if (end != std::u16string::npos) target.resize(end);
                CGMSSock::SendCommand(1, target.c_str());
            } else {
                ExitFullScreenIfActive();
                // Two bytes for each UTF-16 unit and one for the terminator: a target of 20 units
                // gets 41 bytes.
                std::vector<char> narrow(target.size() * 2 + 1);
                UnicodeToNarrow(narrow.data(), target.c_str(), int(narrow.size()));
                OpenURLInBrowser(narrow.data());
            }
            if (!self) return;
            Render();
        } else if (hit >= 0) {
            scrollPos = std::clamp(hit, 0, std::max(scrollRange, 0));
            setThumb();
            Render();
        }
    }
    if (parent && parent->HasChatControls()) ForwardLButtonUp(px, py);
}

// Opens the staff menu at the pointer. The point is converted to screen coordinates, and the mouse
// capture is given up before the menu appears.
void HTMLBox::HandleRButtonDown(int32_t px, int32_t py) {
    if (!staffMenu) return;
    MouseManager::ReleaseCapture();
    int32_t sx = px, sy = py;
    GumpToScreenCoords(sx, sy);
    ShowHelpQueueStaffMenu(this, sx, sy);
}

void HTMLBox::HandleMouseIdle() {
    if (parent) parent->HandleMouseIdle();
}

// ---- Keys ----

void HTMLBox::HandleKey(int32_t key) {
    // Each case either returns, edits through the helpers that redraw themselves and sets edited,
    // or just changes the text or caret. For the last kind the state saved here is compared at the
    // end, so a key without effect, such as Left at index 0, costs no redraw.
    const GumpRef self(this);
    const bool shift = plainShift();
    const bool ro = readOnly();
    const std::u16string before = text();
    const int32_t startBefore = selStart, endBefore = selEnd;
    const int32_t length = int32_t(before.size());
    bool edited = false;  // the edit rendered and scrolled already
    switch (key) {
        case 27:
            CGumpManager::ReleaseInputFocus();
            if (!self) return;
            selStart = selEnd = -1;
            break;
        case 8:
            if (ro) return;
            if (hasSelection()) {
                DeleteSelection(0);
                edited = true;
            } else if (selStart > 0 && m_document && !m_document->runs.empty() && selStart <= length) {
                // Erases the character before the caret: with the caret at 5, index 4 goes and the
                // caret moves to 4.
                m_document->runs[0].text.erase(size_t(selStart - 1), 1);
                selEnd = --selStart;
            }
            break;
        case 9:
            if (ro) return;
            // A box with tabFlag hands the key to its parent and keeps its text; other editable
            // boxes insert four spaces.
            if (tabFlag) {
                if (parent) parent->HandleTab();
                return;
            }
            DeleteSelection(0);
            InsertText(u"    ");
            edited = true;
            break;
        case 13:
            if (flags & (uint32_t(HTMLDOC_NO_LINE_FEEDS) | uint32_t(HTMLDOC_NO_CARET))) return;
            DeleteSelection(0);
            InsertText(u"\n");
            edited = true;
            break;
        case ChatKeys::LEFT:
            if (ro) return;
            // With Shift only selEnd moves and the selection grows or shrinks; without it both
            // ends follow the caret. A missing caret (-1) becomes 0. Right, Home and End work
            // alike, limited by the text length.
            if (shift)
                selEnd = std::max(selEnd - 1, 0);
            else
                selEnd = selStart = std::max(selStart - 1, 0);
            break;
        case ChatKeys::RIGHT:
            if (ro) return;
            if (shift)
                selEnd = std::min(selEnd + 1, length);
            else
                selEnd = selStart = std::min(selStart + 1, length);
            break;
        case ChatKeys::UP:
        case ChatKeys::DOWN: {
            if ((flags & (uint32_t(HTMLDOC_NO_LINE_FEEDS) | uint32_t(HTMLDOC_NO_CARET))) || !m_document) return;
            // Finds the caret's pixel position and looks up the character 18 pixels above or below
            // it. When none is found, a plain key collapses the selection to selStart and a Shift
            // key leaves it as it is.
            const int32_t dy = key == ChatKeys::UP ? -LINE_STEP : LINE_STEP;
            const int32_t from = shift ? selEnd : selStart;
            int32_t cx = 0, cy = 0, index = -1;
            if (m_document->CaretPos(from, &cx, &cy, &textRect, scrollPos))
                index = m_document->CharIndexAt(cx, cy + dy, &textRect, scrollPos);
            if (shift) {
                if (index >= 0) selEnd = index;
            } else if (index >= 0) {
                selStart = selEnd = index;
            } else {
                selEnd = selStart;
            }
            break;
        }
        case ChatKeys::HOME:
            if (ro) return;
            if (shift)
                selEnd = 0;
            else
                selStart = selEnd = 0;
            break;
        case ChatKeys::END:
            if (ro) return;
            if (shift)
                selEnd = length;
            else
                selStart = selEnd = length;
            break;
        case ChatKeys::INSERT:
            // Only Shift+Insert does something: it pastes the shared cut buffer over the
            // selection. DeleteSelection(0) leaves that buffer untouched.
            if (ro || !shift) return;
            DeleteSelection(0);
            InsertText(std::u16string(HTMLBoxCutBuffer).c_str());
            edited = true;
            break;
        case ChatKeys::DELETE_KEY:
            if (ro) return;
            if (hasSelection())
                DeleteSelection(shift ? 1 : 0);
            else
                DeleteAtCaret();
            edited = true;
            break;
        default: {
            // Only codes that fit one UTF-16 unit, lie outside 0xE000 to 0xE0FF and have a glyph
            // are typed. The tests run before DeleteSelection, so a refused key does not cost the
            // selection.
            if (key <= 0 || key > 0xFFFF || (key >= 0xE000 && key < 0xE100)) return;
            if (!UnicodeHasGlyph(char16_t(key))) return;
            const char16_t one[2] = {char16_t(key), 0};
            DeleteSelection(0);
            InsertText(one);
            edited = true;
            break;
        }
    }
    if (!self || edited) return;
    if (text() == before && selStart == startBefore && selEnd == endBefore) return;
    Render();
    ScrollToCaret();
}

// ---- The rows ----

namespace {

// Both values contain HTMLBOX_NO_SCROLL_BAR (0x4) and HTMLBOX_NO_FRAME (0x80), so a column is bare
// text filling its whole rectangle. Unread rows differ by the single bit 0x1000.
constexpr uint32_t COLUMN_FLAGS = 0x1B7;
constexpr uint32_t UNREAD_COLUMN_FLAGS = 0x11B7;

HTMLBox* makeColumn(CGump* row, int32_t id, uint32_t flags, const char16_t* text) {
    auto* box = new HTMLBox(row, id, flags, 0, 1);
    box->SetHTML(text, 1);
    return box;
}

void placeColumn(HTMLBox* column, int32_t px, int32_t w, int32_t h, int selected) {
    if (!column) return;
    // Set before SetRect, whose Render reads it.
    column->highlighted = selected;
    column->SetRect(px, 0, std::max(w, 1), std::max(h, 1));
}

// Places the row itself in its list. Width and height are at least 1 even for an empty or inverted
// rectangle.
void placeRow(CGump& row, const KVRect& rect) {
    row.x = rect.left;
    row.y = rect.top;
    row.width = std::max(rect.right - rect.left, 1);
    row.height = std::max(rect.bottom - rect.top, 1);
    row.stride = row.width;
}

// The message list's answer to a click on one of its rows: with Shift the selection grows to
// the row; a second click on the only selected row asks the list's window to open it (49);
// otherwise the row becomes the only selection.
void chooseMessageRow(CGump& row, int32_t id, bool allowShift) {
    auto* list = dynamic_cast<MessageListBox*>(row.parent);
    if (!list) return;
    const GumpRef self(&row);
    // The range only grows: with rows 3 to 5 selected, Shift and a click on 8 gives 3 to 8, while
    // a click on 4 keeps 3 to 5. With nothing selected yet, Shift has no effect and the row is
    // chosen normally.
    if (allowShift && plainShift() && list->selectionFirst >= 0) {
        list->selectionFirst = std::min(list->selectionFirst, id);
        list->selectionLast = std::max(list->selectionLast, id);
        list->Draw();
        return;
    }
    if (list->selectionFirst == id && list->selectionLast == id) {
        if (list->parent && list->parent->HasChatControls()) list->parent->HandleButtonPress(49);
        return;
    }
    list->selectionFirst = list->selectionLast = id;
    list->Draw();
}

void forwardDrag(ChatBaseGump& row, int32_t px, int32_t py) {
    if (row.parent && row.parent->HasChatControls()) row.ForwardMouseDrag(px, py);
}

// A row paints nothing of its own; its columns are its whole picture.
void drawChildren(CGump& row, const KVRect& dirty) {
    if (!row.visible) return;
    for (CGump* c = row.lastChild; c; c = c->previous) c->Draw(dirty);
}

}  // namespace

MessageRow::MessageRow(CGump* list, int32_t rowId, const char16_t* name, const char16_t* subject,
                       const char16_t* date, int read)
    : id(rowId) {
    nameTag = "MessageRow";
    const uint32_t f = read ? COLUMN_FLAGS : UNREAD_COLUMN_FLAGS;
    columns[0] = makeColumn(this, 0, f, name);
    columns[1] = makeColumn(this, 1, f, subject);
    columns[2] = makeColumn(this, 2, f, date);
    Attach(list);
}

// The row's width acts as a fourth position that closes the last column. Positions 0, 120 and 260
// in a row 400 wide give columns of 118, 138 and 138. Set selected before this call, as the
// columns take their highlight from it here.
void MessageRow::SetData(const KVRect& r, int32_t x0, int32_t x1, int32_t x2) {
    rect = r;
    placeRow(*this, r);
    const int32_t xs[4] = {x0, x1, x2, width};
    for (int n = 0; n < 3; ++n) placeColumn(columns[n], xs[n], xs[n + 1] - xs[n] - 2, height, selected);
}

void MessageRow::Draw(const KVRect& dirty) { drawChildren(*this, dirty); }

void MessageRow::HandleLButtonDown(int32_t px, int32_t py) {
    const GumpRef self(this);
    // The list may rebuild its rows while handling the forwarded click, so the row checks that it
    // still exists before touching the selection.
    ForwardLButtonDown(px, py);
    if (!self) return;
    chooseMessageRow(*this, id, true);
}

void MessageRow::HandleMouseDrag(int32_t px, int32_t py) { forwardDrag(*this, px, py); }

void MessageRow::HandleMouseIdle() {
    if (parent) parent->HandleMouseIdle();
}

MessageGroupRow::MessageGroupRow(CGump* list, int32_t rowId, const char16_t* text, int read) : id(rowId) {
    nameTag = "MessageGroupRow";
    column = makeColumn(this, 0, read ? COLUMN_FLAGS : UNREAD_COLUMN_FLAGS, text);
    Attach(list);
}

void MessageGroupRow::SetData(const KVRect& r) {
    rect = r;
    placeRow(*this, r);
    // The text is indented by 15 and ends 2 pixels before the right edge: in a row 300 wide it
    // runs from 15 to 298.
    placeColumn(column, 15, width - 17, height, selected);
}

void MessageGroupRow::Draw(const KVRect& dirty) { drawChildren(*this, dirty); }

void MessageGroupRow::HandleLButtonDown(int32_t px, int32_t py) {
    const GumpRef self(this);
    ForwardLButtonDown(px, py);
    if (!self) return;
    // A heading cannot be selected; clicking it clears the selection of the list. Other rows are
    // chosen without the Shift extension.
    if (heading) {
        if (auto* list = dynamic_cast<MessageListBox*>(parent)) {
            list->selectionFirst = list->selectionLast = -1;
            list->Draw();
        }
        return;
    }
    chooseMessageRow(*this, id, false);
}

void MessageGroupRow::HandleMouseDrag(int32_t px, int32_t py) { forwardDrag(*this, px, py); }

void MessageGroupRow::HandleMouseIdle() {
    if (parent) parent->HandleMouseIdle();
}

AddressRow::AddressRow(CGump* list, int32_t rowId, const char16_t* text) : id(rowId) {
    nameTag = "AddressRow";
    column = makeColumn(this, 0, COLUMN_FLAGS, text);
    Attach(list);
}

void AddressRow::SetData(const KVRect& r) {
    rect = r;
    placeRow(*this, r);
    // The column starts at 2 and reaches the right edge of the row.
    placeColumn(column, 2, width - 2, height, selected);
}

void AddressRow::Draw(const KVRect& dirty) { drawChildren(*this, dirty); }

void AddressRow::HandleLButtonDown(int32_t px, int32_t py) {
    const GumpRef self(this);
    ForwardLButtonDown(px, py);
    if (!self) return;
    // The address list keeps a single index, so a click simply replaces the previous choice.
    if (auto* list = dynamic_cast<AddressListBox*>(parent)) {
        list->selectedIndex = id;
        list->Draw();
    }
}

void AddressRow::HandleMouseDrag(int32_t px, int32_t py) { forwardDrag(*this, px, py); }

void AddressRow::HandleMouseIdle() {
    if (parent) parent->HandleMouseIdle();
}
