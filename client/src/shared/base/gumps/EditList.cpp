/*
 * Keeps a column of text-field rows inside a gump, with scrolling, selection and adding or
 * removing rows by typing. Each row is a child field paired with an entry of a doubly linked list,
 * and scrolling shifts the y of the fields while scroll and top record the position. The last row
 * takes new input: filling it appends another, and emptying an earlier one removes it. The
 * template base holds this logic, and the 8-bit and UTF-16 lists supply the row layout and the
 * fields. Changes are reported to the parent through HandleChildClick.
 */
#include "gumps/EditList.h"

#include <algorithm>
#include <cstdlib>

#include "gumps/mouse.h"

namespace {

// The scroll button arts (up, its hover; down, its hover) and the art whose height sets the
// row pitch.
constexpr int32_t UP_ART = 2435, UP_HOVER_ART = 2436, DOWN_ART = 2437, DOWN_HOVER_ART = 2438;
constexpr int32_t ROW_STEP_ART = 5031;
constexpr int32_t KEY_DELETE = 0xE02E;
// Rows whose y is above this are scrolled into view when the focus moves onto them.
constexpr int32_t SCROLL_INTO_VIEW_Y = 8;

}  // namespace

// PlaceAsArt comes first because the frame and the button positions use width and height. Both
// scroll buttons start hidden, as an empty list has nowhere to scroll; AddRow and the scroll
// methods show them.
template <class Field>
CEditListBase<Field>::CEditListBase(int32_t px, int32_t py, int32_t art, int32_t maxRows) {
    nameTag = "edit list gump";
    PlaceAsArt(*this, px, py, art, art);
    maximumRows = maxRows;
    allocateFrames(1);
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(width), uint16_t(height)));
    upButton = new CButtonGump(width - 14, 8, this, CButtonGump::AUTO_REPEAT, 0, [this] { ScrollUp(); }, UP_ART,
                               UP_ART, 0);
    upButton->hoverArt = UP_HOVER_ART;
    upButton->visible = 0;
    upButton->Attach(this);
    downButton = new CButtonGump(width - 14, height - 20, this, CButtonGump::AUTO_REPEAT, 0,
                                 [this] { ScrollDown(); }, DOWN_ART, DOWN_ART, 0);
    downButton->hoverArt = DOWN_HOVER_ART;
    downButton->visible = 0;
    downButton->Attach(this);
}

template <class Field>
CEditListBase<Field>::~CEditListBase() {
    // The row fields are children and close with the list; the entries are the list's own.
    for (EditListEntry* e = first; e;) {
        EditListEntry* next = e->next;
        delete e;
        e = next;
    }
}

template <class Field>
int32_t CEditListBase<Field>::removalStep() {
    int32_t w = 0, h = 0;
    GetGumpArtSize(ROW_STEP_ART, &w, &h);
    return h + 1;
}

// Counts from the first entry, not from the scrolled top. An index past the end leaves e null, and
// that null goes to FieldOf.
template <class Field>
Field* CEditListBase<Field>::RowField(int32_t index) const {
    EditListEntry* e = first;
    for (int32_t i = 0; e && i < index; ++i) e = e->next;
    return FieldOf(e);
}

template <class Field>
EditListEntry* CEditListBase<Field>::entryOf(CGump* row) const {
    for (EditListEntry* e = first; e; e = e->next)
        if (e->field.is(row)) return e;
    return nullptr;
}

// At maximumRows the call does nothing. The count is raised before the row is placed, so the new
// row's index is rowCount - 1.
template <class Field>
void CEditListBase<Field>::AddRow(const Char* text, int32_t value) {
    if (rowCount >= maximumRows) return;
    ++rowCount;
    // Scrolling may go on until the last row is at the top, so the button appears from the second
    // row on: at scroll 0, one row gives 1 < 1, two give 1 < 2.
    if (scroll + 1 < rowCount) downButton->visible = 1;
    const int32_t py = rowY(rowCount - 1);
    Field* field = makeRow(py);
    auto* entry = new EditListEntry;
    entry->field = GumpRef(field);
    field->listNode = entry;
    // A row that would be cut off at either edge of the band is hidden whole until scrolling
    // brings it in.
    field->visible = py >= bandTop() && py + rowHeight() <= height ? 1 : 0;
    field->Attach(this);
    field->SetText(text);
    field->number = value;
    field->Redraw();
    entry->previous = last;
    if (last) last->next = entry;
    else first = top = entry;
    last = entry;
    RedrawBackground();
}

// Shifts every row from the given entry to the end, showing those that now fit. Without
// hideOutside, a row that does not fit keeps the visibility it had.
template <class Field>
void CEditListBase<Field>::moveRows(EditListEntry* from, int32_t dy, int32_t step, bool hideOutside) {
    for (EditListEntry* e = from; e; e = e->next) {
        Field* field = FieldOf(e);
        if (!field) continue;
        field->y += dy;
        if (fits(field->y, step)) field->visible = 1;
        else if (hideOutside) field->visible = 0;
    }
}

template <class Field>
void CEditListBase<Field>::RemoveRow(EditListEntry* entry) {
    if (!entry) return;
    if (selected == entry) selected = nullptr;
    if (top == entry) top = entry->next;
    if (Field* field = FieldOf(entry)) {
        // Cut the link before closing, so the field no longer points at the entry deleted below.
        field->listNode = nullptr;
        field->Close();
    }
    EditListEntry* after = entry->next;
    (entry->previous ? entry->previous->next : first) = after;
    (after ? after->previous : last) = entry->previous;
    delete entry;
    const int32_t step = removalStep();
    // The rows below move up by one step to close the gap; those above stay where they are.
    moveRows(after, -step, step, false);
    --rowCount;
    if (!(scroll + 1 < rowCount)) downButton->visible = 0;
    RedrawBackground();
    // Told last, when the links, the count and the picture already agree.
    if (parent) parent->HandleChildClick(this);
}

template <class Field>
void CEditListBase<Field>::ScrollUp() {
    if (scroll == 0) return;
    --scroll;
    if (top && top->previous) top = top->previous;
    const int32_t step = scrollStep();
    moveRows(first, step, step, true);
    if (scroll == 0) upButton->visible = 0;
    // Coming back from a scroll of at most rowCount - 1 leaves at least one row further down.
    downButton->visible = 1;
    RedrawBackground();
}

template <class Field>
void CEditListBase<Field>::ScrollDown() {
    // With 5 rows the scroll stops at 4, where the last row is the top one.
    if (scroll + 1 >= rowCount) return;
    ++scroll;
    if (top && top->next) top = top->next;
    const int32_t step = scrollStep();
    moveRows(first, -step, step, true);
    if (scroll >= rowCount - 1) downButton->visible = 0;
    upButton->visible = 1;
    RedrawBackground();
}

template <class Field>
void CEditListBase<Field>::RedrawBackground() {
    Bitmap16* bitmap = frame(0);
    if (!bitmap || bitmap->pixels.empty()) return;
    // Clearing first removes what an earlier, taller underlay left wherever the art draws nothing.
    std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), uint16_t(0));
    DrawGumpArt(CopySpan, artId, 0, 0, bitmap->data(), bitmap->width, bitmap->height);
    if (rowCount > 0) {
        // The underlay grows with the rows; the clamp keeps a long list from passing the bottom of
        // the list.
        const KVRect clip{0, 0, width, std::clamp(underlayHeight(), 0, height)};
        DrawGumpArtClipped(CopySpan, underlayArt(), clip, 0, 0, bitmap->data(), bitmap->width, bitmap->height);
    }
}

template <class Field>
void CEditListBase<Field>::Deselect() {
    Field* field = FieldOf(selected);
    selected = nullptr;
    if (!field) return;
    field->hue = uint16_t(selectedHue);
    field->Redraw();
}

template <class Field>
void CEditListBase<Field>::HandleLButtonUp(int32_t, int32_t) {
    buttonHeld = 0;
    if (moved) {
        moved = 0;
        clickState = 0;
    }
    MouseManager::ReleaseCapture();
}

template <class Field>
void CEditListBase<Field>::HandleRButtonUp(int32_t, int32_t) {
    if (parent) parent->HandleRButtonUp(0, 0);
}

template <class Field>
void CEditListBase<Field>::HandleMouseDrag(int32_t px, int32_t py) {
    if (!buttonHeld) return;
    // A press becomes a drag beyond 4 pixels on either axis: from 100, 104 does not start one and
    // 105 does. Once set, moved stays until the button is released, so smaller offsets then move
    // the window too.
    if (std::abs(px - grabX) > 4 || std::abs(py - grabY) > 4) moved = 1;
    // Dragging a list moves its window.
    if (moved && parent) parent->MoveBy(px - grabX, py - grabY, 1);
}

template <class Field>
void CEditListBase<Field>::HandleKey(int32_t key) {
    // The last row cannot be deleted, since it is the one that takes new input.
    if (listMode && key == KEY_DELETE && selected && selected != last) RemoveRow(selected);
}

template <class Field>
void CEditListBase<Field>::HandleChildClick(CGump* row) {
    EditListEntry* entry = entryOf(row);
    Field* field = FieldOf(entry);
    if (!field) return;
    const bool empty = field->text[0] == 0;
    if (entry == last && !empty) {
        static const Char NEW_ROW[] = {'(', 'n', 'e', 'w', ')', 0};
        static const Char NO_TEXT[] = {0};
        AddRow(listMode ? NEW_ROW : NO_TEXT, 0);
    } else if (empty && entry != last) {
        // The focus moves up (or down from the first row), to the end of that row's text; then
        // the emptied row goes, which tells the window.
        EditListEntry* other = entry->previous ? entry->previous : entry->next;
        if (Field* target = FieldOf(other)) {
            // Focus leaves the emptied row before RemoveRow closes its field.
            CGumpManager::SetInputFocus(target);
            target->HandleKey(Field::KEY_END);
            target->Redraw();
            if (target->y < SCROLL_INTO_VIEW_Y) ScrollUp();
        }
        RemoveRow(entry);
        // The field and entry are gone and RemoveRow has already told the parent, so the steps
        // below must not run.
        return;
    }
    if (field->hue != ROW_HUE) {
        field->hue = ROW_HUE;
        field->Redraw();
    }
    if (parent) parent->HandleChildClick(this);
}

// Does nothing on the last row or when the focus is not on a row of this list.
template <class Field>
void CEditListBase<Field>::HandleTab() {
    EditListEntry* entry = entryOf(CGumpManager::inputFocusGump.get());
    Field* next = entry ? FieldOf(entry->next) : nullptr;
    if (!next) return;
    CGumpManager::SetInputFocus(next);
    next->Redraw();
    if (next->y + scrollStep() > height) ScrollDown();
}

template <class Field>
void CEditListBase<Field>::HandleChildSelect(CGump* row) {
    EditListEntry* entry = entryOf(row);
    Field* field = FieldOf(entry);
    if (!field) return;
    // Must precede saving the hue: selecting the same row twice would otherwise store SELECTED_HUE
    // as its normal hue, and Deselect could not restore it.
    Deselect();
    selected = entry;
    selectedHue = field->hue;
    field->hue = SELECTED_HUE;
    field->Redraw();
    // With the focus on the list itself, the delete key reaches HandleKey.
    CGumpManager::SetInputFocus(this);
}

// The member bodies are defined in this source file, so both field types are instantiated here for
// other units to link against.
template class CEditListBase<CInputControlGump>;
template class CEditListBase<CUnicodeInputControlGump>;

// ---- The 8-bit list ----

CEditListGump::CEditListGump(int32_t px, int32_t py, int32_t, int32_t, int32_t art, int32_t maxRows)
    : CEditListBase<CInputControlGump>(px, py, art, maxRows) {
    listMode = 1;
    maximumLength = 29;
    RedrawBackground();
}

// At scroll 0, index 2 gives 2 * 17 + 3 = 37 and becomes 38, index 3 gives 54 and becomes 55,
// index 4 gives 71 and becomes 73. Rows scrolled off the top get negative values, such as -14 for
// index 0 at scroll 1.
int32_t CEditListGump::rowY(int32_t index) const {
    const int32_t py = (index - scroll) * 17 + 3;
    // The background's ruled lines are not evenly spaced: three rows stand a little lower.
    switch (py) {
        case 37: return 38;
        case 54: return 55;
        case 71: return 73;
        default: return py;
    }
}

int32_t CEditListGump::scrollStep() const {
    int32_t w = 0, h = 0;
    GetGumpArtSize(ROW_STEP_ART, &w, &h);
    return h + 1;
}

CInputControlGump* CEditListGump::makeRow(int32_t py) {
    auto* row = new CInputControlGump(CInputControlGump::Sized{}, rowX, py, this, ROW_WIDTH, 17, 0, maximumLength, 1,
                                      ROW_HUE, 1, 0, 0);
    // The mode is read when the row is made; changing listMode later leaves existing rows as they
    // are.
    if (listMode) {
        row->editable = 0;
        row->playerSelect = 1;
    }
    return row;
}

// ---- The UTF-16 list ----

CUnicodeEditListGump::CUnicodeEditListGump(int32_t px, int32_t py, int32_t, int32_t, int32_t art, int32_t maxRows,
                                           int32_t maxLength)
    : CEditListBase<CUnicodeInputControlGump>(px, py, art, maxRows) {
    listMode = 0;
    maximumLength = maxLength;
    RedrawBackground();
}

// Null text gives an empty row, and text beyond 1023 characters is cut.
void CUnicodeEditListGump::AddRow(const char* text, int32_t value) {
    char16_t wide[1024];
    int32_t n = 0;
    if (text)
        for (; n < 1023 && text[n]; ++n) wide[n] = char16_t(uint8_t(text[n]));
    wide[n] = 0;
    AddRow(wide, value);
}

CUnicodeInputControlGump* CUnicodeEditListGump::makeRow(int32_t py) {
    auto* row = new CUnicodeInputControlGump(rowX, py, this, ROW_WIDTH, 29, 0, maximumLength, 1, ROW_HUE, 1, 0, 0);
    if (listMode) row->editable = 0;
    return row;
}

// Accepts any gump: null or another type fails both casts and nothing happens.
void DeselectEditList(CGump* gump) {
    if (auto* list = dynamic_cast<CEditListGump*>(gump)) list->Deselect();
    else if (auto* wide = dynamic_cast<CUnicodeEditListGump*>(gump)) wide->Deselect();
}
