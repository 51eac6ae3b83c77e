// Keys in Windows terms: virtual-key codes, keyboard scan codes (set 1, as the key data word of
// a key message carries them) and the names of keys as the system spells them ("A", "F1",
// "Num 5", "Space", "Right Shift"...). Both back ends and the macro files use these.
#pragma once

#include <cstdint>
#include <string>

namespace kvp {

namespace vk {
enum : uint16_t {
    LButton = 0x01, RButton = 0x02, Cancel = 0x03, MButton = 0x04,
    Back = 0x08, Tab = 0x09, Clear = 0x0C, Return = 0x0D,
    Shift = 0x10, Control = 0x11, Menu = 0x12, Pause = 0x13, Capital = 0x14,
    Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24,
    Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Snapshot = 0x2C, Insert = 0x2D, Delete = 0x2E,
    // '0'..'9' and 'A'..'Z' are their ASCII codes.
    LWin = 0x5B, RWin = 0x5C, Apps = 0x5D,
    Numpad0 = 0x60, Numpad1, Numpad2, Numpad3, Numpad4, Numpad5, Numpad6, Numpad7, Numpad8, Numpad9,
    Multiply = 0x6A, Add = 0x6B, Separator = 0x6C, Subtract = 0x6D, Decimal = 0x6E, Divide = 0x6F,
    F1 = 0x70, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    F13, F14, F15, F16, F17, F18, F19, F20, F21, F22, F23, F24,
    NumLock = 0x90, Scroll = 0x91,
    LShift = 0xA0, RShift = 0xA1, LControl = 0xA2, RControl = 0xA3, LMenu = 0xA4, RMenu = 0xA5,
    VolumeMute = 0xAD, VolumeDown = 0xAE, VolumeUp = 0xAF,
    MediaNextTrack = 0xB0, MediaPrevTrack = 0xB1, MediaStop = 0xB2, MediaPlayPause = 0xB3,
    Oem1 = 0xBA,       // ;:
    OemPlus = 0xBB,    // =+
    OemComma = 0xBC, OemMinus = 0xBD, OemPeriod = 0xBE,
    Oem2 = 0xBF,       // /?
    Oem3 = 0xC0,       // `~
    Oem4 = 0xDB,       // [{
    Oem5 = 0xDC,       // \|
    Oem6 = 0xDD,       // ]}
    Oem7 = 0xDE,       // '"
    Oem102 = 0xE2,     // the extra key beside the left Shift
};
}  // namespace vk

// The key data word of a key message: repeat count 1, the scan code in bits 16-23, the
// extended bit 24, the context bit 29 (Alt held), the previous state bit 30 (the key was down
// already) and the transition bit 31 (the key goes up).
uint32_t makeKeyData(uint8_t scanCode, bool extended, bool altDown, bool wasDown, bool goingUp);

// The scan code and extended bit of a virtual key on a US keyboard (numpad digits as with
// Num Lock on). False for keys without one.
bool scanCodeOf(uint16_t virtualKey, uint8_t& scanCode, bool& extended);
// The virtual key of a scan code without regard to left and right (as MapVirtualKey with map
// type 1 gives it): 0x2A and 0x36 both give VK_SHIFT, the numpad scan codes the navigation
// keys. 0 when the scan code has no key.
uint16_t vkFromScanCode(uint8_t scanCode);
// The name of the key of a key data word (its scan code and extended bit), as the system's key
// name text; "" when the key has no name.
std::string keyNameFromKeyData(uint32_t keyData);

// The name of a virtual key ("" when it has none) and the virtual key of a name (0 when none
// has it; exact and with case). The generic and the left-hand modifier keys share a name
// ("Shift", "Ctrl", "Alt"); the name gives the generic key.
std::string vkName(uint16_t virtualKey);
uint16_t vkFromName(const std::string& name);

// Whether a key message is a system key message: a key pressed with Alt held, Alt itself and
// F10, as the system sends them.
bool isSystemKey(uint16_t virtualKey, bool altHeld);
// The character the system's key translation makes of a key pressed with the given modifiers
// when text input gives none: Backspace 8, Tab 9, Enter 13 and Escape 27; with Ctrl (and no
// Alt) Enter 10, Backspace 127, the letters 1-26 and the bracket and backslash keys 27-29.
// 0 when the key makes no such character.
char16_t controlCharacterOf(uint16_t virtualKey, bool ctrlHeld, bool altHeld);

}  // namespace kvp
