// One language section: a table of strings in one language with optional per-string colours,
// fonts, positions, time windows and message-number keys, read from a section file
// "<file>.<lng>" (IFF: FORM "DATA" / FORM "LANG" with the chunks below).
//
//   INFO  language code, character size (1 or 2), a kept value, section name, a kept value,
//         string count (at least 1); nothing else
//   TEXT  string count zero-ended strings, 8-bit or 16-bit little-endian, filling the chunk
//   COLR  per string red, green, blue (int32 each), kept as red << 16 | green << 8 | blue
//   FONT  per string a font number
//   POSN  per string x, y
//   TIME  per string the first and last frame in which it shows (movie subtitles)
//   TKEY  per string: string index, key count n (0 to 1000), n message-number keys
//
// Numbers are int32 little-endian. The per-string arrays are empty when their chunk is absent;
// callers read them by string index.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/UnicodeString.h"

class Iff;

struct LanguageKeyEntry {
    int32_t stringIndex = 0;
    std::vector<int32_t> keys;
};

class LanguageSection {
public:
    static constexpr int MAX_INFO_TEXT = 511;
    static constexpr int MAX_KEYS_PER_ENTRY = 1000;

    LanguageSection() = default;
    LanguageSection(const LanguageSection&) = delete;
    LanguageSection& operator=(const LanguageSection&) = delete;

    // Reads the section file of `file` in `language` (falling back to the user's and the
    // default language, each in the install folder and its "language" folder). True on success.
    bool load(const char* file, const char* language, const char* name);
    // Reads a section from bytes already in memory; fileName serves the messages.
    bool loadFromMemory(const void* data, size_t length, const char* fileName);

    // The string for a message number (through the keys when the section has them, else the
    // string index), or null. Unless quiet, a bad index or a missing string is logged.
    const CUnicodeString* getStr(int number, bool quiet = false) const;
    // The first string whose time window holds the frame; its index goes to *index. Without
    // timing, or when no window holds the frame, null and -1.
    const CUnicodeString* getStrForFrame(int frame, int* index) const;
    int getCount() const { return m_stringCount; }

    bool isLoaded() const { return m_loaded; }
    const std::string& getFileBaseName() const { return m_fileBaseName; }
    const std::string& getLanguageCode() const { return m_languageCode; }
    const std::string& getSectionName() const { return m_sectionName; }
    int getCharSize() const { return m_charSize; }
    int32_t getInfoValue1() const { return m_infoValue1; }
    int32_t getInfoValue2() const { return m_infoValue2; }

    const std::vector<int32_t>& getTimeStarts() const { return m_timeStarts; }
    const std::vector<int32_t>& getTimeEnds() const { return m_timeEnds; }
    const std::vector<int32_t>& getXPositions() const { return m_xPositions; }
    const std::vector<int32_t>& getYPositions() const { return m_yPositions; }
    const std::vector<uint32_t>& getColors() const { return m_colors; }
    const std::vector<int32_t>& getFonts() const { return m_fonts; }
    const std::vector<LanguageKeyEntry>& getKeyEntries() const { return m_keyEntries; }

private:
    bool parse(Iff& iff);
    bool loadText(Iff& iff);
    bool loadInts(Iff& iff, int perString, std::vector<int32_t>& first, std::vector<int32_t>* second);
    bool loadColors(Iff& iff);
    bool loadKeys(Iff& iff);

    bool m_loaded = false;
    std::string m_fileBaseName;
    std::string m_languageCode;
    std::string m_sectionName;
    int m_charSize = 0;
    int32_t m_infoValue1 = 0;
    int32_t m_infoValue2 = 0;
    int m_stringCount = 0;
    // Empty until a TEXT chunk is read; then one entry per string.
    std::vector<CUnicodeString> m_strings;
    std::vector<int32_t> m_timeStarts, m_timeEnds;
    std::vector<int32_t> m_xPositions, m_yPositions;
    std::vector<uint32_t> m_colors;
    std::vector<int32_t> m_fonts;
    std::vector<LanguageKeyEntry> m_keyEntries;
    // Key -> string index, the first entry listing a key winning.
    std::unordered_map<int32_t, int32_t> m_keyIndex;
};
