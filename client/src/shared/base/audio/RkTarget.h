// What the movie frame decoders need to know of the frame surfaces they write: the 15 or 16-bit
// pixel layout, whether every pixel is written twice (a pixel pair, for double-width output)
// and the brightness the pictures are shown at. The player fills it from its control record.
#pragma once

#include <cstdint>

struct RkTarget {
    int redBits = 5, greenBits = 5, blueBits = 5;
    int redShift = 10, greenShift = 5, blueShift = 0;
    bool pairs = false;    // each pixel written as two identical 16-bit pixels
    int brightness = 100;  // per cent
};

// Frames wider or taller than this are refused (the player's surfaces are no larger).
constexpr int RK_DECODER_MAX_SIDE = 2048;
