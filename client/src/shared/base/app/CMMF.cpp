/*
 * Maps whole files into memory through one kvp::MappedFile and turns its failures into reports. An
 * open first drops the previous mapping, finds the path on disk, maps the file and keeps the view
 * pointer, from which Read copies. Both classes share that state, and a non-null m_view is the
 * sign that something is mapped. A lack of memory goes to the new-handler, other failures to a
 * message box or an error report.
 */
#include "app/CMMF.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "app/KVReport.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Platform.h"

namespace {

enum class Failure { OpenRead, MapRead, OpenWrite, MapWrite };

// Names longer than the buffer are cut by snprintf, which still ends the text with a zero.
std::string failureText(Failure what, const std::string& name, int code) {
    char text[1400];
    switch (what) {
        case Failure::OpenRead: std::snprintf(text, sizeof text, "Failed to open mmf %s: Error %d.", name.c_str(), code); break;
        case Failure::MapRead:
            std::snprintf(text, sizeof text, "Failed to create mapping for mmf %s: Error %d.", name.c_str(), code);
            break;
        case Failure::OpenWrite:
            std::snprintf(text, sizeof text, "Failed to open mmf_wr %s: Error %d.", name.c_str(), code);
            break;
        case Failure::MapWrite:
            std::snprintf(text, sizeof text, "Failed to create mapping for mmf_wr %s: Error %d.", name.c_str(), code);
            break;
    }
    return text;
}

void showMmfError(Failure what, const std::string& name, int code) {
    const std::string text = failureText(what, name, code);
    kvp::backend().messageBoxes().show(text, "MMF Error", kvp::BoxButtons::Ok, kvp::BoxIcon::None);
}

}  // namespace

CMMF::CMMF(const char* name) {
    KVReport::message("CMMF::CMMF: begin. file '%s'\n", name != nullptr ? name : "");
    setName(name);
}

// Leaves the name empty; the CMMF_Wr constructor sets it afterwards, and Open returns null while
// it is empty.
CMMF::CMMF(long size) : m_size(size) {}

CMMF::~CMMF() { Close(); }

void CMMF::setName(const char* name) {
    if (name == nullptr) {
        KVReport::fatal("CMMF::setName: new_name == NULL\n");
        return;
    }
    m_name = name;
}

// The name as written wins; the search without regard to case runs only when no file size can be
// read for it. When both fail the written path is returned, so the open that follows yields the
// system's own error number.
std::string CMMF::pathOnDisk(bool mayBeCreated) const {
    std::string path = kvp::paths::toSlashes(m_name);
    int64_t ignored = 0;
    if (kvp::paths::fileSize(path, ignored)) return path;
    std::string resolved;
    if (kvp::paths::resolveNoCase(path, resolved, mayBeCreated)) return resolved;
    return path;
}

// A handler that returns brings control back here, so both Open methods still have to return null
// after this call.
void CMMF::outOfMemory() {
    if (std::new_handler handler = std::get_new_handler()) {
        handler();  // ends the process; returns only under test
        return;
    }
    KVReport::fatal("CMMF: not enough memory to map '%s'.\n", m_name.c_str());
}

const uint8_t* CMMF::Open() {
    if (m_name.empty()) return nullptr;
    // Pointers from an earlier Open are dead from here on, even when the new open fails.
    Close();
    if (!m_file.openRead(pathOnDisk(false))) {
        m_size = 0;
        const auto step = m_file.failedStep();
        // A failed view step counts as a lack of memory whatever its error number, so it shows no
        // message box.
        if (step == kvp::MappedFile::Step::View || m_file.failedForMemory()) {
            outOfMemory();
            return nullptr;
        }
        showMmfError(step == kvp::MappedFile::Step::Open ? Failure::OpenRead : Failure::MapRead, m_name,
                     m_file.errorCode());
        return nullptr;
    }
    m_view = m_file.data();
    m_size = static_cast<long>(m_file.size());
    return m_view;
}

long CMMF::Read(long offset, long length, void* destination) const {
    // The offset is checked before the subtraction, so m_size - offset cannot be negative, and
    // offset + length, which could overflow, is never formed. With 100 bytes mapped, offset 90 and
    // length 20 fail because 20 > 10.
    if (m_view == nullptr || destination == nullptr || offset < 0 || length < 0 || offset > m_size ||
        length > m_size - offset) {
        KVReport::error("CMMF::Read: %ld bytes at offset %ld are outside the %ld mapped bytes of '%s'\n", length,
                        offset, m_view != nullptr ? m_size : 0L, m_name.c_str());
        return 0;
    }
    std::memcpy(destination, m_view + offset, static_cast<size_t>(length));
    return length;
}

// Must accept an object with nothing mapped: Open calls it before the first mapping, and the base
// destructor calls it again after ~CMMF_Wr.
void CMMF::Close() {
    m_file.unmap();
    m_view = nullptr;
}

CMMF_Wr::CMMF_Wr(const char* name, int size) : CMMF(static_cast<long>(size)), m_requestedSize(size) {
    KVReport::message("CMMF_Wr::CMMF_Wr(const char *theName, int theSize): begin.\n");
    setName(name);
}

CMMF_Wr::~CMMF_Wr() {
    // The flush has to come before Close, while the view still exists.
    if (m_view != nullptr && !m_file.flush())
        KVReport::error("CMMF_Wr::~CMMF_Wr: could not write '%s' to disk: error %d\n", m_name.c_str(),
                        m_file.errorCode());
    Close();
}

uint8_t* CMMF_Wr::Open() {
    if (m_name.empty()) return nullptr;
    Close();
    // m_size is set again from m_requestedSize because CMMF::Open, which is not virtual,
    // overwrites it when called through the base class. Unlike there, a failure here leaves m_size
    // at the requested size.
    m_size = m_requestedSize;
    // A negative size becomes 0; cast directly it would turn into a huge unsigned number.
    const uint64_t size = m_requestedSize > 0 ? static_cast<uint64_t>(m_requestedSize) : 0;
    if (!m_file.openReadWrite(pathOnDisk(true), size)) {
        const auto step = m_file.failedStep();
        if (step == kvp::MappedFile::Step::View || m_file.failedForMemory()) {
            outOfMemory();
            return nullptr;
        }
        if (step == kvp::MappedFile::Step::Open) {
            showMmfError(Failure::OpenWrite, m_name, m_file.errorCode());
        } else {
            KVReport::error("CMMF_Wr::Open: %s", failureText(Failure::MapWrite, m_name, m_file.errorCode()).c_str());
        }
        return nullptr;
    }
    m_view = m_file.data();
    return m_view;
}
