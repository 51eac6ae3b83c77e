/*
 * Builds both list files as byte strings, without touching the disk.
 */
#include "support/WordListWriter.h"

#include "support/IndexedFileWriter.h"

namespace kvtest {

std::string ObsceneWordFile(const std::vector<std::u16string>& words, uint16_t shift, const std::u16string& lineEnd) {
    std::string out;
    for (const std::u16string& word : words) {
        // The sum is cut to 16 bits, so a large shift wraps round; 0x61 raised by 0x10 is stored
        // as 71 00.
        for (char16_t u : word) appendLE16(out, uint16_t(u + shift));
        for (char16_t u : lineEnd) appendLE16(out, uint16_t(u + shift));
    }
    return out;
}

std::string IgnoreListFile(const std::vector<IgnoreRecord>& records) {
    std::string out;
    for (const IgnoreRecord& r : records) {
        // Cut and padded to 30 bytes, which keeps each record at 34.
        std::string name = r.name.substr(0, 30);
        name.resize(30, '\0');
        out += name;
        appendLE32(out, int32_t(r.serial));
    }
    return out;
}

}  // namespace kvtest
