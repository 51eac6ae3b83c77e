// The play mode's accounts: a small text file, one account a line, "#" lines and blank lines
// skipped:
//
//   NAME SALT KEY CHARACTER [CHARACTER ...]
//
// SALT and KEY are hexadecimal: KEY is the password stretched with the salt (PBKDF2 with
// HMAC-SHA256, 20000 rounds, 32 bytes), so that the file never holds a password. Names are at
// most 29 characters without blanks; an account has one to five characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shard {

struct Account {
    std::string name;
    std::vector<uint8_t> salt;
    std::vector<uint8_t> key;
    std::vector<std::string> characters;
};

// Reads the accounts; false with the line number and the fault in error.
bool readAccounts(std::string_view text, std::vector<Account>& accounts, std::string& error);
// The account of that name whose password this is; null when none.
const Account* findAccount(const std::vector<Account>& accounts, std::string_view name, std::string_view password);
// The file line of an account, with a fresh random salt; empty when a name does not fit.
std::string accountLine(std::string_view name, std::string_view password, const std::vector<std::string>& characters);

}  // namespace shard
