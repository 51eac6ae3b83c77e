/*
 * Builds an IFF file in one growing byte string. Opening a block writes a zero size and pushes
 * that field's offset on a stack; closing pops the innermost offset and patches the size there, so
 * blocks close in the reverse order of opening. The value writers append at the end, inside
 * whichever block is open.
 */
#include "support/IffWriter.h"

#include <cstdlib>
#include <cstring>

namespace kvtest {

std::string le32(int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((v >> (8 * i)) & 0xff);
    return out;
}

std::string be32(uint32_t value) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
    return out;
}

static std::string tag4(const char* tag) {
    std::string t(tag ? tag : "");
    // A short tag is padded with spaces and a long one cut; null gives four spaces.
    t.resize(4, ' ');
    return t;
}

IffWriter& IffWriter::beginForm(const char* type) {
    m_data += "FORM";
    m_open.push_back(m_data.size());
    m_data += be32(0);
    m_data += tag4(type);
    return *this;
}

IffWriter& IffWriter::endForm() {
    if (m_open.empty())
        std::abort();
    const size_t at = m_open.back();
    m_open.pop_back();
    // The size leaves out its own four bytes: a field at offset 4 in 20 bytes of data gives 12.
    patchSize(at, static_cast<uint32_t>(m_data.size() - at - 4));
    return *this;
}

IffWriter& IffWriter::beginChunk(const char* tag) {
    m_data += tag4(tag);
    m_open.push_back(m_data.size());
    m_data += be32(0);
    return *this;
}

IffWriter& IffWriter::endChunk() {
    if (m_open.empty())
        std::abort();
    const size_t at = m_open.back();
    m_open.pop_back();
    const uint32_t size = static_cast<uint32_t>(m_data.size() - at - 4);
    patchSize(at, size);
    // The pad comes after the patch: 5 bytes of data keep size 5 but occupy 6, and the enclosing
    // form, measured later, counts all 6.
    if (size & 1u)
        m_data += '\0';
    return *this;
}

IffWriter& IffWriter::chunk(const char* tag, const std::string& data) {
    beginChunk(tag);
    m_data += data;
    return endChunk();
}

IffWriter& IffWriter::int32(int32_t value) {
    m_data += le32(value);
    return *this;
}

IffWriter& IffWriter::int32BE(int32_t value) {
    m_data += be32(static_cast<uint32_t>(value));
    return *this;
}

IffWriter& IffWriter::string(const std::string& text) {
    m_data += text;
    m_data += '\0';
    return *this;
}

IffWriter& IffWriter::utf16(const std::u16string& text) {
    for (char16_t u : text) {
        m_data += static_cast<char>(u & 0xff);
        m_data += static_cast<char>(u >> 8);
    }
    m_data += std::string(2, '\0');
    return *this;
}

IffWriter& IffWriter::bytes(const std::string& raw) {
    m_data += raw;
    return *this;
}

void IffWriter::patchSize(size_t at, uint32_t size) {
    const std::string s = be32(size);
    // Overwriting in place moves nothing, so the offsets still in m_open stay right.
    std::memcpy(&m_data[at], s.data(), 4);
}

}  // namespace kvtest
