// The player's word lists on disk: the obscene word list ("kvbscene.lst": each word's UTF-16
// units, little-endian, each raised by the word shift, then a raised line feed) and the ignore
// list ("ignore.lst": records of a 30-byte 8-bit name and a 32-bit little-endian serial).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct IgnoreEntry;

namespace WordLists {

inline constexpr const char* OBSCENE_FILE = "kvbscene.lst";
inline constexpr const char* IGNORE_FILE = "ignore.lst";
// The list sizes: words, units per word (without the terminator), ignore entries.
inline constexpr size_t MAX_WORDS = 80;
inline constexpr size_t MAX_WORD_UNITS = 29;
inline constexpr size_t MAX_IGNORED = 20;
// The record of "ignore.lst": the name field and the whole record, in bytes.
inline constexpr size_t NAME_BYTES = 30;
inline constexpr size_t RECORD_BYTES = 34;
// Added to every stored unit of a word, taken off again on reading.
inline constexpr uint16_t WORD_SHIFT = 0x1D37;

// The reserved words of the name check: the beginnings (refused at the very start of a name),
// then the lists refused as whole words: titles and ranks (with four lore names), staff and
// standing words, and two lists of rude words.
using WordTable = std::span<const char* const>;
struct NameWords {
    WordTable beginnings, titles, staff, rude, abuse;
};
const NameWords& ReservedNameWords();

// The words of a stored obscene word list, in order. A line feed or carriage return ends a
// word (the other one of a pair after it is skipped); empty words are left out; a word past
// MAX_WORD_UNITS units is cut there, words past MAX_WORDS are dropped with one warning, and an
// odd last byte is ignored.
std::vector<std::u16string> ParseObsceneWords(const uint8_t* data, size_t size);
// The entries of a stored ignore list. A name not ended within its field ends there; a last
// partial record is ignored; records past MAX_IGNORED are dropped with one warning.
std::vector<IgnoreEntry> ParseIgnoreList(const uint8_t* data, size_t size);
// The stored forms of both lists (words cut to MAX_WORD_UNITS units, names to 29 bytes).
std::string StoreObsceneWords(const std::vector<std::u16string>& words);
std::string StoreIgnoreList(const std::vector<IgnoreEntry>& entries);

}  // namespace WordLists
