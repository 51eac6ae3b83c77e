// The messenger's two scrolling list views over the mail stores. The message list shows the
// messages grouped by recipient (by sender for an empty recipient) with one group open, the
// group of the first selected message; the address list shows the address book. Each view is a
// child of its window, draws its nine-piece frame and status line into its own bitmap, makes
// one 18-pixel row gump per visible line and owns a scroll bar; rows are rebuilt under the mail
// lock, so they never show a table in the middle of a change.
#pragma once

#include <cstdint>
#include <vector>

#include "gumps/ChatControls.h"
#include "gumps/gumps.h"
#include "world/KVRect.h"

class MailListView : public ChatBaseGump {
public:
    static constexpr int32_t ROW_HEIGHT = 18;
    static constexpr int32_t FRAME_ART = 3500;  // the nine pieces 3500-3508
    static constexpr int32_t MAX_ROWS = 500;    // per row list

    MailListView(CGump* parent, CGump* owner);

    bool IsMessageListGump() const override { return true; }
    // Passed to the parent (in its coordinates) when it is of the chat family.
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    // Escape gives the input focus up; other keys are ignored.
    void HandleKey(int32_t key) override;
    // Scrolling: the offset follows the thumb, or steps by one row, in multiples of a row.
    void OnScrollBarMoved(int32_t position, int32_t range, CGump* bar) override;
    void OnScrollBarStep(int32_t direction, CGump* bar) override;

    // Redraws frame and contents and rebuilds the rows (each view its own).
    virtual void Redraw() = 0;

    GumpRef owner;
    int32_t areaLeft = 0, areaTop = 0, areaRight = 0, areaBottom = 0;
    int32_t scrollRange = 1;
    int32_t scrollOffset = 0;
    int32_t frameArt[9] = {};
    ChatScrollBar* scrollBar = nullptr;

protected:
    // Moves and sizes the view to rect with a new bitmap and computes the list area and the
    // scroll bar's place.
    void layOut(const KVRect& rect);
    // The nine-piece frame across the width less the scroll bar's.
    void drawFrame();
    void setThumb();
    // A range for the given number of pixels of lines past the area: rounded up to a row, 1
    // when not positive.
    static int32_t rangeFor(int64_t overflow);
    static void closeRows(std::vector<GumpRef>& rows);
};

class MessageListBox : public MailListView {
public:
    MessageListBox(CGump* parent, CGump* owner);

    // Lays the view out over rect with the column positions of From, Subject and the date (a
    // negative one takes its default), then draws.
    void SetRect(const KVRect& rect, int32_t fromX, int32_t subjectX, int32_t dateX);
    void Draw();
    using CGump::Draw;
    void Rebuild();
    void Redraw() override { Draw(); }

    // The row gumps: headings above the open group (its own among them), the open group's
    // messages, headings below it.
    std::vector<GumpRef> headingsAbove, messageRows, headingsBelow;
    int32_t selectionFirst = -1;
    int32_t selectionLast = -1;
    int32_t fromX = 0, subjectX = 0, dateX = 0;
    // The lines of the last rebuild (headings and open messages).
    int32_t lines = 0;
};

class AddressListBox : public MailListView {
public:
    AddressListBox(CGump* parent, CGump* owner);

    void SetRect(const KVRect& rect);
    void Draw();
    using CGump::Draw;
    void Rebuild();
    void Redraw() override { Draw(); }

    std::vector<GumpRef> rows;
    int32_t selectedIndex = -1;
};

// Every list view that is a child of an open top-level window is redrawn (after a header block
// or an address list has been parsed).
void RedrawMessageViews();
void RedrawAddressViews();
