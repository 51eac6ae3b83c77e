/*
 * Walks nested tagged blocks in a memory buffer by moving one offset, m_position, and keeping the
 * open blocks on a stack whose top sets the limit for reads. Entering checks a header against that
 * limit, pushes the block and moves to its content; leaving sets the offset from the block's
 * recorded size. Blocks are therefore left in the reverse order of entering. Structural errors go
 * through fail() and error(), which mark the reader failed before reporting. After that, entering,
 * reading and leaving refuse and atEndOfBlock() answers true, so a caller can loop on it and look
 * at failed() afterwards.
 */
#include "src/Iff.h"

#include <cstdio>
#include <cstring>

#include "app/ByteOrder.h"
#include "app/KVReport.h"

namespace {

constexpr const char* SOURCE_FILE = "src/Iff.cpp";
constexpr IffTag TAG_FORM = makeIffTag("FORM");

// Tag characters as they go into a message; a byte that is not printable shows as '?', so
// that a zero byte cannot end the report line early.
char shown(uint8_t c) {
    return (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
}
char shownTagChar(IffTag tag, int index) {
    return shown(static_cast<uint8_t>(tag >> (24 - 8 * index)));
}

}  // namespace

// Null data forces the length to 0, whatever length the caller passes. The stack is created with
// its entries in place, not just reserved, because push() writes by index.
Iff::Iff(const void* data, size_t length)
    : m_data(static_cast<const uint8_t*>(data)), m_length(data ? length : 0), m_stack(INITIAL_STACK_CAPACITY) {}

Iff::~Iff() = default;

void Iff::setFileName(const char* name) {
    m_fileName = name ? name : "";
}

size_t Iff::innerEnd() const {
    return m_depth == 0 ? m_length : endOf(m_stack[m_depth - 1]);
}

// Does no bounds check: the caller must already have shown that four bytes from this offset lie
// inside the buffer.
uint32_t Iff::readBE32(size_t at) const {
    return ByteOrder::readBE32(m_data + at);
}

bool Iff::checkData(const char*) {
    if (m_data)
        return !m_failed;
    m_failed = true;
    KVReport::fatal("FILE:%s, Function:Iff::isForm: no current data!\n", SOURCE_FILE);
    return false;
}

// Guard for the reads, which need an open block to limit them. After a failure it refuses without
// a further report, so one broken block does not cause a chain of messages.
bool Iff::checkDepth(const char* function) {
    if (m_failed)
        return false;
    if (m_depth == 0) {
        fail(function, "depth <= 0");
        return false;
    }
    return true;
}

void Iff::fail(const char* function, const char* text) {
    error(function, text, true);
}

// Limited by the buffer, not by the open block: at the end of a block it already shows whatever
// follows, so loops test atEndOfBlock() first. The subtraction is reached only when the position
// is within the length, since size_t would wrap.
IffTag Iff::getCurrentTag() {
    if (m_failed || !m_data || m_position > m_length || m_length - m_position < 4)
        return 0;
    return readBE32(m_position);
}

bool Iff::isForm(IffTag tag) {
    if (!checkData("Iff::isForm"))
        return false;
    // A FORM header takes 12 bytes, with the form type at offset 8. A shorter rest is no FORM,
    // even when its tag matches.
    if (m_position > m_length || m_length - m_position < 12 || readBE32(m_position) != TAG_FORM)
        return false;
    return tag == 0 || readBE32(m_position + 8) == tag;
}

bool Iff::isTag(IffTag tag) {
    if (!checkData("Iff::isTag"))
        return false;
    // Tag 0 is refused because getCurrentTag() returns 0 for a short rest or a failed reader,
    // which would otherwise count as a match.
    return tag != 0 && getCurrentTag() == tag;
}

void Iff::push(size_t start, uint32_t size, const uint8_t* tag) {
    if (m_depth == m_stackCapacity) {
        // The capacity and the vector must grow together. The 65th open block takes them from 64
        // to 128; growing can move the entries, so no reference into the stack may be kept across
        // a push.
        m_stackCapacity *= 2;
        m_stack.resize(m_stackCapacity);
    }
    BlockEntry& entry = m_stack[m_depth++];
    // Leaving a block only lowers m_depth, so this slot may still hold an earlier block's values.
    entry = BlockEntry{};
    entry.start = start;
    entry.size = size;
    std::memcpy(entry.tag, tag, 4);
}

bool Iff::enterForm(IffTag tag) {
    static const char* const function = "bool Iff::enterForm (IffTag tag)";
    if (!checkData(function))
        return false;
    if (!isForm(tag)) {
        char text[64];
        std::snprintf(text, sizeof text, "Cannot enter FORM '%c%c%c%c'", shownTagChar(tag, 0), shownTagChar(tag, 1),
                      shownTagChar(tag, 2), shownTagChar(tag, 3));
        fail(function, text);
        return false;
    }
    const size_t end = innerEnd();
    const uint32_t size = readBE32(m_position + 4);
    // The order matters: once 12 bytes are known to fit, the subtraction cannot wrap. The size
    // counts the form type, hence the minimum of 4. For a FORM at offset 0 of a 28-byte buffer the
    // largest size is 28 - 0 - 8 = 20, which leaves 16 bytes of content from offset 12.
    if (m_position + 12 > end || size < 4 || size > end - m_position - 8) {
        fail(function, "FORM does not lie inside its parent block.");
        return false;
    }
    // The form type is stored as the tag, not "FORM", so that error paths and getBlockTag() can
    // tell forms apart.
    push(m_position, size, m_data + m_position + 8);
    m_lastFormSize = size;
    m_position += 12;
    return true;
}

bool Iff::enterChunk(IffTag tag) {
    static const char* const function = "bool Iff::enterChunk (IffTag tag)";
    if (!checkData(function))
        return false;
    if (!isTag(tag)) {
        char text[64];
        std::snprintf(text, sizeof text, "Cannot enter CHUNK '%c%c%c%c'", shownTagChar(tag, 0), shownTagChar(tag, 1),
                      shownTagChar(tag, 2), shownTagChar(tag, 3));
        fail(function, text);
        return false;
    }
    const size_t end = innerEnd();
    // isTag() looked only at the buffer's end; the header has to fit the parent block too.
    if (m_position + 8 > end) {
        fail(function, "CHUNK header does not lie inside its parent block.");
        return false;
    }
    const uint32_t size = readBE32(m_position + 4);
    if (size > end - m_position - 8) {
        fail(function, "CHUNK does not lie inside its parent block.");
        return false;
    }
    push(m_position, size, m_data + m_position);
    m_lastChunkSize = size;
    m_position += 8;
    return true;
}

bool Iff::exitChunk(IffTag tag, bool checkEmpty) {
    static const char* const function = "bool Iff::exitChunk (IffTag tag)";
    if (m_failed)
        return false;
    if (m_depth == 0) {
        char text[64];
        if (tag == 0)
            std::snprintf(text, sizeof text, "depth <= 0. Cannot exit CHUNK");
        else
            std::snprintf(text, sizeof text, "depth <= 0. Cannot exit CHUNK '%c%c%c%c'", shownTagChar(tag, 0),
                          shownTagChar(tag, 1), shownTagChar(tag, 2), shownTagChar(tag, 3));
        fail(function, text);
        return false;
    }
    const BlockEntry& entry = m_stack[m_depth - 1];
    // Tested before anything changes, so a refused exit leaves the chunk open and the report's
    // path still names it.
    if (checkEmpty && m_position != endOf(entry)) {
        fail(function, "extra data in CHUNK");
        return false;
    }
    // The pad byte is not part of the size. A chunk at offset 12 with size 5 has data at 20 to 24
    // and ends at 25, so the position becomes 26; with size 6 it is 26 without a pad.
    m_position = endOf(entry) + (entry.size & 1u);
    --m_depth;
    return true;
}

bool Iff::exitForm(IffTag tag) {
    static const char* const function = "bool Iff::exitForm (IffTag tag)";
    if (m_failed)
        return false;
    if (m_depth == 0) {
        char text[64];
        if (tag == 0)
            std::snprintf(text, sizeof text, "depth <= 0. Cannot exit FORM");
        else
            std::snprintf(text, sizeof text, "depth <= 0. Cannot exit FORM '%c%c%c%c'", shownTagChar(tag, 0),
                          shownTagChar(tag, 1), shownTagChar(tag, 2), shownTagChar(tag, 3));
        fail(function, text);
        return false;
    }
    // Jumps to the end however much was read, so enterForm() followed at once by this call skips a
    // whole form.
    m_position = endOf(m_stack[m_depth - 1]);
    --m_depth;
    return true;
}

bool Iff::atEndOfBlock() {
    if (m_failed)
        return true;
    if (m_depth == 0)
        return false;
    const size_t end = innerEnd();
    if (m_position > end) {
        fail("bool Iff::atEndOfBlock (void)", "position passes the end of the block.");
        return true;
    }
    return m_position == end;
}

unsigned int Iff::charsLeft() {
    if (!checkDepth("unsigned int Iff::charsLeft (void)"))
        return 0;
    const size_t end = innerEnd();
    return m_position >= end ? 0u : static_cast<unsigned int>(end - m_position);
}

bool Iff::readString(char* buffer, size_t capacity) {
    static const char* const function = "void Iff::readString";
    if (buffer && capacity > 0)
        buffer[0] = '\0';
    if (!checkDepth(function))
        return false;
    const size_t left = charsLeft();
    if (left == 0) {
        fail(function, "At end of CHUNK. Not enough data ?");
        return false;
    }
    // The search covers only the block's remaining bytes, so a missing terminator cannot carry it
    // into the next block.
    const void* zero = std::memchr(m_data + m_position, 0, left);
    if (!zero) {
        fail(function, "String does not end within its CHUNK.");
        return false;
    }
    const size_t length = static_cast<const uint8_t*>(zero) - (m_data + m_position);
    // The terminator needs room too: "enu" has length 3, needs a capacity of 4 and moves the
    // position by 4. A refused string leaves the position where it was.
    if (!buffer || length + 1 > capacity) {
        fail(function, "String does not fit its buffer.");
        return false;
    }
    std::memcpy(buffer, m_data + m_position, length + 1);
    m_position += length + 1;
    return true;
}

// A failed read returns 0, which is also a legal value; only failed() tells the two apart.
int32_t Iff::readInt32(bool bigEndian) {
    static const char* const function = "int Iff::readInt32";
    if (!checkDepth(function))
        return 0;
    if (charsLeft() < 4) {
        fail(function, "At end of CHUNK. Not enough data ?");
        return 0;
    }
    const uint8_t* p = m_data + m_position;
    const uint32_t value = bigEndian ? ByteOrder::readBE32(p) : ByteOrder::readLE32(p);
    m_position += 4;
    return static_cast<int32_t>(value);
}

const uint8_t* Iff::getCurrentPointer() const {
    if (!m_data)
        return nullptr;
    return m_data + (m_position < m_length ? m_position : m_length);
}

IffTag Iff::getBlockTag(uint32_t level) const {
    if (level >= m_depth)
        return 0;
    const char* t = m_stack[level].tag;
    return ByteOrder::readBE32(reinterpret_cast<const uint8_t*>(t));
}

void Iff::error(const char* function, const char* text, bool fatal) {
    std::string line = "File:";
    line += m_fileName;
    line += ", Path:";
    for (uint32_t i = 0; i < m_depth; ++i) {
        line += '/';
        for (int k = 0; k < 4; ++k)
            line += shown(static_cast<uint8_t>(m_stack[i].tag[k]));
    }
    line += ": ";
    line += text ? text : "";
    line += " Tag at current position = '";
    uint8_t here[4] = {0, 0, 0, 0};
    if (m_data && m_position <= m_length) {
        const size_t n = m_length - m_position < 4 ? m_length - m_position : 4;
        std::memcpy(here, m_data + m_position, n);
    }
    for (uint8_t c : here)
        line += shown(c);
    line += "'.";
    if (fatal) {
        // Set before the report, so the reader is already stopped if the fatal call returns.
        m_failed = true;
        // The line is passed as an argument and not as the format, so a percent sign in a file
        // name or tag prints as it is.
        KVReport::fatal("%s %s\n", line.c_str(), function ? function : "");
    } else {
        KVReport::warning("%s %s\n", line.c_str(), function ? function : "");
    }
}
