// The paperdoll (gump 10): one mobile drawn as a figure in its worn items, with a title line.
// The player's own paperdoll also carries the buttons of the main windows, the profile and
// party scrolls and, with the messenger enabled, a mailbag. Items are dragged off the figure,
// clicked for their names and double-clicked to be used; the window is a drop target.
//
// The figure is rendered into frame 0 only when it is marked for redrawing (at construction,
// when the mobile's equipment changes, after a pick-up from it); frame 1 holds the minimised
// look. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "gumps/gumps.h"

class CItemObj;
class CMobile;

class CPaperdollGump : public CGump {
public:
    static constexpr int32_t OWN_ART = 2000, OTHER_ART = 2001, MINIMISED_ART = 2030;
    static constexpr int32_t SCROLL_ART = 2002, MAILBAG_ART = 4001, MAILBAG_UNREAD_ART = 4000;
    static constexpr int32_t PROFILE_SCROLL_X = 23, PARTY_SCROLL_X = 37, SCROLL_Y = 196;
    static constexpr int32_t MAILBAG_X = 80, MAILBAG_Y = 4;
    static constexpr int32_t FIGURE_X = 8, FIGURE_Y = 19;
    static constexpr int32_t TITLE_LENGTH = 59;
    static constexpr int32_t LAYER_COUNT = 25;
    // The pressed layer of a press on the mailbag.
    static constexpr int32_t MAILBAG_LAYER = 65535;
    static constexpr int32_t LABEL_HUE = 995, LABEL_FONT = 3;
    // The layer orders, in drawing order; the second draws layer 19 after layer 15.
    static const int32_t NORMAL_ORDER[LAYER_COUNT];
    static const int32_t SECOND_ORDER[LAYER_COUNT];

    // The window of the mobile at (x, y), or where the desktop's reopen queue left a paperdoll.
    // Its size is art 2000's; the width and height given are not used. The title is cut to 59
    // characters; flags bit 0 is the war state of the war button.
    CPaperdollGump(int32_t x, int32_t y, int32_t width, int32_t height, CObj* mobile, const char* title, int32_t flags);

    bool IsPaperdollGump() const override { return true; }
    bool IsDropTarget() const override { return true; }
    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t px, int32_t py) override { return HitTestMinimizablePixel(px, py); }
    void HandleLButtonDown(int32_t px, int32_t py) override;
    void HandleLButtonUp(int32_t px, int32_t py) override;
    void HandleRButtonUp(int32_t px, int32_t py) override;
    void HandleMouseMove(int32_t px, int32_t py) override;
    void HandleMouseDrag(int32_t px, int32_t py) override;
    void HandleMouseIdle() override;

    // The figure is rendered again at the next draw.
    void Invalidate() { redrawPending = true; }
    // Renders the figure into frame 0 and clears the redraw mark.
    void Redraw();
    // The equipment layer whose item art covers the point (window coordinates): -1 for none
    // and while minimised. Hair and facial hair never count; the backpack only with withBackpack.
    int32_t GetLayerAt(int32_t px, int32_t py, bool withBackpack) const;
    void BeginDrag(int32_t px, int32_t py);
    void SingleClick(int32_t px, int32_t py);
    void DoubleClick(int32_t px, int32_t py);
    // The war button shows war (1) or peace (0) from the next frame on.
    void SetWarButton(int state);

    // The button callbacks.
    void OnStatus();
    void OnWarPeace();
    void OnJournal();
    void OnSkills();
    void OnChat();
    void OnOptions();
    void OnLogOut();
    void OnHelp();

    // The mobile shown, or null once it went.
    CMobile* mobile() const;

    // The war button's art: normal, pressed, lit.
    int32_t warButtonArt[3] = {2021, 2022, 2023};
    std::string title;
    int32_t flags = 0;
    bool own = false;
    int32_t mailbagArt = 0;
    bool redrawPending = true;
    // The press: button held, press point, clicks counted (0, 1 pending, 2 second), the first
    // click's time, dragging.
    bool buttonDown = false;
    int32_t pressX = 0, pressY = 0;
    int32_t clicks = 0;
    uint32_t firstClickTime = 0;
    bool dragging = false;
    int32_t pressedLayer = -1;
    bool mailbagDrag = false;
    GumpRef warButton, chatButton;

protected:
    // Deletes the labels shown in the window.
    void CloseSteps() override;

private:
    void buildButtons();
    void showLabel(const char* text, int32_t px, int32_t py);
    bool inScroll(int32_t scrollX, int32_t px, int32_t py) const;
    bool inMailbag(int32_t px, int32_t py) const;
    bool messengerOn() const;
};

// Marks for redrawing every paperdoll of the mobile of that serial (the world link).
void InvalidatePaperdollsOf(uint32_t mobileSerial);
// Connects the paperdoll's world link.
void ConnectPaperdollLinks();
