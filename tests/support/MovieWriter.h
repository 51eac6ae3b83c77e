// Movie files of the in-house chunked format, and the audio encoders its chunks use, written
// from the format's description: each chunk is a 4-byte tag (in file order), its total size
// (header included, 32-bit little-endian) and the body. The size may be made to lie.
//
// Audio bodies: PCM (a frame count, then 16-bit frames), XA-style ADPCM (4 unused bytes, four
// 16-bit predictors, 15-byte mono or 30-byte stereo blocks of 28 frames) and IMA ADPCM stereo
// (one byte per frame, left code high). The encoders search their codes by decoding as the
// format does, so what they write decodes close to what they were given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

struct MovieChunk {
    std::string tag;               // four characters
    std::vector<uint8_t> body;
    int64_t size = -1;             // the size field; -1: the body's size + 8
};

std::vector<uint8_t> WriteMovie(const std::vector<MovieChunk>& chunks);
// The same written to a file; false when it cannot be written.
bool WriteMovieFile(const std::string& path, const std::vector<MovieChunk>& chunks);

// An audio header body: 4 unused bytes, one skipped record, 0xFD, then the format records
// (bits 0x81, channels 0x82, compression 0x83, rate 0x84; big-endian values) and 0x8A.
std::vector<uint8_t> MovieAudioHeader(int channels, int rate, int compression, int bits = 16);
// A frame body of kind 3 or 4: width and height (signed 16-bit), quality, two zero bytes,
// frame flags at byte 7, then extra filler bytes. Kind 1 (key): width and height (unsigned)
// then a 12-byte header and filler. Kind 2: filler only.
std::vector<uint8_t> MovieFrameBody(int kind, int width, int height, int extra = 8, uint8_t fill = 0x5A);
// The tag the player reads for each video kind 1..4.
const char* MovieFrameTag(int kind);

// PCM body: n frames (interleaved when stereo). The count may lie.
std::vector<uint8_t> EncodePcm(const std::vector<int16_t>& samples, int channels, int64_t countField = -1);

struct XaChannelHistory {
    int newest = 0, older = 0;
};
// XA-style body of the samples (interleaved when stereo; a whole number of 28-frame blocks is
// written, the tail padded with silence). The histories are the predictors written at the
// start and carry on to the next chunk.
std::vector<uint8_t> EncodeXa(const std::vector<int16_t>& samples, int channels, XaChannelHistory& left,
                              XaChannelHistory& right);
// One XA-style sample as the format decodes it (for reference values).
int XaDecodeSample(int code, int filter, int shift, int newest, int older);

struct ImaChannelState {
    int predictor = 0, row = 0;   // step-table row 0..88
};
// IMA stereo body of interleaved samples; the states carry on from chunk to chunk.
std::vector<uint8_t> EncodeIma(const std::vector<int16_t>& stereo, ImaChannelState& left, ImaChannelState& right);
// One IMA step as the format decodes it: the new predictor and row.
void ImaDecodeStep(int code, ImaChannelState& state);

}  // namespace kvtest
