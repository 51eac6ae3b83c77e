/*
 * Stores the text in one heap buffer that the object owns and frees. Constructors start from the
 * null, zero-capacity state and then assign, so assignment and Append are the two places that
 * allocate. Both finish copying before they free the old buffer, which lets the source text lie
 * inside it.
 */
#include "app/CStr.h"

#include <cstdio>
#include <cstring>

CStr::CStr() : m_buffer(nullptr), m_length(0), m_growStep(GROW_STEP), m_capacity(0) {}

CStr::CStr(const char* text) : CStr() { *this = text; }

CStr::CStr(const CStr& other) : CStr() { *this = other.m_buffer; }

CStr& CStr::operator=(const CStr& other) {
    if (this != &other) {
        *this = other.m_buffer;
    }
    return *this;
}

CStr::~CStr() { delete[] m_buffer; }

CStr& CStr::operator=(const char* text) {
    if (text == nullptr) {
        if (m_buffer != nullptr) {
            m_buffer[0] = '\0';
        }
        m_length = 0;
        return *this;
    }
    const int len = static_cast<int>(std::strlen(text));
    if (m_capacity < len + 1) {
        // The text may lie inside the old buffer: copy before freeing it.
        char* fresh = new char[static_cast<size_t>(len) + static_cast<size_t>(m_growStep)];
        std::memcpy(fresh, text, static_cast<size_t>(len) + 1);
        delete[] m_buffer;
        m_buffer = fresh;
        // A 10-character text gets 74 bytes: room for its zero and 63 more characters.
        m_capacity = len + m_growStep;
    } else {
        // The source may overlap the buffer, which memcpy does not allow.
        std::memmove(m_buffer, text, static_cast<size_t>(len) + 1);
    }
    m_length = len;
    return *this;
}

char* CStr::Append(const char* text) {
    if (text == nullptr || text[0] == '\0') {
        return m_buffer;
    }
    const int len = static_cast<int>(std::strlen(text));
    const int needed = m_length + len + 1;
    if (m_capacity < needed) {
        const int capacity = m_length + len + m_growStep;
        char* fresh = new char[static_cast<size_t>(capacity)];
        if (m_buffer != nullptr) {
            // The old zero is not copied, as the new text starts on it. A null buffer goes with
            // length 0.
            std::memcpy(fresh, m_buffer, static_cast<size_t>(m_length));
        }
        std::memcpy(fresh + m_length, text, static_cast<size_t>(len) + 1);
        delete[] m_buffer;
        m_buffer = fresh;
        m_capacity = capacity;
    } else {
        std::memmove(m_buffer + m_length, text, static_cast<size_t>(len) + 1);
    }
    m_length += len;
    return m_buffer;
}

CStr& CStr::operator+=(const char* text) {
    Append(text);
    return *this;
}

void CStr::AppendInt(int value) {
    // The longest int text, "-2147483648", takes 12 bytes with its zero.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    Append(digits);
}
