// The journal window (CTextGump, gump 7): the journal's lines wrapped into its text area on a
// scroll, newest at the bottom, with a thumb, two 6-pixel scroll buttons and a pin. The window
// follows new lines unless pinned; scrolling by the buttons, the thumb or a press in the
// track column pins it, and releasing the pin jumps to the newest line. It can be moved,
// minimised, restored by a double click and resized (the width in steps of 8).
//
// ShowSystemBark (gumps/TextManager.h) also keeps the newest system lines it was asked to show
// (hue, font, text), so that the callers' routing can be seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gumps/Bitmap16.h"
#include "gumps/Controls.h"
#include "gumps/TextManager.h"
#include "gumps/gumps.h"

class CTextGump : public CGump, public CJournalTextSource {
public:
    static constexpr int32_t BACKGROUND_ART = 2080, MINIMISED_ART = 2096;
    static constexpr int32_t UP_ART = 2084, DOWN_ART = 2085, TITLE_ART = 2090, DIVIDER_ART = 2091;
    static constexpr int32_t PIN_ART = 2092, MINIMIZE_ART = 2093, GRIP_ART = 2094, GRIP_LIT_ART = 2095;
    static constexpr int32_t THUMB_ART = 31;
    static constexpr int32_t TEXT_FONT = 9;
    static constexpr int32_t SCROLL_STEP = 6, PAGE_LINES = 10;

    CTextGump(int32_t x, int32_t y);
    ~CTextGump() override;
    bool IsTextGump() const override { return true; }

    // Paints the owed redraw, then the frame and the children.
    void Draw(const KVRect& dirty) override {
        Paint();
        DrawMinimizable(dirty);
    }
    bool IsPointInside(int32_t px, int32_t py) override { return HitTestMinimizablePixel(px, py); }
    void HandleLButtonDown(int32_t px, int32_t py) override;
    void HandleLButtonUp(int32_t px, int32_t py) override { DragButtonUp(px, py); }
    void HandleRButtonUp(int32_t px, int32_t py) override { CloseOnRightUp(px, py); }
    void HandleMouseDrag(int32_t px, int32_t py) override { DragMouseDrag(px, py); }
    void HandleMouseIdle() override;
    // The thumb moved to position of range: pins the view and shows the line there.
    void HandleScroll(int32_t position, int32_t range, CGump* source) override;
    // Takes the new size (the saved desktop's, or the sizing grip's), the width rounded up to a
    // multiple of 8.
    void Resize(int32_t w, int32_t h, int32_t extra) override;

    // Shows the newest lines: the newest ends at the bottom of the text area.
    void ScrollToEnd();
    // Places the scroll thumb from the text, and redraws the frame and the visible lines. The
    // redraw is owed until the window is next drawn (or Paint is called), so that a burst of
    // lines between two frames paints the window once.
    void PlaceThumb();
    void Redraw(int frame, int lines);
    void Paint();
    // The button callbacks: 6 pixels towards newer or older lines, and the pin.
    void ScrollDown();
    void ScrollUp();
    void OnPinToggled();
    // Pages 10 lines at a press point of the track column (window coordinates).
    void PageAt(int32_t px, int32_t py);
    // Sets or releases the pin (the toggle shows it).
    void SetPin(bool pinned);

    // The height of a journal line wrapped at the text area's width.
    int32_t LineHeight(const JournalEntry* entry) const;

    // CJournalTextSource, for the thumb.
    int32_t TextLeft() const override { return textLeft; }
    int32_t TextRight() const override { return textRight; }
    int32_t LineCount() const override { return TextManager::Count(); }
    const char* LineText(int32_t index) const override;
    int32_t FirstVisibleLine() const override;
    int32_t PixelOffset() const override { return offset; }
    int32_t ThumbLineHeight(int32_t index, int32_t wrapWidth) const override;

    // The entry shown at the top (null while the journal is empty), how many of its pixel rows
    // lie above the text area, and the pin.
    JournalEntry* topEntry = nullptr;
    int32_t offset = 0;
    int32_t hold = 0;
    int32_t repeatCounter = 0;
    // The text area (right and bottom included).
    int32_t textLeft = 38, textTop = 68, textRight = 0, textBottom = 0;
    GumpRef thumb, pin;

private:
    void computeTextArea();
    CThumbGump* thumbGump() const;
    // The entry of an index while the thumb walks the lines in order (only during PlaceThumb,
    // when no line comes or goes).
    const JournalEntry* entryAt(int32_t index) const;
    // The scroll, the title and the dividers of the current size, drawn once per size.
    void drawBackground();
    Bitmap16 m_background;
    bool m_owed = false;
    mutable const JournalEntry* m_walkEntry = nullptr;
    mutable int32_t m_walkIndex = -1;
};

struct SystemBarkLine {
    uint16_t hue = 0;
    uint16_t font = 0;
    std::string text;
};

constexpr size_t SYSTEM_LINES_KEPT = 32;
// The kept lines, oldest first.
const std::vector<SystemBarkLine>& SystemBarkLines();
void ClearSystemBarkLines();
// Forgets the kept lines and deletes the system barks (windows/BarkGump.h).
