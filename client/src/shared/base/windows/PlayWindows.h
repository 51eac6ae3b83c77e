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
#include "windows/BookGump.h"     // the book window
#include "windows/PaperdollGump.h"  // the paperdoll (gump 10)
#include "windows/Pickers.h"      // the pickers and the text query
#include "windows/PointerGump.h"  // the pointer arrow
#include "windows/RadarGump.h"    // the radar
#include "windows/ShopGump.h"     // the vendor windows
#include "windows/TipsGump.h"     // the tips and notices window
#include "windows/UnicodeTextGump.h"  // the pop-up help

// What a status bar shows of its mobile, as the status report gives it.
struct StatusRecord {
    char name[30] = {};
    uint8_t sex = 0;
    uint16_t strength = 0, dexterity = 0, intelligence = 0;
    uint16_t hits = 0, maxHits = 0, stamina = 0, maxStamina = 0, mana = 0, maxMana = 0;
    uint32_t gold = 0;
    uint16_t armor = 0, weight = 0;
};

// A status bar (gump 8) of a mobile; a bar in a group of joined bars knows the group's
// outermost bars.
class CStatusGump : public CGump {
public:
    CStatusGump(CObj* mobile, int other);
    bool IsStatusGump() const override { return true; }
    // Brings the bar's picture up to date with its mobile.
    void Redraw();
    // Opens the name edit field (once; an open field stays).
    void BeginRename();
    // Gives a party member's bar its two party buttons.
    void CreatePartyButtons();
    StatusRecord record;
    bool partyButtons = false;
    bool renaming = false;
    // The bar was torn off a mobile in the world view and follows the pointer.
    bool draggedFromWorld = false;
    int32_t other = 0;
    bool grouped = false;
    GumpRef leftMost, rightMost, topMost, bottomMost;
};

// Asks the server for the player's own paperdoll: the use request with the player's serial and
// bit 31 set.
void RequestOwnPaperdoll();

// A bulletin board window with its list of message summaries.
class CBBGump : public CGump {
public:
    CBBGump(CObj* board, const char* title);
    bool IsBBGump() const override { return true; }
    struct Line {
        ObjHandle message, parent;
        std::string poster, subject, time;
    };
    // Adds a message summary to the list.
    void AddLine(CObj* message, CObj* parent, const char* poster, const char* subject, const char* time);
    std::string title;
    std::vector<Line> lines;
};

// A bulletin message window and its body.
class CBBMsgGump : public CGump {
public:
    static constexpr int MAX_BODY_LINES = 80;
    // The values of the message packet that the window passes on unread.
    struct Unread {
        uint16_t first = 0, second = 0;
        std::vector<uint16_t> pairs;
    };
    CBBMsgGump(CObj* message, uint32_t replyTo, const char* poster, const char* subject, const char* time,
               const Unread& unread);
    bool IsBBMsgGump() const override { return true; }
    void AddBodyLine(const char* line);
    void RedrawBody();
    uint32_t replyTo = 0;
    std::string poster, subject, time;
    Unread unread;
    std::vector<std::string> body;
    // Client-wide: a message was asked for and its body has not come; the parent serial of the
    // requested message's header.
    static bool requestPending;
    static uint32_t requestedReplyTo;
};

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

// The stack amount chooser (gump 49).
class CStackGump : public CGump {
public:
    CStackGump(int32_t x, int32_t y, CObj* obj);
    bool IsStackGump() const override { return true; }
};

// The options window (gump 5000): remembered by the manager while it is open.
class OptionsGump : public CGump {
public:
    OptionsGump();
    bool IsOptionsGump() const override { return true; }
    // The hue dialog's answer for the colour item waiting on it: the hue, or -1 when cancelled.
    // Until the colour items are built it notes the call and keeps the answer.
    void OnHuePicked(int32_t hue);
    int32_t lastPickedHue = 0;
};

// A container window of a container art.
class CContainerGump : public CGump {
public:
    CContainerGump(int32_t x, int32_t y, CGump* parent, CObj* container, int32_t frameCount, int32_t width,
                   int32_t height, int32_t art);
    bool IsContainerGump() const override { return true; }
    bool IsDropTarget() const override { return true; }
};

// A server-described window.
class GenericGump : public CGump {
public:
    explicit GenericGump(int32_t typeId);
    // The window of a layout text and its strings; it links itself at the front.
    GenericGump(int32_t x, int32_t y, const char* layout, const std::vector<std::u16string>& strings, uint32_t serial,
                int32_t typeId);
    bool IsGenericGump() const override { return true; }
    // The window of that type id sends its reply with the button and closes.
    void CloseWithButton(int32_t typeId, int32_t button);
    int32_t typeId = 0;
    int32_t repliedButton = -1;
    std::string layout;
    std::vector<std::u16string> strings;
    uint32_t serial = 0;
};
