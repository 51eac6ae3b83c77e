// The journal window (CTextGump, gump 7): it shows the journal's lines from its top entry; it
// follows the newest lines unless its reader has scrolled back (the hold flag). Its frame,
// scroll bar and text drawing are not built yet: placing the thumb and drawing note their calls.
//
// ShowSystemBark (gumps/TextManager.h) also keeps the newest system lines it was asked to show
// (hue, font, text), so that the callers' routing can be seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gumps/TextManager.h"
#include "gumps/gumps.h"

class CTextGump : public CGump {
public:
    CTextGump(int32_t x, int32_t y);
    bool IsTextGump() const override { return true; }
    // Takes the new size (the saved desktop's, or the sizing grip's).
    void Resize(int32_t w, int32_t h, int32_t) override {
        width = w;
        height = h;
    }

    // Moves the top entry so that the newest lines fill the window (visibleLines of them).
    void ScrollToEnd();
    // Places the scroll thumb from the text, and redraws the frame and the visible lines.
    void PlaceThumb();
    void Redraw(int frame, int lines);

    // The entry shown at the top (null while the journal is empty), and the hold flag.
    JournalEntry* topEntry = nullptr;
    int32_t hold = 0;
    int32_t visibleLines = 10;
    int32_t redraws = 0;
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
