// A whole file, or its first bytes, as one block of memory: read-only mappings of existing
// files and read-write mappings of a fixed size that create or lengthen the file.
//
// A failed open tells which step failed and the system's error number, and leaves nothing
// open behind it.
#pragma once

#include <cstdint>
#include <string>

namespace kvp {

class MappedFile {
public:
    // The step an open failed at: opening the file, preparing the mapping (the file's size, or
    // lengthening it), or mapping the view into memory.
    enum class Step : uint8_t { None, Open, Mapping, View };

    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;

    // Maps all of an existing file read-only. An empty file cannot be mapped (Step::Mapping).
    // Any mapping already held is released first. The view keeps no descriptor open.
    bool openRead(const std::string& path);
    // Opens the file read-write, creating it when absent, lengthens it to size bytes when it
    // is shorter (a longer file keeps its length) and maps its first size bytes. size 0 cannot
    // be mapped (Step::Mapping).
    bool openReadWrite(const std::string& path, uint64_t size);

    // Writes the changed bytes of a read-write mapping to the file and waits for it; true
    // when there is nothing to write.
    bool flush();
    // Releases the view and the file; nothing happens when none is held.
    void unmap();

    bool isMapped() const { return m_view != nullptr; }
    bool isWritable() const { return m_writable; }
    uint8_t* data() const { return m_view; }
    uint64_t size() const { return m_size; }

    // Why the last open failed (Step::None after a success).
    Step failedStep() const { return m_failedStep; }
    // The system's error number of the last failure (0 after a success).
    int errorCode() const { return m_errorCode; }
    // Whether the last failure was the system running out of memory.
    bool failedForMemory() const;

private:
    bool fail(Step step, int code);

    int m_fd = -1;
    uint8_t* m_view = nullptr;
    uint64_t m_size = 0;
    bool m_writable = false;
    Step m_failedStep = Step::None;
    int m_errorCode = 0;
};

}  // namespace kvp
