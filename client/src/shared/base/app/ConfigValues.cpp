#include "app/ConfigValues.h"

#include "app/KVReport.h"
#include "platform/NameLookup.h"

#include <climits>
#include <cstring>
#include <vector>

namespace {

const char* const SOURCE_PATH = "client\\src\\shared\\base\\config";

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads count..maxDigits decimal digits at *p into value; false when there are too few or too many.
bool readDigits(const char*& p, int minDigits, int maxDigits, long& value) {
    int n = 0;
    value = 0;
    while (isDigit(*p)) {
        if (++n > maxDigits) return false;
        value = value * 10 + (*p - '0');
        ++p;
    }
    return n >= minDigits;
}

unsigned g_nextAddressIndex = 0;

}  // namespace

int32_t ParseConfigInt(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long value = 0;
    while (isDigit(*p)) {
        value = value * 10 + (*p++ - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int32_t>(value);
}

int32_t ParseConfigColor(const char* text) {
    if (!text) return 0;
    int red, green, blue;
    if (text[0] == '#') {
        int digits[6] = {0, 0, 0, 0, 0, 0};
        const char* p = text + 1;
        for (int i = 0; i < 6 && *p; ++i, ++p) digits[i] = hexDigit(*p);
        red = digits[0] * 16 + digits[1];
        green = digits[2] * 16 + digits[3];
        blue = digits[4] * 16 + digits[5];
    } else if (text[0] == '-') {
        return ParseConfigInt(text);
    } else {
        const uint32_t rgb = static_cast<uint32_t>(ParseConfigInt(text));
        red = (rgb >> 16) & 0xFF;
        green = (rgb >> 8) & 0xFF;
        blue = rgb & 0xFF;
    }
    return ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
}

bool ParseNumericAddress(const char* text, uint8_t address[4], uint16_t& port) {
    if (!text) return false;
    const char* p = text;
    uint8_t parts[4];
    for (int i = 0; i < 4; ++i) {
        long value;
        if (!readDigits(p, 1, 3, value) || value > 255) return false;
        parts[i] = static_cast<uint8_t>(value);
        if (*p++ != (i < 3 ? '.' : ',')) return false;
    }
    long value;
    if (!readDigits(p, 4, 5, value) || value < 1 || value > 65535 || *p != '\0') return false;
    std::memcpy(address, parts, 4);
    port = static_cast<uint16_t>(value);
    return true;
}

bool IsNumericAddress(const char* text) {
    if (!text) {
        KVReport::fatal("FILE:%s, Function: IsNumericAddress: val == 0.\n", SOURCE_PATH);
        return false;
    }
    uint8_t address[4];
    uint16_t port;
    return ParseNumericAddress(text, address, port);
}

void SplitHostPort(const char* text, std::string& host, uint16_t& port) {
    host.clear();
    port = 0;
    if (!text) return;
    const char* comma = std::strchr(text, ',');
    host = comma ? std::string(text, comma) : std::string(text);
    int32_t wanted = comma ? ParseConfigInt(comma + 1) : 0;
    if (wanted < 0 || wanted > 65535) wanted = 0;
    port = static_cast<uint16_t>(wanted);
}

uint32_t NextResolvedAddress(const std::vector<uint32_t>& found) {
    if (found.empty()) return 0;
    if (g_nextAddressIndex >= found.size()) g_nextAddressIndex = 0;
    return found[g_nextAddressIndex++];
}

bool ResolveHostPort(const char* text, uint8_t address[4], uint16_t& port) {
    std::memset(address, 0, 4);
    port = 0;
    if (!text) return false;
    std::string host;
    uint16_t wanted = 0;
    SplitHostPort(text, host, wanted);
    std::vector<uint32_t> found;
    if (!kvp::names::lookupIPv4(host, found)) return false;
    const uint32_t chosen = NextResolvedAddress(found);
    address[0] = static_cast<uint8_t>(chosen >> 24);
    address[1] = static_cast<uint8_t>(chosen >> 16);
    address[2] = static_cast<uint8_t>(chosen >> 8);
    address[3] = static_cast<uint8_t>(chosen);
    port = wanted;
    return true;
}

void SanitizeFolderName(std::string& text) {
    static const char SEPARATORS[] = "\\/:*?\"<>|.";
    if (text.find_first_of(SEPARATORS) != std::string::npos) {
        std::string result;
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find_first_of(SEPARATORS, start);
            if (end == std::string::npos) end = text.size();
            if (end > start) {
                result.append(text, start, end - start);
                result.push_back('_');
            }
            start = end + 1;
        }
        text = result;
    }
    if (!text.empty() && text.back() == ' ') text.back() = '_';
    if (text.size() > 29) text.resize(29);
}

std::string SafeFolderComponent(const char* text) {
    std::string name = text ? text : "";
    SanitizeFolderName(name);
    if (name.empty()) name = "_";
    return name;
}
