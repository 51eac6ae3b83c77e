/*
 * Turns the bodies of key and delta frames into pictures of 8-bit palette indices and writes those
 * out as 16-bit pixels. A key frame brings the size, the palette and an LZ-packed picture; a delta
 * frame builds the next picture from 4 x 4 blocks taken from the last picture or from a codebook
 * it carries. All of this lives in one RkVqState, whose current and previous pictures change
 * places at each accepted delta frame. The order for a key frame is header, picture, then deltas,
 * with the pixel table rebuilt after a palette change and before output. The overloads taking a
 * player context wrap those taking the state.
 */
#include "audio/RkVq.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include "app/ByteOrder.h"
#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "audio/RkPlayer.h"

namespace {

constexpr int KEY_HEADER = 12;
constexpr int DELTA_HEADER = 12;
constexpr int MAX_INDEX_BITS = 25;  // one 32-bit word holds an index at any bit offset

// The fields of a key frame header, checked against the format and the body.
struct KeyHeader {
    // The picture starts after the 12 header bytes and three bytes per colour: 256 colours put it
    // at 780.
    int width = 0, height = 0, colours = 0, pictureOffset = 0;
};

// Both key frame steps check the header through here, but just one passes report, so a refused
// body is not warned about twice. The fields may be partly filled when the result is false.
bool readKeyHeader(const uint8_t* body, int size, KeyHeader& header, bool report) {
    const char* fault = nullptr;
    if (size < KEY_HEADER) {
        fault = "shorter than its header";
    } else {
        header.width = int(ByteOrder::readLE16(body));
        header.height = int(ByteOrder::readLE16(body + 2));
        header.colours = int(ByteOrder::readLE16(body + 6));
        header.pictureOffset = KEY_HEADER + 3 * header.colours;
        // OutputFrame writes eight pixels at a time and the delta blocks are 4 x 4, hence the
        // multiples of 8 and 4. The side limit also keeps width * height within an int.
        if (header.width == 0 || header.height == 0 || header.width % 8 != 0 || header.height % 4 != 0 ||
            header.width > RK_DECODER_MAX_SIDE || header.height > RK_DECODER_MAX_SIDE)
            fault = "of a size the format does not allow";
        else if (header.pictureOffset > size)
            fault = "with a palette longer than its body";
    }
    if (fault && report) KVReport::warning("Movie key frame refused: %s", fault);
    return fault == nullptr;
}

// The elements start at zero, and a failed allocation gives null instead of an exception, so
// callers must test the result.
template <typename T>
std::unique_ptr<T[]> allocate(size_t count) {
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}

// The pictures, row offsets and block indices of one key frame's size.
void freePictures(RkVqState& state) {
    state.current.reset();
    state.previous.reset();
    state.rowOffsets.reset();
    state.blockIndices.reset();
    state.blockCount = 0;
    state.width = state.height = 0;
}

// The two pitches differ for codebook blocks, which are packed four bytes to a row. Source and
// destination must not overlap.
void copyBlock(uint8_t* to, const uint8_t* from, int toPitch, int fromPitch) {
    for (int row = 0; row < 4; ++row) std::memcpy(to + row * toPitch, from + row * fromPitch, 4);
}

}  // namespace

// Returns the bytes written, or with unpack 0 just the size stated in the header, without touching
// destination. It gives -1 when the data ends early or a copy would leave either buffer; part of
// the output may have been written by then.
int RkUnpackLz(const uint8_t* source, int sourceSize, uint8_t* destination, int destinationSize, int unpack) {
    // Header: two bytes (three more when bit 0 of the first is set), then the size, big-endian.
    if (sourceSize < 2) return -1;
    int at = (source[0] & 1) ? 5 : 2;
    if (at + 3 > sourceSize) return -1;
    // Bytes 01 2C 00 give 0x012C00 = 76800, a 320 x 240 picture.
    const int unpacked = source[at] << 16 | source[at + 1] << 8 | source[at + 2];
    at += 3;
    if (!unpack) return unpacked;

    int out = 0;
    for (;;) {
        if (at >= sourceSize) return -1;
        // The first byte selects the command. Longer commands reach further back: at most 1024
        // bytes for two-byte commands, 16384 for three and 131072 for four.
        const int b0 = source[at];
        int commandLength = 1, literals = 0, length = 0, distance = 0;
        bool end = false;
        if (b0 < 0x80) {
            commandLength = 2;
        } else if (b0 < 0xC0) {
            commandLength = 3;
        } else if (b0 < 0xE0) {
            commandLength = 4;
        }
        // The whole command must be present before b[1] to b[3] are read.
        if (at + commandLength > sourceSize) return -1;
        const uint8_t* b = source + at;
        if (b0 < 0x80) {
            // Bytes 25 10 mean 1 literal, then a copy of 1 + 3 = 4 bytes from 256 + 16 + 1 = 273
            // back.
            literals = b0 & 3;
            length = ((b0 >> 2) & 7) + 3;
            distance = ((b0 & 0x60) << 3) + b[1] + 1;
        } else if (b0 < 0xC0) {
            literals = b[1] >> 6;
            length = (b0 & 0x3F) + 4;
            distance = ((b[1] & 0x3F) << 8) + b[2] + 1;
        } else if (b0 < 0xE0) {
            literals = b0 & 3;
            length = (((b0 >> 2) & 3) << 8) + b[3] + 5;
            distance = ((b0 & 0x10) << 12) + (b[1] << 8) + b[2] + 1;
        } else if (b0 < 0xFC) {
            // Literals alone, in fours: 0xE0 gives 4 and 0xFB gives 112. The other commands can
            // carry up to 3, which covers counts that are not multiples of four.
            literals = ((b0 & 0x1F) + 1) * 4;
        } else {
            literals = b0 & 3;
            end = true;
        }
        at += commandLength;

        // The literals follow the command bytes.
        if (literals > sourceSize - at || literals > destinationSize - out) return -1;
        std::memcpy(destination + out, source + at, size_t(literals));
        at += literals;
        out += literals;
        // This is the one successful way out; source bytes after the end command are ignored.
        if (end) return out;

        // The back-reference, byte by byte so that an overlapping copy repeats its pattern.
        if (length == 0) continue;
        // A distance beyond out would start before the destination.
        if (distance > out || length > destinationSize - out) return -1;
        const uint8_t* from = destination + out - distance;
        uint8_t* to = destination + out;
        if (distance >= length) {
            std::memcpy(to, from, size_t(length));
        } else {
            // With distance 1 and length 5 the last byte is repeated five times; memcpy does not
            // allow such an overlap.
            for (int i = 0; i < length; ++i) to[i] = from[i];
        }
        out += length;
    }
}

namespace RkVq {

// Takes over the palette and the announced size but leaves the pictures alone, so keyWidth and
// keyHeight can differ from width and height until DecodeKeyFrame has run. The target must be set
// first, since its brightness is worked into the palette here. A refused header changes nothing in
// the state.
bool ReadKeyHeader(RkVqState& state, const uint8_t* body, int size) {
    KeyHeader header;
    if (!readKeyHeader(body, size, header, true)) return false;
    // Colours past the 256 the palette holds are not read; the picture still follows all.
    const int colours = std::min(header.colours, 256);
    int brightness = std::max(state.target.brightness, 0);
    // A component of 200 becomes 100 at 50 per cent, and at 150 per cent 300 is held to 255.
    // Entries past the colours read keep their old values.
    for (int i = 0; i < colours; ++i)
        for (int c = 0; c < 3; ++c)
            state.palette[i][c] = uint8_t(std::min(unsigned(body[KEY_HEADER + 3 * i + c]) * unsigned(brightness) / 100u, 255u));
    state.paletteCount = colours;
    state.keyWidth = header.width;
    state.keyHeight = header.height;
    return true;
}

// A refused header returns 0 and keeps the old pictures; a failed allocation returns 0 with none
// left. A wrongly packed picture is reported but still returns 1.
int DecodeKeyFrame(RkVqState& state, const uint8_t* body, int size) {
    KeyHeader header;
    if (!readKeyHeader(body, size, header, false)) return 0;

    // New pictures, row offsets and block indices for the key frame's size.
    freePictures(state);
    const int pixels = header.width * header.height;
    const size_t pictureBytes = size_t(pixels + 15) & ~size_t(15);
    state.current = allocate<uint8_t>(pictureBytes);
    state.previous = allocate<uint8_t>(pictureBytes);
    state.rowOffsets = allocate<int>(size_t(2 * header.height));
    // Exact, because the size rules make pixels a multiple of 32: 320 x 240 gives 4800 blocks.
    state.blockCount = pixels / 16;
    state.blockIndices = allocate<int>(size_t(state.blockCount));
    if (!state.current || !state.previous || !state.rowOffsets || !state.blockIndices) {
        KVReport::error("Movie key frame: no memory for %d x %d pictures", header.width, header.height);
        freePictures(state);
        return 0;
    }
    state.width = header.width;
    state.height = header.height;
    // Entry height + y holds y * width, so negative rows can be looked up too. At 320 x 240 entry
    // 0 is -76800, entry 240 is 0 and entry 243 is 960.
    for (int i = 0; i < 2 * header.height; ++i) state.rowOffsets[i] = -pixels + i * header.width;

    const int unpacked = RkUnpackLz(body + header.pictureOffset, size - header.pictureOffset, state.current.get(),
                                    pixels, 1);
    // Whatever was not unpacked stays at palette index 0 from the allocation.
    if (unpacked != pixels)
        KVReport::warning("Movie key frame: the picture is packed wrongly (%d of %d bytes)", unpacked, pixels);
    return 1;
}

// Everything that can refuse the frame comes before the swap, so a result of 0 leaves both
// pictures as they were.
int DecodeDeltaFrame(RkVqState& state, const uint8_t* body, int size) {
    const char* fault = nullptr;
    int vectorCount = 0, plainCount = 0, fourColourCount = 0, bits = 0, vectorBytes = 0, indexAt = 0;
    if (!state.current) {
        fault = "no key frame before it";
    } else if (size < DELTA_HEADER) {
        fault = "shorter than its header";
    } else {
        vectorCount = int(ByteOrder::readLE16(body));
        plainCount = int(ByteOrder::readLE16(body + 2));
        fourColourCount = int(ByteOrder::readLE16(body + 4));
        bits = int(ByteOrder::readLE16(body + 6));
        // A vector takes 20 bits and the list is padded to whole 32-bit words: 3 vectors are 60
        // bits, so 8 bytes.
        vectorBytes = 4 * ((20 * vectorCount + 31) / 32);
        // A plain block is 16 indices; a four-colour block is 4 indices and a 32-bit selector.
        indexAt = DELTA_HEADER + vectorBytes + 16 * plainCount + 8 * fourColourCount;
        // An index can start at bit 7 of a byte, and 7 + 25 just fills 32 bits.
        if (bits > MAX_INDEX_BITS)
            fault = "with indices wider than 25 bits";
        else if (indexAt > size)
            fault = "with vectors or codebook longer than its body";
    }
    if (fault) {
        KVReport::warning("Movie delta frame refused: %s", fault);
        return 0;
    }

    // The buffers only grow and their old contents are not needed, as each delta frame fills the
    // entries it uses. After a failed allocation the capacity is 0, so the test below refuses the
    // frame and a later one tries again.
    if (vectorCount > state.vectorCapacity) {
        state.vectors = allocate<int>(size_t(2 * vectorCount));
        state.vectorOffsets = allocate<int>(size_t(vectorCount));
        state.vectorCapacity = (state.vectors && state.vectorOffsets) ? vectorCount : 0;
    }
    const int entries = plainCount + fourColourCount;
    if (entries > state.codebookCapacity) {
        state.codebook = allocate<uint8_t>(size_t(16 * entries));
        state.codebookCapacity = state.codebook ? entries : 0;
    }
    if (vectorCount > state.vectorCapacity || entries > state.codebookCapacity) {
        KVReport::error("Movie delta frame: no memory for %d vectors and %d blocks", vectorCount, entries);
        return 0;
    }

    // The last picture becomes the source. The new current one holds older data, which BuildBlocks
    // overwrites block by block.
    std::swap(state.current, state.previous);

    // Vectors: 10-bit signed values, least significant bit first; each sits in two bytes.
    const uint8_t* vectorData = body + DELTA_HEADER;
    for (int i = 0; i < 2 * vectorCount; ++i) {
        const int bit = 10 * i;
        // The bit offset within the byte is 0, 2, 4 or 6, so ten bits always fit in the 16 read.
        // Value 3 starts at bit 30: byte 3, shift 6.
        int value = int(ByteOrder::readLE16(vectorData + bit / 8) >> (bit % 8)) & 0x3FF;
        // 0x1FF stays 511, 0x200 becomes -512 and 0x3FF becomes -1.
        state.vectors[i] = value >= 0x200 ? value - 0x400 : value;
    }
    for (int i = 0; i < vectorCount; ++i) {
        const int x = state.vectors[2 * i], y = state.vectors[2 * i + 1];
        // Vector (-3, 2) at width 320 gives 640 - 3 = 637. A y outside the table gets 0 as a
        // filler that is never used: it moves any block out of the picture, and BuildBlocks tests
        // that first.
        state.vectorOffsets[i] = (y > -state.height && y < state.height) ? state.rowOffsets[state.height + y] + x : 0;
    }

    // Codebook: the plain blocks, then the four-colour blocks expanded (pixel 15 - j takes
    // colour (selector >> 2j) & 3).
    const uint8_t* plain = vectorData + vectorBytes;
    // With no entries at all the codebook may still be null, which memcpy must not be given.
    if (plainCount > 0) std::memcpy(state.codebook.get(), plain, size_t(16 * plainCount));
    const uint8_t* fourColour = plain + 16 * plainCount;
    for (int n = 0; n < fourColourCount; ++n) {
        const uint8_t* colours = fourColour + 8 * n;
        uint32_t selector = ByteOrder::readLE32(colours + 4);
        uint8_t* entry = state.codebook.get() + 16 * (plainCount + n);
        // Selector 1 gives pixel 15 the second colour and the other pixels the first; the top two
        // bits belong to pixel 0.
        for (int j = 0; j < 16; ++j, selector >>= 2) entry[15 - j] = colours[selector & 3];
    }

    const int blocksPerRow = state.width / 4, blockRows = state.height / 4;
    // With bits 0 the stored indices are used again: those of the last delta frame that carried
    // some, or zeros after a key frame.
    if (bits >= 1) UnpackIndices(state.blockIndices.get(), body + indexAt, size - indexAt, state.blockCount, bits);
    const int kept = BuildBlocks(state.blockIndices.get(), state.previous.get(), state.current.get(), vectorCount,
                                 state.vectors.get(), state.vectorOffsets.get(), state.codebook.get(), entries,
                                 state.width, blocksPerRow, blockRows);
    if (kept > 0)
        KVReport::warning("Movie delta frame: %d blocks point outside the picture or the codebook", kept);
    return 1;
}

// Index i starts at bit i * bits, lowest bit first, and bits must be 1 to 25. With 9 bits, index 3
// starts at bit 27: byte 3, shift 3.
void UnpackIndices(int* out, const uint8_t* data, int size, int count, int bits) {
    const uint32_t mask = (1u << bits) - 1;
    int i = 0;
    // Whole 32-bit words while four bytes remain at the index's first byte.
    for (; i < count; ++i) {
        const int64_t bit = int64_t(i) * bits;
        if ((bit >> 3) + 4 > size) break;
        out[i] = int((ByteOrder::readLE32(data + (bit >> 3)) >> (bit & 7)) & mask);
    }
    // The last bytes one by one; indices that pass them have no value.
    for (; i < count; ++i) {
        const int64_t bit = int64_t(i) * bits;
        if (bit + bits > int64_t(size) * 8) {
            // BuildBlocks keeps the old block for -1. With 5 bytes of 9-bit indices, index 3 ends
            // at bit 36 and is read, while index 4 would end at 45, past the 40 there are.
            out[i] = -1;
            continue;
        }
        uint32_t word = 0;
        for (int b = 0; b < 4 && (bit >> 3) + b < size; ++b) word |= uint32_t(data[(bit >> 3) + b]) << (8 * b);
        out[i] = int((word >> (bit & 7)) & mask);
    }
}

// Indices below vectorCount name a vector and those from there on a codebook entry: with 10
// vectors, 12 is entry 2, at byte 32. Returns how many blocks had no usable source.
int BuildBlocks(const int* indices, const uint8_t* previous, uint8_t* current, int vectorCount, const int* vectors,
                const int* offsets, const uint8_t* codebook, int codebookCount, int width, int blocksPerRow,
                int blockRows) {
    int kept = 0;
    const int height = 4 * blockRows;
    for (int by = 0, n = 0; by < blockRows; ++by) {
        for (int bx = 0; bx < blocksPerRow; ++bx, ++n) {
            const int k = indices[n];
            const int at = 4 * by * width + 4 * bx;
            if (k >= 0 && k < vectorCount) {
                const int x = 4 * bx + vectors[2 * k], y = 4 * by + vectors[2 * k + 1];
                // The whole source block must lie inside the picture. Column and row are tested
                // apart, because an x past the edge would otherwise run into a neighbouring row.
                if (x >= 0 && x <= width - 4 && y >= 0 && y <= height - 4) {
                    copyBlock(current + at, previous + at + offsets[k], width, width);
                    continue;
                }
            } else if (k >= vectorCount && k - vectorCount < codebookCount) {
                copyBlock(current + at, codebook + 16 * (k - vectorCount), width, 4);
                continue;
            }
            // The copy is needed even for an unchanged block, since after the swap current does
            // not hold the last picture.
            copyBlock(current + at, previous + at, width, width);
            ++kept;
        }
    }
    return kept;
}

// Must run again after the palette or the target's layout changes, or OutputFrame goes on using
// the old colours.
void BuildPixelTable(RkVqState& state) {
    const RkTarget& t = state.target;
    for (int i = 0; i < 256; ++i) {
        // The top bits of each component are kept: red 255 with 5 bits at shift 10 is 31 << 10 =
        // 0x7C00. A component of 0 bits drops out.
        const uint32_t pixel = uint32_t(state.palette[i][0] >> (8 - t.redBits)) << t.redShift |
                               uint32_t(state.palette[i][1] >> (8 - t.greenBits)) << t.greenShift |
                               uint32_t(state.palette[i][2] >> (8 - t.blueBits)) << t.blueShift;
        // Both halves hold the same pixel, 0x7C00 becoming 0x7C007C00, so one lookup serves two
        // output pixels.
        state.pixelTable[i] = t.pairs ? (pixel | pixel << 16) : pixel;
    }
}

// The pitch counts 16-bit pixels, not bytes, and with pairs each row takes twice the picture's
// width. Without a picture the destination is left as it is.
void OutputFrame(const RkVqState& state, uint16_t* destination, int pitch) {
    if (!state.current) return;
    const uint32_t* table = state.pixelTable;
    for (int y = 0; y < state.height; ++y) {
        const uint8_t* row = state.current.get() + y * state.width;
        uint16_t* out = destination + std::ptrdiff_t(y) * pitch;
        if (state.target.pairs) {
            // Two 16-bit pixels per index, eight indices at a time (the width is a multiple of 8).
            for (int x = 0; x < state.width; x += 8) {
                for (int i = 0; i < 8; ++i) {
                    const uint32_t pair = table[row[x + i]];
                    out[2 * (x + i)] = uint16_t(pair);
                    out[2 * (x + i) + 1] = uint16_t(pair >> 16);
                }
            }
        } else {
            for (int x = 0; x < state.width; x += 8)
                for (int i = 0; i < 8; ++i) out[x + i] = uint16_t(table[row[x + i]]);
        }
    }
}

// The capacities must go to 0 with their buffers, or the next delta frame would take the null
// pointers for buffers that are large enough. The palette, pixel table and target are kept.
void FreeVideo(RkVqState& state) {
    freePictures(state);
    state.vectors.reset();
    state.vectorOffsets.reset();
    state.vectorCapacity = 0;
    state.codebook.reset();
    state.codebookCapacity = 0;
}

RkTarget TargetOf(const RkPlayerContext* context) {
    const RkPlayerControl& control = *context->control;
    // Components of 0 to 8 bits within a 16-bit pixel: the tables shift by these.
    RkTarget t;
    t.redBits = std::clamp(control.redBits, 0, 8);
    t.greenBits = std::clamp(control.greenBits, 0, 8);
    t.blueBits = std::clamp(control.blueBits, 0, 8);
    t.redShift = std::clamp(control.redShift, 0, 15);
    t.greenShift = std::clamp(control.greenShift, 0, 15);
    t.blueShift = std::clamp(control.blueShift, 0, 15);
    t.pairs = (control.flags & RK_DOUBLE_WIDTH) != 0;
    // Not limited here; ReadKeyHeader treats a negative value as 0.
    t.brightness = control.brightness;
    return t;
}

bool ReadKeyHeader(RkPlayerContext* context, const uint8_t* body, int size) {
    // The target is refreshed first because the palette is scaled by its brightness. The frame
    // size goes to the control record only once the header is accepted.
    context->vq.target = TargetOf(context);
    if (!ReadKeyHeader(context->vq, body, size)) return false;
    context->control->frameWidth = context->vq.keyWidth;
    context->control->frameHeight = context->vq.keyHeight;
    return true;
}

int DecodeKeyFrame(RkPlayerContext* context, const uint8_t* body, int size) {
    CallRecord::note("RkVq::DecodeKeyFrame");
    return DecodeKeyFrame(context->vq, body, size);
}

int DecodeDeltaFrame(RkPlayerContext* context, const uint8_t* body, int size) {
    CallRecord::note("RkVq::DecodeDeltaFrame");
    return DecodeDeltaFrame(context->vq, body, size);
}

void BuildPixelTable(RkPlayerContext* context) {
    CallRecord::note("RkVq::BuildPixelTable");
    // Picks up a changed pixel layout. A changed brightness shows only after the next key frame
    // header, as it is already worked into the palette.
    context->vq.target = TargetOf(context);
    BuildPixelTable(context->vq);
}

void OutputFrame(RkPlayerContext* context, uint16_t* destination, int pitch) {
    CallRecord::note("RkVq::OutputFrame");
    // The surface is the frame's size; a picture of another size (none yet, or a key frame
    // refused after its header) is not written.
    const RkVqState& s = context->vq;
    if (s.width != context->control->frameWidth || s.height != context->control->frameHeight) return;
    OutputFrame(s, destination, pitch);
}

}  // namespace RkVq
