// Writers of the player's word list files, from their description and apart from the client's
// reader: "kvbscene.lst" (each word's 16-bit units, little-endian, raised by a shift, then a
// line end raised by the same shift) and "ignore.lst" (34-byte records of a 30-byte name field
// and a little-endian serial).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

// The stored obscene word list. lineEnd is the unshifted line end written after each word (a
// line feed; a test may write "\r\n" to store a pair).
std::string ObsceneWordFile(const std::vector<std::u16string>& words, uint16_t shift,
                            const std::u16string& lineEnd = u"\n");

struct IgnoreRecord {
    std::string name;  // written as it stands, cut at 30 bytes, zero-filled after it
    uint32_t serial = 0;
};
std::string IgnoreListFile(const std::vector<IgnoreRecord>& records);

}  // namespace kvtest
