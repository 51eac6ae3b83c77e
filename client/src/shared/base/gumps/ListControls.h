// The controls that let the user pick one entry out of a list of texts, each entry carrying an
// integer id: the framed scrolling list (CScrollChoiceGump: the shard list and the popup list
// of a selector field), the same store in a plain panel that stays open (CPanelChoiceGump), and
// the drop-down list boxes that open under a field (CListBoxControlGump and its framed twin
// CFixedListBoxControlGump).
//
// A list that writes its choice into a field holds the field as a GumpRef: when the field's
// window closed meanwhile the list writes nothing and still closes. A list that closes itself
// from a choice touches nothing of itself afterwards.
#pragma once

#include <cstdint>

#include "gumps/gumps.h"

class CInputControlGump;
class CThumbGump;
class CButtonGump;

// The entry store the scrolling list and the panel share: up to 100 entries of an id, a hue
// (0: the default 902) and an 8-bit and a UTF-16 text of 79 characters.
struct ChoiceEntries {
    static constexpr int32_t CAPACITY = 100;
    static constexpr int32_t TEXT_SLOT = 80;
    int32_t count = 0;
    int32_t ids[CAPACITY] = {};
    uint16_t hues[CAPACITY] = {};
    char texts[CAPACITY][TEXT_SLOT] = {};
    char16_t wideTexts[CAPACITY][TEXT_SLOT] = {};

    // Appends at the end (the text cut to 79 characters); nothing when full.
    void Add(int32_t id, const char* text, uint16_t hue);
    void Clear();
};

// What the scrolling list and the panel share: the entry store, the hover, the press that
// chooses on the first idle call and every second one while held, and the scroll reports.
class CChoiceListGump : public CGump {
public:
    static constexpr int32_t DEFAULT_HUE = 902;
    // The font whose "Aq" line height maps rows to entries.
    static constexpr int32_t ROW_FONT = 5;

    void AddEntry(int32_t id, const char* text, uint16_t hue) { entries.Add(id, text, hue); }
    void Clear() { entries.Clear(); }
    // Chooses the entry under (x, y).
    virtual void ChooseAt(int32_t x, int32_t y) = 0;
    // Rebuilds the bitmap.
    virtual void RedrawEntries() = 0;
    // The entry under (x, y) of the list rectangle (its right and bottom edges inside), or -1:
    // outside it, past the entries, or a row font that measures no height.
    int32_t EntryAt(int32_t px, int32_t py) const;

    bool IsPointInside(int32_t px, int32_t py) override { return HitTestFrameBounds(px, py); }
    void HandleLButtonDown(int32_t px, int32_t py) override;
    void HandleLButtonUp(int32_t px, int32_t py) override;
    void HandleMouseIdle() override;
    void HandleScroll(int32_t position, int32_t range, CGump* from) override;
    bool IsViewportRelative() const override { return true; }

    int32_t hovered = -1;
    KVRect list{0, 0, 0, 0};
    int32_t firstVisible = 0;
    int32_t repeatCounter = 0;
    int32_t markers[3] = {-1, -1, -1};
    ChoiceEntries entries;
    char title[ChoiceEntries::TEXT_SLOT] = {};
    GumpRef ownerGump;
    GumpRef targetField;
    int32_t pending = 1;
    int32_t font = ROW_FONT;
    uint8_t wide = 0;

protected:
    // Set by a press until its first choice: a release that comes before the press's first idle
    // call (both in one message drain, as a quick click gives them) chooses then.
    bool m_pressUnchosen = false;
    CChoiceListGump() = default;
    CChoiceListGump(int32_t x, int32_t y, int32_t width, int32_t height, CGump* owner, CInputControlGump* target,
                    int32_t art, int32_t wideOption);
    // The row font's line height and baseline (those of "Aq").
    void lineMetrics(int32_t& lineHeight, int32_t& baseline) const;
    // Draws the title under the list when there is one.
    void drawTitle(Bitmap16& bitmap) const;
    // Writes entry i into the target field and tells the owner; false when the field's window
    // closed (nothing written).
    bool writeTarget(int32_t i);
};

class CScrollChoiceGump : public CChoiceListGump {
public:
    static constexpr int32_t HOVER_HUE = 53;
    static constexpr int32_t LIST_FONT = ROW_FONT, TITLE_FONT = 6;

    CScrollChoiceGump(CGump* owner, int32_t art, int32_t x, int32_t y, int32_t width, int32_t height,
                      CInputControlGump* target, int32_t sortHeader, int32_t wide);
    // Only the class: derived lists build their own children.
    CScrollChoiceGump();

    // Rebuilds the bitmap: frame, scroll track, title and the visible entries.
    void RedrawList();
    void RedrawEntries() override { RedrawList(); }
    // Writes the target field and closes the list, or (the shard list) selects the shard of
    // the entry's id.
    void ChooseAt(int32_t x, int32_t y) override;

    // The arrows' and sort buttons' operations (with the front end's callbacks).
    void ScrollUp();
    void ScrollDown();
    void SortByTimeZone();
    void SortByLoad();
    void SortByPing();

    void Draw(const KVRect& dirty) override { DrawFrameAndChildren(dirty); }
    void HandleRButtonUp(int32_t px, int32_t py) override;
    void HandleMouseMove(int32_t px, int32_t py) override;
    void HandleMouseMoveAway() override;

    CThumbGump* thumb = nullptr;
    int32_t scrollBarX = 0, trackTop = 0, trackBottom = 0;
    uint8_t sortHeader = 0;
    uint8_t closeOnRightUp = 0;

protected:
    void CloseSteps() override;
};

class CPanelChoiceGump : public CChoiceListGump {
public:
    static constexpr int32_t PANEL_FONT = 9, HOVER_HUE = 33;

    CPanelChoiceGump(int32_t x, int32_t y, int32_t width, int32_t height, CGump* owner, CInputControlGump* target,
                     int32_t art, int32_t wide);

    void Redraw();
    void RedrawEntries() override { Redraw(); }
    // Writes the target field when set and tells the owner of the field and of the panel; the
    // panel stays open.
    void ChooseAt(int32_t x, int32_t y) override;

    void Draw(const KVRect& dirty) override { DrawFrameOnly(dirty); }
    void HandleLButtonDown(int32_t px, int32_t py) override;
    void HandleRButtonUp(int32_t px, int32_t py) override;
    void HandleMouseMove(int32_t px, int32_t py) override;
    void HandleMouseMoveAway() override;

    int32_t panelHovered = 0;
};

class CListBoxControlGump : public CGump {
public:
    static constexpr int32_t CAPACITY = 100, TEXT_CHARS = 40, ROW = 14;
    static constexpr int32_t HIGHLIGHT_ART = 5109, UP_ARROW_ART = 2435, DOWN_ARROW_ART = 2437;

    // A box the size of art's width and its height plus the bottom piece's (art + 4); hidden
    // until its creator shows it.
    CListBoxControlGump(int32_t x, int32_t y, int32_t art, int32_t, int32_t, int32_t font, int32_t hue,
                        int32_t visibleRows);

    // Appends an item (text cut to 40 characters), growing the box and keeping it on the screen.
    void AddItem(int32_t id, const char* text);
    // Shows the box at top level for the field it writes its choice into, with the pointer's
    // capture and the row under the pointer chosen as by a drag.
    void OpenFor(CGump* field);
    // Redraws everything (-1) or one row.
    virtual void Redraw(int32_t item);

    void Draw(const KVRect& dirty) override { DrawFrameOnly(dirty); }
    bool IsPointInside(int32_t px, int32_t py) override { return HitTestFrameBounds(px, py); }
    void HandleMouseDrag(int32_t px, int32_t py) override;
    void HandleMouseIdle() override;
    void HandleLButtonUp(int32_t px, int32_t py) override;

    GumpRef targetField;
    int32_t scrollable = 0;
    int32_t count = 0;
    int32_t selected = -1;
    int32_t visibleRows = 0;
    int32_t firstVisible = 0;
    int32_t ids[CAPACITY] = {};
    char texts[CAPACITY][TEXT_CHARS + 1] = {};
    uint16_t font = 0;
    uint16_t hue = 0;

protected:
    // The item row under (x, y), or -1 outside the box's item band.
    virtual int32_t itemAt(int32_t px, int32_t py) const;
    // Ends the choice: the capture released, the field written (when it and its window are
    // still there), the box closed.
    void choose(bool onlyWhenChanged);
    void ensureBitmap();
    int32_t topHeight() const;
    int32_t bottomHeight() const;
    // The last pointer position of a drag (box coordinates).
    int32_t m_pointerY = 0;
    bool m_pointerSeen = false;
};

class CFixedListBoxControlGump : public CListBoxControlGump {
public:
    static constexpr int32_t SELECTED_HUE = 33;

    CFixedListBoxControlGump(int32_t x, int32_t y, int32_t art, int32_t width, int32_t height, int32_t, int32_t font,
                             int32_t hue, int32_t visibleRows);

    void Redraw(int32_t item) override;
    void HandleLButtonDown(int32_t px, int32_t py) override;
    void HandleLButtonUp(int32_t, int32_t) override {}

protected:
    int32_t itemAt(int32_t px, int32_t py) const override;
};
