// The macro page of the options window (its tab 4): the action panel (CMacroListGump) with one
// row per action (CMacroCmdGump: an action chooser and a text field or an argument chooser), the
// key field and the page's build, buttons and refresh (OptionsGump members defined here).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gumps/InputControls.h"
#include "gumps/gumps.h"
#include "windows/Macros.h"

class CButtonGump;
class CMacroListGump;

// One action row: 270 x 26 at x 10 of the panel.
class CMacroCmdGump : public CGump {
public:
    static constexpr int32_t WIDTH = 270, HEIGHT = 26;
    static constexpr int32_t CHOOSER_ART = 2445, ARGUMENT_ART = 2446;
    // The pop-up lists' background: top 2485, middle pieces 2486-2488, bottom 2489.
    static constexpr int32_t LIST_ART = 2485;
    static constexpr int32_t NONE_ID = 99;
    CMacroCmdGump(int32_t x, int32_t y, int32_t width, int32_t height, int32_t type, int32_t number, const char* text,
                  int32_t, int32_t);

    void Draw(const KVRect& dirty) override { DrawFrameAndChildren(dirty); }
    bool IsPointInside(int32_t px, int32_t py) override { return HitTestChildren(px, py); }
    void HandleChildPopup(CGump* child) override;
    void HandleChildClick(CGump* child) override;
    void HandleRButtonUp(int32_t px, int32_t py) override;
    bool IsMacroCmdGump() const override { return true; }
    bool IsTransparent() const override { return true; }

    // The row's action: its type, its argument number (0 without a chooser) and text (empty
    // without a field).
    int32_t Type() const;
    int32_t Number() const;
    std::string Text() const;
    // The argument control for the type, showing the argument.
    void BuildArgument(int32_t type, int32_t number, const char* text);

    CInputControlGump* actionChooser = nullptr;
    CInputControlGump* argument = nullptr;
    bool argumentIsText = false;
};

// The transparent panel of the rows, two of which show at a time, with its scroll buttons.
class CMacroListGump : public CGump {
public:
    static constexpr int32_t ROW_STEP = 26, FIRST_ROW_Y = 14, TOP_LIMIT = 8, MAX_ROWS = 10;
    CMacroListGump(int32_t x, int32_t y, int32_t width, int32_t height, int32_t art, int32_t maximumRows);

    void Draw(const KVRect& dirty) override { DrawFrameAndChildren(dirty); }
    bool IsPointInside(int32_t px, int32_t py) override { return HitTestChildren(px, py); }
    void HandleRButtonUp(int32_t px, int32_t py) override;
    bool IsTransparent() const override { return true; }

    CMacroCmdGump* AddRow(int32_t type, int32_t number, const char* text, int32_t a, int32_t b);
    // Deletes the row, moving the rows below it up; an empty row is appended when it was the
    // lowest or when the panel was full and its lowest row has an action.
    void RemoveRow(CMacroCmdGump* row);
    void RemoveAllRows();
    void ScrollUp();
    void ScrollDown();
    // A row's action or argument changed: an empty row follows a lowest row that got an
    // action (while there is room), then the window hears of it.
    void RowChanged(CMacroCmdGump* row);
    // The rows from the top.
    const std::vector<CMacroCmdGump*>& Rows() const { return m_rows; }

    CButtonGump* upButton = nullptr;
    CButtonGump* downButton = nullptr;

private:
    bool fits(const CGump* row) const { return row->y >= TOP_LIMIT && row->y + ROW_STEP <= height; }
    void moveRows(int32_t dy);
    void updateShown();
    std::vector<CMacroCmdGump*> m_rows;
    int32_t m_maximumRows = MAX_ROWS;
};

// The names an argument chooser offers for a type: (number, name) in list order.
std::vector<std::pair<int32_t, std::string>> MacroArgumentChoices(int32_t type);
// The shown name of an argument ("" when the number names none).
std::string MacroArgumentName(int32_t type, int32_t number);
// The argument a newly chosen action starts with.
int32_t MacroDefaultArgument(int32_t type);

// The options window's display link for its captured key.
void ConnectMacroPageLinks();
