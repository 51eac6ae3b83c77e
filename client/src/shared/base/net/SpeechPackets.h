// Speech on the wire: the server's speech and numbered messages shown by speech type over the
// speaking object, as a label or as a system line; and the player's speech sent as the unicode
// speech packet 0xAD in its plain, emote and keyword forms, behind the speech-rate check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The 8-bit display: by type over the object, as a label, or as a system line. Nothing
// happens when the name or the text is missing.
void ShowSpeechText(uint32_t serial, uint16_t graphic, uint8_t type, uint16_t hue, uint16_t font, const char* name,
                    const char* text);
// The 16-bit display (language: up to 4 bytes).
void ShowUnicodeSpeech(uint32_t serial, uint16_t graphic, uint8_t type, uint16_t hue, uint16_t font,
                       const char* language, const char* name, const char16_t* text);
// A 16-bit system line: a bark without an owner, with the plain prefix.
void ShowUnicodeSystemBark(uint16_t hue, uint16_t font, const char16_t* text, const char* language);

// Sends 0xAD on the main connection. Trailing blanks are cut off the text in the caller's
// buffer; type 2 sends the emote form, any other type the keyword form when a keyword
// matches, else the plain form. The length argument is not used.
void SendUnicodeSpeech(char16_t* text, int length, int type);
// Sends the keyword form when the text matches at least one entry of the keyword table:
// the number of 12-bit values packed (keyword count + 1); 0 when nothing matched.
int SendKeywordSpeech(const char16_t* text, int length, int type);
// Sends when the speech-rate bucket allows the text's length (which is then added to it),
// else tells the player and queues it.
void SendUnicodeSpeechChecked(char16_t* text, int length, int type);

// Whether a lower-case keyword pattern matches the whole text: "*" stands for any text, and
// "*word" needs the first occurrence of word to end the text.
bool MatchSpeechKeyword(const char* pattern, const char* text);
// The 12-bit values, most significant bit first, the last byte filled with zero bits.
std::vector<uint8_t> PackTwelveBitValues(const std::vector<uint16_t>& values);
// UTF-16 as UTF-8 (a lone surrogate becomes U+FFFD).
std::string Utf16ToUtf8(const char16_t* text, size_t n);
