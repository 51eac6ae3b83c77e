// The tips and notices window: the server's tip of the day (with buttons asking for the
// previous and next tip and a "Don't show again" box that writes "ShowTips" on closing) or a
// notice (the same scroll at (20, 20), without those three controls). It pages its lines by
// pressing in the scroll column or moving the thumb, and can be moved, minimised, restored and
// resized in height.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gumps/gumps.h"

class CTipsGump : public CGump {
public:
    // At most this many lines of at most LINE_BYTES bytes are kept, whatever the caller gives.
    static constexpr size_t MAX_LINES = 100;
    static constexpr size_t LINE_BYTES = 79;
    static constexpr int32_t LINE_HEIGHT = 14;

    // A tip window (tipFlag) at (x, y), a notice window at (20, 20); the caller attaches it.
    CTipsGump(int32_t x, int32_t y, const std::vector<std::string>& lines, bool tipFlag);

    // Ask the server for the next or previous tip (0xA7 with the last tip number), then close.
    void NextTip();
    void PreviousTip();
    // Draws frame 0 anew: the scroll, the title, the dividers and the lines from firstLine on.
    void Redraw();

    void Draw(const KVRect& dirty) override { DrawMinimizable(dirty); }
    bool IsPointInside(int32_t px, int32_t py) override { return HitTestMinimizableBounds(px, py); }
    void HandleLButtonDown(int32_t px, int32_t py) override;
    void HandleLButtonUp(int32_t px, int32_t py) override { DragButtonUp(px, py); }
    void HandleRButtonUp(int32_t px, int32_t py) override { CloseOnRightUp(px, py); }
    void HandleMouseMove(int32_t px, int32_t py) override;
    void HandleMouseDrag(int32_t px, int32_t py) override { DragMouseDrag(px, py); }
    void HandleMouseIdle() override;
    void HandleScroll(int32_t position, int32_t range, CGump* source) override;
    void Resize(int32_t w, int32_t h, int32_t extra) override;

    std::vector<std::string> lines;
    int32_t firstLine = 0;
    int32_t lineCount = 0;
    int32_t repeatCounter = 0;
    int32_t tipFlag = 0;
    // The text rectangle (right and bottom included).
    int32_t textLeft = 38, textTop = 68, textRight = 0, textBottom = 0;
    GumpRef thumb, checkBox;

protected:
    void CloseSteps() override;

private:
    void requestTip(uint8_t direction);
    void computeTextRect();
    void placeThumbFromLines();
    void pageAt(int32_t px, int32_t py);
};
