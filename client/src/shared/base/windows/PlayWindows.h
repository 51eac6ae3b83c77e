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
#include "windows/PointerGump.h"  // the pointer arrow
#include "windows/RadarGump.h"    // the radar
#include "windows/ShopGump.h"     // the vendor windows
#include "windows/StatusGump.h"   // the status bars and the stack gump

// Asks the server for the player's own paperdoll: the use request with the player's serial and
// bit 31 set.
void RequestOwnPaperdoll();

// The object picker of a menu: one picture per entry.
class CObjPickerGump : public CGump {
public:
    CObjPickerGump(int32_t x, int32_t y, const char* title, uint32_t menuSerial, uint16_t menuId, int32_t count,
                   const std::vector<uint16_t>& graphics, const std::vector<uint16_t>& hues,
                   const std::vector<std::string>& texts);
    std::string title;
    uint32_t menuSerial = 0;
    uint16_t menuId = 0;
    int32_t count = 0;
    std::vector<uint16_t> graphics, hues;
    std::vector<std::string> texts;
};

// The text picker of a menu (modal).
class CStringPickerGump : public CGump {
public:
    CStringPickerGump(const char* title, uint32_t menuSerial, uint16_t menuId, int32_t count,
                      const std::vector<uint16_t>& graphics, const std::vector<std::string>& texts);
    std::string title;
    uint32_t menuSerial = 0;
    uint16_t menuId = 0;
    int32_t count = 0;
    std::vector<uint16_t> graphics;
    std::vector<std::string> texts;
};

// The server's text entry query.
class CStringQueryGump : public CGump {
public:
    CStringQueryGump(uint32_t serial, uint16_t parentId, const char* text, int32_t cancel, int32_t style,
                     uint32_t maxLength, const char* description);
    uint32_t serial = 0;
    uint16_t parentId = 0;
    std::string text;
    int32_t cancel = 0, style = 0;
    uint32_t maxLength = 0;
    std::string description;
};

// The tips and notices window.
class CTipsGump : public CGump {
public:
    CTipsGump(int32_t x, int32_t y, const std::vector<std::string>& lines, bool dontShowAgainBox);
    std::vector<std::string> lines;
    bool dontShowAgainBox = false;
};

// The pop-up help text of an object.
class CUnicodeTextGump : public CGump {
public:
    CUnicodeTextGump(uint32_t serial, int32_t x, int32_t y, int32_t width, int32_t height, const std::u16string& text);
    uint32_t serial = 0;
    std::u16string text;
};

// The pop-up help's language step, once per run.
void InitLanguageFlag();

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

