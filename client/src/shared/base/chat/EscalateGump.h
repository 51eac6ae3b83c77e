// The call escalation note: a scroll-shaped editor in which a staff member writes a note of at
// most 255 units for a help call passed up the queue. OK sends the closing code and the note
// (0x12, type 0xEF) and closes the queue viewer; cancel only closes the note.
#pragma once

#include <cstdint>
#include <string>

#include "gumps/gumps.h"

class HTMLBox;

class CEscalateGump : public CGump {
public:
    static constexpr int32_t PLACE_X = 170, PLACE_Y = 90, HEIGHT = 300;
    static constexpr int32_t SCROLL_ART = 2080, MINIMISED_ART = 2516, THUMB_ART = 31;
    static constexpr int32_t TOP_ART = 2093, GRIP_ART = 2094, GRIP_LIT_ART = 2095;
    static constexpr int32_t OK_VALUE = 21, CANCEL_VALUE = 20;
    static constexpr size_t NOTE_LIMIT = 255;
    static constexpr uint16_t TEXT_COLOUR = 2144;
    static constexpr uint8_t TEXT_COMMAND_ESCALATE = 0xEF;

    CEscalateGump(int closingCode, HTMLBox* viewer);

    bool IsEscalateGump() const override { return true; }
    bool IsTransparent() const override { return true; }
    bool IsClosable() const override { return true; }
    bool IsPointInside(int32_t px, int32_t py) override;
    void HandleLButtonDown(int32_t px, int32_t py) override;
    void HandleLButtonUp(int32_t px, int32_t py) override;
    void HandleMouseDrag(int32_t px, int32_t py) override;
    void HandleKey(int32_t key) override;
    void HandleScroll(int32_t position, int32_t range, CGump* thumb) override;
    void HandleButtonPress(int32_t value) override;
    void Resize(int32_t newWidth, int32_t newHeight, int32_t extra) override;
    // The input focus went elsewhere: editing stops and the note is drawn again.
    void ReleaseFocus();
    // Draws the scroll, the prompt, the separator and the note into the frame.
    void Redraw();

    std::u16string prompt = u"Enter call escalation text to be passed to the GQ menu.";
    std::u16string note;
    int32_t caret = 0;
    int32_t scroll = 0, scrollRange = 0, savedScroll = 0, trackEnd = 0;
    int closingCode = 14;
    GumpRef viewer;
    bool buttonDown = false;
    int32_t clicks = 0;
    uint32_t clickLimit = 0;
    bool editing = false;
    bool typed = false;
    GumpRef thumb;

private:
    void makeFrame();
    void sendNote();
    int32_t pressX = 0, pressY = 0;
};
