// CStr: a growable, owned, zero-terminated 8-bit text in the system code page.
//
// An empty string may have a null buffer; every operation accepts that. When an operation
// needs more room than the capacity it allocates (needed length + grow step) bytes, copies
// and frees the old buffer; otherwise it works in place.
#pragma once

#include <cstddef>

class CStr {
public:
    static constexpr int GROW_STEP = 64;

    // Empty, with a null buffer.
    CStr();
    // A copy of the text with capacity length + 64; a null text gives an empty string.
    explicit CStr(const char* text);
    CStr(const CStr& other);
    CStr& operator=(const CStr& other);
    ~CStr();

    // Copies the text. A null text empties the string and keeps its buffer.
    CStr& operator=(const char* text);
    // Appends the text; a null or empty text changes nothing. Returns the buffer.
    char* Append(const char* text);
    CStr& operator+=(const char* text);
    // Appends the decimal text of the number.
    void AppendInt(int value);

    // The buffer (may be null).
    char* GetBuffer() const { return m_buffer; }
    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }

private:
    char* m_buffer;
    int m_length;
    int m_growStep;
    int m_capacity;
};
