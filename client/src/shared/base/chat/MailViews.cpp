/*
 * Shows the stored messages and addresses as scrolling lists inside a messenger window. The views
 * keep no copy of the tables: a rebuild closes the old child rows, reads the stores under MailLock
 * and creates rows just for the lines that fit whole in the area. That pass also yields
 * scrollRange, so the thumb is set after it. Scroll bar callbacks move scrollOffset, kept in whole
 * rows, and ask for a redraw. The store's parsers start redraws through the two functions at the
 * end.
 */
#include "chat/MailViews.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "app/UnicodeString.h"
#include "app/multcli.h"
#include "chat/MailStore.h"
#include "gumps/Bitmap16.h"
#include "gumps/HTMLBox.h"
#include "gumps/UnicodeFonts.h"
#include "net/GMSSock.h"
#include "windows/ScrollBarFraction.h"
#include "world/GraphicManager.h"

namespace {

constexpr int32_t ROW = MailListView::ROW_HEIGHT;
constexpr int32_t SCROLL_BUTTON_ART = 252;
constexpr int32_t LEFT_ART = 3503, TOP_ART = 3501;

uint16_t inBuffer(int32_t colour) {
    const uint16_t c = uint16_t(colour & 0x7FFF);
    return GraphicManager::InDisplayFormat(c);
}

// A text padded with blanks to 66 units, as the headings are kept.
std::u16string padded(const char16_t* text) {
    std::u16string s(text);
    // Only lengthens: a text of more than 66 units keeps its full length.
    if (s.size() < 66) s.resize(66, u' ');
    return s;
}

// The heading of a group of count messages: by to name, or by from name when that is empty.
std::u16string groupText(int32_t count, const MailRecord& last) {
    char16_t digits[16];
    std::u16string s = UnicodeItoa(count, digits, 10);
    if (last.toName[0] != 0) {
        s += count == 1 ? u" Message for " : u" Messages for ";
        s += last.toName;
    } else {
        s += count == 1 ? u" Message from " : u" Messages from ";
        s += last.fromName;
    }
    return s;
}

// Whether record j starts a new group after record j - 1.
bool groupBreak(const MailRecord& previous, const MailRecord& record) {
    if (UnicodeStrCmp(record.toName, previous.toName) != 0) return true;
    return previous.toName[0] == 0 && UnicodeStrCmp(record.fromName, previous.fromName) != 0;
}

// Finds views only as direct children of the gumps in the manager's list, not deeper ones.
template <typename View>
void redrawChildViews() {
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        for (CGump* c = g->firstChild; c; c = c->next)
            if (auto* view = dynamic_cast<View*>(c)) {
                // Drawing may destroy the window, and then neither its child list nor g->next can
                // be read, so the walk ends there.
                const GumpRef window(g);
                view->Draw();
                if (!window) return;
            }
}

}  // namespace

// ---- The shared view ----

MailListView::MailListView(CGump* parent, CGump* ownerGump) : owner(ownerGump) {
    // A placeholder size; layOut makes the bitmap again once the rectangle is known.
    makeBitmap(1, 1);
    for (int i = 0; i < 9; ++i) frameArt[i] = FRAME_ART + i;
    scrollBar = new ChatScrollBar(this);
    Attach(parent);
}

void MailListView::HandleLButtonDown(int32_t px, int32_t py) {
    if (parent && parent->HasChatControls()) ForwardLButtonDown(px, py);
}

void MailListView::HandleLButtonUp(int32_t px, int32_t py) {
    if (parent && parent->HasChatControls()) ForwardLButtonUp(px, py);
}

void MailListView::HandleKey(int32_t key) {
    if (key == 27) CGumpManager::ReleaseInputFocus();
}

void MailListView::OnScrollBarMoved(int32_t position, int32_t range, CGump*) {
    // Keeps the division below from a zero range.
    if (scrollRange <= 0 || range <= 0) return;
    // Multiplied in 64 bits before dividing, then cut down to a row boundary: position 50 of 100
    // with a scrollRange of 7 rows gives 3.5 rows, stored as 3.
    const int64_t offset = int64_t(position) * scrollRange / range;
    scrollOffset = int32_t(offset - offset % ROW);
    setThumb();
    Redraw();
}

void MailListView::OnScrollBarStep(int32_t direction, CGump*) {
    const int32_t before = scrollOffset;
    // Any nonzero direction moves down the list, zero moves up. The clamp can land between rows,
    // as with the range of 1 that rangeFor gives a list that fits, so the result is rounded down
    // again.
    const int32_t moved = std::clamp(scrollOffset + (direction != 0 ? ROW : -ROW), 0, std::max(scrollRange, 0));
    if (moved == before) return;
    scrollOffset = moved - moved % ROW;
    setThumb();
    Redraw();
}

void MailListView::layOut(const KVRect& rect) {
    x = rect.left;
    y = rect.top;
    makeBitmap(rect.right - rect.left, rect.bottom - rect.top);
    const int32_t buttonWidth = GumpArtWidth(SCROLL_BUTTON_ART);
    areaLeft = GumpArtWidth(LEFT_ART);
    areaTop = GumpArtHeight(TOP_ART);
    // The right and bottom margins reuse the left and top art sizes. In a very small view the area
    // can come out inverted, which later code has to allow for.
    areaRight = width - buttonWidth - areaLeft;
    areaBottom = height - areaTop;
    if (areaBottom > areaTop && scrollBar) scrollBar->SetBounds(width - buttonWidth, 0, height);
}

void MailListView::drawFrame() {
    Bitmap16* b = frame(0);
    if (!b) return;
    FillBitmap16(*b, 0);
    const int32_t frameWidth = width - GumpArtWidth(SCROLL_BUTTON_ART);
    if (frameWidth > 0) DrawResizableFrame(0, 0, frameWidth, height, frameArt[0], *b, 1);
}

void MailListView::setThumb() { SetScrollBarFraction(scrollBar, scrollOffset, scrollRange); }

// Rounds up so that a partly hidden last row can be scrolled fully into view: an overflow of 2
// rows and 1 pixel gives 3 rows, exactly 2 rows stays 2. A list that fits gives 1, not 0. The cap
// leaves room to add a row to an offset without overflow.
int32_t MailListView::rangeFor(int64_t overflow) {
    if (overflow <= 0) return 1;
    const int64_t rounded = (overflow + ROW - 1) / ROW * ROW;
    return int32_t(std::min<int64_t>(rounded, INT32_MAX / 2));
}

void MailListView::closeRows(std::vector<GumpRef>& rows) {
    // A row may already be gone, in which case its reference yields null and is skipped.
    for (const GumpRef& r : rows)
        if (CGump* g = r.get()) g->Close();
    rows.clear();
}

// ---- The message list ----

MessageListBox::MessageListBox(CGump* parent, CGump* ownerGump) : MailListView(parent, ownerGump) {
    nameTag = "MessageListBox";
}

void MessageListBox::SetRect(const KVRect& rect, int32_t from, int32_t subject, int32_t date) {
    layOut(rect);
    fromX = from;
    subjectX = subject;
    dateX = date;
    // A negative column means "place it here". The date gets the width of a sample date at the
    // right edge, and the subject starts midway between the left edge and the date: with an area
    // from 10 to 410 and a sample 80 wide, date is 330 and subject 170.
    if (fromX < 0 || subjectX < 0 || dateX < 0) {
        UnicodePushStyle(2);
        const int32_t w = UnicodeStringWidth(u"12/30/99    ");
        UnicodePopStyle();
        if (fromX < 0) fromX = areaLeft;
        if (subjectX < 0) subjectX = (areaLeft + areaRight - w) / 2;
        if (dateX < 0) dateX = areaRight - w;
        if (subjectX < 0) subjectX = 1;
        if (dateX < 0) dateX = 2;
    }
    Draw();
}

void MessageListBox::Draw() {
    drawFrame();
    Bitmap16* b = frame(0);
    // Changes the process-wide state, not just this view: a closed link overrides whatever state
    // was set before.
    if (!CApp::gmsConnection || !CApp::gmsConnection->isOpen()) MessengerState = MESSENGER_NOT_AVAILABLE;
    // The text line, inside the bitmap however small the view is.
    KVRect line;
    ClipRect(KVRect{areaLeft, areaTop, std::max(areaRight, areaLeft), areaTop + ROW},
             KVRect{0, 0, b ? b->width : 0, b ? b->height : 0}, line);
    auto text = [&](const char16_t* s, int32_t at, int style, int32_t colour) {
        UnicodePushStyle(style);
        if (b) UnicodeDrawString(b->data(), b->width, s, at, areaTop, inBuffer(colour), line);
        UnicodePopStyle();
    };
    switch (MessengerState) {
    case MESSENGER_NOT_AVAILABLE: text(u"Kestravel Messenger not available", fromX + 2, 4, 0x3C00); break;
    case MESSENGER_WAITING: text(u"Waiting for messages...", fromX + 2, 4, 0x3DEF); break;
    case MESSENGER_PROCESSING: text(u"Processing...", fromX + 2, 4, 0x3DEF); break;
    default:
        if (MailStore::Count() > 0) {
            text(padded(u"From").c_str(), fromX + 2, 36, 0x3DEF);
            text(padded(u"Subject").c_str(), subjectX + 2, 36, 0x3DEF);
            text(padded(u"Date").c_str(), dateX + 2, 36, 0x3DEF);
        } else {
            text(u"You have no messages.", fromX + 2, 4, 1);
        }
        // Needed for an empty store too, as it closes the rows of earlier messages and resets the
        // range.
        Rebuild();
        break;
    }
    setThumb();
}

void MessageListBox::Rebuild() {
    // Held for the whole pass, because the record pointers from At are used after that call's own
    // lock is released.
    std::lock_guard<std::recursive_mutex> lock(MailLock());
    closeRows(headingsAbove);
    closeRows(messageRows);
    closeRows(headingsBelow);
    const int32_t count = MailStore::Count();
    // The first row of the area belongs to the column titles, so lines start one row lower.
    int32_t y0 = areaTop - scrollOffset + ROW;
    lines = 0;
    const auto visible = [&](int32_t top) { return top >= areaTop + ROW && top + ROW <= areaBottom; };
    const auto rowRect = [&](int32_t top) { return KVRect{areaLeft, top, areaRight, top + ROW}; };
    bool passedOpen = false;
    int32_t k = 0;
    int32_t minimum = 10;
    // Runs one step past the last record so that the final group is closed as well. For Ann, Ann,
    // Bob with selectionFirst 0, j = 2 closes Ann's group with a heading and two rows, and j = 3
    // closes Bob's with a heading: 4 lines.
    for (int32_t j = 0; j <= count; ++j) {
        const MailRecord* record = j < count ? MailStore::At(j) : nullptr;
        const MailRecord* previous = j > 0 ? MailStore::At(j - 1) : nullptr;
        // The first record opens the first group; each later one closes a group when it is
        // missing or its names differ from the one before.
        if (j > 0 && (!record || groupBreak(*previous, *record))) {
            // Only the group that holds selectionFirst is expanded; its own heading still goes to
            // headingsAbove, since passedOpen is set afterwards.
            const bool open = selectionFirst >= k && selectionFirst <= j - 1;
            std::vector<GumpRef>& headings = passedOpen ? headingsBelow : headingsAbove;
            if (visible(y0) && int32_t(headings.size()) < MAX_ROWS) {
                auto* heading = new MessageGroupRow(this, k, groupText(j - k, *previous).c_str(), minimum);
                heading->heading = open ? 1 : 0;
                heading->SetData(rowRect(y0));
                headings.emplace_back(heading);
            }
            ++lines;
            y0 += ROW;
            if (open) {
                passedOpen = true;
                for (int32_t i = k; i < j; ++i, ++lines, y0 += ROW) {
                    // Hidden rows get no child but still advance lines and y0, which the scroll
                    // range depends on.
                    if (!visible(y0) || int32_t(messageRows.size()) >= MAX_ROWS) continue;
                    const MailRecord* m = MailStore::At(i);
                    auto* row = new MessageRow(this, i, m->fromName, m->subject, m->dateText, m->read);
                    row->selected = i >= selectionFirst && i <= selectionLast ? 1 : 0;
                    row->SetData(rowRect(y0), fromX - areaLeft + 30, subjectX - areaLeft, dateX - areaLeft);
                    messageRows.emplace_back(row);
                }
            }
            k = j;
            minimum = 10;
        }
        if (!record) break;
        // Taken after the group check, so record j counts towards the group it opens. Read values
        // 1, 0, 1 give 0, which marks a group with unread mail.
        minimum = std::min(minimum, record->read);
    }
    // The extra ROW is the title line.
    scrollRange = rangeFor(int64_t(ROW) * lines + ROW - (areaBottom - areaTop));
}

// ---- The address list ----

AddressListBox::AddressListBox(CGump* parent, CGump* ownerGump) : MailListView(parent, ownerGump) {
    nameTag = "AddressListBox";
}

void AddressListBox::SetRect(const KVRect& rect) {
    layOut(rect);
    Draw();
}

void AddressListBox::Draw() {
    drawFrame();
    Rebuild();
    setThumb();
}

void AddressListBox::Rebuild() {
    std::lock_guard<std::recursive_mutex> lock(MailLock());
    closeRows(rows);
    const int32_t count = AddressBook::Count();
    // No title line here, so entries start at the top of the area.
    int32_t y0 = areaTop - scrollOffset;
    int32_t entries = 0;
    for (int32_t i = 0; i < count; ++i, y0 += ROW) {
        const AddressRecord* entry = AddressBook::At(i);
        if (!entry) break;
        ++entries;
        if (y0 < areaTop || y0 + ROW > areaBottom || int32_t(rows.size()) >= MAX_ROWS) continue;
        std::u16string text = entry->name;
        // A special entry's description begins with a control value, so it is left out of the
        // text.
        if (entry->description[0] != 0 && !entry->special) {
            text += u" (";
            text += entry->description;
            text += u")";
        }
        auto* row = new AddressRow(this, i, text.c_str());
        row->selected = i == selectedIndex ? 1 : 0;
        row->SetData(KVRect{areaLeft, y0, areaRight, y0 + ROW});
        rows.emplace_back(row);
    }
    scrollRange = rangeFor(int64_t(ROW) * entries - (areaBottom - areaTop));
}

void RedrawMessageViews() { redrawChildViews<MessageListBox>(); }

void RedrawAddressViews() { redrawChildViews<AddressListBox>(); }
