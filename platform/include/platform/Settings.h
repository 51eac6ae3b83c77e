// The settings store in place of the registry: keys (paths with "\" between parts) hold named
// values of text, 32-bit numbers or bytes. It lives in a text file under
// $XDG_CONFIG_HOME/kestravel/ (else ~/.config/kestravel/); every change is written to a
// temporary file that is renamed over the old one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvp {

namespace settings {

bool getString(const std::string& key, const std::string& value, std::string& out);
bool getNumber(const std::string& key, const std::string& value, uint32_t& out);
bool getBytes(const std::string& key, const std::string& value, std::vector<uint8_t>& out);
bool setString(const std::string& key, const std::string& value, const std::string& data);
bool setNumber(const std::string& key, const std::string& value, uint32_t data);
bool setBytes(const std::string& key, const std::string& value, const std::vector<uint8_t>& data);
bool removeValue(const std::string& key, const std::string& value);
bool keyExists(const std::string& key);

// The file the store reads and writes.
std::string storePath();
// Forgets what was read, so the next call reads the file again (tests change the folder).
void reload();

}  // namespace settings

}  // namespace kvp
