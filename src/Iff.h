// Reader of files in the Interchange File Format (IFF 85) that have been loaded whole into
// memory: nested FORMs and CHUNKs, each introduced by a four-character tag and a 32-bit
// big-endian size. The reader keeps a stack of the blocks it is inside and checks every step.
//
// FORM:  "FORM", size (BE32), form type, content; the form occupies 8 + size bytes.
// CHUNK: tag, size (BE32), size bytes of data, one pad byte when the size is odd.
//
// The reader knows the length of its buffer: every block must lie inside its parent (the
// buffer at the outermost level), strings stop at the end of their chunk and at the caller's
// capacity, and a position that passes the end of its block is a structural error. No size in
// a file can make it read outside the buffer or loop.
//
// Structural errors are fatal reports. When the fatal report returns (tests install a hook),
// the reader is left failed: every later step fails, tags read as 0 and every block counts as
// ended, so that the caller's loops stop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A four-character tag with the first character in the most significant byte ("DATA" is
// 0x44415441). 0 means "any" where an operation allows it.
using IffTag = uint32_t;

constexpr IffTag makeIffTag(const char (&text)[5]) {
    return (static_cast<IffTag>(static_cast<uint8_t>(text[0])) << 24) |
           (static_cast<IffTag>(static_cast<uint8_t>(text[1])) << 16) |
           (static_cast<IffTag>(static_cast<uint8_t>(text[2])) << 8) | static_cast<IffTag>(static_cast<uint8_t>(text[3]));
}

class Iff {
public:
    static constexpr uint32_t INITIAL_STACK_CAPACITY = 64;

    // The buffer stays the caller's and must outlive the reader.
    Iff(const void* data, size_t length);
    ~Iff();
    Iff(const Iff&) = delete;
    Iff& operator=(const Iff&) = delete;

    // Keeps a copy of the name for messages.
    void setFileName(const char* name);

    // The four bytes at the current position (0 when fewer than four are left in the buffer).
    IffTag getCurrentTag();
    // True when the current position holds "FORM" and either tag is 0 or the type equals it.
    bool isForm(IffTag tag);
    // True when tag is not 0 and the four bytes at the current position equal it.
    bool isTag(IffTag tag);

    // Enter the block at the current position; true on success.
    bool enterForm(IffTag tag);
    bool enterChunk(IffTag tag);
    // Leave the innermost block; tag serves only the messages. With checkEmpty, unread data
    // left in the chunk is a fatal "extra data in CHUNK".
    bool exitForm(IffTag tag);
    bool exitChunk(IffTag tag, bool checkEmpty = true);

    // True when the current position is the end of the innermost block; false at depth 0.
    // A position past the end is a structural error (and counts as the end).
    bool atEndOfBlock();
    // Bytes between the current position and the end of the innermost block.
    unsigned int charsLeft();

    // Copies a zero-ended string, terminator included, into buffer (capacity bytes) and moves
    // past it. A string that does not end within the chunk, or does not fit, is refused with
    // a fatal report; the buffer then holds an empty text. True on success.
    bool readString(char* buffer, size_t capacity);
    // Reads four bytes as a signed 32-bit integer (little-endian unless bigEndian).
    int32_t readInt32(bool bigEndian = false);

    // The current position, for callers that parse a chunk's data themselves; charsLeft()
    // bytes may be read from it.
    const uint8_t* getCurrentPointer() const;

    // The common report: "File:<name>, Path:/TAG/TAG: <text> Tag at current position = 'xxxx'."
    // and the function, fatal or as a warning.
    void error(const char* function, const char* text, bool fatal);

    // State, for the callers' checks and for tests.
    bool failed() const { return m_failed; }
    uint32_t getDepth() const { return m_depth; }
    uint32_t getStackCapacity() const { return m_stackCapacity; }
    uint32_t getLastFormSize() const { return m_lastFormSize; }
    uint32_t getLastChunkSize() const { return m_lastChunkSize; }
    size_t getOffset() const { return m_position; }
    // The tag (form type or chunk tag) of an open block, 0 for the outermost.
    IffTag getBlockTag(uint32_t level) const;

private:
    struct BlockEntry {
        size_t start = 0;   // offset of the block's "FORM" or chunk tag
        uint32_t size = 0;  // the block's size field
        char tag[8] = {};   // four characters, then four zero bytes
    };

    static size_t endOf(const BlockEntry& entry) { return entry.start + 8 + static_cast<size_t>(entry.size); }
    // End of the innermost open block, or of the buffer at depth 0.
    size_t innerEnd() const;
    bool checkData(const char* function);
    bool checkDepth(const char* function);
    void push(size_t start, uint32_t size, const uint8_t* tag);
    uint32_t readBE32(size_t at) const;
    void fail(const char* function, const char* text);

    uint32_t m_stackCapacity = INITIAL_STACK_CAPACITY;
    std::string m_fileName;
    const uint8_t* m_data;
    size_t m_length;
    size_t m_position = 0;
    uint32_t m_lastFormSize = 0;
    uint32_t m_lastChunkSize = 0;
    std::vector<BlockEntry> m_stack;
    uint32_t m_depth = 0;
    bool m_failed = false;
};
