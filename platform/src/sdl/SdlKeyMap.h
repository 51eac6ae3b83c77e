// SDL keys to Windows virtual keys, scan codes and the extended bit. Kept apart from the back
// end so that it can be checked without a window.
#pragma once

#include <cstdint>

namespace kvp::sdl {

struct KeyMapping {
    uint16_t vk = 0;       // as key messages carry it: VK_SHIFT/VK_CONTROL/VK_MENU for either side
    uint16_t sidedVk = 0;  // VK_LSHIFT, VK_RCONTROL... for modifiers, else the same as vk
    uint8_t scanCode = 0;  // set 1, as on a US keyboard
    bool extended = false;
};

// scancode is an SDL_Scancode, keycode an SDL_Keycode. Letter keys follow the layout (the
// keycode), every other key its position (the scan code). The numpad gives the digit keys
// with Num Lock on and the navigation keys with it off. vk 0: a key Windows has no code for.
KeyMapping mapKey(int scancode, int keycode, bool numLock);

}  // namespace kvp::sdl
