// The windows of play that the gump manager opens by gump id, and the pointer arrow. Not built
// yet beyond what the manager and the drawing pass read of them: their kind, their place, their
// art and the links to the windows they go with; their own operations note their calls
// (CallRecord).
#pragma once

#include <cstdint>
#include <string>

#include "gumps/Journal.h"  // the journal window (gump 7)
#include "gumps/gumps.h"
#include "windows/PointerGump.h"  // the pointer arrow

// What a status bar shows of its mobile, as the status report gives it.
struct StatusRecord {
    char name[30] = {};
    uint8_t sex = 0;
    uint16_t strength = 0, dexterity = 0, intelligence = 0;
    uint16_t hits = 0, maxHits = 0, stamina = 0, maxStamina = 0, mana = 0, maxMana = 0;
    uint32_t gold = 0;
    uint16_t armor = 0, weight = 0;
};

// A status bar (gump 8) of a mobile; a bar in a group of joined bars knows the group's
// outermost bars.
class CStatusGump : public CGump {
public:
    CStatusGump(CObj* mobile, int other);
    bool IsStatusGump() const override { return true; }
    // Brings the bar's picture up to date with its mobile.
    void Redraw();
    // Opens the name edit field (once; an open field stays).
    void BeginRename();
    // Gives a party member's bar its two party buttons.
    void CreatePartyButtons();
    StatusRecord record;
    bool partyButtons = false;
    bool renaming = false;
    // The bar was torn off a mobile in the world view and follows the pointer.
    bool draggedFromWorld = false;
    int32_t other = 0;
    bool grouped = false;
    GumpRef leftMost, rightMost, topMost, bottomMost;
};

// Asks the server for the player's own paperdoll: the use request with the player's serial and
// bit 31 set.
void RequestOwnPaperdoll();

// The paperdoll (gump 10).
class CPaperdollGump : public CGump {
public:
    CPaperdollGump(int32_t x, int32_t y, int32_t width, int32_t height, CObj* mobile, const char* title, int32_t flags);
    bool IsPaperdollGump() const override { return true; }
    // The war button's art: normal, pressed, hovered (peace until war mode is confirmed).
    int32_t warButtonArt[3] = {2021, 2022, 2023};
    std::string title;
    int32_t flags = 0;
};

// A vendor window (gump 48) and its companion bill.
class CShopGump : public CGump {
public:
    CShopGump(int32_t x, int32_t y, CObj* vendor);
    bool IsShopGump() const override { return true; }
    bool IsDropTarget() const override { return true; }
    // Draws the bill's list again (the player's gold changed).
    void RedrawBill();
    // The player's gold, all 32 bits.
    uint32_t gold = 0;
    GumpRef companion;
};

// The stack amount chooser (gump 49).
class CStackGump : public CGump {
public:
    CStackGump(int32_t x, int32_t y, CObj* obj);
    bool IsStackGump() const override { return true; }
};

// The options window (gump 5000): remembered by the manager while it is open.
class OptionsGump : public CGump {
public:
    OptionsGump();
    bool IsOptionsGump() const override { return true; }
    // The hue dialog's answer for the colour item waiting on it: the hue, or -1 when cancelled.
    // Until the colour items are built it notes the call and keeps the answer.
    void OnHuePicked(int32_t hue);
    int32_t lastPickedHue = 0;
};

// The radar (gumps 5010 and 5011): remembered by the manager while it is open.
class CRadarGump : public CGump {
public:
    explicit CRadarGump(int32_t frameArt);
    bool IsRadarGump() const override { return true; }
    // The timed refresh (500 ms after the last render at the earliest) and the centre blink.
    void Update() override;
    void BlinkCentre();
    // Renders the window's map again (the light level or the map changed).
    void Render();
    int32_t frameArt() const { return m_frameArt; }

private:
    int32_t m_frameArt;
};

// A container window of a container art.
class CContainerGump : public CGump {
public:
    CContainerGump(int32_t x, int32_t y, CGump* parent, CObj* container, int32_t frameCount, int32_t width,
                   int32_t height, int32_t art);
    bool IsContainerGump() const override { return true; }
    bool IsDropTarget() const override { return true; }
};

// A server-described window.
class GenericGump : public CGump {
public:
    explicit GenericGump(int32_t typeId);
    bool IsGenericGump() const override { return true; }
    // The window of that type id sends its reply with the button and closes.
    void CloseWithButton(int32_t typeId, int32_t button);
    int32_t typeId = 0;
    int32_t repliedButton = -1;
};
