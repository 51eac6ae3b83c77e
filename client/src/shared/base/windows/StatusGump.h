// The status bars and the stack amount chooser.
//
// A status bar (CStatusGump) shows a mobile's name and numbers in one of two looks: the full
// bar (the player's statistics sheet) and the small bar (the name and one to three pool bars).
// Small bars are torn off the world view, made for party members by the party handler and
// filled by the status handlers. Small bars snap together at their edges into groups that move
// and close together; a party member's bar carries two buttons that ask the server for an
// action on the member and then target it automatically; a bar can host a field in which the
// player renames the mobile.
//
// Every bar but the player's own is registered in one of two tables of ten slots: party
// members' bars and other mobiles' bars. An eleventh bar of another mobile takes the place of
// the one in the last slot. Neighbour and group links between bars are checked handles.
//
// The stack gump (CStackGump) asks how many items of a stack to pick up: a slider, a typed
// number and an OK button.
#pragma once

#include <cstdint>
#include <string>

#include "gumps/gumps.h"

class CMobile;
class CInputControlGump;
class CThumbGump;

// What a status bar shows of its mobile, as the status report gives it.
struct StatusRecord {
    char name[30] = {};
    uint8_t sex = 0;
    uint16_t strength = 0, dexterity = 0, intelligence = 0;
    uint16_t hits = 0, maxHits = 0, stamina = 0, maxStamina = 0, mana = 0, maxMana = 0;
    uint32_t gold = 0;
    uint16_t armor = 0, weight = 0;
    bool operator==(const StatusRecord&) const = default;
};

class CStatusGump : public CGump {
public:
    static constexpr int32_t SLOTS = 10;
    static constexpr int32_t FULL_ART = 2050, PLAYER_SMALL_ART = 2051, OTHER_SMALL_ART = 2052,
                             WAR_SMALL_ART = 2055;
    static constexpr int32_t BAR_BACKGROUND_ART = 2053, BAR_ART = 2054, POISONED_BAR_ART = 2056,
                             MORTAL_BAR_ART = 2057;
    static constexpr int32_t PARTY_BAR_BACKGROUND_ART = 40, PARTY_BAR_ART = 41;
    static constexpr int32_t BAR_X = 34, BAR_WIDTH = 109, BAR_HEIGHT = 11;
    static constexpr int32_t TEXT_FONT = 1, TEXT_HUE = 902, PARTY_NAME_FONT = 3, SELF_HUE = 1153;
    static constexpr int32_t NAME_WIDTH = 138;
    // The dock directions: this bar right of, left of, below or above the other.
    static constexpr int32_t DOCK_RIGHT = 1, DOCK_LEFT = 2, DOCK_BELOW = 4, DOCK_ABOVE = 8;

    // The bar of a mobile (small: opened as the small bar), registered, placed centred on the
    // pointer and drawn. The creator links it as a top-level gump.
    CStatusGump(CObj* mobile, int small);

    // Draws the bar's pictures from the mobile and the record: the art of both looks, the pool
    // bars or the full bar's texts, the name. With the auto-target flag set and a target cursor
    // up, the mobile is targeted first.
    void Redraw();
    // Opens the name edit field (once; an open field stays).
    void BeginRename();
    // Gives a party member's bar its two party buttons (once).
    void CreatePartyButtons();
    // The full bar's minimise button: frame 2 cleared, then the shared minimise.
    void Minimize();

    // ---- Docking ----
    // The side (DOCK_*) this bar, where it stands, would take at the other bar; 0 when it is
    // too far or the other bar's side is taken.
    int32_t DockDirection(const CStatusGump& other) const;
    // Becomes the other bar's neighbour on that side and joins its group.
    void DockTo(CStatusGump& other, int32_t direction);
    // Leaves the group; a group left with one bar dissolves.
    void LeaveGroup();
    CStatusGump* GroupHead() const;
    CStatusGump* NextInGroup() const;
    CStatusGump* Neighbour(int32_t direction) const;
    CInputControlGump* EditField() const;
    CGump* PartyButton(int i) const { return (i == 0 || i == 1) ? m_partyButtons[i].get() : nullptr; }
    // The name the bar shows: the record's name up to its first zero, at most 30 characters.
    std::string RecordName() const;

    // ---- CGump operations ----
    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t x, int32_t y) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void HandleMouseMove(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleMouseIdle() override;
    void HandleEnter() override;
    void HandleButtonPress(int32_t value) override;
    bool IsStatusGump() const override { return true; }

    // ---- Fields ----
    StatusRecord record;
    int32_t small = 0;
    // The bar was torn off a mobile in the world view and follows the pointer.
    bool draggedFromWorld = false;
    // Set while the bar is in a group; the group's outermost bars (the same on every member).
    bool grouped = false;
    GumpRef leftMost, rightMost, topMost, bottomMost;
    int32_t moving = 0;
    int32_t dragging = 0;
    int32_t noClick = 0;
    int32_t pressX = 0, pressY = 0;
    GumpRef dockTarget;
    int32_t dockDirection = 0;
    int32_t autoTarget = 0;
    int32_t redrawPending = 0;

protected:
    void CloseSteps() override;

private:
    bool partyMember() const;
    void registerBar();
    void unregisterBar();
    void drawPoolBars();
    void drawFullTexts();
    void drawSmallName(bool member);
    void snapTo(const CStatusGump& other, int32_t direction);
    void updateGroupExtremes();
    void bringGroupToFront();
    void moveGroup(int32_t dx, int32_t dy);

    // What the pictures were last drawn from: a redraw from the same finds nothing to change
    // (the finishing step of every gump pass redraws every bar).
    struct Look {
        StatusRecord record;
        int32_t minimised = 0, notoriety = 0, warMode = 0;
        uint8_t statusFlags = 0;
        bool member = false, player = false, field = false;
        bool operator==(const Look&) const = default;
    };
    Look m_look;
    bool m_lookValid = false;
    bool m_fullArtDrawn = false;

    GumpRef m_left, m_right, m_upper, m_lower;
    GumpRef m_head, m_next;
    GumpRef m_partyButtons[2];
    GumpRef m_editField;
    int m_table = -1;  // 0 party, 1 others, -1 none
    int m_slot = -1;
};

// The status bar tables: the bars in the party and the other slots, and the count of bars.
namespace StatusBars {
CStatusGump* PartySlot(int i);
CStatusGump* OtherSlot(int i);
int Count();
}  // namespace StatusBars

class CStackGump : public CGump {
public:
    static constexpr int32_t ART = 2140, OK_ART = 2141, OK_PRESSED_ART = 2142, OK_HOVER_ART = 2076;
    static constexpr int32_t THUMB_ART = 2117, THUMB_HOVER_ART = 2118;
    static constexpr int32_t FONT = 1, HUE = 902;
    static constexpr int32_t KEY_BACKSPACE = 8, KEY_ENTER = 13;

    // The chooser for the object's stack at (x, y): the whole amount offered; takes the input
    // focus. The creator links it as a top-level gump.
    CStackGump(int32_t x, int32_t y, CObj* obj);

    void Redraw();
    // Closes the chooser, then picks up the chosen amount of the object (when it is still
    // there and the amount is not 0).
    void OnAccept();

    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t x, int32_t y) override { return HitTestFrameBounds(x, y); }
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleScroll(int32_t position, int32_t range, CGump* thumb) override;
    void HandleKey(int32_t key) override;
    void HandleEnter() override { OnAccept(); }
    bool IsTransparent() const override { return false; }
    bool IsStackGump() const override { return true; }

    int32_t maximum = 0;
    int32_t current = 0;
    std::string text;
    int32_t typed = 0;
    int32_t moving = 0;
    CThumbGump* slider() const;

protected:
    // A closed chooser lets go of its object and its amounts.
    void CloseSteps() override;

private:
    void followSlider();
    GumpRef m_slider;
};
