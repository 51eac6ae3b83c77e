// The profile window: a character's title line, profile text and footer, as the server's
// profile reply (0xB8) gives them. The player edits the profile text of the own character; the
// edited text goes to the server in the profile update when the window closes. The paperdoll's
// profile scroll asks for it with the profile request. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "gumps/gumps.h"

class PacketBuffer;
class PacketView;
struct Bitmap16;
struct KVRect;

// The profile request: id 0xB8, length, 0, the serial.
void BuildProfileRequest(PacketBuffer& buffer, uint32_t serial);
// The profile update: id 0xB8, length, 1, the serial, 1, the unit count and the UTF-16 text.
void BuildProfileUpdate(PacketBuffer& buffer, uint32_t serial, const std::u16string& text);

// The texts of a profile reply: serial, ASCII title, UTF-16 footer and profile text. A text
// without its terminator stops at the packet's end, each is cut at MAX_TEXT units, and an odd
// last byte is dropped. False when the packet is too short for the serial.
struct ProfileReply {
    uint32_t serial = 0;
    std::u16string title, footer, profile;
};
bool ReadProfileReply(PacketView& packet, ProfileReply& out);

// The 0xB8 reply handler: raises an open profile window of the serial, else opens one
// (editable when the serial is the player's).
void OpenProfileGump(PacketView& packet);

// A bar from column left to column right (both included) on row y: art at its left end, art + 1
// repeated, art + 2 ending at right; the pieces are cut to the rows of clip (bottom excluded).
// False, and nothing drawn, when a piece is missing.
bool DrawThreePartBar(Bitmap16& bitmap, int32_t left, int32_t right, int32_t y, int32_t art, const KVRect& clip);

class CProfileGump : public CGump {
public:
    static constexpr int32_t MAX_TEXT = 1023;
    // The editor inserts while the text holds at most this many characters.
    static constexpr int32_t INSERT_LIMIT = 510;
    static constexpr int32_t BACKGROUND_ART = 2080, MINIMISED_ART = 2516, THUMB_ART = 31;
    static constexpr int32_t MINIMISE_ART = 2093, GRIP_ART = 2094, GRIP_LIT_ART = 2095;
    static constexpr int32_t HEIGHT = 300;
    static constexpr uint16_t TEXT_COLOUR = 0x0860;
    // Key codes as the keys arrive: extended keys are 0xE000 plus their virtual-key code.
    static constexpr int32_t KEY_BACKSPACE = 8, KEY_TAB = 9, KEY_ENTER = 13, KEY_ESCAPE = 27;
    static constexpr int32_t KEY_END = 0xE023, KEY_HOME = 0xE024, KEY_LEFT = 0xE025, KEY_UP = 0xE026;
    static constexpr int32_t KEY_RIGHT = 0xE027, KEY_DOWN = 0xE028, KEY_DELETE = 0xE02E;

    // Builds the window at (170, 90) and attaches it at the top level.
    CProfileGump(const std::u16string& title, const std::u16string& footer, const std::u16string& profile,
                 bool editable, uint32_t serial);

    bool IsProfileGump() const override { return true; }
    void Draw(const KVRect& dirty) override { DrawMinimizable(dirty); }
    bool IsPointInside(int32_t px, int32_t py) override;
    void HandleLButtonDown(int32_t px, int32_t py) override;
    void HandleLButtonUp(int32_t px, int32_t py) override;
    void HandleRButtonUp(int32_t px, int32_t py) override { CloseOnRightUp(px, py); }
    void HandleMouseDrag(int32_t px, int32_t py) override;
    void HandleKey(int32_t key) override;
    void HandleScroll(int32_t position, int32_t range, CGump* thumb) override;
    void Resize(int32_t newWidth, int32_t newHeight, int32_t extra) override;

    // Leaves edit mode and redraws (the keyboard focus left the window).
    void EndEdit();
    // Renders frame 0 again.
    void Redraw();

    const std::u16string& EditedText() const { return editable ? profile : footer; }

    bool editable = false;
    uint32_t serial = 0;
    std::u16string title;
    std::u16string footer, receivedFooter;
    std::u16string profile, receivedProfile;
    int32_t caret = 0;
    bool editing = false;
    int32_t scroll = 0, scrollRange = 0;
    bool buttonDown = false;
    int32_t pressX = 0, pressY = 0;
    int32_t clicks = 0;
    uint32_t firstClickTime = 0;
    GumpRef thumb;

protected:
    // Sends the update of an edited own profile.
    void CloseSteps() override;

private:
    std::u16string& edited() { return editable ? profile : footer; }
    void makeFrame();
};

// The open profile window of a serial, or null.
CProfileGump* FindProfileGump(uint32_t serial);
