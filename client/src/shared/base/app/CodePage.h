// The system code page of 8-bit text: Windows-1252. Every conversion between 8-bit and
// 16-bit text goes through this one table, so that a byte widened here narrows back to itself.
#pragma once

#include <string>
#include <string_view>

namespace CodePage {

// The UTF-16 unit of an 8-bit character. Bytes 0x00-0x7F and 0xA0-0xFF keep their value;
// 0x80-0x9F give the letters and signs of the code page (0x80 is the euro sign U+20AC), and
// the five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) give the
// control units of the same value.
char16_t ToUnicode(unsigned char byte);

// The 8-bit character of a UTF-16 unit; a unit the code page does not hold gives '?'.
char FromUnicode(char16_t unit);

// Whether the code page holds the unit.
bool Holds(char16_t unit);

// 8-bit text as UTF-8, for the host's windows and boxes.
std::string ToUtf8(std::string_view text);

}  // namespace CodePage
