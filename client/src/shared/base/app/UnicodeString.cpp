/*
 * Stores zero-terminated 16-bit text in CUnicodeString, where each object owns its buffer, and
 * offers free routines over raw text for copying, converting, comparing, searching and line
 * breaking. Assignments and appends of 16-bit text pass through AssignUnits and AppendUnits, which
 * cope with a source inside the string's own buffer and get room from Reserve. Widening turns one
 * byte into one unit, so lengths carry over unchanged. The 16-bit comparisons share CompareUnits
 * and the two searches share BoyerMooreFind, with the caller passing the fold. The capacity counts
 * the terminator, the length does not, and a null buffer goes with 0 for both.
 */
#include "app/UnicodeString.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/CodePage.h"
#include "app/ExitList.h"

namespace {

// The one empty text that GetAt hands out for an index outside the string.
const char16_t kEmptyText[1] = {0};

char16_t FoldAZ(char16_t u) { return (u >= u'A' && u <= u'Z') ? static_cast<char16_t>(u + 32) : u; }

int Ansi8Len(const char* s) { return s == nullptr ? 0 : static_cast<int>(std::strlen(s)); }

// Adds a digit to a magnitude that stops growing once it is past every int.
constexpr int64_t kMagnitudeCap = int64_t{1} << 40;
// Clamping after each step keeps the next product, at most 2^40 x 16 in size, far inside 64 bits,
// so a long row of digits cannot overflow. The lower clamp is needed because ParseRange passes
// negative digits for units below 48.
int64_t AddDigit(int64_t value, int base, int digit) {
    value = value * base + digit;
    if (value > kMagnitudeCap) {
        value = kMagnitudeCap;
    } else if (value < -kMagnitudeCap) {
        value = -kMagnitudeCap;
    }
    return value;
}

int Saturate(int64_t value) {
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// Digit value of u in the base (16 or 10), or -1.
int DigitOf(char16_t u, int base) {
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (base == 16) {
        if (u >= u'a' && u <= u'f') {
            return u - u'a' + 10;
        }
        if (u >= u'A' && u <= u'F') {
            return u - u'A' + 10;
        }
    }
    return -1;
}

// The sign is collected apart from the digits and applied at the end, so "1-2" reads as -12 and
// "--5" as 5. A leading space is neither sign nor digit, so " 5" stops at once and gives 0.
int ParseNumber(const char16_t* s, int base) {
    if (s == nullptr) {
        return 0;
    }
    int64_t magnitude = 0;
    bool negative = false;
    for (; *s != 0; ++s) {
        if (*s == u'-') {
            negative = !negative;
            continue;
        }
        if (*s == u'+') {
            continue;
        }
        const int d = DigitOf(*s, base);
        if (d < 0) {
            break;
        }
        magnitude = AddDigit(magnitude, base, d);
    }
    return Saturate(negative ? -magnitude : magnitude);
}

// The Boyer-Moore search over folded characters: a bad-character table and a good-suffix
// table, the word compared from its end backwards at each alignment, the alignment moved by
// the larger shift. The bad-character table has 256 entries indexed by the folded code's low
// byte; codes that share an entry share the smallest shift, which never skips a match.
template <class Char, class Fold>
int BoyerMooreFind(const Char* word, int m, const Char* text, int n, Fold fold) {
    if (m == 0) {
        return 0;
    }
    if (m > n) {
        return -1;
    }
    // The word is folded once up front, text units as they are compared. A fold maps one unit to
    // one unit, so the index found is valid in the unfolded text too.
    std::vector<Char> pat(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        pat[static_cast<size_t>(i)] = fold(word[i]);
    }
    int last[256];
    for (int& v : last) {
        v = -1;
    }
    for (int i = 0; i < m; ++i) {
        // Later positions overwrite earlier ones, leaving the rightmost place of each low byte, or
        // -1 for none. The mask also brings a negative char, which widens to a huge unsigned
        // value, back into 0 to 255.
        last[static_cast<unsigned>(pat[static_cast<size_t>(i)]) & 0xFFu] = i;
    }
    // Good-suffix shifts, from the borders of the word's suffixes.
    std::vector<int> shift(static_cast<size_t>(m) + 1, 0);
    // border[i] is where the widest border of the suffix starting at i begins, a border being a
    // shorter suffix that is also a prefix. The value m + 1 belongs to the empty suffix and ends
    // the chain.
    std::vector<int> border(static_cast<size_t>(m) + 1, 0);
    int i = m;
    int j = m + 1;
    border[static_cast<size_t>(i)] = j;
    // shift[j] is set when the suffix from j occurs again further left with a different unit in
    // front of it; the first value found is the smallest and is kept. For "abab" this pass sets
    // shift[4] = 1 and leaves border as 2, 3, 4, 4, 5.
    while (i > 0) {
        while (j <= m && pat[static_cast<size_t>(i - 1)] != pat[static_cast<size_t>(j - 1)]) {
            if (shift[static_cast<size_t>(j)] == 0) {
                shift[static_cast<size_t>(j)] = j - i;
            }
            j = border[static_cast<size_t>(j)];
        }
        --i;
        --j;
        border[static_cast<size_t>(i)] = j;
    }
    // Entries still 0 have no such second occurrence, so the word moves until its widest border
    // that fits inside the matched suffix lines up again. For "abab" the finished shifts are 2, 2,
    // 2, 4, 1.
    j = border[0];
    for (i = 0; i <= m; ++i) {
        if (shift[static_cast<size_t>(i)] == 0) {
            shift[static_cast<size_t>(i)] = j;
        }
        if (i == j) {
            j = border[static_cast<size_t>(j)];
        }
    }
    int s = 0;
    while (s <= n - m) {
        int k = m - 1;
        Char c = 0;
        while (k >= 0 && pat[static_cast<size_t>(k)] == (c = fold(text[s + k]))) {
            --k;
        }
        if (k < 0) {
            return s;
        }
        // This can be zero or negative when the unit's last place lies right of k; the good-suffix
        // shift is at least 1, so the larger of the two always moves on. Searching "abab" in
        // "abacabab", the "c" at k = 3 gives bad = 3 - (-1) = 4 and good = 1, and the word is
        // found at 4.
        const int bad = k - last[static_cast<unsigned>(c) & 0xFFu];
        const int good = shift[static_cast<size_t>(k) + 1];
        s += bad > good ? bad : good;
    }
    return -1;
}

// The first range takes in CJK punctuation and kana as well as ideographs. The full-width forms
// from 0xFF00 up are outside all three, so next to a Latin letter they give no break.
bool IsIdeograph(char16_t u) {
    return (u >= 0x3000 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF);
}

// The straight quotes, whose direction the unit does not tell, are in both this set and IsClosing,
// so no break is allowed between one and an ideograph on either side.
bool IsOpening(char16_t u) {
    switch (u) {
        case u'"': case u'$': case u'\'': case u'(': case u'[': case u'\\': case u'{':
        case 0x00A3: case 0x00A5: case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010:
        case 0x3014: case 0xFF04: case 0xFF08: case 0xFF3B: case 0xFF5B: case 0xFF62: case 0xFFE1:
        case 0xFFE5:
            return true;
        default:
            return false;
    }
}

bool IsClosing(char16_t u) {
    if ((u >= 0x309B && u <= 0x309E) || (u >= 0xFF63 && u <= 0xFF65)) {
        return true;
    }
    switch (u) {
        case u'!': case u'"': case u'%': case u'\'': case u')': case u',': case u'.': case u':':
        case u';': case u'?': case u']': case u'}':
        case 0x00A2: case 0x00B0: case 0x2030: case 0x2032: case 0x2033: case 0x2103: case 0x3001:
        case 0x3002: case 0x3005: case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011:
        case 0x3015: case 0x30FB: case 0x30FD: case 0x30FE: case 0xFF01: case 0xFF05: case 0xFF09:
        case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF1F: case 0xFF3D: case 0xFF5D:
        case 0xFF61: case 0xFF9E: case 0xFF9F: case 0xFFE0:
            return true;
        default:
            return false;
    }
}

int g_spaceWidth = 6;
bool g_charGap = false;

}  // namespace

// ---------------------------------------------------------------------------------------------
// CUnicodeString

CUnicodeString::CUnicodeString()
    : m_buffer(new char16_t[1]{0}), m_length(0), m_growStep(GROW_STEP), m_capacity(1) {}

CUnicodeString::CUnicodeString(const char16_t* text)
    : m_buffer(nullptr), m_length(0), m_growStep(GROW_STEP), m_capacity(0) {
    // Null and empty text differ: null leaves no buffer, while "" reaches AssignUnits with length
    // 0 and gets a buffer holding the terminator.
    if (text != nullptr) {
        AssignUnits(text, UnicodeStrLen(text));
    }
}

CUnicodeString::CUnicodeString(const char* text)
    : m_buffer(nullptr), m_length(0), m_growStep(GROW_STEP), m_capacity(0) {
    if (text != nullptr) {
        *this = text;
    }
}

CUnicodeString::CUnicodeString(const CUnicodeString& other)
    : m_buffer(nullptr), m_length(0), m_growStep(GROW_STEP), m_capacity(0) {
    if (other.m_buffer != nullptr) {
        AssignUnits(other.m_buffer, other.m_length);
    }
}

CUnicodeString::~CUnicodeString() { delete[] m_buffer; }

// needed counts the terminator, so the text and its 0 are copied together. With GROW_STEP at 1,
// Reserve(5) allocates 6 units; adding units singly thus reallocates about every second time.
void CUnicodeString::Reserve(int needed) {
    if (needed <= m_capacity) {
        return;
    }
    const int capacity = needed + m_growStep;
    char16_t* fresh = new char16_t[static_cast<size_t>(capacity)];
    if (m_buffer != nullptr) {
        std::memcpy(fresh, m_buffer, (static_cast<size_t>(m_length) + 1) * sizeof(char16_t));
    } else {
        fresh[0] = 0;
    }
    delete[] m_buffer;
    m_buffer = fresh;
    m_capacity = capacity;
}

// len excludes the terminator, and a source inside this buffer must end within the string's
// length, so the result fits. The test for such a source comes before anything is freed, since
// freeing would destroy it. It compares integers because the language does not specify the order
// of pointers into unrelated arrays.
void CUnicodeString::AssignUnits(const char16_t* text, int len) {
    const auto at = reinterpret_cast<uintptr_t>(text);
    const auto begin = reinterpret_cast<uintptr_t>(m_buffer);
    if (m_buffer != nullptr && at >= begin && at < begin + static_cast<uintptr_t>(m_capacity) * sizeof(char16_t)) {
        // A part of this string's own text: move it down in place.
        std::memmove(m_buffer, text, static_cast<size_t>(len) * sizeof(char16_t));
    } else {
        // The old text is not wanted, so it is freed first and Reserve has nothing to copy.
        // Resetting the fields before the allocation leaves a valid empty string if new throws.
        if (len + 1 > m_capacity) {
            delete[] m_buffer;
            m_buffer = nullptr;
            m_length = 0;
            m_capacity = 0;
            Reserve(len + 1);
        }
        std::memcpy(m_buffer, text, static_cast<size_t>(len) * sizeof(char16_t));
    }
    m_buffer[len] = 0;
    m_length = len;
}

// Callers measure len before the call, so a string can be appended to itself: "ab" becomes "abab",
// the first new unit overwriting the old terminator and a new one set last.
void CUnicodeString::AppendUnits(const char16_t* text, int len) {
    if (len <= 0) {
        return;
    }
    if (m_length + len + 1 > m_capacity) {
        // Keep the source alive across the reallocation when it is this string's own text.
        std::vector<char16_t> copy(text, text + len);
        Reserve(m_length + len + 1);
        std::memcpy(m_buffer + m_length, copy.data(), static_cast<size_t>(len) * sizeof(char16_t));
    } else {
        std::memmove(m_buffer + m_length, text, static_cast<size_t>(len) * sizeof(char16_t));
    }
    m_length += len;
    m_buffer[m_length] = 0;
}

CUnicodeString& CUnicodeString::operator=(const char16_t* text) {
    if (text == nullptr) {
        if (m_buffer != nullptr) {
            m_buffer[0] = 0;
        }
        m_length = 0;
        return *this;
    }
    AssignUnits(text, UnicodeStrLen(text));
    return *this;
}

CUnicodeString& CUnicodeString::operator=(const CUnicodeString& other) {
    if (this == &other) {
        return *this;
    }
    if (other.m_buffer == nullptr) {
        // The cast picks the overload for 16-bit text; a bare nullptr would fit the 8-bit one
        // equally well.
        return *this = static_cast<const char16_t*>(nullptr);
    }
    AssignUnits(other.m_buffer, other.m_length);
    return *this;
}

CUnicodeString& CUnicodeString::operator=(const char* text) {
    if (text == nullptr) {
        return *this = static_cast<const char16_t*>(nullptr);
    }
    const int len = Ansi8Len(text);
    if (len + 1 > m_capacity) {
        delete[] m_buffer;
        m_buffer = nullptr;
        m_length = 0;
        m_capacity = 0;
        Reserve(len + 1);
    }
    for (int i = 0; i < len; ++i) {
        m_buffer[i] = CodePage::ToUnicode(static_cast<unsigned char>(text[i]));
    }
    m_buffer[len] = 0;
    m_length = len;
    return *this;
}

void CUnicodeString::Assign(int value) {
    // The longest decimal int, -2147483648, takes 11 units and the terminator, so 16 are enough.
    char16_t digits[16];
    UnicodeItoa(value, digits, 10);
    *this = digits;
}

char16_t* CUnicodeString::Append(const char16_t* text) {
    if (text != nullptr) {
        AppendUnits(text, UnicodeStrLen(text));
    }
    return m_buffer;
}

CUnicodeString& CUnicodeString::operator+=(const CUnicodeString& other) {
    if (other.m_buffer != nullptr) {
        AppendUnits(other.m_buffer, other.m_length);
    }
    return *this;
}

void CUnicodeString::AppendInt(int value) {
    char16_t digits[16];
    UnicodeItoa(value, digits, 10);
    Append(digits);
}

CUnicodeString& CUnicodeString::operator+=(char16_t unit) {
    if (unit != 0) {
        AppendUnits(&unit, 1);
    }
    return *this;
}

// The joined text is built in a new buffer before the old one is deleted, so prepending a string
// to itself works too.
void CUnicodeString::Prepend(const CUnicodeString& other) {
    const int front = other.m_length;
    if (other.m_buffer == nullptr || front == 0) {
        return;
    }
    const int total = front + m_length;
    char16_t* fresh = new char16_t[static_cast<size_t>(total) + 1];
    std::memcpy(fresh, other.m_buffer, static_cast<size_t>(front) * sizeof(char16_t));
    if (m_buffer != nullptr) {
        std::memcpy(fresh + front, m_buffer, static_cast<size_t>(m_length) * sizeof(char16_t));
    }
    fresh[total] = 0;
    delete[] m_buffer;
    m_buffer = fresh;
    m_length = total;
    m_capacity = total + 1;
}

bool CUnicodeString::EqualsNoCase(const CUnicodeString& other) const {
    return UnicodeStrICmp(m_buffer, other.m_buffer) == 0;
}

bool CUnicodeString::DiffersNoCase(const CUnicodeString& other) const { return !EqualsNoCase(other); }

// The pointer leads into the buffer, so it reads on to the end of the text and must not be kept
// across a change of the string.
const char16_t* CUnicodeString::GetAt(int index) const {
    if (m_buffer != nullptr && index >= 0 && index < m_length) {
        return m_buffer + index;
    }
    return kEmptyText;
}

namespace {

// Whether the first count units equal the first count bytes of an 8-bit text, widened.
bool sameUnitsAsAnsi(const char16_t* units, const char* text, int count) {
    for (int i = 0; i < count; ++i) {
        if (CodePage::ToUnicode(static_cast<unsigned char>(text[i])) != units[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool CUnicodeString::StartsWithAscii(const char* text) const {
    if (m_buffer == nullptr) {
        return false;
    }
    // Null text has length 0 and so, like "", is a prefix of a string that has a buffer.
    const int len = Ansi8Len(text);
    return len <= m_length && sameUnitsAsAnsi(m_buffer, text, len);
}

bool CUnicodeString::IsPrefixOfAscii(const char* text) const {
    if (m_buffer == nullptr) {
        return false;
    }
    // The roles are swapped here: an allocated empty string passes for any text, a null buffer for
    // none.
    return m_length <= Ansi8Len(text) && sameUnitsAsAnsi(m_buffer, text, m_length);
}

// "name=a=b" cut at "=" gives "a=b", since the scan stops at the first match. Without a match out
// is emptied, which also empties this string when the two are the same object.
void CUnicodeString::AfterChar(CUnicodeString& out, char16_t unit) const {
    if (m_buffer != nullptr) {
        for (int i = 0; i < m_length; ++i) {
            if (m_buffer[i] == unit) {
                // AssignUnits moves the text down in place when out is this string.
                out.AssignUnits(m_buffer + i + 1, m_length - i - 1);
                return;
            }
        }
    }
    out = u"";
}

// "size[12-40]" gives 12 and 40. Units are not checked for being digits: in "[7]" the "]" counts
// toward low as 93 - 48 = 45, giving 7 x 10 + 45 = 115, and high stays 0.
void CUnicodeString::ParseRange(int& low, int& high) const {
    low = 0;
    high = 0;
    if (m_buffer == nullptr) {
        return;
    }
    const char16_t* p = m_buffer;
    while (*p != 0 && *p != u'[') {
        ++p;
    }
    if (*p == 0) {
        return;
    }
    ++p;
    int64_t value = 0;
    for (; *p != 0 && *p != u'-'; ++p) {
        value = AddDigit(value, 10, *p - 48);
    }
    low = Saturate(value);
    if (*p == 0) {
        return;
    }
    ++p;
    value = 0;
    for (; *p != 0 && *p != u']'; ++p) {
        value = AddDigit(value, 10, *p - 48);
    }
    high = Saturate(value);
}

bool CUnicodeString::RemoveLast(char16_t unit) {
    if (m_buffer == nullptr || m_length == 0 || m_buffer[m_length - 1] != unit) {
        return false;
    }
    --m_length;
    m_buffer[m_length] = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Free routines

int UnicodeStrLen(const char16_t* s) {
    if (s == nullptr) {
        return 0;
    }
    int n = 0;
    while (s[n] != 0) {
        ++n;
    }
    return n;
}

namespace {
// The difference test comes before the end test, so the terminator, the lowest value, makes a
// shorter text sort first: "ab" is below "abc". Equal zeros mean that both texts ended together.
// Callers without a limit pass LONG_MAX as n.
template <class Fold>
int CompareUnits(const char16_t* a, const char16_t* b, long n, Fold fold) {
    if (a == nullptr) {
        a = kEmptyText;
    }
    if (b == nullptr) {
        b = kEmptyText;
    }
    for (long i = 0; i < n; ++i) {
        const char16_t x = fold(a[i]);
        const char16_t y = fold(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
        if (x == 0) {
            return 0;
        }
    }
    return 0;
}
}  // namespace

int UnicodeStrCmp(const char16_t* a, const char16_t* b) {
    return CompareUnits(a, b, LONG_MAX, [](char16_t u) { return u; });
}

int UnicodeStrICmp(const char16_t* a, const char16_t* b) { return CompareUnits(a, b, LONG_MAX, FoldAZ); }

int UnicodeStrNICmp(const char16_t* a, const char16_t* b, int n) {
    return n <= 0 ? 0 : CompareUnits(a, b, n, FoldAZ);
}

char16_t* UnicodeStrCpy(char16_t* dst, const char16_t* src) {
    const int len = UnicodeStrLen(src);
    // memmove allows overlap: UnicodeStrCat of a text onto itself reads a range whose last unit,
    // the terminator, is also the first one written. Null src copies the shared empty text, so dst
    // becomes empty.
    std::memmove(dst, src == nullptr ? kEmptyText : src, (static_cast<size_t>(len) + 1) * sizeof(char16_t));
    return dst;
}

void UnicodeStrNCpy(char16_t* dst, const char16_t* src, int n) {
    if (dst == nullptr || src == nullptr || n < 0) {
        return;
    }
    int i = 0;
    // The limit is tested before src[i] is read, so src needs no terminator within its first n
    // units.
    for (; i < n && src[i] != 0; ++i) {
        dst[i] = src[i];
    }
    dst[i] = 0;
}

char16_t* UnicodeStrDup(const char16_t* src) {
    if (src == nullptr) {
        return nullptr;
    }
    const int len = UnicodeStrLen(src);
    char16_t* copy = new char16_t[static_cast<size_t>(len) + 1];
    std::memcpy(copy, src, (static_cast<size_t>(len) + 1) * sizeof(char16_t));
    return copy;
}

char16_t* UnicodeStrCat(char16_t* dst, const char16_t* src) {
    UnicodeStrCpy(dst + UnicodeStrLen(dst), src);
    return dst;
}

char16_t* UnicodeCatAnsi(char16_t* dst, const char* src) {
    char16_t* p = dst + UnicodeStrLen(dst);
    if (src != nullptr) {
        for (; *src != '\0'; ++src) {
            *p++ = CodePage::ToUnicode(static_cast<unsigned char>(*src));
        }
    }
    *p = 0;
    return dst;
}

int UnicodeFromAnsi(char16_t* dst, const char* src, int dstCapacity) {
    if (dst == nullptr || dstCapacity < 1) {
        return 0;
    }
    int n = 0;
    if (src != nullptr) {
        // One element is held back for the terminator: "hello" into a capacity of 4 stores "hel"
        // and returns 3.
        for (; n < dstCapacity - 1 && src[n] != '\0'; ++n) {
            dst[n] = CodePage::ToUnicode(static_cast<unsigned char>(src[n]));
        }
    }
    dst[n] = 0;
    return n;
}

int UnicodeCopyFromAnsi(char16_t* dst, const char* src, int dstCapacity) {
    return UnicodeFromAnsi(dst, src, dstCapacity);
}

int UnicodeToNarrow(char* dst, const char16_t* src, int dstCapacity) {
    if (dst == nullptr || dstCapacity < 1) {
        return 0;
    }
    int n = 0;
    if (src != nullptr) {
        for (; n < dstCapacity - 1 && src[n] != 0; ++n) {
            dst[n] = CodePage::FromUnicode(src[n]);
        }
    }
    dst[n] = '\0';
    return n;
}

int UnicodeToAscii(char* dst, const char16_t* src, int dstCapacity) {
    if (dst == nullptr || dstCapacity < 1) {
        return 0;
    }
    int n = 0;
    if (src != nullptr) {
        for (; n < dstCapacity - 1 && *src != 0; ++src) {
            // Dropped units use no room, because n advances for kept ones alone: the units "a",
            // 0xE9, "b" fit a capacity of 3 as "ab".
            if (*src < 128) {
                dst[n++] = static_cast<char>(*src);
            }
        }
    }
    dst[n] = '\0';
    return n;
}

bool UnicodeIsSpace(char16_t u) { return u == 32; }
bool UnicodeIsDigit(char16_t u) { return u >= 48 && u <= 57; }

int UnicodeAtoi(const char16_t* s) { return ParseNumber(s, 10); }
int UnicodeHexAtoi(const char16_t* s) { return ParseNumber(s, 16); }

char16_t* UnicodeItoa(int value, char16_t* out, int base) {
    if (base < 2 || base > 36) {
        base = 10;
    }
    // The magnitude in unsigned arithmetic, so that the smallest int has one too.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // Base 2 needs the most room, 32 digits. They come lowest first and are copied out backwards:
    // 42 yields "2", then "4", and is written "42".
    char16_t digits[34];
    int n = 0;
    do {
        const uint32_t d = magnitude % static_cast<uint32_t>(base);
        digits[n++] = static_cast<char16_t>(d < 10 ? u'0' + d : u'a' + (d - 10));
        magnitude /= static_cast<uint32_t>(base);
    } while (magnitude != 0);
    char16_t* p = out;
    if (value < 0) {
        *p++ = u'-';
    }
    while (n > 0) {
        *p++ = digits[--n];
    }
    *p = 0;
    return out;
}

// The steps build on each other: 0x80 becomes 0xC7 in the table and 0xE7 in the next step, the
// same result as for 0x87. A code in the range without a table entry, such as 0x86, keeps its
// value.
char16_t UnicodeCharFold(char16_t u) {
    static constexpr char16_t kFrom[20] = {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x87, 0x88, 0x89, 0x8a,
                                           0x8b, 0x8c, 0x8e, 0x90, 0x93, 0x94, 0x96, 0x97, 0x99, 0x9a};
    static constexpr char16_t kTo[20] = {0xc7, 0xfc, 0xe9, 0xe3, 0xe4, 0xe0, 0xe7, 0xea, 0xeb, 0xe8,
                                         0xef, 0xee, 0xc4, 0xeb, 0xf4, 0xf6, 0xfb, 0xf9, 0xd6, 0xdc};
    if (u >= 0x80 && u <= 0x9a) {
        for (int i = 0; i < 20; ++i) {
            if (kFrom[i] == u) {
                u = kTo[i];
                break;
            }
        }
    }
    if ((u >= 0x41 && u <= 0x5a) || (u >= 0xc0 && u <= 0xdd)) {
        return static_cast<char16_t>(u + 32);
    }
    // An even code and the odd one after it share a result here: 0x100 and 0x101 both give 0x101.
    // From 0x179 the pairs start on an odd code, so the step below rounds up to even: 0x179 and
    // 0x17A give 0x17A.
    if (u >= 0x100 && u <= 0x176) {
        return static_cast<char16_t>(u | 1);
    }
    if (u >= 0x179 && u <= 0x17d) {
        return static_cast<char16_t>((u + 1) & ~1);
    }
    return u;
}

int UnicodeFindNoCase(const char16_t* word, const char16_t* text) {
    if (word == nullptr || text == nullptr) {
        return -1;
    }
    return BoyerMooreFind(word, UnicodeStrLen(word), text, UnicodeStrLen(text), UnicodeCharFold);
}

int FindNoCase(const char* word, const char* text) {
    if (word == nullptr || text == nullptr) {
        return -1;
    }
    auto lower = [](char c) -> unsigned char {
        const auto b = static_cast<unsigned char>(c);
        return (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + 32) : b;
    };
    return BoyerMooreFind(word, Ansi8Len(word), text, Ansi8Len(text), lower);
}

bool EqualNoCase(const char* a, const char* b) {
    auto lower = [](char c) -> unsigned char {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + 32) : u;
    };
    // The end test follows the equality test, so a zero in a is known to be a zero in b too.
    // Neither pointer may be null.
    for (;; ++a, ++b) {
        if (lower(*a) != lower(*b)) return false;
        if (*a == '\0') return true;
    }
}

bool UnicodeCanBreakBetween(char16_t p, char16_t n) {
    if (!IsIdeograph(p) && !IsIdeograph(n)) {
        return false;
    }
    // Reached when one of the units is an ideograph, so the start or end of a text next to one
    // allows a break, while 0 next to a Latin letter was already refused above.
    if (p == 0 || n == 0) {
        return true;
    }
    if (IsOpening(p)) {
        return false;
    }
    if (IsClosing(n)) {
        return false;
    }
    return true;
}

int UnicodeGetSpaceWidth() { return g_spaceWidth; }

void UnicodeSetSpaceWidth(int width) {
    if (width < 1 || width > 20) {
        ShowMessage("Unreasonable width of space character.", "UnicodeSetSpaceWidth()", 0);
    }
    g_spaceWidth = width;
}

void UnicodeSetCharGap(bool flag) { g_charGap = flag; }
bool UnicodeGetCharGap() { return g_charGap; }
