// Tooltips: the framed box with a word-wrapped text that the drawing pass shows beside the gump
// the pointer has rested on for "ToolTipPreDelay" milliseconds. The box is an ordinary
// top-level gump made afresh from its text in each piece of the pass and closed at the end of
// that piece. Its text comes from the nine tooltip language sections by the gump's tooltip
// number.
#pragma once

#include <cstdint>

#include "gumps/gumps.h"

class CUnicodeString;

class ToolTipGump : public CGump {
public:
    // The nine frame arts and their sizes.
    static constexpr int32_t FIRST_FRAME_ART = 3000;
    struct FramePiece {
        int32_t art, width, height;
    };
    static constexpr FramePiece FRAME_PIECES[9] = {{3000, 4, 4},   {3001, 245, 4}, {3002, 4, 4},
                                                   {3003, 4, 244}, {3004, 240, 240}, {3005, 4, 244},
                                                   {3006, 4, 4},   {3007, 245, 4}, {3008, 4, 4}};

    // Builds the whole box from a 0-terminated text in the "ToolTipFont" slot and links it at
    // the front of the top-level list. The frame arts must have their sizes (CheckArt): the
    // tooltip step makes no box when they have not.
    ToolTipGump(int32_t x, int32_t y, const char16_t* text);
    ~ToolTipGump() override;

    // Whether every frame art has the size of FRAME_PIECES.
    static bool CheckArt();
    // The wrap width: from the widest word up in steps of 16 until it is at least twice the
    // wrapped height; the text box is the wrapped size plus 2, the gump 8 more each way.
    void LayoutText(const char16_t* text);
    // The frame bitmap (stride = width) with the centre tiled inside the text box, then the
    // edges and the corners.
    void BuildFrame();
    // The text, wrapped to width - 2 in "ToolTipTextColor" with a dark outline (colour 1),
    // copied over the frame at (x, y) without its 0 pixels.
    void DrawText(const char16_t* text, int32_t x, int32_t y, int32_t width, int32_t height);

    bool IsToolTipGump() const override { return true; }

    int32_t textMarginX = 4, textMarginY = 4;
    int32_t textBoxWidth = 0, textBoxHeight = 0;
    int32_t textX = 4, textY = 4;
};

namespace CGumpManager {

// The tooltip text of a number: the first of the sections (in the order "gt_5400", "gt_5000",
// "gt_4000", "gt_2400", "gt_2310", "gt_2000", "gt_1010", "gt_0000", "tooltips") whose range
// holds it and that has enough strings. Null for a negative number and when none holds it. The
// sections are looked for once; a missing one stays missing.
const CUnicodeString* GetTooltipText(int32_t number);

}  // namespace CGumpManager

namespace ToolTip {

// Runs once per piece of the drawing pass while "UseToolTips" is on: follows the gump under the
// pointer and, once the pointer has rested on it longer than the delay, makes its tooltip beside
// the pointer. Returns the tooltip linked at the front for this piece (the pass closes it), or
// null.
CGump* Step();
// The gump hovered last (none at start) and the tick it was first found.
CGump* LastHovered();
uint32_t HoverStart();
// Back to the start: no hover, the sections not looked for, the frame art not judged.
void Reset();

}  // namespace ToolTip
