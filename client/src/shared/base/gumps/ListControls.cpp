/*
 * Implements pop-up and embedded lists from which a press writes an entry's id and text into a
 * target input field. Entries are stored as bytes and as wide characters, and one shared font
 * measurement drives both painting and hit-testing, so that a pointer position maps to the row
 * drawn there. A press records its point, and the choice follows from an idle call or the release.
 * The scrolling list can also pick a shard, while the list boxes track a highlighted row under
 * mouse capture. Telling the owner may destroy the list, so choosing code holds a reference to
 * itself and checks it before going on.
 */
#include "gumps/ListControls.h"

#include <algorithm>
#include <cstring>

#include "app/MainWindow.h"
#include "app/multcli.h"
#include "frontend/ControlCallbacks.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/InputControls.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "world/SkipDrawHandler.h"

namespace {

// The scroll bar's arts: up and down buttons (up, pressed), the thumb, and the track's lower
// end, middle and upper end.
constexpr int32_t UP_ART = 250, UP_DOWN_ART = 251, DOWN_ART = 252, DOWN_DOWN_ART = 253, THUMB_ART = 254;
constexpr int32_t TRACK_LOW_ART = 255, TRACK_MIDDLE_ART = 256, TRACK_HIGH_ART = 257;
// The shard list's markers (one per sort order) and its three sort buttons (up, down, hover,
// tooltip number).
constexpr int32_t MARKER_ART = 2360;
// Indexed by the same number as the marker arts: marker m is drawn with art MARKER_ART + m at
// MARKER_X[m].
constexpr int32_t MARKER_X[3] = {26, 40, 54};
struct SortButton {
    int32_t x, up, down, hover, tooltip;
};
constexpr SortButton SORT_BUTTONS[3] = {
    {80, 2363, 2364, 2365, 100060}, {188, 2366, 2367, 2368, 100059}, {296, 2369, 2370, 2371, 100058}};
// The screen's bottom rows a list box keeps clear of (a scrollable one 20 more).
constexpr int32_t SCREEN_BOTTOM = 480, SCROLLABLE_BOTTOM = 460;

// The sizes start at 0, so a size that is not filled in comes back as 0; the tiling loops test for
// that before they step by it.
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

// Copies at most slot - 1 bytes and always terminates, so slot must be at least 1. A slot of 8
// keeps "Connect" of "Connecting". A null source gives an empty string.
void copyCut(char* to, const char* from, size_t slot) {
    size_t n = 0;
    if (from)
        while (n + 1 < slot && from[n]) ++n;
    std::memcpy(to, from ? from : "", n);
    to[n] = 0;
}

// Chooses the row of a press: the target field takes the entry's id and text, its window
// hears of it. False when the field or its window closed meanwhile.
bool writeField(const GumpRef& targetField, int32_t id, const char* text) {
    // The cast is unchecked: the reference has to name an input control. A field without a parent
    // is refused as well, since it has no window left to show the change.
    auto* field = static_cast<CInputControlGump*>(targetField.get());
    if (!field || !field->parent) return false;
    field->SetNumber(id);
    field->SetText(text);
    field->Redraw();
    return true;
}

}  // namespace

// ---- The entry store ----

void ChoiceEntries::Add(int32_t id, const char* text, uint16_t hue) {
    // A full store drops further entries silently; the caller gets no sign of it.
    if (count >= CAPACITY) return;
    ids[count] = id;
    hues[count] = hue;
    copyCut(texts[count], text, TEXT_SLOT);
    int32_t n = 0;
    // Each byte goes through uint8_t first so that values above 127 are not sign-extended where
    // char is signed: byte 0xE9 becomes 0x00E9 and not 0xFFE9. The wide copy is made from the text
    // already cut, so both have the same length.
    for (; texts[count][n]; ++n) wideTexts[count][n] = char16_t(uint8_t(texts[count][n]));
    wideTexts[count][n] = 0;
    ++count;
}

// Ids and hues keep their old values, which is harmless because rows from count on are not read
// and Add overwrites them. Nothing is redrawn here and the scroll position is left alone.
void ChoiceEntries::Clear() {
    std::memset(texts, 0, sizeof texts);
    std::memset(wideTexts, 0, sizeof wideTexts);
    count = 0;
}

// ---- The scrolling list ----

// ---- What the scrolling list and the panel share ----

CChoiceListGump::CChoiceListGump(int32_t px, int32_t py, int32_t w, int32_t h, CGump* owner,
                                 CInputControlGump* target, int32_t art, int32_t wideOption)
    : CGump(px, py, nullptr, nullptr, 1, w, h), ownerGump(owner), targetField(target) {
    // Only the bitmap is made here. The derived constructors set the list rectangle and then
    // paint, because both depend on geometry that this class does not know.
    artId = art;
    wide = uint8_t(wideOption ? 1 : 0);
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(h)));
}

// "Aq" has a capital and a descender, so it stands for a full line of the current font. EntryAt
// and both redraws take the line height from here; measuring differently in one of them would make
// presses hit the wrong row.
void CChoiceListGump::lineMetrics(int32_t& lineHeight, int32_t& baseline) const {
    int w = 0, lh = 0, base = 0;
    FontManager::CalcInfo(font, "Aq", &w, &lh, &base);
    lineHeight = lh;
    baseline = base;
}

void CChoiceListGump::drawTitle(Bitmap16& bitmap) const {
    if (title[0])
        FontManager::DrawstringBuf(28, height - 88, CScrollChoiceGump::TITLE_FONT, 0, title, width - 40,
                                   bitmap.data(), bitmap.width, KVRect{0, 0, bitmap.width, bitmap.height}, 0, 14,
                                   false);
}

// All four edges of the rectangle count as inside. With list.top 10, a line height of 18 and
// firstVisible 3, a press at y 50 gives 3 + 40 / 18 = 5. Space below the last entry gives -1, as
// does a font without a height, which would otherwise divide by zero.
int32_t CChoiceListGump::EntryAt(int32_t px, int32_t py) const {
    if (px < list.left || px > list.right || py < list.top || py > list.bottom) return -1;
    int32_t lineHeight = 0, baseline = 0;
    lineMetrics(lineHeight, baseline);
    if (lineHeight <= 0) return -1;
    const int32_t i = firstVisible + (py - list.top) / lineHeight;
    return i < entries.count ? i : -1;
}

// The index must come from EntryAt, as it is not checked here. The owner is told after the field
// holds its new value, and its handler may destroy this list, so callers keep a GumpRef to
// themselves across the call.
bool CChoiceListGump::writeTarget(int32_t i) {
    if (!writeField(targetField, entries.ids[i], entries.texts[i])) return false;
    if (CGump* o = ownerGump.get()) o->HandleChildClick(targetField.get());
    return true;
}

void CChoiceListGump::HandleLButtonDown(int32_t px, int32_t py) {
    grabX = px;
    grabY = py;
    buttonHeld = 1;
    // Starting at 1 lets the first idle call reach 2 and choose at once, without waiting out a
    // repeat interval.
    repeatCounter = 1;
    clickState = 1;
    moved = 0;
    m_pressUnchosen = true;
    BringToFront(0);
}

void CChoiceListGump::HandleLButtonUp(int32_t, int32_t) {
    buttonHeld = 0;
    clickState = 0;
    moved = 0;
    MouseManager::ReleaseCapture(this);
    // The press's choice is not lost to a release that came before any idle call; the choice
    // may close the list, so it is the last step.
    if (!m_pressUnchosen) return;
    // Cleared before choosing, as no member may be touched once ChooseAt has run. The point used
    // is that of the press, so moving the mouse before the release does not change the row.
    m_pressUnchosen = false;
    ChooseAt(grabX, grabY);
}

// While the button is held, the choice is made on the first idle call and then on every second
// one: the counter goes 1 to 2 (choose, back to 0), 1 (wait), 2 (choose). Clearing m_pressUnchosen
// keeps the release from choosing again.
void CChoiceListGump::HandleMouseIdle() {
    if (!buttonHeld) return;
    if (++repeatCounter < 2) return;
    repeatCounter = 0;
    m_pressUnchosen = false;
    ChooseAt(grabX, grabY);
}

void CChoiceListGump::HandleScroll(int32_t position, int32_t range, CGump*) {
    // A track as long as its thumb reports a range of 0: the top of the list.
    const int32_t first = range > 0 ? int32_t(int64_t(position) * entries.count / range) : 0;
    // Position 50 of a range of 200 with 40 entries shows entry 10 first. The end of the range
    // would give 40 and is cut to 39, the last index. An empty list gives -1 from the inner step
    // and 0 from the outer one. The 64-bit product above avoids overflow.
    firstVisible = std::max(std::min(first, entries.count - 1), 0);
    RedrawEntries();
}

// ---- The scrolling list ----

CScrollChoiceGump::CScrollChoiceGump() { nameTag = "scrollchoice gump"; }

CScrollChoiceGump::CScrollChoiceGump(CGump* listOwner, int32_t art, int32_t px, int32_t py, int32_t w, int32_t h,
                                     CInputControlGump* target, int32_t withHeader, int32_t wideOption)
    : CChoiceListGump(px, py, w, h, listOwner, target, art, wideOption) {
    nameTag = "scrollchoice gump";
    sortHeader = uint8_t(withHeader ? 1 : 0);

    // The geometry: the header takes room at the left and the bottom.
    const int32_t s = sortHeader ? 0 : 1;
    // For a width of 300 and a height of 200, the header gives the list 74, 10, 270, 133 and a
    // track bottom of 132; without it they are 20, 10, 280, 170 and 180. The wider left margin
    // holds the three markers, whose columns all start left of 74. The thumb and buttons below are
    // placed from these values, so they must be set first.
    list = {sortHeader ? 74 : 20, 10, w + 10 * s - 30, h + 37 * s - 67};
    scrollBarX = w - 19;
    trackTop = 1;
    trackBottom = h + 48 * s - 68;

    thumb = new CThumbGump(scrollBarX - 1, trackTop + 21, 1, trackBottom, this, THUMB_ART);
    thumb->Attach(this);
    auto* up = new CButtonGump(scrollBarX - 1, trackTop, this, CButtonGump::AUTO_REPEAT, 0, [this] { ScrollUp(); },
                               UP_ART, UP_DOWN_ART, 0);
    up->hoverArt = UP_ART;
    up->Attach(this);
    auto* down = new CButtonGump(scrollBarX - 1, trackBottom, this, CButtonGump::AUTO_REPEAT, 0,
                                 [this] { ScrollDown(); }, DOWN_ART, DOWN_DOWN_ART, 0);
    down->hoverArt = DOWN_ART;
    down->Attach(this);

    if (sortHeader) {
        auto* label = new CInputControlGump(CInputControlGump::Sized{}, 0, h - 40, this, 160, 30,
                                            CInputControlGump::MODE_SELECTOR, 16, 9, 1153, 0, 0, 0);
        label->Attach(this);
        label->SetText("Sort by:");
        label->Redraw();
        // The order has to match SORT_BUTTONS, since one index picks both the picture and the
        // action. The lambda copies the member pointer because the loop variable is gone by the
        // time the button is pressed.
        void (CScrollChoiceGump::*const sorts[3])() = {&CScrollChoiceGump::SortByTimeZone,
                                                       &CScrollChoiceGump::SortByLoad, &CScrollChoiceGump::SortByPing};
        for (int i = 0; i < 3; ++i) {
            const SortButton& b = SORT_BUTTONS[i];
            auto sort = sorts[i];
            auto* button = new CButtonGump(b.x, h - 40, this, CButtonGump::AUTO_REPEAT, 0,
                                           [this, sort] { (this->*sort)(); }, b.up, b.down, 0);
            button->hoverArt = b.hover;
            button->tooltipNumber = b.tooltip;
            button->Attach(this);
        }
    }
    RedrawList();
}

// Repaints the whole bitmap in layers: frame, track, title, then the rows. It has to be called
// after any change to the entries, markers, hover or scroll position, as the store itself does not
// trigger a redraw.
void CScrollChoiceGump::RedrawList() {
    Bitmap16* bitmap = frame(0);
    if (!bitmap) return;
    std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), uint16_t(0));
    DrawResizableFrame(0, 0, width - 20, sortHeader ? height - 45 : height, artId, *bitmap, 0);

    // The scroll track: its upper end under the up button, its lower end at the track's
    // bottom, the middle repeated between them with the last copy cut at the lower end.
    const int32_t tx = scrollBarX - 1;
    const int32_t highY = artHeight(UP_ART);
    // The + 1 makes the lower end finish on row trackBottom itself: with a track bottom of 180 and
    // a piece 10 high it starts at 171 and covers 171 to 180.
    const int32_t lowY = trackBottom - artHeight(TRACK_LOW_ART) + 1;
    DrawGumpArt(CopySpan, TRACK_HIGH_ART, tx, highY, bitmap->data(), bitmap->width, bitmap->height);
    // A middle piece without a height is skipped, because the loop steps by that height and would
    // never end.
    const int32_t middleH = artHeight(TRACK_MIDDLE_ART);
    const int32_t middleTop = highY + artHeight(TRACK_HIGH_ART);
    if (middleH > 0)
        for (int32_t my = middleTop; my < lowY; my += middleH)
            DrawGumpArtClipped(CopySpan, TRACK_MIDDLE_ART, KVRect{tx, middleTop, bitmap->width, lowY}, tx,
                               my, bitmap->data(), bitmap->width, bitmap->height);
    DrawGumpArt(CopySpan, TRACK_LOW_ART, tx, lowY, bitmap->data(), bitmap->width, bitmap->height);

    drawTitle(*bitmap);

    int32_t lineHeight = 0, baseline = 0;
    lineMetrics(lineHeight, baseline);
    // A line height of 0 would stack all the rows on one another, so only the frame, track and
    // title are shown.
    if (lineHeight <= 0) return;
    // The list rectangle's right and bottom edges belong to it.
    const KVRect clip{list.left, list.top, std::min<int32_t>(list.right + 1, bitmap->width),
                      std::min<int32_t>(list.bottom + 1, bitmap->height)};
    // A row crossing the lower edge is still drawn, cut by the clip, before the loop ends. With
    // the list from 10 to 133 and lines of 18, the seventh row starts at 118, reaches 136 and is
    // the last one drawn.
    for (int32_t i = firstVisible, ly = list.top; i >= 0 && i < entries.count; ++i, ly += lineHeight) {
        // A marker of -1 means none. The markers lie left of the list rectangle, so their clip
        // starts at column 0 but keeps the list's upper and lower limits.
        if (sortHeader)
            for (int m = 0; m < 3; ++m)
                if (markers[m] != -1 && entries.ids[i] == markers[m])
                    DrawGumpArtClipped(CopySpan, MARKER_ART + m,
                                       KVRect{0, list.top, bitmap->width, clip.bottom}, MARKER_X[m], ly + 10,
                                       bitmap->data(), bitmap->width, bitmap->height);
        // The hover hue wins over the entry's own, and an entry hue of 0 stands for the default.
        const int hue = i == hovered ? HOVER_HUE : entries.hues[i] ? entries.hues[i] : DEFAULT_HUE;
        if (wide)
            FontManager::DrawWideStringBufEllips(list.left, ly + baseline, font, hue, entries.wideTexts[i],
                                                 bitmap->data(), bitmap->width, clip);
        else
            FontManager::DrawStringBufEllips(list.left, ly + baseline, font, hue, entries.texts[i], bitmap->data(),
                                             bitmap->width, clip);
        if (ly + lineHeight > list.bottom) break;
    }
}

// Works in two ways: with a target field it fills the field and closes, without one the entry's id
// is a shard to connect to. The test is on the reference's id and not on the live field, so a list
// opened for a field that has since gone does not start selecting a shard.
void CScrollChoiceGump::ChooseAt(int32_t px, int32_t py) {
    const int32_t i = EntryAt(px, py);
    if (i < 0) return;
    if (targetField.id() != 0) {
        // A field whose window closed under the open list gets nothing; the list still goes.
        const GumpRef self(this);
        writeTarget(i);
        if (self) Close();
        return;
    }
    // Set before SelectShard, so that a close from then on takes the connecting branch of
    // CloseSteps and not the way back to the main menu.
    pending = 0;
    SelectShard(entries.ids[i]);
}

void CScrollChoiceGump::HandleRButtonUp(int32_t, int32_t) {
    if (!closeOnRightUp) return;
    MouseManager::ReleaseCapture(this);
    // CloseSteps reads this flag, so it must be set before Close.
    pending = 1;
    Close();
}

void CScrollChoiceGump::HandleMouseMove(int32_t px, int32_t py) {
    MouseManager::SetCursorKind(MouseManager::KIND_NORMAL);
    const int32_t now = EntryAt(px, py);
    // Mouse moves come often and a redraw paints the whole list, so it is done only when the row
    // under the pointer changes.
    if (now == hovered) return;
    hovered = now;
    RedrawList();
}

void CScrollChoiceGump::HandleMouseMoveAway() {
    if (hovered == -1) return;
    hovered = -1;
    RedrawList();
}

// A list without the sort header goes straight to the base class steps, which run last in every
// case.
void CScrollChoiceGump::CloseSteps() {
    // The shard list closed before a shard was chosen goes back to the main menu and drops
    // the connection; once chosen, the connecting box shows.
    if (sortHeader) {
        if (pending) {
            ReopenMainMenu();
            if (CApp::gameConnection) CApp::gameConnection->Close();
            ClearLoginStep();
            SetMainWindowTitle("");
        } else {
            CGumpManager::OpenWaitingGump("Connecting... ", nullptr, 0, 0, 0);
        }
    }
    CGump::CloseSteps();
}

// ---- The panel ----

CPanelChoiceGump::CPanelChoiceGump(int32_t px, int32_t py, int32_t w, int32_t h, CGump* panelOwner,
                                   CInputControlGump* target, int32_t art, int32_t wideOption)
    : CChoiceListGump(px, py, w, h, panelOwner, target, art, wideOption) {
    nameTag = "CPanelChoiceGump";
    // The whole panel is the list, without margins, track or frame. It must be set before Redraw,
    // which starts its rows at list.top.
    list = {0, 0, w, h};
    Redraw();
}

void CPanelChoiceGump::Redraw() {
    Bitmap16* bitmap = frame(0);
    if (!bitmap) return;
    std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), uint16_t(0));
    drawTitle(*bitmap);
    const KVRect whole{0, 0, bitmap->width, bitmap->height};
    int32_t lineHeight = 0, baseline = 0;
    lineMetrics(lineHeight, baseline);
    if (lineHeight <= 0) return;
    int fw = 0, fh = 0, drawBase = 0;
    // The text is drawn in PANEL_FONT on that font's baseline, but the rows are spaced by the line
    // height of the gump's own font. EntryAt divides by that same height, so changing the spacing
    // here alone would shift the presses against the rows.
    FontManager::CalcInfo(PANEL_FONT, "Aq", &fw, &fh, &drawBase);
    for (int32_t i = firstVisible, ly = list.top; i >= 0 && i < entries.count; ++i, ly += lineHeight) {
        // Once the pointer is over the panel all rows take the hover hue, not just the one under
        // it.
        const int hue = (i == hovered || panelHovered) ? HOVER_HUE
                        : entries.hues[i]              ? entries.hues[i]
                                                       : DEFAULT_HUE;
        if (wide)
            FontManager::DrawWideStringBufEllips(0, ly + drawBase, PANEL_FONT, hue, entries.wideTexts[i],
                                                 bitmap->data(), bitmap->width, whole);
        else
            FontManager::DrawStringBufEllips(0, ly + drawBase, PANEL_FONT, hue, entries.texts[i], bitmap->data(),
                                             bitmap->width, whole);
        if (ly + lineHeight > list.bottom) break;
    }
}

// The owner is told twice: by writeTarget with the field as the source, then with the panel
// itself. The first call may destroy the panel, hence the check between them. Unlike the scrolling
// list, the panel does not close itself.
void CPanelChoiceGump::ChooseAt(int32_t px, int32_t py) {
    const int32_t i = EntryAt(px, py);
    if (i < 0) return;
    const GumpRef self(this);
    writeTarget(i);
    if (!self) return;
    if (CGump* o = ownerGump.get()) o->HandleChildClick(this);
}

void CPanelChoiceGump::HandleLButtonDown(int32_t px, int32_t py) {
    const GumpRef self(this);
    CChoiceListGump::HandleLButtonDown(px, py);
    if (!self) return;
    // The owner hears of the press at once, even when it hits no entry; the choice follows later
    // from the idle call or the release.
    if (CGump* o = ownerGump.get()) o->HandleChildClick(this);
}

void CPanelChoiceGump::HandleRButtonUp(int32_t, int32_t) {
    MouseManager::ReleaseCapture(this);
    pending = 1;
}

void CPanelChoiceGump::HandleMouseMove(int32_t px, int32_t py) {
    MouseManager::SetCursorKind(MouseManager::KIND_NORMAL);
    const int32_t now = EntryAt(px, py);
    // Both values are compared because entering the panel over empty space gives row -1, which may
    // equal the old row while the panel still has to light up.
    if (now == hovered && panelHovered) return;
    hovered = now;
    panelHovered = 1;
    Redraw();
}

void CPanelChoiceGump::HandleMouseMoveAway() {
    hovered = -1;
    panelHovered = 0;
    Redraw();
}

// ---- The list boxes ----

CListBoxControlGump::CListBoxControlGump(int32_t px, int32_t py, int32_t art, int32_t, int32_t, int32_t boxFont,
                                         int32_t boxHue, int32_t rows)
    : CGump() {
    nameTag = "ListBoxControl gump";
    allocateFrames(1);
    x = px;
    y = py;
    artId = art;
    // The arts are five in a row: artId is the top piece, the next three the middle pieces, and
    // artId + 4 the bottom. The height starts as top plus bottom, and AddItem adds the rows.
    GetGumpArtSize(art, &width, &height);
    height += artHeight(art + 4);
    stride = width;
    font = uint16_t(boxFont);
    hue = uint16_t(boxHue);
    visibleRows = rows;
    // A row count of 0 means a box that grows with every item; otherwise it stops growing at that
    // many rows and scrolls.
    scrollable = rows != 0;
    visible = 0;
}

int32_t CListBoxControlGump::topHeight() const { return artHeight(artId); }
int32_t CListBoxControlGump::bottomHeight() const { return artHeight(artId + 4); }

void CListBoxControlGump::AddItem(int32_t id, const char* text) {
    if (count >= CAPACITY) return;
    ids[count] = id;
    copyCut(texts[count], text, TEXT_CHARS + 1);
    ++count;
    // The count is already raised here, so with five visible rows the fifth item still adds height
    // and the sixth does not.
    if (!scrollable || count <= visibleRows) height += ROW;
    // Kept on the screen, a scrollable box clear of the bottom row's strip.
    const int32_t bottom = scrollable ? SCROLLABLE_BOTTOM : SCREEN_BOTTOM;
    // A scrollable box at y 400 that reaches a height of 100 would end at 500, so it moves up to
    // 360. A box taller than the space ends up at the top of the screen, with its lower part
    // beyond the limit.
    if (y + height > bottom) y = bottom - height;
    if (y < 0) y = 0;
    int w = 0, h = 0, base = 0;
    FontManager::CalcInfo(font, texts[count - 1], &w, &h, &base);
    if (w > width - 12) {
        // The growth is taken before the width is overwritten, and half of it moves the box left
        // to keep it centred. A text 120 wide in a box of 100 grows it by 32 to 132 and moves it
        // left by 16.
        const int32_t growth = w + 12 - width;
        width = w + 12;
        stride = width;
        x -= growth / 2;
    }
}

// AddItem changes the size without touching the bitmap, so it is replaced here at the next redraw.
// The new one carries over nothing of the old picture, so the first redraw after a size change
// should be the full one, Redraw(-1). Negative sizes are raised to 0 because the 16-bit cast would
// turn them into large ones.
void CListBoxControlGump::ensureBitmap() {
    const Bitmap16* bitmap = frame(0);
    if (!bitmap || bitmap->width != stride || bitmap->height != height)
        setFrame(0, std::make_unique<Bitmap16>(uint16_t(std::max(stride, 0)), uint16_t(std::max(height, 0))));
}

void CListBoxControlGump::Redraw(int32_t item) {
    ensureBitmap();
    Bitmap16& b = *frame(0);
    const int32_t top = topHeight(), bottom = bottomHeight();
    const int32_t middleW = artWidth(artId + 1);
    const int32_t x0 = 6 + (width - middleW) / 2;
    const int32_t bx = (width - artWidth(artId)) / 2;
    const KVRect column{x0, top, width - 6, height - bottom};
    // The background column: top piece, the three middle pieces in turn, the bottom piece.
    auto middles = [&](int32_t fromY, int32_t toY) {
        int32_t piece = 0;
        // The walk starts at the top even when only one row is wanted, so the three pieces keep
        // their turn (+1, +2, +3, +1 and so on) and a repainted strip matches its surroundings. A
        // piece without a height ends the loop, which could not advance otherwise.
        for (int32_t my = top; my < height - bottom; ++piece) {
            const int32_t art = artId + 1 + piece % 3;
            const int32_t h = artHeight(art);
            if (h <= 0) break;
            if (my + h > fromY && my < toY)
                DrawGumpArtClipped(CopySpan, art, KVRect{0, std::max(fromY, top), b.width, std::min(toY, height - bottom)},
                                   (width - middleW) / 2, my, b.data(), b.width, b.height);
            my += h;
        }
    };
    int32_t lineW = 0, lineH = 0, baseline = 0;
    {
        int w = 0, h = 0, base = 0;
        FontManager::CalcInfo(font, "Aq", &w, &h, &base);
        lineW = w, lineH = h, baseline = base;
    }
    (void)lineW;
    (void)lineH;
    // One past the last row shown: firstVisible 2 with 5 visible rows and 6 items gives 6, so rows
    // 2 to 5 are drawn.
    const int32_t lastShown = scrollable ? std::min(count, firstVisible + visibleRows) : count;
    const int32_t first = scrollable ? firstVisible : 0;
    auto drawRow = [&](int32_t i) {
        const int32_t ry = top + (i - first) * ROW;
        if (i == selected) DrawHighlightBar(x0, ry, width - 2 * x0, HIGHLIGHT_ART, b);
        FontManager::DrawStringBufEllips(x0, ry + baseline + 1, font, hue, texts[i], b.data(), b.width, column);
    };
    auto arrows = [&]() {
        // Drawn after the rows so that the arrows lie over the text. Each appears only while items
        // are hidden on its side.
        if (!scrollable) return;
        const int32_t ax = column.right - artWidth(UP_ARROW_ART) - 6;
        if (firstVisible > 0)
            DrawGumpArt(CopySpan, UP_ARROW_ART, ax, column.top, b.data(), b.width, b.height);
        if (lastShown < count)
            DrawGumpArt(CopySpan, DOWN_ARROW_ART, ax, column.bottom - artHeight(DOWN_ARROW_ART), b.data(),
                        b.width, b.height);
    };
    // Repaints a single row: the background strip first, which wipes the old text and highlight,
    // then the row, then the arrows, since the strip may have covered one. A row scrolled out of
    // view needs nothing.
    if (item >= 0) {
        if (item < first || item >= lastShown) return;
        const int32_t ry = top + (item - first) * ROW;
        middles(ry, ry + ROW);
        drawRow(item);
        arrows();
        return;
    }
    std::fill(b.pixels.begin(), b.pixels.end(), uint16_t(0));
    DrawGumpArt(CopySpan, artId, bx, 0, b.data(), b.width, b.height);
    middles(top, height - bottom);
    DrawGumpArt(CopySpan, artId + 4, (width - artWidth(artId + 4)) / 2, height - bottom, b.data(), b.width,
                b.height);
    for (int32_t i = first; i < lastShown; ++i) drawRow(i);
    arrows();
}

// Positions over the top and bottom pieces give -1. A point two whole rows below the top piece,
// with firstVisible 3, is item 5.
int32_t CListBoxControlGump::itemAt(int32_t px, int32_t py) const {
    if (px < 0 || px >= width || py < topHeight() || py >= height - bottomHeight()) return -1;
    const int32_t i = firstVisible + (py - topHeight()) / ROW;
    return i < count ? i : -1;
}

void CListBoxControlGump::HandleMouseDrag(int32_t px, int32_t py) {
    // Kept even when the selection stays the same, because HandleMouseIdle scrolls by the last
    // pointer position.
    m_pointerY = py;
    m_pointerSeen = true;
    const int32_t now = itemAt(px, py);
    if (now == selected) return;
    const int32_t old = selected;
    // Changed before the old row is redrawn, so that row loses its highlight bar.
    selected = now;
    if (old >= 0) Redraw(old);
    if (now >= 0) Redraw(now);
}

// Scrolls one row per idle call while the pointer is above or below the box, until the first or
// last item shows. Before the first drag call there is no pointer position to go by. All rows
// move, so the full redraw is needed.
void CListBoxControlGump::HandleMouseIdle() {
    if (!scrollable || !m_pointerSeen) return;
    if (m_pointerY < 0 && firstVisible > 0) {
        --firstVisible;
    } else if (m_pointerY >= height && firstVisible + visibleRows < count) {
        ++firstVisible;
    } else {
        return;
    }
    Redraw(-1);
}

// Closes the box in each case; with no row selected the field keeps its value. With
// onlyWhenChanged set, a field already holding the selected id is not written and its window is
// not told.
void CListBoxControlGump::choose(bool onlyWhenChanged) {
    MouseManager::ReleaseCapture(this);
    if (selected >= 0 && selected < count) {
        auto* field = static_cast<CInputControlGump*>(targetField.get());
        // A field whose window closed under the open box gets nothing.
        if (field && field->parent && !(onlyWhenChanged && field->GetNumber() == ids[selected])) {
            const GumpRef self(this);
            field->SetNumber(ids[selected]);
            field->SetText(texts[selected]);
            field->Redraw();
            field->parent->HandleChildClick(field);
            // The window's handler may have destroyed the box, and then Close must not be called
            // on it.
            if (!self) return;
        }
    }
    Close();
}

void CListBoxControlGump::HandleLButtonUp(int32_t, int32_t) { choose(false); }

// Capture lets the box follow the pointer outside its edges, which the idle scrolling relies on.
// The drag call at the end selects the row already under the pointer, without waiting for the
// mouse to move.
void CListBoxControlGump::OpenFor(CGump* field) {
    visible = 1;
    Attach(nullptr);
    targetField = GumpRef(field);
    MouseManager::SetCapture(this);
    int32_t cx = 0, cy = 0;
    MouseManager::GetCursorPos(cx, cy);
    ScreenToGumpCoords(cx, cy);
    HandleMouseDrag(cx, cy);
}

// ---- The framed list box ----

CFixedListBoxControlGump::CFixedListBoxControlGump(int32_t px, int32_t py, int32_t art, int32_t w, int32_t h, int32_t,
                                                   int32_t boxFont, int32_t boxHue, int32_t rows)
    : CListBoxControlGump(px, py, art, 0, 0, boxFont, boxHue, rows) {
    // Replaces the size that the base constructor took from the arts, as the frame is drawn to the
    // given size.
    width = w;
    height = h;
    stride = w;
}

int32_t CFixedListBoxControlGump::itemAt(int32_t px, int32_t py) const {
    if (px < 0 || px >= width || py < 0 || py >= height || count == 0) return -1;
    // There is no top piece to subtract, and a press below the last row counts as the last one:
    // with 3 items, the eighth row gives item 2.
    return std::min(firstVisible + py / ROW, count - 1);
}

void CFixedListBoxControlGump::Redraw(int32_t item) {
    ensureBitmap();
    Bitmap16& b = *frame(0);
    int w = 0, h = 0, baseline = 0;
    FontManager::CalcInfo(font, "Aq", &w, &h, &baseline);
    const KVRect whole{0, 0, b.width, b.height};
    if (item >= 0) {
        if (item >= count) return;
        // Draws the text again at the same place without clearing behind it, which suits a change
        // of hue but not a change of text.
        FontManager::DrawStringBufEllips(0, item * ROW + baseline + 1, font, item == selected ? SELECTED_HUE : hue,
                                         texts[item], b.data(), b.width, whole);
        return;
    }
    std::fill(b.pixels.begin(), b.pixels.end(), uint16_t(0));
    DrawResizableFrameFull(artId, b, 0);
    for (int32_t i = 0; i < count; ++i)
        FontManager::DrawStringBufEllips(0, i * ROW + baseline + 1, font, hue, texts[i], b.data(), b.width, whole);
}

// Chooses at the press, not at the release; pressing the entry the field already holds just closes
// the box.
void CFixedListBoxControlGump::HandleLButtonDown(int32_t, int32_t) { choose(true); }
