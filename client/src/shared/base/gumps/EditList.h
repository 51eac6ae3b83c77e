// Edit lists: a column of text fields over a background art, one row per entry, with scroll
// buttons and a last empty (or "(new)") row into which the next entry is typed.
// CEditListGump has 8-bit rows (CInputControlGump), CUnicodeEditListGump UTF-16 rows
// (CUnicodeInputControlGump).
//
// In list mode the rows are not typed into: a click selects a row (hue 88, the list takes the
// focus), Delete removes it unless it is the last row, and the 8-bit rows are player-select
// fields. Outside list mode every row is an editable field; a row emptied by a key is removed
// (the focus moving up), typing into the last row appends a new one.
//
// The list owns its rows (its children) and their entries; every change reaches the window as
// HandleChildClick(list).
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "gumps/Controls.h"
#include "gumps/InputControls.h"

// One row: its field, and the entries before and after it in display order.
struct EditListEntry {
    GumpRef field;
    EditListEntry* next = nullptr;
    EditListEntry* previous = nullptr;
};

// The shared list of both twins; Field is the row's field class.
template <class Field>
class CEditListBase : public CGump {
public:
    using Char = std::remove_cvref_t<decltype(std::declval<Field>().text[0])>;
    static constexpr int32_t ROW_WIDTH = 136;
    static constexpr int32_t SELECTED_HUE = 88;
    static constexpr int32_t ROW_HUE = 902;

    ~CEditListBase() override;

    // Appends a row with the text and the value (nothing once the list is full).
    void AddRow(const Char* text, int32_t value);
    // Removes a row; the window hears of it.
    void RemoveRow(EditListEntry* entry);
    // The scroll buttons' operations.
    void ScrollUp();
    void ScrollDown();
    void RedrawBackground();
    // The focus left the list: the selected row gets its hue back; nothing is selected.
    void Deselect();

    // The rows in display order, and their field.
    int32_t RowCount() const { return rowCount; }
    Field* RowField(int32_t index) const;
    EditListEntry* First() const { return first; }
    EditListEntry* Last() const { return last; }
    static Field* FieldOf(const EditListEntry* entry) {
        return entry ? static_cast<Field*>(entry->field.get()) : nullptr;
    }

    void Draw(const KVRect& dirty) override { DrawFrameAndChildren(dirty); }
    bool IsPointInside(int32_t px, int32_t py) override { return HitTestFrameBounds(px, py); }
    void HandleLButtonDown(int32_t px, int32_t py) override { DragButtonDown(px, py); }
    void HandleLButtonUp(int32_t px, int32_t py) override;
    void HandleRButtonUp(int32_t px, int32_t py) override;
    void HandleMouseDrag(int32_t px, int32_t py) override;
    void HandleMouseIdle() override { DragIdle(); }
    void HandleKey(int32_t key) override;
    void HandleChildClick(CGump* row) override;
    void HandleTab() override;
    void HandleChildSelect(CGump* row) override;

    CButtonGump* upButton = nullptr;
    CButtonGump* downButton = nullptr;
    int32_t listMode = 0;
    EditListEntry* first = nullptr;
    EditListEntry* last = nullptr;
    EditListEntry* top = nullptr;
    EditListEntry* selected = nullptr;
    int32_t selectedHue = 0;
    uint16_t rowX = 10;
    int32_t rowCount = 0;
    int32_t maximumRows = 0;
    int32_t scroll = 0;
    int32_t maximumLength = 0;

protected:
    CEditListBase(int32_t x, int32_t y, int32_t art, int32_t maxRows);

    // What the twins place and draw their own way.
    virtual int32_t rowHeight() const = 0;
    virtual int32_t rowY(int32_t index) const = 0;
    virtual int32_t bandTop() const = 0;
    virtual int32_t scrollStep() const = 0;
    virtual int32_t underlayArt() const = 0;
    virtual int32_t underlayHeight() const = 0;
    virtual Field* makeRow(int32_t py) = 0;

private:
    // The height of art 5031 + 1: how far rows move when one is removed.
    static int32_t removalStep();
    void moveRows(EditListEntry* from, int32_t dy, int32_t step, bool hideOutside);
    bool fits(int32_t py, int32_t step) const { return py >= bandTop() && py + step <= height; }
    EditListEntry* entryOf(CGump* row) const;
};

extern template class CEditListBase<CInputControlGump>;
extern template class CEditListBase<CUnicodeInputControlGump>;

class CEditListGump : public CEditListBase<CInputControlGump> {
public:
    // (x, y, two arguments that are not used, the background art, the most rows).
    CEditListGump(int32_t x, int32_t y, int32_t, int32_t, int32_t art, int32_t maxRows);
    bool IsEditListGump() const override { return true; }

protected:
    int32_t rowHeight() const override { return 17; }
    int32_t rowY(int32_t index) const override;
    int32_t bandTop() const override { return 3; }
    int32_t scrollStep() const override;
    int32_t underlayArt() const override { return artId + 1; }
    int32_t underlayHeight() const override { return (rowCount - scroll) * 17 + 9; }
    CInputControlGump* makeRow(int32_t py) override;
};

class CUnicodeEditListGump : public CEditListBase<CUnicodeInputControlGump> {
public:
    CUnicodeEditListGump(int32_t x, int32_t y, int32_t, int32_t, int32_t art, int32_t maxRows, int32_t maxLength);
    using CEditListBase<CUnicodeInputControlGump>::AddRow;
    // An 8-bit text, each byte widened to one unit 0 to 255 (at most 1023 of them).
    void AddRow(const char* text, int32_t value);
    bool IsUnicodeEditListGump() const override { return true; }

protected:
    int32_t rowHeight() const override { return 29; }
    int32_t rowY(int32_t index) const override { return (index - scroll) * 29 + 7; }
    int32_t bandTop() const override { return 7; }
    int32_t scrollStep() const override { return 29; }
    int32_t underlayArt() const override { return artId - 1; }
    int32_t underlayHeight() const override { return (rowCount - scroll) * 29 + 13; }
    CUnicodeInputControlGump* makeRow(int32_t py) override;
};

// The focus manager's end of editing for a list that loses the focus.
void DeselectEditList(CGump* gump);
