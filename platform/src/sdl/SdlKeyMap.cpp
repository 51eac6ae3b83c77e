/*
 * Turns an SDL scancode, a keycode and the Num Lock state into a Windows virtual key, its left or
 * right variant, a scan code and the extended bit. mapKey looks the physical key up in a fixed
 * table, lets Num Lock turn numpad digits into navigation keys, lets the layout's character
 * override letter and punctuation codes, and last brings the scan code into line with an
 * overridden key. The order matters, because later steps test and replace what earlier ones left.
 */
#include "sdl/SdlKeyMap.h"

#include <SDL.h>

#include "platform/Keys.h"

namespace kvp::sdl {

namespace {

// One physical key and the Windows data it has on a US keyboard. Different keys may share a
// virtual key (Return and numpad Enter both give vk::Return), so a row is found by its SDL
// scancode and not by its code.
struct Row {
    SDL_Scancode sdl;
    uint16_t vk;
    // Differs from vk only in the Ctrl, Shift and Alt rows, where vk names the modifier and this
    // names the side.
    uint16_t sidedVk;
    uint8_t scan;
    // Tells apart keys that share a scan byte: 0x1C is Return without it and numpad Enter with it,
    // 0x45 is Pause without it and Num Lock with it.
    bool extended;
};

// The numpad digits and point with Num Lock on; mapKey swaps in the navigation keys when off.
const Row kRows[] = {
    {SDL_SCANCODE_A, 'A', 'A', 0x1E, false}, {SDL_SCANCODE_B, 'B', 'B', 0x30, false},
    {SDL_SCANCODE_C, 'C', 'C', 0x2E, false}, {SDL_SCANCODE_D, 'D', 'D', 0x20, false},
    {SDL_SCANCODE_E, 'E', 'E', 0x12, false}, {SDL_SCANCODE_F, 'F', 'F', 0x21, false},
    {SDL_SCANCODE_G, 'G', 'G', 0x22, false}, {SDL_SCANCODE_H, 'H', 'H', 0x23, false},
    {SDL_SCANCODE_I, 'I', 'I', 0x17, false}, {SDL_SCANCODE_J, 'J', 'J', 0x24, false},
    {SDL_SCANCODE_K, 'K', 'K', 0x25, false}, {SDL_SCANCODE_L, 'L', 'L', 0x26, false},
    {SDL_SCANCODE_M, 'M', 'M', 0x32, false}, {SDL_SCANCODE_N, 'N', 'N', 0x31, false},
    {SDL_SCANCODE_O, 'O', 'O', 0x18, false}, {SDL_SCANCODE_P, 'P', 'P', 0x19, false},
    {SDL_SCANCODE_Q, 'Q', 'Q', 0x10, false}, {SDL_SCANCODE_R, 'R', 'R', 0x13, false},
    {SDL_SCANCODE_S, 'S', 'S', 0x1F, false}, {SDL_SCANCODE_T, 'T', 'T', 0x14, false},
    {SDL_SCANCODE_U, 'U', 'U', 0x16, false}, {SDL_SCANCODE_V, 'V', 'V', 0x2F, false},
    {SDL_SCANCODE_W, 'W', 'W', 0x11, false}, {SDL_SCANCODE_X, 'X', 'X', 0x2D, false},
    {SDL_SCANCODE_Y, 'Y', 'Y', 0x15, false}, {SDL_SCANCODE_Z, 'Z', 'Z', 0x2C, false},
    {SDL_SCANCODE_1, '1', '1', 0x02, false}, {SDL_SCANCODE_2, '2', '2', 0x03, false},
    {SDL_SCANCODE_3, '3', '3', 0x04, false}, {SDL_SCANCODE_4, '4', '4', 0x05, false},
    {SDL_SCANCODE_5, '5', '5', 0x06, false}, {SDL_SCANCODE_6, '6', '6', 0x07, false},
    {SDL_SCANCODE_7, '7', '7', 0x08, false}, {SDL_SCANCODE_8, '8', '8', 0x09, false},
    {SDL_SCANCODE_9, '9', '9', 0x0A, false}, {SDL_SCANCODE_0, '0', '0', 0x0B, false},
    {SDL_SCANCODE_RETURN, vk::Return, vk::Return, 0x1C, false},
    {SDL_SCANCODE_ESCAPE, vk::Escape, vk::Escape, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, vk::Back, vk::Back, 0x0E, false},
    {SDL_SCANCODE_TAB, vk::Tab, vk::Tab, 0x0F, false},
    {SDL_SCANCODE_SPACE, vk::Space, vk::Space, 0x39, false},
    {SDL_SCANCODE_MINUS, vk::OemMinus, vk::OemMinus, 0x0C, false},
    {SDL_SCANCODE_EQUALS, vk::OemPlus, vk::OemPlus, 0x0D, false},
    {SDL_SCANCODE_LEFTBRACKET, vk::Oem4, vk::Oem4, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, vk::Oem6, vk::Oem6, 0x1B, false},
    {SDL_SCANCODE_BACKSLASH, vk::Oem5, vk::Oem5, 0x2B, false},
    {SDL_SCANCODE_NONUSHASH, vk::Oem5, vk::Oem5, 0x2B, false},
    {SDL_SCANCODE_SEMICOLON, vk::Oem1, vk::Oem1, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, vk::Oem7, vk::Oem7, 0x28, false},
    {SDL_SCANCODE_GRAVE, vk::Oem3, vk::Oem3, 0x29, false},
    {SDL_SCANCODE_COMMA, vk::OemComma, vk::OemComma, 0x33, false},
    {SDL_SCANCODE_PERIOD, vk::OemPeriod, vk::OemPeriod, 0x34, false},
    {SDL_SCANCODE_SLASH, vk::Oem2, vk::Oem2, 0x35, false},
    {SDL_SCANCODE_NONUSBACKSLASH, vk::Oem102, vk::Oem102, 0x56, false},
    {SDL_SCANCODE_CAPSLOCK, vk::Capital, vk::Capital, 0x3A, false},
    {SDL_SCANCODE_F1, vk::F1, vk::F1, 0x3B, false}, {SDL_SCANCODE_F2, vk::F2, vk::F2, 0x3C, false},
    {SDL_SCANCODE_F3, vk::F3, vk::F3, 0x3D, false}, {SDL_SCANCODE_F4, vk::F4, vk::F4, 0x3E, false},
    {SDL_SCANCODE_F5, vk::F5, vk::F5, 0x3F, false}, {SDL_SCANCODE_F6, vk::F6, vk::F6, 0x40, false},
    {SDL_SCANCODE_F7, vk::F7, vk::F7, 0x41, false}, {SDL_SCANCODE_F8, vk::F8, vk::F8, 0x42, false},
    {SDL_SCANCODE_F9, vk::F9, vk::F9, 0x43, false}, {SDL_SCANCODE_F10, vk::F10, vk::F10, 0x44, false},
    {SDL_SCANCODE_F11, vk::F11, vk::F11, 0x57, false}, {SDL_SCANCODE_F12, vk::F12, vk::F12, 0x58, false},
    {SDL_SCANCODE_F13, vk::F13, vk::F13, 0x64, false}, {SDL_SCANCODE_F14, vk::F14, vk::F14, 0x65, false},
    {SDL_SCANCODE_F15, vk::F15, vk::F15, 0x66, false}, {SDL_SCANCODE_F16, vk::F16, vk::F16, 0x67, false},
    {SDL_SCANCODE_F17, vk::F17, vk::F17, 0x68, false}, {SDL_SCANCODE_F18, vk::F18, vk::F18, 0x69, false},
    {SDL_SCANCODE_F19, vk::F19, vk::F19, 0x6A, false}, {SDL_SCANCODE_F20, vk::F20, vk::F20, 0x6B, false},
    {SDL_SCANCODE_F21, vk::F21, vk::F21, 0x6C, false}, {SDL_SCANCODE_F22, vk::F22, vk::F22, 0x6D, false},
    {SDL_SCANCODE_F23, vk::F23, vk::F23, 0x6E, false}, {SDL_SCANCODE_F24, vk::F24, vk::F24, 0x76, false},
    {SDL_SCANCODE_PRINTSCREEN, vk::Snapshot, vk::Snapshot, 0x37, true},
    {SDL_SCANCODE_SCROLLLOCK, vk::Scroll, vk::Scroll, 0x46, false},
    {SDL_SCANCODE_PAUSE, vk::Pause, vk::Pause, 0x45, false},
    {SDL_SCANCODE_INSERT, vk::Insert, vk::Insert, 0x52, true},
    {SDL_SCANCODE_HOME, vk::Home, vk::Home, 0x47, true},
    {SDL_SCANCODE_PAGEUP, vk::Prior, vk::Prior, 0x49, true},
    {SDL_SCANCODE_DELETE, vk::Delete, vk::Delete, 0x53, true},
    {SDL_SCANCODE_END, vk::End, vk::End, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, vk::Next, vk::Next, 0x51, true},
    {SDL_SCANCODE_RIGHT, vk::Right, vk::Right, 0x4D, true},
    {SDL_SCANCODE_LEFT, vk::Left, vk::Left, 0x4B, true},
    {SDL_SCANCODE_DOWN, vk::Down, vk::Down, 0x50, true},
    {SDL_SCANCODE_UP, vk::Up, vk::Up, 0x48, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, vk::NumLock, vk::NumLock, 0x45, true},
    {SDL_SCANCODE_KP_DIVIDE, vk::Divide, vk::Divide, 0x35, true},
    {SDL_SCANCODE_KP_MULTIPLY, vk::Multiply, vk::Multiply, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, vk::Subtract, vk::Subtract, 0x4A, false},
    {SDL_SCANCODE_KP_PLUS, vk::Add, vk::Add, 0x4E, false},
    {SDL_SCANCODE_KP_ENTER, vk::Return, vk::Return, 0x1C, true},
    {SDL_SCANCODE_KP_1, vk::Numpad1, vk::Numpad1, 0x4F, false},
    {SDL_SCANCODE_KP_2, vk::Numpad2, vk::Numpad2, 0x50, false},
    {SDL_SCANCODE_KP_3, vk::Numpad3, vk::Numpad3, 0x51, false},
    {SDL_SCANCODE_KP_4, vk::Numpad4, vk::Numpad4, 0x4B, false},
    {SDL_SCANCODE_KP_5, vk::Numpad5, vk::Numpad5, 0x4C, false},
    {SDL_SCANCODE_KP_6, vk::Numpad6, vk::Numpad6, 0x4D, false},
    {SDL_SCANCODE_KP_7, vk::Numpad7, vk::Numpad7, 0x47, false},
    {SDL_SCANCODE_KP_8, vk::Numpad8, vk::Numpad8, 0x48, false},
    {SDL_SCANCODE_KP_9, vk::Numpad9, vk::Numpad9, 0x49, false},
    {SDL_SCANCODE_KP_0, vk::Numpad0, vk::Numpad0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, vk::Decimal, vk::Decimal, 0x53, false},
    {SDL_SCANCODE_KP_COMMA, vk::Separator, vk::Separator, 0x7E, false},
    {SDL_SCANCODE_APPLICATION, vk::Apps, vk::Apps, 0x5D, true},
    {SDL_SCANCODE_MENU, vk::Apps, vk::Apps, 0x5D, true},
    {SDL_SCANCODE_LCTRL, vk::Control, vk::LControl, 0x1D, false},
    {SDL_SCANCODE_LSHIFT, vk::Shift, vk::LShift, 0x2A, false},
    {SDL_SCANCODE_LALT, vk::Menu, vk::LMenu, 0x38, false},
    {SDL_SCANCODE_LGUI, vk::LWin, vk::LWin, 0x5B, true},
    {SDL_SCANCODE_RCTRL, vk::Control, vk::RControl, 0x1D, true},
    {SDL_SCANCODE_RSHIFT, vk::Shift, vk::RShift, 0x36, false},
    {SDL_SCANCODE_RALT, vk::Menu, vk::RMenu, 0x38, true},
    {SDL_SCANCODE_RGUI, vk::RWin, vk::RWin, 0x5C, true},
    {SDL_SCANCODE_MUTE, vk::VolumeMute, vk::VolumeMute, 0x20, true},
    {SDL_SCANCODE_VOLUMEUP, vk::VolumeUp, vk::VolumeUp, 0x30, true},
    {SDL_SCANCODE_VOLUMEDOWN, vk::VolumeDown, vk::VolumeDown, 0x2E, true},
    {SDL_SCANCODE_AUDIOMUTE, vk::VolumeMute, vk::VolumeMute, 0x20, true},
    {SDL_SCANCODE_AUDIONEXT, vk::MediaNextTrack, vk::MediaNextTrack, 0x19, true},
    {SDL_SCANCODE_AUDIOPREV, vk::MediaPrevTrack, vk::MediaPrevTrack, 0x10, true},
    {SDL_SCANCODE_AUDIOSTOP, vk::MediaStop, vk::MediaStop, 0x24, true},
    {SDL_SCANCODE_AUDIOPLAY, vk::MediaPlayPause, vk::MediaPlayPause, 0x22, true},
};

// The key a numpad digit or the point stands for with Num Lock off. 0 means no swap, which covers
// the numpad operators and Enter as well as keys outside the numpad.
uint16_t numpadNavigation(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_KP_1: return vk::End;
        case SDL_SCANCODE_KP_2: return vk::Down;
        case SDL_SCANCODE_KP_3: return vk::Next;
        case SDL_SCANCODE_KP_4: return vk::Left;
        // The middle key has no arrow or paging role; it gives Clear, a code that no row of the
        // table carries.
        case SDL_SCANCODE_KP_5: return vk::Clear;
        case SDL_SCANCODE_KP_6: return vk::Right;
        case SDL_SCANCODE_KP_7: return vk::Home;
        case SDL_SCANCODE_KP_8: return vk::Up;
        case SDL_SCANCODE_KP_9: return vk::Prior;
        case SDL_SCANCODE_KP_0: return vk::Insert;
        case SDL_SCANCODE_KP_PERIOD: return vk::Delete;
        default: return 0;
    }
}

// The virtual key of a punctuation character as the US keyboard types it unshifted; 0 for
// any other character.
uint16_t punctuationVk(int keycode) {
    // An SDL keycode for a printable key is the character itself, so it can be compared with
    // character literals.
    switch (keycode) {
        case ';': return vk::Oem1;
        // OemPlus is the key that types '=' unshifted and '+' with Shift. A keycode of '+' has no
        // case here and gives 0, so such a key keeps the code of its position.
        case '=': return vk::OemPlus;
        case ',': return vk::OemComma;
        case '-': return vk::OemMinus;
        case '.': return vk::OemPeriod;
        case '/': return vk::Oem2;
        case '`': return vk::Oem3;
        case '[': return vk::Oem4;
        case '\\': return vk::Oem5;
        case ']': return vk::Oem6;
        case '\'': return vk::Oem7;
        default: return 0;
    }
}

}  // namespace

// Starts from an all-zero mapping, so a scancode without a row leaves vk at 0 unless the keycode
// is a letter from 'a' to 'z', which sets it further down.
KeyMapping mapKey(int scancode, int keycode, bool numLock) {
    KeyMapping m;
    // The first matching row wins, so a second row for the same scancode would have no effect.
    for (const Row& r : kRows) {
        if (r.sdl != scancode) continue;
        m.vk = r.vk;
        m.sidedVk = r.sidedVk;
        m.scanCode = r.scan;
        m.extended = r.extended;
        break;
    }
    if (!numLock) {
        // Only the virtual keys change; the numpad's scan code and clear extended bit stay. Numpad
        // 1 becomes vk::End with scan 0x4F not extended, while the separate End key has 0x4F
        // extended, so the two can still be told apart. This must come before placed is taken, or
        // the swap would count as a layout change and the scan code would be looked up anew.
        if (uint16_t nav = numpadNavigation(SDL_Scancode(scancode))) m.vk = m.sidedVk = nav;
    }
    // Letters follow the layout: the key that types 'a' is VK 'A' wherever it sits. A key
    // in a letter or punctuation place that types one of the punctuation characters of the
    // US keys takes that key's code (the French key that types ',' where the US M sits).
    const uint16_t placed = m.vk;
    // The two Oem ranges rely on the Windows numbering: Oem1 to Oem3 also takes in plus, comma,
    // minus, period and Oem2. Digits, Oem102 and the numpad are outside, so they keep their
    // position's code: the French key in the place of 6 types '-' but stays '6'.
    const bool typingKey = (placed >= 'A' && placed <= 'Z') || (placed >= vk::Oem1 && placed <= vk::Oem3) ||
                           (placed >= vk::Oem4 && placed <= vk::Oem7);
    // This is tested before the key's position, so a letter wins even in a punctuation place. The
    // French key in the US Q place has keycode 'a' and gives 'A'; the one in the semicolon place
    // types 'm' and gives 'M'.
    if (keycode >= 'a' && keycode <= 'z') m.vk = m.sidedVk = uint16_t(keycode - 'a' + 'A');
    else if (typingKey) {
        // A character outside the list, such as the German 'ö' in the semicolon place, gives 0 and
        // leaves the code from the table, here Oem1.
        if (uint16_t punctuation = punctuationVk(keycode)) m.vk = m.sidedVk = punctuation;
    }
    // The scan code is then the one of that key on a US keyboard, so that the key data's key
    // name is the code's name: a key saved by name comes back as the same key.
    if (m.vk != placed || m.scanCode == 0) {
        // Reached when the layout changed the key, or when the table gave no scan code. For the
        // French 'a' the table left 0x10, the code of Q, which no longer fits the virtual key 'A'.
        uint8_t scan = 0;
        bool ext = false;
        // The two values are replaced together, since a scan byte means a different key with the
        // other extended bit. When the lookup fails, both stay as they were.
        if (scanCodeOf(m.vk, scan, ext)) {
            m.scanCode = scan;
            m.extended = ext;
        }
    }
    return m;
}

}  // namespace kvp::sdl
