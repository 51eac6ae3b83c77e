// The windows of play that the gump manager and the server's packets open, and the pointer
// arrow. Not built yet beyond what the manager and the drawing pass read of them: their kind,
// their place, their art, the links to the windows they go with and the arguments they were
// opened with; their own operations note their calls (CallRecord).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gumps/Journal.h"  // the journal window (gump 7)
#include "gumps/gumps.h"
#include "windows/CourseGump.h"   // the course map
#include "windows/OptionsGump.h"  // the options window (gump 5000)
#include "windows/BookGump.h"     // the book window
#include "windows/PaperdollGump.h"  // the paperdoll (gump 10)
#include "windows/BulletinBoard.h"  // bulletin boards and their messages
#include "windows/GenericGump.h"  // the server-described window
#include "windows/Pickers.h"      // the pickers and the text query
#include "windows/PointerGump.h"  // the pointer arrow
#include "windows/RadarGump.h"    // the radar
#include "windows/ShopGump.h"     // the vendor windows
#include "windows/StatusGump.h"   // the status bars and the stack gump
#include "windows/TipsGump.h"     // the tips and notices window
#include "windows/UnicodeTextGump.h"  // the pop-up help

// Asks the server for the player's own paperdoll: the use request with the player's serial and
// bit 31 set.
void RequestOwnPaperdoll();

// A secure trade window with a partner and its two check boxes.
class CTradeGump : public CGump {
public:
    CTradeGump(CObj* partner, uint32_t firstValue, uint32_t secondValue, const char* name);
    bool IsTradeGump() const override { return true; }
    // Shows the two check marks and redraws both boxes.
    void SetChecks(bool first, bool second);
    uint32_t firstValue = 0, secondValue = 0;
    std::string name;
    bool hasName = false;
    bool checks[2] = {false, false};
};

// A container window of a container art.
class CContainerGump : public CGump {
public:
    CContainerGump(int32_t x, int32_t y, CGump* parent, CObj* container, int32_t frameCount, int32_t width,
                   int32_t height, int32_t art);
    bool IsContainerGump() const override { return true; }
    bool IsDropTarget() const override { return true; }
};

