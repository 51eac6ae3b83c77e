// The vector-quantised frame kinds of the movie format: kind 1, a key frame carrying a palette
// and a whole 8-bit picture packed with a byte-oriented LZ scheme, and kind 2, a delta frame
// that builds the picture from 4 x 4 blocks, each copied from the previous picture at a motion
// offset or taken from a codebook sent with the frame. The decoder keeps two 8-bit index
// pictures of its own and converts the current one into the 15/16-bit frame surface through a
// 256-entry pixel table, optionally writing every pixel twice.
//
// Bad frames never make the decoder read or write outside the body, its pictures or its
// codebook, and each gives one report: a key frame of a size the format does not allow, a
// delta frame before any key frame or with indices wider than 25 bits, and a delta frame whose
// header, vectors or codebook do not fit its body are refused (the picture stays); a block
// whose vector leaves the picture, or whose index passes the codebook, keeps the previous
// picture's block; an LZ stream that runs past its bytes or the picture stops there.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/RkTarget.h"

struct RkPlayerContext;

struct RkVqState {
    RkTarget target;
    int keyWidth = 0, keyHeight = 0;   // of the last key header read
    int width = 0, height = 0;      // of the last key frame; 0 before any
    uint8_t palette[256][3] = {};   // red, green, blue with the brightness applied
    int paletteCount = 0;

    // Palette indices, rows of width bytes, (width * height + 15) & ~15 bytes each.
    std::unique_ptr<uint8_t[]> current, previous;
    std::unique_ptr<int[]> rowOffsets;    // 2 * height: entry i = (i - height) * width
    std::unique_ptr<int[]> blockIndices;  // one per 4 x 4 block, cleared at each key frame
    int blockCount = 0;

    // Grown when a frame needs more than any before.
    std::unique_ptr<int[]> vectors;        // x, y per motion vector
    std::unique_ptr<int[]> vectorOffsets;  // y * width + x per motion vector
    int vectorCapacity = 0;
    std::unique_ptr<uint8_t[]> codebook;   // 16 index bytes per entry, row by row
    int codebookCapacity = 0;

    uint32_t pixelTable[256] = {};  // palette index -> pixel (the pair in both halves)
};

namespace RkVq {

// The player's calls: the state is the context's, the target its control record's; the key
// header's frame size goes into the control record.
bool ReadKeyHeader(RkPlayerContext* context, const uint8_t* body, int size);
int DecodeKeyFrame(RkPlayerContext* context, const uint8_t* body, int size);
int DecodeDeltaFrame(RkPlayerContext* context, const uint8_t* body, int size);
void BuildPixelTable(RkPlayerContext* context);
void OutputFrame(RkPlayerContext* context, uint16_t* destination, int pitch);
// The decoder's target for the control record's pixel format and flags.
RkTarget TargetOf(const RkPlayerContext* context);

// Frame size, palette count and palette (with the brightness) of a key frame. False, with a
// report, when the frame is refused.
bool ReadKeyHeader(RkVqState& state, const uint8_t* body, int size);
// 1 on success; 0 when a buffer could not be had or the frame was refused (a key frame whose
// header ReadKeyHeader refused is not reported again).
int DecodeKeyFrame(RkVqState& state, const uint8_t* body, int size);
int DecodeDeltaFrame(RkVqState& state, const uint8_t* body, int size);
void BuildPixelTable(RkVqState& state);
// Writes the current picture into a frame surface of pitch 16-bit pixels per row.
void OutputFrame(const RkVqState& state, uint16_t* destination, int pitch);
// Frees the pictures, vectors and codebook.
void FreeVideo(RkVqState& state);

// Index i of count is bits iB..iB+B-1 of data (least significant bit first); indices whose
// bits pass size take -1. B is 1 to 25.
void UnpackIndices(int* out, const uint8_t* data, int size, int count, int bits);
// Blocks in row order: index k < vectorCount copies the previous picture's block at the
// block's position plus vector k, a larger one codebook entry k - vectorCount; a vector that
// leaves the picture, an index past the codebook or -1 keeps the previous picture's block.
// Returns the number of blocks so kept.
int BuildBlocks(const int* indices, const uint8_t* previous, uint8_t* current, int vectorCount, const int* vectors,
                const int* offsets, const uint8_t* codebook, int codebookCount, int width, int blocksPerRow,
                int blockRows);

}  // namespace RkVq

// LZ-unpacks source into destination. With unpack 0 only the header is read and the unpacked
// size it names is returned; otherwise the bytes written. -1 when the stream runs past its
// bytes, past destination or back before its start (what was unpacked stays).
int RkUnpackLz(const uint8_t* source, int sourceSize, uint8_t* destination, int destinationSize, int unpack);
