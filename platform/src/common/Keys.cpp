// The key table: virtual keys with their US-keyboard scan codes and the system's key names.
#include "platform/Keys.h"

#include <cstring>

namespace kvp {

namespace {

// One row per key. The lookups below walk the table from the top and stop at the first match, so
// the order of the rows decides between keys that share a scan code or a name.
struct KeyEntry {
    uint16_t vk;
    uint8_t scan;
    // Part of the key's identity, because two keys can share a scan code: 0x1C is "Enter" without
    // the flag and "Num Enter" with it.
    bool extended;
    // Both shown to the user and parsed by vkFromName, so a changed spelling also changes which
    // names are recognised.
    const char* name;
    bool alias;  // a second spelling of a key listed before: found by name and scan code only
};

// Generic modifiers come before their left-hand keys so that a shared name gives the generic key.
const KeyEntry kKeys[] = {
    {vk::Back, 0x0E, false, "Backspace", false},
    {vk::Tab, 0x0F, false, "Tab", false},
    {vk::Return, 0x1C, false, "Enter", false},
    {vk::Return, 0x1C, true, "Num Enter", true},
    {vk::Shift, 0x2A, false, "Shift", false},
    {vk::LShift, 0x2A, false, "Shift", false},
    {vk::RShift, 0x36, false, "Right Shift", false},
    {vk::Control, 0x1D, false, "Ctrl", false},
    {vk::LControl, 0x1D, false, "Ctrl", false},
    {vk::RControl, 0x1D, true, "Right Ctrl", false},
    {vk::Menu, 0x38, false, "Alt", false},
    {vk::LMenu, 0x38, false, "Alt", false},
    {vk::RMenu, 0x38, true, "Right Alt", false},
    {vk::Pause, 0x45, false, "Pause", false},
    {vk::Capital, 0x3A, false, "Caps Lock", false},
    {vk::Escape, 0x01, false, "Esc", false},
    {vk::Space, 0x39, false, "Space", false},
    {vk::Prior, 0x49, true, "Page Up", false},
    {vk::Next, 0x51, true, "Page Down", false},
    {vk::End, 0x4F, true, "End", false},
    {vk::Home, 0x47, true, "Home", false},
    {vk::Left, 0x4B, true, "Left", false},
    {vk::Up, 0x48, true, "Up", false},
    {vk::Right, 0x4D, true, "Right", false},
    {vk::Down, 0x50, true, "Down", false},
    {vk::Snapshot, 0x37, true, "Prnt Scrn", false},
    {vk::Insert, 0x52, true, "Insert", false},
    {vk::Delete, 0x53, true, "Delete", false},
    {'0', 0x0B, false, "0", false},
    {'1', 0x02, false, "1", false},
    {'2', 0x03, false, "2", false},
    {'3', 0x04, false, "3", false},
    {'4', 0x05, false, "4", false},
    {'5', 0x06, false, "5", false},
    {'6', 0x07, false, "6", false},
    {'7', 0x08, false, "7", false},
    {'8', 0x09, false, "8", false},
    {'9', 0x0A, false, "9", false},
    {'A', 0x1E, false, "A", false},
    {'B', 0x30, false, "B", false},
    {'C', 0x2E, false, "C", false},
    {'D', 0x20, false, "D", false},
    {'E', 0x12, false, "E", false},
    {'F', 0x21, false, "F", false},
    {'G', 0x22, false, "G", false},
    {'H', 0x23, false, "H", false},
    {'I', 0x17, false, "I", false},
    {'J', 0x24, false, "J", false},
    {'K', 0x25, false, "K", false},
    {'L', 0x26, false, "L", false},
    {'M', 0x32, false, "M", false},
    {'N', 0x31, false, "N", false},
    {'O', 0x18, false, "O", false},
    {'P', 0x19, false, "P", false},
    {'Q', 0x10, false, "Q", false},
    {'R', 0x13, false, "R", false},
    {'S', 0x1F, false, "S", false},
    {'T', 0x14, false, "T", false},
    {'U', 0x16, false, "U", false},
    {'V', 0x2F, false, "V", false},
    {'W', 0x11, false, "W", false},
    {'X', 0x2D, false, "X", false},
    {'Y', 0x15, false, "Y", false},
    {'Z', 0x2C, false, "Z", false},
    {vk::LWin, 0x5B, true, "Left Windows", false},
    {vk::RWin, 0x5C, true, "Right Windows", false},
    {vk::Apps, 0x5D, true, "Application", false},
    {vk::Numpad0, 0x52, false, "Num 0", false},
    {vk::Numpad1, 0x4F, false, "Num 1", false},
    {vk::Numpad2, 0x50, false, "Num 2", false},
    {vk::Numpad3, 0x51, false, "Num 3", false},
    {vk::Numpad4, 0x4B, false, "Num 4", false},
    {vk::Numpad5, 0x4C, false, "Num 5", false},
    {vk::Numpad6, 0x4D, false, "Num 6", false},
    {vk::Numpad7, 0x47, false, "Num 7", false},
    {vk::Numpad8, 0x48, false, "Num 8", false},
    {vk::Numpad9, 0x49, false, "Num 9", false},
    {vk::Clear, 0x4C, false, "Num 5", true},
    {vk::Multiply, 0x37, false, "Num *", false},
    {vk::Add, 0x4E, false, "Num +", false},
    {vk::Subtract, 0x4A, false, "Num -", false},
    {vk::Decimal, 0x53, false, "Num Del", false},
    {vk::Divide, 0x35, true, "Num /", false},
    {vk::F1, 0x3B, false, "F1", false},
    {vk::F2, 0x3C, false, "F2", false},
    {vk::F3, 0x3D, false, "F3", false},
    {vk::F4, 0x3E, false, "F4", false},
    {vk::F5, 0x3F, false, "F5", false},
    {vk::F6, 0x40, false, "F6", false},
    {vk::F7, 0x41, false, "F7", false},
    {vk::F8, 0x42, false, "F8", false},
    {vk::F9, 0x43, false, "F9", false},
    {vk::F10, 0x44, false, "F10", false},
    {vk::F11, 0x57, false, "F11", false},
    {vk::F12, 0x58, false, "F12", false},
    {vk::F13, 0x64, false, "F13", false},
    {vk::F14, 0x65, false, "F14", false},
    {vk::F15, 0x66, false, "F15", false},
    {vk::F16, 0x67, false, "F16", false},
    {vk::F17, 0x68, false, "F17", false},
    {vk::F18, 0x69, false, "F18", false},
    {vk::F19, 0x6A, false, "F19", false},
    {vk::F20, 0x6B, false, "F20", false},
    {vk::F21, 0x6C, false, "F21", false},
    {vk::F22, 0x6D, false, "F22", false},
    {vk::F23, 0x6E, false, "F23", false},
    {vk::F24, 0x76, false, "F24", false},
    {vk::NumLock, 0x45, true, "Num Lock", false},
    {vk::Scroll, 0x46, false, "Scroll Lock", false},
    {vk::VolumeMute, 0x20, true, "Mute", false},
    {vk::VolumeDown, 0x2E, true, "Volume Down", false},
    {vk::VolumeUp, 0x30, true, "Volume Up", false},
    {vk::MediaNextTrack, 0x19, true, "Next Track", false},
    {vk::MediaPrevTrack, 0x10, true, "Previous Track", false},
    {vk::MediaStop, 0x24, true, "Stop Media", false},
    {vk::MediaPlayPause, 0x22, true, "Play/Pause Media", false},
    {vk::Oem1, 0x27, false, ";", false},
    {vk::OemPlus, 0x0D, false, "=", false},
    {vk::OemComma, 0x33, false, ",", false},
    {vk::OemMinus, 0x0C, false, "-", false},
    {vk::OemPeriod, 0x34, false, ".", false},
    {vk::Oem2, 0x35, false, "/", false},
    {vk::Oem3, 0x29, false, "`", false},
    {vk::Oem4, 0x1A, false, "[", false},
    {vk::Oem5, 0x2B, false, "\\", false},
    {vk::Oem6, 0x1B, false, "]", false},
    {vk::Oem7, 0x28, false, "'", false},
    {vk::Oem102, 0x56, false, "OEM 102", false},
};

// Skips alias rows so that vk::Return always leads to the main Enter key and not to the one on the
// numpad. vk::Clear has only an alias row and is therefore not found here.
const KeyEntry* findByVk(uint16_t virtualKey) {
    for (const KeyEntry& k : kKeys)
        if (k.vk == virtualKey && !k.alias) return &k;
    return nullptr;
}

// Alias rows count here, which is how the numpad's Enter gets its own name. For 0x2A without the
// flag the first match is the generic Shift, since its row stands before LShift.
const KeyEntry* findByScan(uint8_t scan, bool extended) {
    for (const KeyEntry& k : kKeys)
        if (k.scan == scan && k.extended == extended) return &k;
    return nullptr;
}

}  // namespace

// Packs a key event into the lParam layout of Windows key messages: repeat count in the low word,
// scan code in bits 16 to 23, flags above. Releasing Right Ctrl (0x1D, extended) without Alt gives
// 0xC11D0001.
uint32_t makeKeyData(uint8_t scanCode, bool extended, bool altDown, bool wasDown, bool goingUp) {
    uint32_t data = 1;  // repeat count
    data |= uint32_t(scanCode) << 16;
    if (extended) data |= 1u << 24;
    if (altDown) data |= 1u << 29;
    // Bit 30 tells that the key was down before the event. A release implies that, so the bit is
    // set even if the caller passes wasDown as false.
    if (wasDown || goingUp) data |= 1u << 30;
    if (goingUp) data |= 1u << 31;
    return data;
}

// Left and generic modifiers give the same result, for example 0x2A for both Shift and LShift. On
// false the two outputs keep what the caller had in them.
bool scanCodeOf(uint16_t virtualKey, uint8_t& scanCode, bool& extended) {
    const KeyEntry* k = findByVk(virtualKey);
    if (!k) return false;
    scanCode = k->scan;
    extended = k->extended;
    return true;
}

// The scan code comes without its extended flag, so it may stand for two keys. The switch settles
// the codes where the table's plain row would give a different key; the others go to the table,
// and 0 means no key.
uint16_t vkFromScanCode(uint8_t scanCode) {
    // Without regard to Num Lock the numpad keys are the navigation keys, and both sides of a
    // modifier are the generic modifier.
    switch (scanCode) {
        // The plain table rows for 0x47 to 0x53 hold the numpad digits and Num Del, so without
        // these cases 0x47 would come back as Numpad7 instead of Home.
        case 0x47: return vk::Home;
        case 0x48: return vk::Up;
        case 0x49: return vk::Prior;
        case 0x4B: return vk::Left;
        case 0x4C: return vk::Clear;
        case 0x4D: return vk::Right;
        case 0x4F: return vk::End;
        case 0x50: return vk::Down;
        case 0x51: return vk::Next;
        case 0x52: return vk::Insert;
        case 0x53: return vk::Delete;
        // The table has only RShift for this code. The left-hand modifiers need no such case,
        // because their generic rows come first.
        case 0x36: return vk::Shift;
        // Without the flag the table's row for 0x45 is Pause; Num Lock is listed as extended.
        case 0x45: return vk::NumLock;
        default: break;
    }
    const KeyEntry* k = findByScan(scanCode, false);
    return k ? k->vk : 0;
}

// Reads back the fields that makeKeyData writes in bits 16 to 24 and ignores the rest. 0x001C0001
// gives "Enter", 0x011C0001 gives "Num Enter", and an unlisted key gives an empty string.
std::string keyNameFromKeyData(uint32_t keyData) {
    const KeyEntry* k = findByScan(uint8_t((keyData >> 16) & 0xFF), (keyData >> 24) & 1);
    return k ? std::string(k->name) : std::string();
}

// Not fully reversible through vkFromName: LShift is named "Shift", and that name leads back to
// the generic Shift.
std::string vkName(uint16_t virtualKey) {
    const KeyEntry* k = findByVk(virtualKey);
    return k ? std::string(k->name) : std::string();
}

// Only the generic vk::Menu is compared, so LMenu and RMenu count as system keys just when altHeld
// is set.
bool isSystemKey(uint16_t virtualKey, bool altHeld) {
    return altHeld || virtualKey == vk::Menu || virtualKey == vk::F10;
}

// Returns the character a key types by itself or with Ctrl, or 0 when it types no control
// character and the caller has to look elsewhere for text.
char16_t controlCharacterOf(uint16_t virtualKey, bool ctrlHeld, bool altHeld) {
    // Ctrl with Alt is AltGr: its keys type what the layout gives them, no control character.
    const bool ctrl = ctrlHeld && !altHeld;
    // These keys give control characters even without Ctrl, so they are handled before the test
    // that returns 0. With Ctrl and Alt together they act as if Ctrl were up: Backspace gives 8,
    // not 127.
    switch (virtualKey) {
        case vk::Back: return ctrl ? 127 : 8;
        case vk::Tab: return 9;
        case vk::Return: return ctrl ? 10 : 13;
        case vk::Escape: return 27;
        default: break;
    }
    if (!ctrl) return 0;
    // Letter key codes equal the ASCII capitals, so Ctrl+A to Ctrl+Z give 1 to 26; for 'C' that is
    // 67 - 65 + 1 = 3.
    if (virtualKey >= 'A' && virtualKey <= 'Z') return char16_t(virtualKey - 'A' + 1);
    switch (virtualKey) {
        case vk::Oem4: return 27;
        case vk::Oem5: return 28;
        case vk::Oem6: return 29;
        default: return 0;
    }
}

// The match is exact, including upper and lower case. Alias rows take part, so "Num Enter" gives
// vk::Return, while "Num 5" gives Numpad5 because that row precedes Clear's. 0 means the name is
// unknown.
uint16_t vkFromName(const std::string& name) {
    if (name.empty()) return 0;
    for (const KeyEntry& k : kKeys)
        if (name == k.name) return k.vk;
    return 0;
}

}  // namespace kvp
