// C streams over POSIX descriptors: close-on-exec through the "e" open-mode flag, fstat for
// the kind and size of the file, fsync for the disk, readlink for links.
#include "platform/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace kvp::files {

std::FILE* openStream(const std::string& path, const char* mode) {
    if (mode == nullptr) return nullptr;
    const std::string withCloseOnExec = std::string(mode) + "e";
    std::FILE* f = std::fopen(path.c_str(), withCloseOnExec.c_str());
    if (f == nullptr) return nullptr;
    // The C library opens folders for reading; they are no files of the program.
    struct stat st {};
    if (::fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(f);
        errno = EISDIR;
        return nullptr;
    }
    return f;
}

int64_t streamSize(std::FILE* stream) {
    struct stat st {};
    if (stream == nullptr || ::fstat(fileno(stream), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<int64_t>(st.st_size);
}

bool syncToDisk(std::FILE* stream) {
    if (stream == nullptr || std::fflush(stream) != 0) return false;
    int rc;
    do {
        rc = ::fsync(fileno(stream));
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

std::string linkTarget(const std::string& path) {
    std::string current = path;
    std::vector<char> buffer(4096);
    for (int links = 0; links < 40; ++links) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
        if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return current;
        std::string next(buffer.data(), static_cast<size_t>(n));
        // A relative link starts at the folder that holds the link.
        if (next[0] != '/') {
            const size_t cut = current.rfind('/');
            if (cut != std::string::npos) next = current.substr(0, cut + 1) + next;
        }
        current = next;
    }
    return current;
}

bool makeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A file without any write permission bit is read-only even for a process that could write
// it anyway (as the read-only mark of a file is everywhere else).
bool isWritable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || (st.st_mode & 0222) == 0) return false;
    return ::access(path.c_str(), W_OK) == 0;
}

}  // namespace kvp::files
