/*
 * Checks the translations between virtual key codes, key names, scan codes and the packed key-data
 * word, using fixed tables and a sweep over codes 0 to 255. The name tests go from code to name
 * and back, and the scan code tests build a key-data word first and then ask for its name. When
 * KV_HAVE_SDL is set, two more tests feed SDL scancodes and keycodes through mapKey and pass the
 * result back into the common functions, so both sides must agree on each key. No test keeps state
 * for another, so they can run in any order.
 */
#include "platform/Keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#if KV_HAVE_SDL
#include <SDL.h>

#include "../../platform/src/sdl/SdlKeyMap.h"
#endif

namespace {

namespace vk = kvp::vk;

// The word holds a count of 1 in its low 16 bits, the scan code in bits 16 to 23 and flags above
// that. Each row turns on different flags, so a misplaced bit shows up in the top hex digits.
TEST(KeysTest, KeyDataWordBits) {
    EXPECT_EQ(kvp::makeKeyData(0x1E, false, false, false, false), 0x001E0001u);
    // The extended flag is bit 24: 0x48 << 16 is 0x00480000, and adding 0x01000000 and the count
    // gives 0x01480001.
    EXPECT_EQ(kvp::makeKeyData(0x48, true, false, false, false), 0x01480001u);
    // The third and fourth arguments are bits 29 and 30, 0x20000000 and 0x40000000, which together
    // make the leading 6.
    EXPECT_EQ(kvp::makeKeyData(0x1E, false, true, true, false), 0x601E0001u);
    // The last argument sets bit 31 and also bit 30, although the fourth argument is false here.
    // That is why the top digit is C and not 8.
    EXPECT_EQ(kvp::makeKeyData(0x1E, false, false, false, true), 0xC01E0001u);
}

TEST(KeysTest, NamesOfKeysAndBack) {
    const std::pair<uint16_t, const char*> names[] = {
        {'A', "A"},           {'7', "7"},          {vk::F1, "F1"},           {vk::F24, "F24"},
        {vk::Numpad5, "Num 5"}, {vk::Space, "Space"}, {vk::Tab, "Tab"},        {vk::Escape, "Esc"},
        {vk::Return, "Enter"}, {vk::Prior, "Page Up"}, {vk::Shift, "Shift"},   {vk::RShift, "Right Shift"},
        {vk::RControl, "Right Ctrl"}, {vk::Menu, "Alt"}, {vk::Oem1, ";"},       {vk::Oem5, "\\"},
        {vk::Multiply, "Num *"}, {vk::Divide, "Num /"}, {vk::Delete, "Delete"}, {vk::Decimal, "Num Del"},
    };
    for (auto& [code, name] : names) {
        EXPECT_EQ(kvp::vkName(code), name) << code;
        EXPECT_EQ(kvp::vkFromName(name), code) << name;
    }
    // Every named key comes back from its name; the left-hand modifiers as their generic key.
    for (int code = 0; code < 256; ++code) {
        std::string name = kvp::vkName(uint16_t(code));
        // Codes without a name are skipped, since an empty name maps to 0 and could not come back
        // as the code.
        if (name.empty()) continue;
        uint16_t back = kvp::vkFromName(name);
        uint16_t expected = uint16_t(code);
        // Left and generic modifiers share one name, so the name alone cannot bring back the left
        // code. The right-hand ones have names of their own, such as "Right Shift", and must come
        // back unchanged.
        if (code == vk::LShift) expected = vk::Shift;
        if (code == vk::LControl) expected = vk::Control;
        if (code == vk::LMenu) expected = vk::Menu;
        EXPECT_EQ(back, expected) << name;
    }
    EXPECT_EQ(kvp::vkName(vk::LShift), "Shift");
    EXPECT_EQ(kvp::vkFromName("a"), 0) << "names match with case";
    EXPECT_EQ(kvp::vkFromName(""), 0);
    // "Num" is only the start of names such as "Num 5", so a partial match must not count.
    EXPECT_EQ(kvp::vkFromName("Num"), 0);
    // Mouse buttons have codes in the same range but no key name, so the sweep above passes over
    // this one.
    EXPECT_EQ(kvp::vkName(vk::LButton), "");
}

TEST(KeysTest, ScanCodesToKeysAndNames) {
    struct Case {
        uint8_t scan;
        bool extended;
        uint16_t vk;  // without regard to side and Num Lock
        const char* name;
    } cases[] = {
        {0x3B, false, vk::F1, "F1"},       {0x1E, false, 'A', "A"},           {0x2A, false, vk::Shift, "Shift"},
        {0x36, false, vk::Shift, "Right Shift"}, {0x1D, true, vk::Control, "Right Ctrl"},
        {0x47, false, vk::Home, "Num 7"},  {0x47, true, vk::Home, "Home"},     {0x4C, false, vk::Clear, "Num 5"},
        {0x1C, true, vk::Return, "Num Enter"}, {0x39, false, vk::Space, "Space"}, {0x45, true, vk::NumLock, "Num Lock"},
        {0x37, false, vk::Multiply, "Num *"}, {0x29, false, vk::Oem3, "`"},
    };
    for (const Case& c : cases) {
        uint32_t data = kvp::makeKeyData(c.scan, c.extended, false, true, false);  // bit 30 set: no effect
        EXPECT_EQ(kvp::keyNameFromKeyData(data), c.name) << int(c.scan);
        // The lookup takes no extended flag, so both rows for 0x47 expect Home while their names
        // differ: "Num 7" without the flag, "Home" with it.
        EXPECT_EQ(kvp::vkFromScanCode(c.scan), c.vk) << int(c.scan);
    }
    EXPECT_EQ(kvp::vkFromScanCode(0), 0);
    // Scan code 0x7F sits in bits 16 to 23 here and has no name, which gives an empty string.
    EXPECT_EQ(kvp::keyNameFromKeyData(0x7F0000), "");
}

#if KV_HAVE_SDL
TEST(KeysTest, SdlKeysMapToVirtualKeysScanCodesAndSides) {
    struct Case {
        SDL_Scancode sc;
        SDL_Keycode key;
        // Matters for the numpad rows: scan code 0x4C is Numpad5 with Num Lock on and Clear with
        // it off.
        bool numLock;
        // The first is the generic code and the second tells left from right; for keys without
        // sides both are the same.
        uint16_t vk, sided;
        uint8_t scan;
        // Separates keys that share a scan code, such as Num * and Print Screen, both 0x37.
        bool ext;
    } cases[] = {
        {SDL_SCANCODE_A, SDLK_a, true, 'A', 'A', 0x1E, false},
        {SDL_SCANCODE_Q, SDLK_a, true, 'A', 'A', 0x1E, false},   // a layout with 'a' where Q sits
        {SDL_SCANCODE_Z, SDLK_z, false, 'Z', 'Z', 0x2C, false},
        {SDL_SCANCODE_1, SDLK_AMPERSAND, true, '1', '1', 0x02, false},  // digits by position
        {SDL_SCANCODE_0, SDLK_0, true, '0', '0', 0x0B, false},
        {SDL_SCANCODE_F1, SDLK_F1, true, vk::F1, vk::F1, 0x3B, false},
        {SDL_SCANCODE_F12, SDLK_F12, true, vk::F12, vk::F12, 0x58, false},
        {SDL_SCANCODE_F24, SDLK_F24, true, vk::F24, vk::F24, 0x76, false},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true, vk::Shift, vk::LShift, 0x2A, false},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, true, vk::Shift, vk::RShift, 0x36, false},
        {SDL_SCANCODE_LCTRL, SDLK_LCTRL, true, vk::Control, vk::LControl, 0x1D, false},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, true, vk::Control, vk::RControl, 0x1D, true},
        {SDL_SCANCODE_LALT, SDLK_LALT, true, vk::Menu, vk::LMenu, 0x38, false},
        {SDL_SCANCODE_RALT, SDLK_RALT, true, vk::Menu, vk::RMenu, 0x38, true},
        {SDL_SCANCODE_LGUI, SDLK_LGUI, true, vk::LWin, vk::LWin, 0x5B, true},
        {SDL_SCANCODE_KP_5, SDLK_KP_5, true, vk::Numpad5, vk::Numpad5, 0x4C, false},
        {SDL_SCANCODE_KP_5, SDLK_KP_5, false, vk::Clear, vk::Clear, 0x4C, false},
        {SDL_SCANCODE_KP_7, SDLK_KP_7, false, vk::Home, vk::Home, 0x47, false},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, true, vk::Numpad0, vk::Numpad0, 0x52, false},
        {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, false, vk::Delete, vk::Delete, 0x53, false},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, true, vk::Return, vk::Return, 0x1C, true},
        {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, true, vk::Divide, vk::Divide, 0x35, true},
        {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, true, vk::Multiply, vk::Multiply, 0x37, false},
        {SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, true, vk::NumLock, vk::NumLock, 0x45, true},
        {SDL_SCANCODE_HOME, SDLK_HOME, true, vk::Home, vk::Home, 0x47, true},
        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, true, vk::Next, vk::Next, 0x51, true},
        {SDL_SCANCODE_UP, SDLK_UP, false, vk::Up, vk::Up, 0x48, true},
        {SDL_SCANCODE_INSERT, SDLK_INSERT, true, vk::Insert, vk::Insert, 0x52, true},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, true, vk::Return, vk::Return, 0x1C, false},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true, vk::Back, vk::Back, 0x0E, false},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true, vk::Escape, vk::Escape, 0x01, false},
        {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, true, vk::Oem1, vk::Oem1, 0x27, false},
        {SDL_SCANCODE_MINUS, SDLK_MINUS, true, vk::OemMinus, vk::OemMinus, 0x0C, false},
        {SDL_SCANCODE_EQUALS, SDLK_EQUALS, true, vk::OemPlus, vk::OemPlus, 0x0D, false},
        {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, true, vk::Oem3, vk::Oem3, 0x29, false},
        {SDL_SCANCODE_SLASH, SDLK_SLASH, true, vk::Oem2, vk::Oem2, 0x35, false},
        {SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, true, vk::Oem102, vk::Oem102, 0x56, false},
        {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, true, vk::Snapshot, vk::Snapshot, 0x37, true},
        {SDL_SCANCODE_PAUSE, SDLK_PAUSE, true, vk::Pause, vk::Pause, 0x45, false},
    };
    for (const Case& c : cases) {
        kvp::sdl::KeyMapping m = kvp::sdl::mapKey(c.sc, c.key, c.numLock);
        EXPECT_EQ(m.vk, c.vk) << SDL_GetScancodeName(c.sc) << " num lock " << c.numLock;
        EXPECT_EQ(m.sidedVk, c.sided) << SDL_GetScancodeName(c.sc);
        EXPECT_EQ(m.scanCode, c.scan) << SDL_GetScancodeName(c.sc);
        EXPECT_EQ(m.extended, c.ext) << SDL_GetScancodeName(c.sc);
        // The scan code and extended bit name the same key the common table gives.
        // (Except for the numpad and Enter, whose names depend on more.)
        if (c.sided == c.vk && c.vk != vk::Clear && c.vk != vk::Return &&
            !(c.sc >= SDL_SCANCODE_KP_1 && c.sc <= SDL_SCANCODE_KP_PERIOD)) {
            // Sided keys are left out because the word for the right Shift is named "Right Shift"
            // while the generic code is named "Shift". Return is left out because one code serves
            // both "Enter" and "Num Enter".
            EXPECT_EQ(kvp::keyNameFromKeyData(kvp::makeKeyData(m.scanCode, m.extended, false, false, false)),
                      kvp::vkName(m.vk))
                << SDL_GetScancodeName(c.sc);
        }
    }
    // An unknown key gives 0, the same value the name and scan code lookups use for no key.
    EXPECT_EQ(kvp::sdl::mapKey(SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, true).vk, 0);
}

// On layouts that move keys (German Z and Y; French A and Q, Z and W, M and the comma) the
// virtual key, the scan code and the key name agree, so that a key saved by its name loads back
// as the same key, and no two keys of a layout share a code.
TEST(KeysTest, KeysOfOtherLayoutsAgreeOnCodeScanCodeAndName) {
    struct Case {
        // Where the key sits, named after the US layout, as opposed to what it types in the next
        // field.
        SDL_Scancode place;
        SDL_Keycode types;
        uint16_t vk;
    };
    const std::vector<std::vector<Case>> layouts = {
        {{SDL_SCANCODE_Y, SDLK_z, 'Z'}, {SDL_SCANCODE_Z, SDLK_y, 'Y'}, {SDL_SCANCODE_M, SDLK_m, 'M'}},
        {{SDL_SCANCODE_Q, SDLK_a, 'A'},
         {SDL_SCANCODE_A, SDLK_q, 'Q'},
         {SDL_SCANCODE_W, SDLK_z, 'Z'},
         {SDL_SCANCODE_Z, SDLK_w, 'W'},
         {SDL_SCANCODE_SEMICOLON, SDLK_m, 'M'},
         {SDL_SCANCODE_M, SDLK_COMMA, vk::OemComma},
         {SDL_SCANCODE_COMMA, SDLK_SEMICOLON, vk::Oem1}},
    };
    for (const std::vector<Case>& layout : layouts) {
        // Started afresh for each layout, because codes such as 'Z' rightly appear in both.
        std::set<uint16_t> codes;
        for (const Case& c : layout) {
            // The scan code has to follow what the key types and not where it sits: the key in the
            // Q place that types 'a' reports 0x1E, the code of A.
            const kvp::sdl::KeyMapping m = kvp::sdl::mapKey(c.place, c.types, true);
            // The name is derived from the scan code alone, so a scan code taken from the key's
            // place would name the wrong key here.
            const std::string name = kvp::keyNameFromKeyData(kvp::makeKeyData(m.scanCode, m.extended, false, false, false));
            EXPECT_EQ(m.vk, c.vk) << SDL_GetScancodeName(c.place);
            EXPECT_EQ(name, kvp::vkName(c.vk)) << SDL_GetScancodeName(c.place);
            EXPECT_EQ(kvp::vkFromName(name), c.vk) << SDL_GetScancodeName(c.place);
            // insert reports false in second when the code is already present. If the French M
            // key, in the semicolon place, were mapped by position, it would collide with the key
            // that types the semicolon, as both would be Oem1.
            EXPECT_TRUE(codes.insert(m.vk).second) << SDL_GetScancodeName(c.place) << " shares its code";
        }
    }
}
#endif

}  // namespace
