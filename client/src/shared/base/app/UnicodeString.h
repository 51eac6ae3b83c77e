// 16-bit text: CUnicodeString and the free routines over zero-terminated UTF-16 code units,
// the case-insensitive searches and the line-break rule of CJK text.
//
// 8-bit text is in the system code page (CodePage.h): every widening and narrowing here goes
// through that one table.
//
// "Folding" in the comparisons means that A to Z become a to z and nothing else; the searches
// fold wider (UnicodeCharFold).
#pragma once

#include <cstddef>

class CUnicodeString {
public:
    static constexpr int GROW_STEP = 1;

    // The empty text, allocated (capacity 1).
    CUnicodeString();
    // A copy; a null text gives an empty string with a null buffer.
    explicit CUnicodeString(const char16_t* text);
    // 8-bit text in the system code page; a null text gives a null buffer.
    explicit CUnicodeString(const char* text);
    // A copy; a source with a null buffer gives a null buffer.
    CUnicodeString(const CUnicodeString& other);
    ~CUnicodeString();

    // Copies; a null source empties the string (its buffer stays).
    CUnicodeString& operator=(const char16_t* text);
    CUnicodeString& operator=(const CUnicodeString& other);
    // 8-bit text in the system code page; a null text empties the string.
    CUnicodeString& operator=(const char* text);
    // The decimal text of the number.
    void Assign(int value);

    // Appends; a null or empty text changes nothing. Returns the buffer.
    char16_t* Append(const char16_t* text);
    CUnicodeString& operator+=(const CUnicodeString& other);
    void AppendInt(int value);
    // Appends one code unit (a zero unit changes nothing: it would end the text early).
    CUnicodeString& operator+=(char16_t unit);
    // Puts the other string's text in front of this one.
    void Prepend(const CUnicodeString& other);

    // UnicodeStrICmp equal / not equal; a null buffer counts as the empty text.
    bool EqualsNoCase(const CUnicodeString& other) const;
    bool DiffersNoCase(const CUnicodeString& other) const;

    // The code unit at the index when 0 <= index < length, else an empty text shared by all
    // strings (read only).
    const char16_t* GetAt(int index) const;

    // True when every character of the 8-bit text equals the unit at the same place; false for
    // a null buffer.
    bool StartsWithAscii(const char* text) const;
    // True when every unit of this string equals the 8-bit character at the same place; false
    // for a null buffer.
    bool IsPrefixOfAscii(const char* text) const;
    // out = the text after the first occurrence of the unit, or the empty text when it does
    // not occur or this buffer is null.
    void AfterChar(CUnicodeString& out, char16_t unit) const;
    // Reads "[low-high]": skips to the first "[", then every unit up to "-" counts as a
    // decimal digit of low (value x 10 + unit - 48), every unit up to "]" one of high. Both are
    // 0 without a "["; the reading stops at the end of the text; values beyond int saturate.
    void ParseRange(int& low, int& high) const;
    // When the last unit equals the unit, removes it and returns true.
    bool RemoveLast(char16_t unit);

    // The buffer (may be null).
    char16_t* GetBuffer() const { return m_buffer; }
    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }

private:
    // Makes room for `needed` units (terminator included), keeping the text.
    void Reserve(int needed);
    void AssignUnits(const char16_t* text, int len);
    void AppendUnits(const char16_t* text, int len);

    char16_t* m_buffer;
    int m_length;
    int m_growStep;
    int m_capacity;
};

// Number of code units before the terminator (0 for null).
int UnicodeStrLen(const char16_t* s);
// Compares code units as unsigned values: -1, 0 or 1. Null counts as the empty text.
int UnicodeStrCmp(const char16_t* a, const char16_t* b);
// The same after folding A-Z on both sides.
int UnicodeStrICmp(const char16_t* a, const char16_t* b);
// As UnicodeStrICmp over at most n units; 0 when n units matched.
int UnicodeStrNICmp(const char16_t* a, const char16_t* b, int n);
// Copies including the terminator; dst must have room. Returns dst.
char16_t* UnicodeStrCpy(char16_t* dst, const char16_t* src);
// Copies at most n units and always terminates (dst holds n + 1); nothing when either
// pointer is null or n is negative.
void UnicodeStrNCpy(char16_t* dst, const char16_t* src, int n);
// A new copy (length + 1 units, free with delete[]); null for null.
char16_t* UnicodeStrDup(const char16_t* src);
// Appends a 16-bit text; dst must have room. Returns dst.
char16_t* UnicodeStrCat(char16_t* dst, const char16_t* src);
// Appends an 8-bit text in the system code page; dst must have room. Returns dst.
char16_t* UnicodeCatAnsi(char16_t* dst, const char* src);

// The conversions below write at most dstCapacity elements, the terminator included (nothing
// when dstCapacity < 1), and return the number written before the terminator.
// 8-bit text in the system code page to 16-bit text.
int UnicodeFromAnsi(char16_t* dst, const char* src, int dstCapacity);
int UnicodeCopyFromAnsi(char16_t* dst, const char* src, int dstCapacity);
// 16-bit text to 8-bit text in the system code page; a unit the code page lacks becomes '?'.
int UnicodeToNarrow(char* dst, const char16_t* src, int dstCapacity);
// 16-bit text to 8-bit text, dropping every unit of 128 or above.
int UnicodeToAscii(char* dst, const char16_t* src, int dstCapacity);

bool UnicodeIsSpace(char16_t u);  // unit 32
bool UnicodeIsDigit(char16_t u);  // units 48 to 57

// Reads decimal digits; a "-" anywhere before the end flips the sign of the whole number, "+"
// is skipped, any other unit ends the number. A value beyond int saturates at INT_MAX or
// INT_MIN.
int UnicodeAtoi(const char16_t* s);
// The same with the hexadecimal digits 0-9, a-f, A-F.
int UnicodeHexAtoi(const char16_t* s);
// Writes "-" for a negative value, the digits of its magnitude, then the terminator; out
// holds at least 12 units for base 10 (34 for base 2). A base outside 2 to 36 counts as 10.
// Returns out.
char16_t* UnicodeItoa(int value, char16_t* out, int base);

// The case fold of the 16-bit search: the 20 code-page letters 0x80-0x9A become their Latin-1
// partners, then A-Z and 0xC0-0xDD add 32, 0x100-0x176 set bit 0 and 0x179-0x17D become the
// next even value.
char16_t UnicodeCharFold(char16_t u);
// Index of the first occurrence of the word in the text under UnicodeCharFold, or -1. An
// empty word is found at 0; a null word or text finds nothing.
int UnicodeFindNoCase(const char16_t* word, const char16_t* text);
// Index of the first occurrence of the word in the text, ASCII letters compared without
// case, or -1. An empty word is found at 0; a null word or text finds nothing.
int FindNoCase(const char* word, const char* text);
// Whether two zero-terminated texts are equal with ASCII letters compared without case.
bool EqualNoCase(const char* a, const char* b);

// Whether a line may break between the units p and n (the CJK rule): only when one of them is
// an ideograph, a Hangul syllable or a compatibility ideograph, not after an opening bracket
// or currency sign, and not before closing punctuation.
bool UnicodeCanBreakBetween(char16_t p, char16_t n);

// The space width and the character gap of the unicode fonts. A width outside 1 to 20 shows
// the message box "Unreasonable width of space character." and is stored all the same.
int UnicodeGetSpaceWidth();
void UnicodeSetSpaceWidth(int width);
void UnicodeSetCharGap(bool flag);
bool UnicodeGetCharGap();
