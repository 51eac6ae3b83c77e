// The obscene-word filter over received speech. Each occurrence of a listed word, found
// without regard to case (UnicodeCharFold) and inside other words too, has each of its code
// units c replaced by the symbol "!@#$%&*"[c mod 7]. Texts are changed in place; their length
// does not change.
//
// The words are the player's obscene word list; the caller passes them.
#pragma once

#include <span>
#include <string_view>

using BadWordList = std::span<const std::u16string_view>;

// The replacement symbols, indexed by the replaced unit modulo 7.
inline constexpr char kBadWordSymbols[] = "!@#$%&*";

// Filters a zero-terminated 16-bit text. For each word in order, occurrences are replaced
// from the left, each search going on after the text just replaced; an empty word is skipped.
void FilterBadWordsUnicode(char16_t* text, BadWordList words);
// Filters a zero-terminated 8-bit text in the system code page (of any length) through its
// 16-bit form. Returns the text.
char* FilterBadWordsMultibyte(char* text, BadWordList words);
// Filters a 16-bit text first through its 8-bit view (units of 128 and above as blanks),
// taking back the replaced characters where the text holds a unit below 128, then as 16-bit
// text.
void FilterBadWordsWide(char16_t* text, BadWordList words);
