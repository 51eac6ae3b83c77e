/*
 * Turns seven configured constants and a connection seed into a keystream and XORs bytes with it.
 * ReadLoginKeyConstants first gathers the values as text, then converts and range-checks them.
 * Init mixes the result with the seed into two registers, which Crypt uses and advances. Init must
 * therefore come before Crypt, and bytes must pass through Crypt in stream order, since a skipped
 * or repeated byte shifts the keystream for the rest.
 */
#include "net/LoginCipher.h"

#include <cctype>
#include <optional>

#include "app/KVReport.h"

namespace {

constexpr int kConstantCount = 7;

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '='; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for a negative char, which a byte above 0x7F is where char is
        // signed; hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The whole text as an unsigned number, decimal or "0x" hexadecimal; blanks around it allowed.
std::optional<uint64_t> parseNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    unsigned base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Sixteen digits cannot overflow 64 bits in either base: 16 hexadecimal digits fill them
    // exactly. A bare "0x" stays in base 10 and fails at the x.
    if (text.empty() || text.size() > 16) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = unsigned(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = unsigned(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = unsigned(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return value;
}

}  // namespace

bool ReadLoginKeyConstants(std::string_view configText, LoginKeyConstants& out) {
    static const char* const kNames[kConstantCount] = {"LoginKey1", "LoginKey2", "LoginKey3", "LoginKey4",
                                                       "LoginKey5", "LoginKey6", "LoginKey7"};
    std::string_view values[kConstantCount];
    bool found[kConstantCount] = {};

    size_t pos = 0;
    while (pos < configText.size()) {
        size_t end = pos;
        while (end < configText.size() && !isLineEnd(configText[end])) {
            ++end;
        }
        std::string_view line = configText.substr(pos, end - pos);
        // Steps over one line-end character; after "\r\n" the "\n" gives an empty line, which the
        // empty-name test drops.
        pos = end + 1;

        // The name is the first token; the value starts right after the one character that
        // ends it (further tabs and form feeds skipped) and runs to the next tab or form feed.
        size_t i = 0;
        while (i < line.size() && isSeparator(line[i])) {
            ++i;
        }
        size_t nameEnd = i;
        while (nameEnd < line.size() && !isSeparator(line[nameEnd])) {
            ++nameEnd;
        }
        const std::string_view name = line.substr(i, nameEnd - i);
        size_t v = nameEnd < line.size() ? nameEnd + 1 : nameEnd;
        while (v < line.size() && (line[v] == '\t' || line[v] == '\f')) {
            ++v;
        }
        size_t valueEnd = v;
        while (valueEnd < line.size() && line[valueEnd] != '\t' && line[valueEnd] != '\f') {
            ++valueEnd;
        }
        const std::string_view value = line.substr(v, valueEnd - v);
        // A name without a value neither replaces an earlier value nor counts as found.
        if (name.empty() || value.empty()) {
            continue;
        }
        for (int k = 0; k < kConstantCount; ++k) {
            if (sameName(name, kNames[k])) {
                values[k] = value;
                found[k] = true;
            }
        }
    }

    LoginKeyConstants read;
    for (int k = 0; k < kConstantCount; ++k) {
        if (!found[k]) {
            KVReport::error("ReadLoginKeyConstants: the directive %s is missing.\n", kNames[k]);
            return false;
        }
        // The width check keeps the casts below from dropping bits: 0x10000 is refused for
        // LoginKey1 but accepted for LoginKey5.
        const uint64_t limit = k < 4 ? 0xFFFFu : 0xFFFFFFFFu;
        const std::optional<uint64_t> number = parseNumber(values[k]);
        if (!number || *number > limit) {
            KVReport::error("ReadLoginKeyConstants: the value of %s is not a %d-bit number.\n", kNames[k],
                            k < 4 ? 16 : 32);
            return false;
        }
        if (k < 4) {
            read.seedKey[k] = static_cast<uint16_t>(*number);
        } else {
            read.stepKey[k - 4] = static_cast<uint32_t>(*number);
        }
    }
    out = read;
    return true;
}

void LoginCipher::Init(uint32_t seed, const LoginKeyConstants& constants) {
    const uint32_t seedLow = seed & 0xFFFFu;
    const uint32_t seedHigh = seed >> 16;
    const uint32_t notLow = ~seed & 0xFFFFu;
    const uint32_t notHigh = ~seed >> 16;
    // Before the keys go in, seed 0x12345678 gives 0xA9875678 here and 0xEDCB1234 in the second
    // register: a seed half below, its complement above. Key 0 goes into the low half here, but
    // key 3 does in the second register.
    m_register1 = ((notLow ^ constants.seedKey[1]) << 16) | (seedLow ^ constants.seedKey[0]);
    m_register2 = ((notHigh ^ constants.seedKey[2]) << 16) | (seedHigh ^ constants.seedKey[3]);
    for (int k = 0; k < 3; ++k) {
        m_step[k] = constants.stepKey[k];
    }
}

void LoginCipher::Crypt(const uint8_t* source, uint8_t* target, size_t n) {
    uint32_t r1 = m_register1;
    uint32_t r2 = m_register2;
    for (size_t i = 0; i < n; ++i) {
        target[i] = static_cast<uint8_t>(source[i] ^ (r1 & 0xFFu));
        const uint32_t low1 = r1 << 31;
        // Both shifts of r2 take in the old low bit of r1, and r1 then takes the old low bit of
        // r2, so next2 is held aside until r1 is updated.
        uint32_t next2 = ((r2 >> 1) | low1) ^ m_step[0];
        next2 = ((next2 >> 1) | low1) ^ m_step[1];
        r1 = ((r1 >> 1) | (r2 << 31)) ^ m_step[2];
        r2 = next2;
    }
    // Saved so that the next call carries on: 3 bytes and then 5 encipher the same as 8 at once.
    m_register1 = r1;
    m_register2 = r2;
}
