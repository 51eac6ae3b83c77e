// POSIX mappings: open, fstat, ftruncate, mmap, msync, munmap.
#include "platform/MappedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace kvp {

MappedFile::~MappedFile() { unmap(); }

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        unmap();
        m_fd = std::exchange(other.m_fd, -1);
        m_view = std::exchange(other.m_view, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_writable = std::exchange(other.m_writable, false);
        m_failedStep = std::exchange(other.m_failedStep, Step::None);
        m_errorCode = std::exchange(other.m_errorCode, 0);
    }
    return *this;
}

bool MappedFile::failedForMemory() const { return m_errorCode == ENOMEM; }

bool MappedFile::fail(Step step, int code) {
    unmap();
    m_failedStep = step;
    m_errorCode = code;
    return false;
}

bool MappedFile::openRead(const std::string& path) {
    unmap();
    m_failedStep = Step::None;
    m_errorCode = 0;
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) return fail(Step::Open, errno);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return fail(Step::Mapping, errno);
    if (!S_ISREG(st.st_mode)) return fail(Step::Mapping, EINVAL);
    if (st.st_size <= 0) return fail(Step::Mapping, EINVAL);
    if (static_cast<uint64_t>(st.st_size) > SIZE_MAX) return fail(Step::Mapping, EFBIG);
    void* view = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, m_fd, 0);
    if (view == MAP_FAILED) return fail(Step::View, errno);
    ::posix_madvise(view, static_cast<size_t>(st.st_size), POSIX_MADV_RANDOM);
    // The view holds the file by itself: the descriptor goes at once, so that many views
    // (replaced ones kept for pointers handed out) do not use up the process's descriptors.
    ::close(m_fd);
    m_fd = -1;
    m_view = static_cast<uint8_t*>(view);
    m_size = static_cast<uint64_t>(st.st_size);
    m_writable = false;
    return true;
}

bool MappedFile::openReadWrite(const std::string& path, uint64_t size) {
    unmap();
    m_failedStep = Step::None;
    m_errorCode = 0;
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) return fail(Step::Open, errno);
    // No other writer at the same time, as an unshared open would give.
    if (::lockf(m_fd, F_TLOCK, 0) != 0) return fail(Step::Open, errno);
    if (size == 0) return fail(Step::Mapping, EINVAL);
    if (size > static_cast<uint64_t>(INT64_MAX) || size > SIZE_MAX) return fail(Step::Mapping, EFBIG);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return fail(Step::Mapping, errno);
    if (!S_ISREG(st.st_mode)) return fail(Step::Mapping, EINVAL);
    if (static_cast<uint64_t>(st.st_size) < size) {
        // Reserve the blocks too, so that a full disc shows here and not as a fault when the
        // mapped bytes are first written.
        int rc = ::posix_fallocate(m_fd, 0, static_cast<off_t>(size));
        if (rc == EOPNOTSUPP || rc == EINVAL) rc = ::ftruncate(m_fd, static_cast<off_t>(size)) == 0 ? 0 : errno;
        if (rc != 0) return fail(Step::Mapping, rc);
    }
    void* view = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (view == MAP_FAILED) return fail(Step::View, errno);
    ::posix_madvise(view, static_cast<size_t>(size), POSIX_MADV_RANDOM);
    m_view = static_cast<uint8_t*>(view);
    m_size = size;
    m_writable = true;
    return true;
}

bool MappedFile::flush() {
    if (m_view == nullptr || !m_writable) return true;
    if (::msync(m_view, static_cast<size_t>(m_size), MS_SYNC) != 0) {
        m_errorCode = errno;
        return false;
    }
    return true;
}

void MappedFile::unmap() {
    if (m_view != nullptr) {
        ::munmap(m_view, static_cast<size_t>(m_size));
        m_view = nullptr;
    }
    if (m_fd >= 0) {
        ::close(m_fd);  // also drops the lock
        m_fd = -1;
    }
    m_size = 0;
    m_writable = false;
}

}  // namespace kvp
