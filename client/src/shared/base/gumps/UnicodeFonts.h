// The unicode fonts: three one-bit-per-pixel fonts over the whole 16-bit code range, kept in
// memory-mapped files ("unifont.mul" for slot 0, "unifont1.mul" and "unifont2.mul"), with the
// current font slot and text style, glyph lookup, measures and word wraps, single-line and
// wrapped drawing in one colour or with a second colour over a range of characters, the colour
// escapes of item-property text and the colour words of styled text. Free functions over
// global state, main thread only.
//
// A line is 18 pixels high, underlined on its row 14. A blank advances by the space width;
// any other code by x offset + width (+1 bold, +1 italic, +1 unless the gap flag is set).
#pragma once

#include <cstdint>

#include "world/KVRect.h"

constexpr int UNICODE_LINE_HEIGHT = 18;
constexpr int UNICODE_UNDERLINE_ROW = 14;

// Maps the three slots (once; every lookup and draw calls it while the loaded flag is clear).
// A missing file is fatal; a file shorter than its glyph table leaves its slot empty.
void LoadUnicodeFont();
bool UnicodeFontsLoaded();
// The same load for a text that may show nothing: when a file is missing it is reported once
// (an error, not fatal) and nothing is loaded. True when the fonts are loaded.
bool LoadUnicodeFontIfPresent();
// Unmaps the slots and returns the state (slot, style, escapes, feature flag) to the start.
void UnloadUnicodeFonts();

int UnicodeGetFont();
// Setting a slot that holds no font (or outside 0 to 2) selects slot 0.
void UnicodeSetFont(int slot);
int UnicodeGetStyle();
// Saves the slot and style (one level), sets the style and selects its slot by the size bits:
// 0x2 slot 2; else any of 0x4, 0x100, 0x200, 0x400 slot 0; else slot 1 (empty slots give 0).
void UnicodePushStyle(int style);
void UnicodePopStyle();
bool UnicodeIsBold();        // any of 0xB90
bool UnicodeIsItalic();      // any of 0x1048
bool UnicodeIsUnderlined();  // any of 0x10120
bool UnicodeIsAlignRight();  // 0x4000
bool UnicodeIsCentred();     // 0x8000
// The gap flag and the space width are the string routines' (app/UnicodeString.h).

// The colour escapes ("^F", "^L", "^M", "^R", "^n") of item-property text.
void UnicodeSetEscapes(bool enabled);
bool UnicodeGetEscapes();

// Bit 0 of the value of the server's feature packet.
void SetServerFeatureFlag(bool value);
bool GetServerFeatureFlag();

// The glyph's bits, or null: a blank gives null with width = the space width; a code without
// a glyph (or an empty slot, or a glyph that does not lie inside its file) null and all 0.
const uint8_t* GetUnicodeGlyph(char16_t code, int* xOffset, int* yOffset, int* width, int* height);
bool UnicodeHasGlyph(char16_t code);
int UnicodeCharWidth(char16_t code);
int UnicodeStringWidth(const char16_t* text);
int UnicodeSubstringWidth(int count, const char16_t* text);
// The advances of the word at the start of the text (0 when it starts with a blank).
int UnicodeWordWidth(const char16_t* text);
// Summed advances (codes without a glyph count 0), height 18, baseline 0.
void UnicodeCalcInfo(const char16_t* text, int* width, int* height, int* baseline);
// The last character of the first line (-1 for an empty line), or -2 when the text is one line.
int UnicodeFindWrapPoint(const char16_t* text, int wrapWidth);
void UnicodeCalcWrappedInfo(const char16_t* text, int wrapWidth, int* width, int* height, int* baseline);
int UnicodeGetCharsInWidth(const char16_t* text, int x);
void UnicodeGetStringWrapEndXY(int index, const char16_t* text, int wrapWidth, int* x, int* y);
int UnicodeFindIndexAtXY(const char16_t* text, int wrapWidth, int x, int y);

// Drawing into a 16-bit buffer of stride destWidth, cut to clip; colours are in the buffer's
// format.
void UnicodeDrawString(uint16_t* destination, int32_t destWidth, const char16_t* text, int32_t x, int32_t y,
                       uint16_t colour, const KVRect& clip);
// Characters first to last (positions from 0) in colour2.
void UnicodeDrawStringTwoColor(uint16_t* destination, int32_t destWidth, const char16_t* text, int32_t x, int32_t y,
                               uint16_t colour, const KVRect& clip, uint16_t colour2, int first, int last);
void UnicodeDrawWrapped(uint16_t* destination, int wrapWidth, int32_t destWidth, const char16_t* text, int32_t x,
                        int32_t y, uint16_t colour, const KVRect& clip, bool centred);
void UnicodeDrawWrappedTwoColor(uint16_t* destination, int wrapWidth, int32_t destWidth, const char16_t* text,
                                int32_t x, int32_t y, uint16_t colour, const KVRect& clip, uint16_t colour2,
                                int first, int last);

// The named colours (5-5-5), or -1.
int UnicodeParseColorName(const char16_t* text);
// "#RRGGBB" reduced to 5-5-5, a decimal number as it is, or -1.
int UnicodeParseColorValue(const char16_t* text);
