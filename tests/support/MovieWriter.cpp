/*
 * Builds movie files chunk by chunk in memory, with helpers that make the audio header, frame and
 * sound bodies to put in them. The two ADPCM encoders work by trial: they run the decoder's own
 * step on candidate codes and keep the one that lands nearest. Their channel states are passed in
 * by reference and advanced, so consecutive chunks of one sound must be encoded in order with the
 * same state objects.
 */
#include "support/MovieWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace kvtest {

namespace {

void put16(std::vector<uint8_t>& out, int v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A big-endian format record whose value keeps its top bit clear (the reader sign-extends).
void putRecord(std::vector<uint8_t>& out, uint8_t key, uint32_t value) {
    // Grows until the top bit of the leading byte is clear, at most to four bytes. 44100 is
    // 0xAC44, whose top bit is set in two bytes, so it is written in three as 00 AC 44.
    int length = 1;
    while (length < 4 && (value >> (8 * length - 1)) != 0) ++length;
    out.push_back(key);
    out.push_back(uint8_t(length));
    for (int i = length - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
}

// The XA filter pairs in 1/256: newest, older.
const int kXaFilters[4][2] = {{0, 0}, {240, 0}, {460, -208}, {392, -220}};

// The IMA quantiser: 89 steps from 7 growing by about 10 % to 32767, and the row moves.
int imaStep(int row) {
    // The row is not checked here; ImaDecodeStep keeps it within 0 to 88.
    static const int steps[89] = {
        7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
        31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
        130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
        544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
        2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
        9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
    return steps[row];
}

// Codes, filter and shift for 28 samples of one channel with the least squared error.
struct XaBlock {
    int filter = 0, shift = 0;
    int codes[28] = {};
};
// Tries all 52 pairs of filter and shift, choosing the codes sample by sample in each. The stride
// steps over the other channel in interleaved sound. Only the winning pair's history is handed
// back in h.
XaBlock encodeXaBlock(const int* samples, int stride, XaChannelHistory& h) {
    XaBlock best;
    double bestError = std::numeric_limits<double>::max();
    XaChannelHistory bestHistory = h;
    for (int f = 0; f < 4; ++f) {
        for (int s = 0; s <= 12; ++s) {
            XaBlock b;
            b.filter = f;
            b.shift = s;
            // Every trial starts from the same history, since only one of them will be written.
            int p1 = h.newest, p2 = h.older;
            double error = 0;
            for (int i = 0; i < 28; ++i) {
                const int target = samples[i * stride];
                // The code whose decoded sample is nearest the target.
                int bestCode = 0, bestValue = 0, bestDiff = std::numeric_limits<int>::max();
                for (int k = -8; k <= 7; ++k) {
                    // The mask turns a signed value into its 4-bit code: -3 becomes 13.
                    const int v = XaDecodeSample(k & 15, f, s, p1, p2);
                    const int d = std::abs(v - target);
                    if (d < bestDiff) bestDiff = d, bestCode = k, bestValue = v;
                }
                b.codes[i] = bestCode & 15;
                // The history takes the decoded value and not the target, because that is all a
                // decoder has. Predicting from the originals would let the two drift apart.
                p2 = p1;
                p1 = bestValue;
                error += double(bestDiff) * bestDiff;
            }
            // On a tie the earlier pair stays, so silence after a zero history gets filter 0 and
            // shift 0.
            if (error < bestError) {
                bestError = error;
                best = b;
                bestHistory = {p1, p2};
            }
        }
    }
    h = bestHistory;
    return best;
}

}  // namespace

std::vector<uint8_t> WriteMovie(const std::vector<MovieChunk>& chunks) {
    std::vector<uint8_t> out;
    for (const MovieChunk& c : chunks) {
        // A short tag is filled up with blanks and a long one cut, so the header stays eight
        // bytes.
        for (int i = 0; i < 4; ++i) out.push_back(i < int(c.tag.size()) ? uint8_t(c.tag[i]) : uint8_t(' '));
        // A body of 10 bytes gives 18; a size of 0 or more is written as it is, whatever the body
        // holds.
        put32(out, uint32_t(c.size >= 0 ? c.size : int64_t(c.body.size()) + 8));
        out.insert(out.end(), c.body.begin(), c.body.end());
    }
    return out;
}

bool WriteMovieFile(const std::string& path, const std::vector<MovieChunk>& chunks) {
    const std::vector<uint8_t> bytes = WriteMovie(chunks);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first in the condition so that the file is closed after a short write too,
    // and a failed final flush counts as an error.
    return std::fclose(f) == 0 && ok;
}

std::vector<uint8_t> MovieAudioHeader(int channels, int rate, int compression, int bits) {
    // 4 unused bytes, a record before 0xFD (skipped), 0xFD.
    static const uint8_t lead[] = {'P', 'T', 0, 0, 0x01, 0x02, 0x12, 0x34, 0xFD};
    std::vector<uint8_t> out(std::begin(lead), std::end(lead));
    putRecord(out, 0x81, uint32_t(bits));
    putRecord(out, 0x82, uint32_t(channels));
    putRecord(out, 0x83, uint32_t(compression));
    putRecord(out, 0x84, uint32_t(rate));
    putRecord(out, 0x85, 7);                            // a key the player does not use
    out.push_back(0x8A);
    return out;
}

std::vector<uint8_t> MovieFrameBody(int kind, int width, int height, int extra, uint8_t fill) {
    std::vector<uint8_t> out;
    if (kind == 1 || kind == 3 || kind == 4) {
        put16(out, width);
        put16(out, height);
        if (kind == 1) {
            // Width and height already take four bytes, so this adds eight zeros.
            out.resize(12, 0);
        } else {
            out.push_back(50);   // quality
            out.push_back(0);
            out.push_back(0);
            out.push_back(0);    // frame flags
        }
    }
    out.insert(out.end(), size_t(extra), fill);
    return out;
}

const char* MovieFrameTag(int kind) {
    static const char* const tags[] = {"kLPK", "fLPK", "pMPK", "pNRK"};
    return kind >= 1 && kind <= 4 ? tags[kind - 1] : "????";
}

std::vector<uint8_t> EncodePcm(const std::vector<int16_t>& samples, int channels, int64_t countField) {
    std::vector<uint8_t> out;
    // 200 stereo samples count as 100 frames. A given count of 0 is kept, as only a negative one
    // asks for the real number.
    put32(out, uint32_t(countField >= 0 ? countField : int64_t(samples.size()) / channels));
    for (int16_t s : samples) put16(out, s);
    return out;
}

int XaDecodeSample(int code, int filter, int shift, int newest, int older) {
    // Moving the code to the top of the word lets the right shift carry its sign down. Code 13
    // (-3) with shift 4 gives -196608, which is -768 after the division by 256 below when the
    // filter is 0.
    const int32_t scaled = int32_t(uint32_t(code & 15) << 28) >> (shift + 8);
    const int v = (scaled + kXaFilters[filter][0] * newest + kXaFilters[filter][1] * older + 128) >> 8;
    return std::clamp(v, -32768, 32767);
}

std::vector<uint8_t> EncodeXa(const std::vector<int16_t>& samples, int channels, XaChannelHistory& left,
                              XaChannelHistory& right) {
    std::vector<uint8_t> out;
    put32(out, 0);
    // The predictors must be written before any block is encoded, since encoding changes them and
    // the decoder needs the starting values.
    put16(out, left.newest);
    put16(out, left.older);
    put16(out, right.newest);
    put16(out, right.older);
    const size_t frames = samples.size() / size_t(channels);
    // Rounded up: 30 frames take two blocks, with 26 silent frames at the end.
    const size_t blocks = (frames + 27) / 28;
    std::vector<int> padded(blocks * 28 * size_t(channels), 0);
    std::copy(samples.begin(), samples.end(), padded.begin());
    for (size_t b = 0; b < blocks; ++b) {
        const int* at = padded.data() + b * 28 * size_t(channels);
        if (channels == 1) {
            const XaBlock m = encodeXaBlock(at, 1, left);
            // One byte for filter and shift and 14 for the codes, the earlier sample in the high
            // half.
            out.push_back(uint8_t(m.filter << 4 | m.shift));
            for (int i = 0; i < 28; i += 2) out.push_back(uint8_t(m.codes[i] << 4 | m.codes[i + 1]));
        } else {
            const XaBlock l = encodeXaBlock(at, 2, left);
            const XaBlock r = encodeXaBlock(at + 1, 2, right);
            // Stereo puts both filters in one byte and both shifts in the next, then one byte per
            // frame with the left code high.
            out.push_back(uint8_t(l.filter << 4 | r.filter));
            out.push_back(uint8_t(l.shift << 4 | r.shift));
            for (int i = 0; i < 28; ++i) out.push_back(uint8_t(l.codes[i] << 4 | r.codes[i]));
        }
    }
    return out;
}

void ImaDecodeStep(int code, ImaChannelState& state) {
    const int step = imaStep(state.row);
    // Code 7 at row 0 (step 7) adds 0 + 7 + 3 + 1 = 11 and then moves to row 8. The step is read
    // before the move, so a code's own row change affects only the next sample.
    int delta = step >> 3;
    if (code & 4) delta += step;
    if (code & 2) delta += step >> 1;
    if (code & 1) delta += step >> 2;
    if (code & 8) delta = -delta;
    state.predictor = std::clamp(state.predictor + delta, -32768, 32767);
    static const int moves[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    state.row = std::clamp(state.row + moves[code & 7], 0, 88);
}

std::vector<uint8_t> EncodeIma(const std::vector<int16_t>& stereo, ImaChannelState& left, ImaChannelState& right) {
    std::vector<uint8_t> out;
    auto encode = [](int target, ImaChannelState& s) {
        // The code whose step lands nearest the target.
        int bestCode = 0, bestDiff = std::numeric_limits<int>::max();
        for (int code = 0; code < 16; ++code) {
            // Candidates run on a copy; the real state advances once, with the chosen code.
            ImaChannelState t = s;
            ImaDecodeStep(code, t);
            const int d = std::abs(t.predictor - target);
            if (d < bestDiff) bestDiff = d, bestCode = code;
        }
        ImaDecodeStep(bestCode, s);
        return bestCode;
    };
    // A last sample without a partner is left out.
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
        const int l = encode(stereo[i], left);
        const int r = encode(stereo[i + 1], right);
        out.push_back(uint8_t(l << 4 | r));
    }
    return out;
}

}  // namespace kvtest
