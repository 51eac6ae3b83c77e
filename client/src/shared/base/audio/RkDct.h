// The block-transform frame kinds of the movie format (kind 3 block frames, kind 4 macroblock
// frames with motion). Not decoded yet: the calls leave the frame surfaces as they are.
#pragma once

#include <cstdint>

struct RkPlayerContext;

namespace RkDct {

// The colour-conversion tables for the control record's pixel format.
void BuildColourTables(RkPlayerContext* context);
// Kind 3 into the current surface (pitch in pixels).
void DecodeBlockFrame(RkPlayerContext* context, const uint8_t* body, int size, uint16_t* current, int pitch);
// Kind 4: the macroblock loop, with motion copies from the previous surface.
void DecodeMacroblockFrame(RkPlayerContext* context, const uint8_t* body, int size, uint16_t* current,
                           const uint16_t* previous, int pitch);

}  // namespace RkDct
