/*
 * Computes the fingerprint table for a map held in memory. Each block is hashed with MD5, cut down
 * to four bits according to the parity of its index, and packed into half a byte of the table.
 */
#include "support/MapCheckTable.h"

#include <nettle/md5.h>

namespace kvtest {

int mapCheckFingerprint(int blockIndex, const uint8_t* block) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, 196, block);
    uint8_t digest[16];
    md5_digest(&ctx, 16, digest);
    // A digest starting with 0xA7 and ending with 0x3C gives 10 for an even block and 12 for an
    // odd one.
    return blockIndex % 2 == 0 ? digest[0] >> 4 : digest[15] & 0x0F;
}

std::string voidMapBlock() {
    std::string block(4, '\0');
    // The explicit length keeps the final zero byte, which a plain C string would lose; 4 + 64 * 3
    // makes 196.
    for (int i = 0; i < 64; ++i) block += std::string("\x01\x80\x00", 3);
    return block;
}

void setMapCheckEntry(std::string& table, int blockIndex, int fingerprint) {
    // Only the block's own half changes: setting 10 in 0x5C gives 0xAC for an even block, 0x5A for
    // an odd one.
    char& pair = table[static_cast<size_t>(blockIndex / 2)];
    const auto f = static_cast<unsigned>(fingerprint & 0x0F);
    pair = static_cast<char>(blockIndex % 2 == 0 ? ((static_cast<unsigned char>(pair) & 0x0F) | f << 4)
                                                  : ((static_cast<unsigned char>(pair) & 0xF0) | f));
}

std::string makeMapCheckTable(const std::string& mapBytes) {
    std::string table(MAP_CHECK_BLOCKS / 2, '\0');
    const std::string empty = voidMapBlock();
    const auto* voidBytes = reinterpret_cast<const uint8_t*>(empty.data());
    // Every void block has one of two fingerprints, by the parity of its index.
    const int voidFingerprint[2] = {mapCheckFingerprint(0, voidBytes), mapCheckFingerprint(1, voidBytes)};
    // Rounded down, so a cut-off last block counts as void.
    const size_t whole = mapBytes.size() / 196;
    for (int b = 0; b < MAP_CHECK_BLOCKS; ++b) {
        const int f = size_t(b) < whole
                          ? mapCheckFingerprint(b, reinterpret_cast<const uint8_t*>(mapBytes.data()) + size_t(b) * 196)
                          : voidFingerprint[b % 2];
        setMapCheckEntry(table, b, f);
    }
    return table;
}

}  // namespace kvtest
