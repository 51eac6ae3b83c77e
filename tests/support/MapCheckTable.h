// The table of the map-block check ("mapcheck.mul"): for each of the 393,216 blocks of the
// large map a 4-bit fingerprint of the MD5 digest of its 196 bytes, two blocks a byte (the even
// block in the high half). An even block's fingerprint is the high half of the digest's first
// byte, an odd block's the low half of its last byte. Blocks past the end of the map file are
// fingerprinted as the void block (a zero header, then tile 0x8001 at z 0 in every cell).
#pragma once

#include <cstdint>
#include <string>

namespace kvtest {

constexpr int MAP_CHECK_BLOCKS = 393216;
constexpr const char* MAP_CHECK_NAME = "mapcheck.mul";

// The fingerprint of one block's bytes (196 of them).
int mapCheckFingerprint(int blockIndex, const uint8_t* block);
// The 196 bytes of the void block.
std::string voidMapBlock();
// The whole table for a map file's bytes.
std::string makeMapCheckTable(const std::string& mapBytes);
// Sets the table's entry for one block.
void setMapCheckEntry(std::string& table, int blockIndex, int fingerprint);

}  // namespace kvtest
