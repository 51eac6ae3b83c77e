/*
 * Encodes speech keywords and hue tables as byte strings, and writes a fixed sample of both into a
 * folder through writeFile.
 */
#include "support/SpeechFileWriter.h"

#include "support/IndexedFileWriter.h"
#include "support/TempDir.h"

namespace kvtest {

std::string MakeSpeechFile(const std::vector<KeywordRecord>& records) {
    std::string out;
    for (const KeywordRecord& r : records) {
        appendBE16(out, r.id);
        // The length is the only mark of where the text ends: "hail" with id 4 becomes 00 04 00 04
        // and its four letters.
        appendBE16(out, uint16_t(r.text.size()));
        out += r.text;
    }
    return out;
}

std::string MakeCharDataFile(const std::vector<uint16_t>& speechHues, const std::vector<uint16_t>& emoteHues) {
    std::string out;
    // Five entries are written whatever the vector's size, missing ones as 0 and extra ones
    // ignored, so the emote hues start at byte 10.
    for (size_t i = 0; i < 5; ++i) appendLE16(out, i < speechHues.size() ? speechHues[i] : 0);
    for (size_t i = 0; i < 5; ++i) appendLE16(out, i < emoteHues.size() ? emoteHues[i] : 0);
    return out;
}

std::vector<KeywordRecord> SampleSpeechKeywords() {
    return {
        {0x0000, "*withdraw*"}, {0x0001, "*balance*"}, {0x0002, "*bank*"},  {0x0003, "*guards*"},
        {0x0004, "hail"},       {0x0005, "hello*"},    {0x0006, "*vendor buy*"}, {0x0007, "*vendor sell*"},
        {0x0008, "*stop"},      {0x0009, "*help*"},
    };
}

bool WriteSampleSpeech(const std::string& folder) {
    // When the first write fails, the second file is not attempted.
    return writeFile(folder + "/speech.mul", MakeSpeechFile(SampleSpeechKeywords())) &&
           writeFile(folder + "/chardata.mul", MakeCharDataFile({690, 690, 690, 690, 690}, {549, 549, 549, 549, 549}));
}

}  // namespace kvtest
