/*
 * Shows the TextManager's linked list of entries in a resizable, scrollable window, and keeps and
 * shows short system lines. The view is held as topEntry, the first entry drawn, and offset, the
 * pixels of it hidden above the text area. Scrolling, paging and thumb moves change that pair and
 * then call Redraw, which only marks the picture as owed until Paint draws it. They also set the
 * pin, and a pinned window keeps its place on a resize instead of going to the newest line. The
 * system lines at the end form a separate, capped list.
 */
#include "gumps/Journal.h"

#include <algorithm>
#include <memory>

#include "app/KVReport.h"
#include "app/CallRecord.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/Bitmap16.h"
#include "gumps/FontManager.h"
#include "gumps/UnicodeFonts.h"
#include "windows/BarkGump.h"
#include "world/SkipDrawHandler.h"

// ---- The journal window ----

namespace {

// 257 becomes 264, while 256 stays as it is.
int32_t roundUp8(int32_t v) { return (v + 7) & ~7; }

// The right edge of the text area is odd: width - 49, or width - 50 when that is even.
int32_t oddRight(int32_t w) { return ((w - 49) % 2 == 0) ? w - 50 : w - 49; }

// Clamping comes before the cast to 16 bits, so a negative size gives an empty bitmap rather than
// a huge one.
std::unique_ptr<Bitmap16> blank(int32_t w, int32_t h) {
    return std::make_unique<Bitmap16>(uint16_t(std::clamp(w, 0, 0xFFFF)), uint16_t(std::clamp(h, 0, 0xFFFF)));
}

}  // namespace

CTextGump::CTextGump(int32_t px, int32_t py)
    : CGump(px, py, nullptr, nullptr, 2, roundUp8(GumpArtWidth(BACKGROUND_ART)), 300) {
    nameTag = "text gump";
    artId = BACKGROUND_ART;
    setFrame(0, blank(stride, height));
    int32_t mw = 0, mh = 0;
    GetGumpArtSize(MINIMISED_ART, &mw, &mh);
    auto minimisedLook = blank(mw, mh);
    DrawGumpArt(CopySpan, MINIMISED_ART, 0, 0, minimisedLook->data(), minimisedLook->width, minimisedLook->height);
    setFrame(1, std::move(minimisedLook));
    minimisedWidth = mw;
    minimisedHeight = mh;
    currentFrame = 0;
    // The text area must be known before ScrollToEnd, which measures entries against its width and
    // height.
    computeTextArea();
    topEntry = TextManager::Oldest();
    ScrollToEnd();
    Redraw(1, 1);

    const int32_t h2094 = GumpArtHeight(GRIP_ART);
    // The children are placed from the current height and the grip art, and Resize later shifts
    // them by differences only. A changed offset here therefore carries through every later size.
    auto* t = new CThumbGump(256, 72, 1, height - h2094 - 56, this, THUMB_ART);
    t->Attach(this);
    thumb = t;
    t->SetPositionFromText();
    (new CButtonGump(137, 0, this, CButtonGump::PUSH, 0, [this] { Minimize(); }, MINIMIZE_ART, MINIMIZE_ART, 0))
        ->Attach(this);
    auto* grip = new CButtonGump(137, height - h2094 - 3, this, CButtonGump::PUSH, 0, [this] { FreeGrip(this); },
                                 GRIP_ART, GRIP_ART, 0);
    grip->hoverArt = GRIP_LIT_ART;
    grip->Attach(this);
    auto* toggle = new CButtonGump(233, height - h2094 - 52, this, CButtonGump::TOGGLE, 0, [this] { OnPinToggled(); },
                                   0, PIN_ART, 0);
    toggle->Attach(this);
    pin = toggle;
    (new CButtonGump(249, height - h2094 - 52, this, CButtonGump::AUTO_REPEAT, 0, [this] { ScrollDown(); }, DOWN_ART,
                     DOWN_ART, 0))
        ->Attach(this);
    (new CButtonGump(249, 56, this, CButtonGump::AUTO_REPEAT, 0, [this] { ScrollUp(); }, UP_ART, UP_ART, 0))
        ->Attach(this);
}

CTextGump::~CTextGump() { KVReport::message("CTextGump::~CTextGump()\n"); }

// Must run again after each change of width or height. All four edges are inclusive, so a window
// 280 wide has text from 38 to 231, which is 194 pixels.
void CTextGump::computeTextArea() {
    textLeft = 38;
    textTop = 68;
    textRight = oddRight(width);
    textBottom = height - 78;
}

CThumbGump* CTextGump::thumbGump() const { return dynamic_cast<CThumbGump*>(thumb.get()); }

// The height is kept in the entry with the wrap width it was measured for, so a resize that
// changes the width causes a new measurement by itself. A null entry, or a 16-bit one without its
// font, counts as 0 high.
int32_t CTextGump::LineHeight(const JournalEntry* entry) const {
    if (!entry) return 0;
    const int wrap = std::max(textRight - textLeft + 1, 1);
    if (entry->viewWrap == wrap) return entry->viewHeight;
    int w = 0, h = 0, b = 0;
    if (entry->unicode) {
        if (!UnicodeFontsLoaded() && !LoadUnicodeFontIfPresent()) return 0;
        UnicodeCalcWrappedInfo(entry->unicodeText.c_str(), wrap, &w, &h, &b);
    } else {
        FontManager::CalcInfoWrap(TEXT_FONT, entry->text.c_str(), wrap, &w, &h, &b, 0);
    }
    // A font that is not there yet measures nothing: that is not kept.
    h = std::max(h, 0);
    if (h > 0) {
        // Only the stored measurement is written through the cast; the entry's text stays
        // untouched.
        auto* measured = const_cast<JournalEntry*>(entry);
        measured->viewWrap = wrap;
        measured->viewHeight = h;
    }
    return h;
}

const JournalEntry* CTextGump::entryAt(int32_t index) const {
    const JournalEntry* e = TextManager::Oldest();
    int32_t i = 0;
    if (m_walkEntry && m_walkIndex >= 0 && m_walkIndex <= index) {
        e = m_walkEntry;
        i = m_walkIndex;
    }
    for (; e && i < index; ++i) e = e->next;
    if (m_walkIndex >= 0 || m_walkEntry) {
        m_walkEntry = e;
        m_walkIndex = e ? index : -1;
    }
    return e;
}

const char* CTextGump::LineText(int32_t index) const {
    const JournalEntry* e = entryAt(index);
    return e ? e->text.c_str() : "";
}

// Kept apart from the height in LineHeight, because the thumb may ask with a different wrap width
// and the two would keep overwriting each other. A height of 0 is not stored, so it is measured
// again next time.
int32_t CTextGump::ThumbLineHeight(int32_t index, int32_t wrapWidth) const {
    const JournalEntry* e = entryAt(index);
    if (!e) return 0;
    // A 16-bit line has no 8-bit text to measure: the thumb takes its height in the window.
    if (e->unicode) return LineHeight(e);
    if (e->thumbWrap == wrapWidth) return e->thumbHeight;
    const int32_t h = CJournalTextSource::ThumbLineHeight(index, wrapWidth);
    if (h > 0) {
        auto* measured = const_cast<JournalEntry*>(e);
        measured->thumbWrap = wrapWidth;
        measured->thumbHeight = h;
    }
    return h;
}

// Returns 0 both when the oldest entry is on top and when topEntry is not in the list.
int32_t CTextGump::FirstVisibleLine() const {
    int32_t i = 0;
    for (const JournalEntry* e = TextManager::Oldest(); e; e = e->next, ++i)
        if (e == topEntry) return i;
    return 0;
}

// Adds up heights from the newest entry backwards until the view is full. At height 300 the view
// is 222 - 68 - 4 = 150 pixels; with entries 40 high the sum reaches 160 at the fourth, which goes
// on top with 10 pixels hidden. If everything fits, the oldest is on top with offset 0.
void CTextGump::ScrollToEnd() {
    JournalEntry* e = TextManager::Newest();
    topEntry = e;
    offset = 0;
    if (!e) return;
    const int32_t visible = textBottom - textTop - 4;
    int32_t sum = 0;
    for (;;) {
        sum += LineHeight(e);
        if (sum >= visible || !e->previous) break;
        e = e->previous;
    }
    topEntry = e;
    offset = std::max(sum - visible, 0);
}

void CTextGump::PlaceThumb() {
    CThumbGump* t = thumbGump();
    if (!t) return;
    // The thumb asks for the lines in order: the walk goes on from the last one.
    m_walkEntry = nullptr;
    m_walkIndex = 0;
    t->SetPositionFromText();
    // The walk ends with the call, so no entry pointer is kept while the list may change.
    m_walkEntry = nullptr;
    m_walkIndex = -1;
}

// The scroll art is assembled once per size and kept, so Paint only copies its pixels before
// drawing the text.
void CTextGump::drawBackground() {
    const Bitmap16* f = frame(0);
    m_background = Bitmap16(f ? f->width : 0, f ? f->height : 0);
    const int32_t h2093 = GumpArtHeight(MINIMIZE_ART), h2094 = GumpArtHeight(GRIP_ART);
    Bitmap16& b = m_background;
    DrawVerticalScroll(BACKGROUND_ART, 2, b, h2093 - 1, h2094);
    DrawGumpArt(CopySpan, TITLE_ART, 111, h2093 + 10, b.data(), b.width, b.height);
    DrawGumpArt(CopySpan, DIVIDER_ART, 30, h2093 + 34, b.data(), b.width, b.height);
    DrawGumpArt(CopySpan, DIVIDER_ART, 31, height - h2094 - 48, b.data(), b.width, b.height);
}

// Several changes before the next Paint cost one drawing. The arguments are not used.
void CTextGump::Redraw(int, int) { m_owed = true; }

void CTextGump::Paint() {
    if (!m_owed) return;
    m_owed = false;
    Bitmap16* b = frame(0);
    if (!b) return;
    if (m_background.width != b->width || m_background.height != b->height) drawBackground();
    b->pixels = m_background.pixels;
    // The edges are inclusive and the clip's right and bottom are not, hence the + 1.
    const KVRect clip{textLeft, textTop, textRight + 1, textBottom + 1};
    const int32_t wrap = std::max(textRight - textLeft + 1, 1);
    // The first line may start above the text area, and the clip cuts off the hidden part.
    int32_t lineY = textTop - offset;
    for (const JournalEntry* e = topEntry; e && lineY <= textBottom; e = e->next) {
        if (e->unicode) {
            if (UnicodeFontsLoaded() || LoadUnicodeFontIfPresent())
                UnicodeDrawWrapped(b->data(), wrap, b->width, e->unicodeText.c_str(), textLeft, lineY,
                                   BarkTextColour(e->hue), clip, false);
        } else {
            FontManager::DrawstringBuf(textLeft, lineY, TEXT_FONT, e->hue, e->text.c_str(), wrap, b->data(), b->width,
                                       clip, 0, 0, false);
        }
        lineY += LineHeight(e);
    }
}

// Sets the button's frame along with hold so that the two agree. It does not scroll.
void CTextGump::SetPin(bool pinned) {
    hold = pinned ? 1 : 0;
    if (auto* toggle = dynamic_cast<CButtonGump*>(pin.get())) toggle->currentFrame = hold;
}

// Takes the new state from the button's frame. Releasing the pin jumps to the newest lines;
// setting it leaves the view where it is.
void CTextGump::OnPinToggled() {
    const auto* toggle = dynamic_cast<const CButtonGump*>(pin.get());
    hold = toggle && toggle->currentFrame ? 1 : 0;
    if (hold) return;
    ScrollToEnd();
    PlaceThumb();
    Redraw(1, 1);
}

void CTextGump::ScrollDown() {
    SetPin(true);
    if (topEntry) {
        offset += SCROLL_STEP;
        const int32_t h = LineHeight(topEntry);
        // Passing the end of an entry carries the remainder over: offset 25 in an entry 20 high
        // becomes 5 in the next. At the last entry the offset stops at its height - 1, so one row
        // of it stays in view.
        if (offset >= h) {
            if (topEntry->next) {
                offset -= h;
                topEntry = topEntry->next;
            } else {
                offset = std::max(h - 1, 0);
            }
        }
    }
    PlaceThumb();
    Redraw(1, 1);
}

void CTextGump::ScrollUp() {
    SetPin(true);
    if (topEntry) {
        offset -= SCROLL_STEP;
        // Going above an entry continues from the bottom of the one before: -3 with a previous
        // height of 20 becomes 17. At the oldest entry it stops at 0.
        if (offset < 0) {
            if (topEntry->previous) {
                topEntry = topEntry->previous;
                offset += LineHeight(topEntry);
            } else {
                offset = 0;
            }
        }
    }
    PlaceThumb();
    Redraw(1, 1);
}

void CTextGump::HandleLButtonDown(int32_t px, int32_t py) {
    // Starting at 1 makes the first idle call page at once; after that the counter restarts at 0
    // and every second call pages.
    repeatCounter = 1;
    pressFlag = 1;
    DragButtonDown(px, py);
}

void CTextGump::HandleMouseIdle() {
    if (buttonHeld && ++repeatCounter >= 2) {
        repeatCounter = 0;
        // Should paging destroy the window, the reference turns empty and DragIdle is not run on a
        // dead object.
        const GumpRef self(this);
        PageAt(grabX, grabY);
        if (!self) return;
    }
    DragIdle();
}

void CTextGump::PageAt(int32_t px, int32_t py) {
    // Only presses in the strip beside the text count, from width - 48 to width - 25, and an empty
    // journal ignores them.
    if (px < width - 48 || px > width - 25 || py < textTop || py > textBottom || !topEntry) return;
    CThumbGump* t = thumbGump();
    if (!t) return;
    SetPin(true);
    const int32_t target = py - 8;
    const bool older = target < t->y;
    if (older) {
        JournalEntry* e = topEntry;
        int32_t steps = 0;
        for (; steps < PAGE_LINES && e->previous; ++steps) e = e->previous;
        // A move that reaches the oldest entry shows it from its first row. Otherwise the old
        // offset is kept, but limited to the new entry's height, which may be smaller.
        topEntry = e;
        if (steps < PAGE_LINES || !e->previous) offset = 0;
        else offset = std::min(offset, std::max(LineHeight(e) - 1, 0));
    } else {
        JournalEntry* e = topEntry;
        int32_t steps = 0;
        for (; steps < PAGE_LINES && e->next; ++steps) e = e->next;
        topEntry = e;
        if (!e->next) offset = std::max(LineHeight(e) - 1, 0);
        else offset = std::min(offset, std::max(LineHeight(e) - 1, 0));
    }
    t->SetPositionFromText();
    // The thumb stops at the press point rather than pass it, and then reports where it is.
    const bool passed = older ? t->y < target : t->y > target;
    // With the thumb at 100 and a press at 90 the target is 82. If the page would put the thumb at
    // 70, it is set to 82 instead and HandleScroll derives the view from that position.
    if (passed) {
        t->y = std::clamp(target, t->minY, t->maxY);
        HandleScroll(t->y - t->minY, t->maxY - t->minY, t);
        return;
    }
    Redraw(1, 1);
}

void CTextGump::HandleScroll(int32_t position, int32_t range, CGump*) {
    SetPin(true);
    JournalEntry* oldest = TextManager::Oldest();
    JournalEntry* newest = TextManager::Newest();
    if (!oldest) {
        Redraw(1, 1);
        return;
    }
    // The range test also protects the division below from a zero range.
    if (position <= 1 || range <= 0) {
        topEntry = oldest;
        offset = 0;
    } else if (position >= range) {
        topEntry = newest;
        offset = std::max(LineHeight(newest) - 1, 0);
    } else {
        int64_t total = 0;
        for (const JournalEntry* e = oldest; e; e = e->next) total += LineHeight(e);
        // The position is scaled to the total height in 64 bits, so a long journal cannot overflow
        // the product. For entries of 20, 30 and 50, position 50 of 100 gives 50; taking off 20
        // and 30 leaves the third entry at offset 0.
        int64_t wanted = int64_t(position) * total / range;
        JournalEntry* e = oldest;
        for (; e->next; e = e->next) {
            const int32_t h = LineHeight(e);
            if (wanted < h) break;
            wanted -= h;
        }
        topEntry = e;
        offset = int32_t(std::min<int64_t>(wanted, std::max(LineHeight(e) - 1, 0)));
    }
    Redraw(1, 1);
}

// Child positions are shifted before width and height are replaced, because the differences and
// halves come from the old size. The width is rounded up, so asking for 301 gives 304; the height
// is taken as given.
void CTextGump::Resize(int32_t w, int32_t h, int32_t) {
    const int32_t newWidth = roundUp8(w);
    const int32_t dw = newWidth - width, dh = h - height;
    const int32_t halfWidth = width / 2, halfHeight = height / 2;
    for (CGump* c = firstChild; c; c = c->next) {
        if (c->IsThumbGump()) {
            // The thumb follows the right edge, and its travel grows with the height through maxY
            // alone.
            auto* t = static_cast<CThumbGump*>(c);
            t->x += dw;
            t->minX += dw;
            t->maxX += dw;
            t->maxY += dh;
            continue;
        }
        // The pin moves with the bottom right corner, whichever half of the window it lies in.
        if (pin.is(c)) {
            c->x += dw;
            c->y += dh;
            continue;
        }
        if (c->x > halfWidth) c->x += dw;
        if (c->y > halfHeight) c->y += dh;
    }
    width = newWidth;
    height = h;
    stride = roundUp8(width);
    setFrame(0, blank(stride, std::max(height, 0)));
    computeTextArea();
    // Entries are measured afresh for the new width here, and a pinned view keeps its topEntry and
    // offset.
    if (!hold) ScrollToEnd();
    PlaceThumb();
    Redraw(1, 1);
}

// ---- System lines ----

namespace {

// Oldest first, and never more than SYSTEM_LINES_KEPT lines.
std::vector<SystemBarkLine> g_lines;

}  // namespace

// The line is recorded before the font is checked, so it can be read back even when no bark
// appears and null is returned. Callers must allow for that null. A null text is treated as an
// empty one.
CBarkGump* ShowSystemBark(uint16_t hue, uint16_t font, const char* text) {
    CallRecord::note("ShowSystemBark");
    if (g_lines.size() >= SYSTEM_LINES_KEPT) g_lines.erase(g_lines.begin());
    g_lines.push_back({hue, font, text ? text : ""});
    if (!FontManager::IsFontLoaded(font)) return nullptr;
    SetBarkPrefix(1, BarkSpeakerName().c_str());
    // The bark stands in the system chain; the gump manager owns it from now on.
    return new CBarkGump(nullptr, text ? text : "", hue, font, 0, false);
}

const std::vector<SystemBarkLine>& SystemBarkLines() { return g_lines; }

// Clears the kept lines and releases the barks together, so neither outlasts the other.
void ClearSystemBarkLines() {
    g_lines.clear();
    ReleaseSystemBarks();
}
