// Whole files as one block of memory. CMMF maps an existing file read-only (data files, the
// patch file, light tables, unicode fonts, the world-map picture); CMMF_Wr creates or opens a
// file read-write at a fixed size (the data cache's cache file). Both take a full path ("\"
// and "/" separate its parts; a name not found as written is matched without regard to case)
// and bypass FileManager.
//
// The view stays valid until Close or destruction. A failed open leaves nothing mapped and
// nothing open.
#pragma once

#include <cstdint>
#include <string>

#include "platform/MappedFile.h"

class CMMF {
public:
    // Stores the name; nothing is opened. A null name is a fatal report.
    explicit CMMF(const char* name);
    ~CMMF();
    CMMF(const CMMF&) = delete;
    CMMF& operator=(const CMMF&) = delete;

    // Replaces the stored name (a null name is a fatal report and keeps the old one).
    void setName(const char* name);

    // Maps the whole named file read-only. Returns the view, or null after a message box
    // ("MMF Error") naming the file and the system's error number. The system running out of
    // memory, or a view that cannot be mapped, goes to the out-of-memory handler.
    const uint8_t* Open();

    // Copies length bytes from offset bytes into the view to destination. Returns length, or 0
    // (with an error report) when nothing is mapped or the range is not inside the file.
    long Read(long offset, long length, void* destination) const;

    // Unmaps and closes; the name stays, so the object can be opened again.
    void Close();

    // The file's length in bytes at the last open (CMMF), or the size to map (CMMF_Wr).
    long size() const { return m_size; }
    const uint8_t* view() const { return m_view; }
    bool isMapped() const { return m_view != nullptr; }
    const char* name() const { return m_name.c_str(); }

protected:
    explicit CMMF(long size);  // for CMMF_Wr, which names itself
    // The path to open: the name with "/" separators, in the case found on disk.
    std::string pathOnDisk(bool mayBeCreated) const;
    // Hands a failure caused by a lack of memory to the out-of-memory handler.
    void outOfMemory();

    kvp::MappedFile m_file;
    long m_size = 0;
    uint8_t* m_view = nullptr;
    std::string m_name;
};

class CMMF_Wr final : public CMMF {
public:
    // Stores the name and the size to map; nothing is opened.
    CMMF_Wr(const char* name, int size);
    // Writes the mapped bytes to the file, then unmaps and closes.
    ~CMMF_Wr();

    // Opens the file read-write (creating it when absent), lengthens it to the size when it is
    // shorter and maps the first size bytes. Returns the view or null: a file that cannot be
    // opened shows the "MMF Error" box, a mapping that cannot be made is an error report.
    uint8_t* Open();

private:
    long m_requestedSize;
};
