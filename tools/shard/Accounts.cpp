/*
 * Turns account lines into records and back, and checks a password against them. accountLine
 * stretches a password with a new salt and writes both as hexadecimal; readAccounts parses such
 * lines; findAccount stretches the offered password with the stored salt and compares the keys.
 * Writer and reader share the same name rule and limits, so a written line reads back.
 */
#include "Accounts.h"

#include <nettle/memops.h>
#include <nettle/pbkdf2.h>

#include <cstdio>
#include <random>
#include <sstream>

namespace shard {

namespace {

// The count is not stored in the account line, so changing it makes every key already written stop
// matching.
constexpr unsigned ROUNDS = 20000;
constexpr size_t KEY_BYTES = 32;
// Used only for new lines; the reader takes a salt of any length but zero.
constexpr size_t SALT_BYTES = 16;
constexpr size_t NAME_MAX = 29;
constexpr size_t CHARACTERS_MAX = 5;

std::vector<uint8_t> stretch(std::string_view password, const std::vector<uint8_t>& salt) {
    std::vector<uint8_t> key(KEY_BYTES);
    pbkdf2_hmac_sha256(password.size(), reinterpret_cast<const uint8_t*>(password.data()), ROUNDS, salt.size(),
                       salt.data(), key.size(), key.data());
    return key;
}

// Two digits make a byte: "a7" is 10 * 16 + 7 = 167. After a bad digit, out keeps the bytes read
// before it.
bool fromHex(const std::string& text, std::vector<uint8_t>& out) {
    if (text.empty() || text.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned v = 0;
        for (size_t j = i; j < i + 2; ++j) {
            const char c = text[j];
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return false;
            v = v * 16 + unsigned(d);
        }
        out.push_back(uint8_t(v));
    }
    return true;
}

std::string toHex(const std::vector<uint8_t>& bytes) {
    std::string out;
    char b[3];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02x", v);
        out += b;
    }
    return out;
}

bool nameFits(std::string_view name) {
    if (name.empty() || name.size() > NAME_MAX) return false;
    // Blanks would split the name into two words of the line. The cast keeps bytes above 127 from
    // counting as negative and being refused.
    for (char c : name)
        if (uint8_t(c) <= ' ') return false;
    return true;
}

}  // namespace

bool readAccounts(std::string_view text, std::vector<Account>& accounts, std::string& error) {
    accounts.clear();
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string word; in >> word;) w.push_back(word);
        // Skipped lines still count, so the number in an error is the line's place in the text.
        if (w.empty() || w[0][0] == '#') continue;
        Account a;
        a.name = w[0];
        // Four to eight words: three fixed ones and one to five characters. findAccount compares
        // KEY_BYTES bytes and relies on the length checked here.
        bool ok = w.size() >= 4 && w.size() <= 3 + CHARACTERS_MAX && nameFits(a.name) && fromHex(w[1], a.salt) &&
                  fromHex(w[2], a.key) && a.key.size() == KEY_BYTES;
        for (size_t i = 3; ok && i < w.size(); ++i) {
            ok = nameFits(w[i]);
            a.characters.push_back(w[i]);
        }
        if (!ok) {
            error = "line " + std::to_string(number) + ": not an account line (NAME SALT KEY CHARACTER...)";
            return false;
        }
        accounts.push_back(std::move(a));
    }
    return true;
}

const Account* findAccount(const std::vector<Account>& accounts, std::string_view name, std::string_view password) {
    for (const Account& a : accounts) {
        if (a.name != name) continue;
        const std::vector<uint8_t> key = stretch(password, a.salt);
        // The first account of that name decides; a wrong password ends the search. The pointer
        // leads into the caller's vector and lasts only while that is unchanged.
        return memeql_sec(key.data(), a.key.data(), KEY_BYTES) ? &a : nullptr;
    }
    return nullptr;
}

std::string accountLine(std::string_view name, std::string_view password, const std::vector<std::string>& characters) {
    if (!nameFits(name) || characters.empty() || characters.size() > CHARACTERS_MAX) return {};
    for (const std::string& c : characters)
        if (!nameFits(c)) return {};
    std::random_device random;
    std::vector<uint8_t> salt(SALT_BYTES);
    for (uint8_t& b : salt) b = uint8_t(random());
    std::string line = std::string(name) + " " + toHex(salt) + " " + toHex(stretch(password, salt));
    for (const std::string& c : characters) line += " " + c;
    return line;
}

}  // namespace shard
