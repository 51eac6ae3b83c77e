// The vector-quantised frame kinds of the movie format (kind 1 key frames with a palette and an
// LZ-packed picture, kind 2 delta frames of 4 x 4 blocks). Only the key header is read so far:
// the frame size; decoding leaves the frame surface as it is.
#pragma once

#include <cstdint>

struct RkPlayerContext;

namespace RkVq {

// Frame width and height of a key frame into the control record (unsigned 16-bit at 0 and 2).
// False when the body is shorter than the header.
bool ReadKeyHeader(RkPlayerContext* context, const uint8_t* body, int size);
// 1 on success, 0 when a buffer could not be had.
int DecodeKeyFrame(RkPlayerContext* context, const uint8_t* body, int size);
int DecodeDeltaFrame(RkPlayerContext* context, const uint8_t* body, int size);
void BuildPixelTable(RkPlayerContext* context);
// Writes the current picture into the locked frame surface A.
void OutputFrame(RkPlayerContext* context, uint16_t* destination, int pitch);

}  // namespace RkVq
