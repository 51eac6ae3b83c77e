// The spellbook and the spell icons.
//
// A spellbook container opens as a CSpellbookGump: a book whose pages are the spells it holds.
// Pages 1 to 8 are the index of the eight circles (page p lists the spells of circle p); page
// 9 + k shows the spell at position k of the book's list with its icon, name, words of power and
// reagents. The spells are the container's content items in list order, each item's amount being
// its spell number (1 to 64); an item whose amount is outside that range is no spell and gets no
// line or page.
//
// A double click on a spell casts it (the text action 39 with the spell's number and the book's
// serial) and minimises the book; a spell dragged out of the book becomes a CSpellIconGump, a
// small icon of its own that casts on a double click (text action 86 with the spell's number)
// and is saved with the desktop. Every cast becomes the client's last cast spell, which the
// book marks with a bookmark and opens at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windows/BookGump.h"

namespace Spells {

constexpr int32_t COUNT = 64;
constexpr int32_t CIRCLES = 8;
constexpr int32_t PER_CIRCLE = 8;

// By spell index (spell number - 1): the spell's text (its name, a blank and its words of power
// in parentheses; a 65th entry with an empty text ends the table), its abbreviation (the
// initials of the words of power) and its reagents (one digit per reagent, ReagentName).
extern const char* const SpellText[COUNT + 1];
extern const char* const SpellAbbreviation[COUNT];
extern const char* const SpellReagents[COUNT];

// "First Circle" to "Eighth Circle" for the circle indexes 0 to 7, "Bad Circle" for any other.
const char* CircleName(int32_t circle);
// The reagent of a digit '1' to '8'; "Bad reagent" for any other character.
const char* ReagentName(char digit);
// The spell's shown name by spell index; empty outside 0 to 63.
std::string SpellName(int32_t index);

}  // namespace Spells

// The name part of a spell text: the characters before the first "(" less the last of them (the
// blank before the words of power); a text without "(" loses its last character. Empty for a
// missing or empty text.
std::string SpellNameFromText(const char* text);

// The client's last cast spell: a spell index counted from 0, or -1 for none (as at start).
extern int32_t LastCastSpell;

class CSpellbookGump : public CBookGump {
public:
    static constexpr int32_t BOOK_ART = 2220, MINIMISED_ART = 2234;
    static constexpr int32_t BOOKMARK_LEFT_TOP_ART = 2221, BOOKMARK_RIGHT_TOP_ART = 2222;
    static constexpr int32_t BOOKMARK_LEFT_ART = 2223, BOOKMARK_RIGHT_ART = 2224;
    static constexpr int32_t FIRST_TAB_ART = 2225;
    static constexpr int32_t PREVIOUS_CORNER_ART = 2235, NEXT_CORNER_ART = 2236;
    static constexpr int32_t RULE_ART = 2101, FIRST_ICON_ART = 2240;
    static constexpr int32_t TITLE_FONT = 6, LINE_FONT = 9, ABBREVIATION_FONT = 8;
    static constexpr int32_t TITLE_HUE = 0, LINE_HUE = 648;
    static constexpr int32_t CAST_FROM_BOOK = 39, CAST_FROM_ICON = 86;
    // A pressed spell leaves the book once the mouse is this far from the press point.
    static constexpr int32_t DRAG_DISTANCE = 5;

    // The book of a spellbook container at x, y (x -1: centred on the game window), on spread
    // 1 or on the last cast spell's circle when the book holds it. The caller links it.
    CSpellbookGump(int32_t x, int32_t y, CObj* container);

    bool IsSpellbookGump() const override { return true; }
    bool IsDropTarget() const override { return true; }

    // ---- The book family's operations ----
    void RenderPages() override;
    void NextSpread() override;
    void PrevSpread() override;
    void HandleClick(int32_t x, int32_t y) override;
    void HandleDoubleClick(int32_t x, int32_t y) override;

    // The list position of the spell line under a point of an index spread, or -1.
    int32_t SpellAtPoint(int32_t x, int32_t y) const;
    // The spell numbers of the book in list order (items that are no spell left out, with one
    // report per book).
    std::vector<int32_t> Spells() const;
    // Turns to a spread (the saved desktop's page) and draws.
    void ShowSpread(int32_t newSpread);
    uint32_t containerSerial() const;

    // ---- CGump operations ----
    void Draw(const KVRect& dirty) override { DrawMinimizable(dirty); }
    bool IsPointInside(int32_t x, int32_t y) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleMouseIdle() override;

    // The spell index under the last press on a spell spread's icon, or -1.
    int32_t pressedSpell = -1;
    const int32_t indexPages = Spells::CIRCLES;

private:
    void turnTo(int32_t newSpread, bool sound);
    // The spell index of a spell page's icon under a point (left or right page), or -1.
    int32_t iconSpellAt(int32_t x, int32_t y, const std::vector<int32_t>& spells) const;
    void cast(int32_t index);
    void dragOut(int32_t screenX, int32_t screenY);

    mutable bool m_reportedBadSpell = false;
};

class CSpellIconGump : public CGump {
public:
    // The icon of a spell index at x, y (screen coordinates); the caller links it.
    CSpellIconGump(int32_t x, int32_t y, uint8_t spell);

    bool IsSpellIconGump() const override { return true; }
    bool IsPointInside(int32_t x, int32_t y) override { return HitTestFrameBounds(x, y); }
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleMouseIdle() override;
    void HandleRButtonUp(int32_t x, int32_t y) override { Close(); }

    // Holds the button with the press point at the icon's centre, so that it follows the mouse.
    void HoldAtCentre();

    uint8_t spell = 0;
    int32_t heldPastDoubleClick = 0;
    int32_t pressX = 0, pressY = 0;
};

// The last open icon of a spell index in the top-level list, or null.
CSpellIconGump* FindSpellIcon(int32_t spell);
