// Writes "speech.mul" (keyword records: a big-endian 16-bit number, a big-endian 16-bit text
// length and the unterminated text) and "chardata.mul" (five little-endian speech hues, then
// five emote hues).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

struct KeywordRecord {
    uint16_t id = 0;
    std::string text;
};

std::string MakeSpeechFile(const std::vector<KeywordRecord>& records);

// The 20-byte file; hues beyond the five given are left out of the arrays as 0.
std::string MakeCharDataFile(const std::vector<uint16_t>& speechHues, const std::vector<uint16_t>& emoteHues);

// The keywords of the sample installation.
std::vector<KeywordRecord> SampleSpeechKeywords();
// Writes the sample "speech.mul" and a "chardata.mul" of the default hues into the folder.
bool WriteSampleSpeech(const std::string& folder);

}  // namespace kvtest
