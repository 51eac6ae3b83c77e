// The character selection screen: five rows of the account's characters on the shard, with
// New, Delete, Next (play) and Back (the shard list); Escape returns to the main menu. Playing a
// character that has a password asks for it in the play box; deleting one asks for a
// confirmation in the delete box.
#pragma once

#include <cstdint>
#include <string>

#include "gumps/Controls.h"
#include "gumps/InputControls.h"
#include "gumps/gumps.h"

class CCharSelectGump : public CGump {
public:
    static constexpr int ROWS = 5;
    static constexpr int32_t ROW_TOP = 150, ROW_STEP = 40, ROW_W = 280, ROW_H = 30;
    static constexpr int32_t TOOLTIP_EMPTY = 100023, TOOLTIP_NAMED = 100022;

    // The screen, hidden until it is attached as the character screen; the selected row is
    // the session's selected slot.
    CCharSelectGump();
    ~CCharSelectGump() override;

    // An empty name adds nothing, nor does a sixth row (a warning then). Otherwise the name
    // fills the next row and the slot key is kept with it.
    void AddRow(const char* name, int32_t slotKey);
    // Removes the row of the key (none: nothing happens); the later rows move up one place.
    void RemoveRow(int32_t slotKey);
    // The row that holds the key, -1 when none does.
    int32_t RowOfKey(int32_t slotKey) const;
    const char* RowText(int32_t row) const;
    void SelectRow(int32_t row);

    // The three actions of the buttons and keys.
    void Play();
    void DeleteSelected();
    void Back();

    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t x, int32_t y) override { return visible && HitTestFrameBounds(x, y); }
    void HandleMouseMove(int32_t x, int32_t y) override;
    void HandleEnter() override { Play(); }
    void HandleEscape() override;
    // The screen itself holds the input focus once shown: Enter and Escape act as from a row.
    void HandleKey(int32_t key) override;
    void HandleChildSelect(CGump* child) override;
    void HandleChildDoubleClick(CGump* child) override;

    int32_t selectedRow = 0;
    int32_t slotKeys[ROWS] = {-1, -1, -1, -1, -1};
    CFramedInputControlGump* rows[ROWS] = {};
    int32_t rowCount = 0;
    CButtonGump* newButton = nullptr;
    CButtonGump* deleteButton = nullptr;
    CButtonGump* nextButton = nullptr;
    CButtonGump* backButton = nullptr;

protected:
    void CloseSteps() override;

private:
    int32_t rowOf(const CGump* child) const;
    void setRowText(int32_t row, const char* text);
};

// What the play and delete boxes share: a press raises the box and drags it, a right click
// closes it, Enter confirms and Escape closes; the box's going shows the character screen again.
class CCharBoxGump : public CGump {
public:
    CCharBoxGump(int32_t x, int32_t y) : CGump(x, y, nullptr, nullptr, 1, 0, 0) {}

    void Draw(const KVRect& dirty) override { DrawFrameAndChildren(dirty); }
    void HandleLButtonDown(int32_t x, int32_t y) override { GrabButtonDown(x, y, dragging); }
    void HandleMouseDrag(int32_t x, int32_t y) override { GrabMouseDrag(x, y, dragging); }
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t, int32_t) override { Close(); }
    void HandleEnter() override { Confirm(); }
    void HandleEscape() override { Close(); }

    virtual void Confirm() = 0;

    CButtonGump* confirmButton = nullptr;
    CButtonGump* cancelButton = nullptr;
    int32_t dragging = 0;

protected:
    // Sizes the box, gives it its face and adds the confirm and cancel buttons (arts up, down,
    // hover each).
    Bitmap16* makeFace(int32_t w, int32_t h);
    void addButtons(int32_t cx, int32_t cy, const int32_t (&confirmArts)[3], int32_t nx, int32_t ny,
                    const int32_t (&cancelArts)[3]);
    void CloseSteps() override;
};

// The play box: "Play as NAME?" with the character password; OK plays the selected row.
class CPlayCharGump : public CCharBoxGump {
public:
    static constexpr int32_t ART = 1140;
    explicit CPlayCharGump(const char* name);
    bool IsPointInside(int32_t x, int32_t y) override { return HitTestFrameBounds(x, y); }
    // The OK: the row is checked again, the typed password kept and the character played.
    void Confirm() override;

    CInputControlGump* passwordField = nullptr;
};

// The delete box: "Permanently delete NAME?"; confirm sends the delete request.
class CDeleteCharGump : public CCharBoxGump {
public:
    static constexpr int32_t BUTTON_ART = 1150;
    explicit CDeleteCharGump(const char* name);
    // The box takes every click while it is open.
    bool IsPointInside(int32_t, int32_t) override { return true; }
    void Confirm() override;
};

// The front end's character screen (empty when none is open).
extern GumpRef CharScreen;

// Back to the shard list from a screen: the game connection closes, the login server is dialled
// again (the screen hides behind the connecting box) and sent the account login.
void BackToShardList(CGump* screen);

// The operations on the one character screen that the login handlers call.
namespace CharSelectGump {

// A new screen, hidden until Attach; one made before and not attached is dropped.
void Create();
// Whether a screen exists (made, or attached as the character screen).
bool Exists();
// One row for the character of the slot key (the password stays in the character list).
void AddCharacter(const char* name, const char* password, int slot);
// Removes the row of the slot key, if any.
void RemoveCharacter(int slot);
int RowCount();
// The name in the row of the slot key; empty when there is none.
std::string RowName(int slot);
// The selected row and its setter (rows outside 0 to 4 are refused).
int Selected();
void SetSelected(int row);
// The new screen becomes the character screen and is shown; the old one goes.
void Attach();
void Show();
// With five rows the "You already have 5 characters." box; otherwise the character screen
// hides and the profession screen is built and attached in its place.
void NewCharacter();
// Closes the screen.
void Delete();
// Plays the selected character.
void HandleEnter();

}  // namespace CharSelectGump
