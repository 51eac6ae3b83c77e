// Builds files in the Interchange File Format (IFF 85) for tests: FORMs and CHUNKs with 32-bit
// big-endian sizes, a pad byte after every odd-sized chunk (counted in the parent's size), and
// the little- and big-endian numbers and zero-ended strings that chunks hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

class IffWriter {
public:
    // "FORM", a size patched at endForm, the four-character type.
    IffWriter& beginForm(const char* type);
    IffWriter& endForm();
    // The tag, a size patched at endChunk; endChunk adds the pad byte when the size is odd.
    IffWriter& beginChunk(const char* tag);
    IffWriter& endChunk();
    // A whole chunk at once.
    IffWriter& chunk(const char* tag, const std::string& data);

    IffWriter& int32(int32_t value);  // little-endian
    IffWriter& int32BE(int32_t value);
    IffWriter& string(const std::string& text);  // with its zero byte
    IffWriter& utf16(const std::u16string& text);  // little-endian units and a zero unit
    IffWriter& bytes(const std::string& raw);

    // The file; every block must have been ended.
    const std::string& data() const { return m_data; }

private:
    void patchSize(size_t at, uint32_t size);
    std::string m_data;
    std::vector<size_t> m_open;  // offsets of the open blocks' size fields
};

// Four bytes of a value, for tests that build blocks by hand.
std::string le32(int32_t value);
std::string be32(uint32_t value);

}  // namespace kvtest
