// Writes the language files for tests: section files ("<file>.<lng>": FORM "DATA" / FORM
// "LANG" with INFO, TEXT and the optional per-string chunks) and the language code file
// "langcode.iff" (FORM "DATA" / "LANG" / "WIN3" with CODE chunks). Numbers are int32
// little-endian; 8-bit texts are written one byte per unit (units above 255 are not allowed).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kvtest {

struct LanguageSectionContent {
    std::string code = "enu";
    std::string name;         // section name in INFO
    int32_t charSize = 1;     // 1 or 2 (or anything else, to write a bad file)
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t count = -1;       // string count in INFO; -1: strings.size()
    bool writeText = true;
    std::vector<std::u16string> strings;
    std::vector<std::array<int32_t, 3>> colors;             // COLR when not empty
    std::vector<int32_t> fonts;                             // FONT
    std::vector<std::pair<int32_t, int32_t>> positions;     // POSN
    std::vector<std::pair<int32_t, int32_t>> times;         // TIME
    std::vector<std::pair<int32_t, std::vector<int32_t>>> keys;  // TKEY: string index, keys
};

std::string writeLanguageSection(const LanguageSectionContent& content);

struct LanguageCodeEntry {
    std::string code;
    int32_t id = 0;
    std::string name;
    std::string country;
};

std::string writeLanguageCodes(const std::vector<LanguageCodeEntry>& codes);

}  // namespace kvtest
