// The main menu and the account login panel: the first screen after start-up and the one every
// return from the login road or the world ends on. The panel sends the account login and
// decides whether the account password is remembered between runs (in the secret store only).
#pragma once

#include <cstdint>
#include <string>

#include "gumps/Controls.h"
#include "gumps/gumps.h"

// The front end's screens (empty when none is open).
extern GumpRef MainMenu;
extern GumpRef AccountPanel;

// What the menu and the panel share: a 640 x 480 screen at (0, 0) drawn and hit only while
// shown, raised by a press.
class CMenuScreenGump : public CGump {
public:
    CMenuScreenGump();
    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t x, int32_t y) override { return visible && HitTestFrameBounds(x, y); }
    void HandleLButtonDown(int32_t x, int32_t y) override;
};

class CMainMenuGump : public CMenuScreenGump {
public:
    // Resets the game area to 640 x 480, builds the background, the account panel (with the
    // account name and, when remembered, the saved password) and the menu buttons.
    CMainMenuGump();
    ~CMainMenuGump() override;

    void HandleMouseMove(int32_t x, int32_t y) override;
    void Update() override;
};

class CAcctLoginGump : public CMenuScreenGump {
public:
    static constexpr const char* CLIENT_VERSION = "2.0.8k";
    CAcctLoginGump();
    ~CAcctLoginGump() override;

    void HandleTab() override;
    void HandleEnter() override { Submit(); }
    void HandleEscape() override;
    void HandleChildSelect(CGump* child) override;
    void Update() override;
    bool IsAcctLoginGump() const override { return true; }

    // The login submit (Next, Enter).
    void Submit();

    CGump* nameField = nullptr;
    CGump* passwordField = nullptr;
    CToggleControlGump* saveToggle = nullptr;
    CButtonGump* nextButton = nullptr;
};

// Builds a fresh main menu (closing the one that is open) and attaches it; the display link
// that the start-up's first screens call.
void OpenMainMenu();
// Adds the menu buttons to a screen: account page, account site, quit, support, the intro
// replay (only on the account panel) and the credits.
void CreateMainMenuButtons(CGump* screen);
// A round of login tries that reached no server, from a screen's submit: the login is over
// (its closed connection is not taken for a lost one), the open box closes and the box that
// says so hides the screen until it is closed. Nothing is shown when the screen has gone.
void ShowLoginServerUnreachable(const GumpRef& screen);
// Dials the login servers from a screen: the screen hides behind the "Connecting" box, drawn at
// once, and a round that reaches no server (now or later) shows the no-connection box over it.
// False when the round failed at once.
bool ConnectForAccountLogin(CGump* screen);
// The intro replay of the panel's intro button.
void ReplayIntro(CGump* screen);
// The address a menu button opens: the settings-store value of the installation's key, or the
// built-in one.
std::string MenuWebAddress(const char* value);

// The front-end screens' parts: a label drawn into a bitmap (text in a font and hue, centred on
// the height of its w x h box at (x, y)), and a push button with up, down and hover arts and a
// tooltip, attached to the screen.
void DrawScreenLabel(Bitmap16& bitmap, int32_t x, int32_t y, int32_t w, int32_t h, int font, int hue,
                     const char* text);
CButtonGump* AddScreenButton(CGump* screen, int32_t x, int32_t y, int32_t up, int32_t down, int32_t hover,
                             int32_t tooltip, ButtonCallback action);

// Connects the display link to the main menu.
void ConnectFrontendDisplayLinks();
