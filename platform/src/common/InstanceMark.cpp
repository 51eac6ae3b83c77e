// Instance marks: one lock file per mark in the runtime folder, held with an exclusive flock
// while the mark lives. The kernel drops the lock when the holder's process ends, so a mark
// never outlives its process. Lock files are left in place: removing them would race with a
// process that is opening one.
#include "platform/InstanceMark.h"
#include "platform/Window.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/Internal.h"

namespace kvp {

namespace internal {

std::string escapeFileName(const std::string& name) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
            (c == '.' && !out.empty())) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool makeFolders(const std::string& path) {
    if (path.empty()) return false;
    std::string part;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        part = path.substr(0, pos);
        if (part.empty()) continue;
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace internal

namespace {

class FileMark final : public InstanceMark {
public:
    FileMark(std::string name, int number, int fd) : name_(std::move(name)), number_(number), fd_(fd) {}
    ~FileMark() override {
        flock(fd_, LOCK_UN);
        close(fd_);
    }
    const std::string& name() const override { return name_; }
    int number() const override { return number_; }

private:
    std::string name_;
    int number_;
    int fd_;
};

// Tries, a millisecond apart, before a lock file counts as held by another holder.
constexpr int kLockAttempts = 20;

std::string markPath(const std::string& folder, const std::string& fileName) { return folder + "/" + fileName; }

// Opens and locks the file. Returns the descriptor, -1 when another holder has it (held set),
// -1 with held false when the file cannot be made.
int lockFile(const std::string& path, bool& held) {
    held = false;
    // A mark is never a link: another user could otherwise point it at a file of theirs.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    // A process asking whether the mark is held (fileHeld) takes a shared lock for a moment;
    // that alone must not make the mark look held, so a refusal is tried again for a while
    // before it counts.
    int rc;
    for (int attempt = 0;; ++attempt) {
        do {
            rc = flock(fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc == 0 || errno != EWOULDBLOCK || attempt >= kLockAttempts) break;
        usleep(1000);
    }
    if (rc != 0) {
        held = (errno == EWOULDBLOCK);
        close(fd);
        return -1;
    }
    return fd;
}

bool fileHeld(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    int rc;
    do {
        rc = flock(fd, LOCK_SH | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    bool held = (rc != 0 && errno == EWOULDBLOCK);
    if (rc == 0) flock(fd, LOCK_UN);
    close(fd);
    return held;
}

std::string numberedPrefix(const std::string& name) { return internal::escapeFileName(name) + "#"; }

// The shared temporary folder is open to every local user: the folder of the marks there
// must be this user's own, not a link, and closed to others (made so when it is this user's),
// or another user could hold or redirect the marks.
bool privateFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "platform: cannot make the mark folder %s: %s\n", folder.c_str(), std::strerror(errno));
        return false;
    }
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    const char* refusal = nullptr;
    if (fd < 0 || fstat(fd, &st) != 0) refusal = "not a folder of its own (a link?)";
    else if (st.st_uid != getuid()) refusal = "owned by another user";
    else if ((st.st_mode & 077) != 0 && fchmod(fd, 0700) != 0) refusal = "open to other users";
    if (fd >= 0) close(fd);
    if (refusal) {
        std::fprintf(stderr, "platform: refusing the mark folder %s: %s\n", folder.c_str(), refusal);
        return false;
    }
    return true;
}

}  // namespace

std::string runtimeFolder() {
    std::string folder;
    if (const char* dir = std::getenv("KV_RUNTIME_DIR"); dir && *dir) {
        folder = dir;
    } else if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg) {
        folder = std::string(xdg) + "/kestravel";
    } else {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/kestravel-" + std::to_string(getuid());
        return privateFolder(folder) ? folder : std::string();
    }
    internal::makeFolders(folder);
    return folder;
}

std::unique_ptr<InstanceMark> acquireMark(const std::string& name, bool* alreadyHeld) {
    if (alreadyHeld) *alreadyHeld = false;
    std::string folder = runtimeFolder();
    if (folder.empty()) return nullptr;
    bool held = false;
    int fd = lockFile(markPath(folder, internal::escapeFileName(name) + ".lock"), held);
    if (fd < 0) {
        if (alreadyHeld) *alreadyHeld = held;
        if (!held) std::fprintf(stderr, "platform: cannot make the mark file for \"%s\" in %s\n", name.c_str(), folder.c_str());
        return nullptr;
    }
    return std::make_unique<FileMark>(name, 0, fd);
}

bool markHeld(const std::string& name) {
    const std::string folder = runtimeFolder();
    return !folder.empty() && fileHeld(markPath(folder, internal::escapeFileName(name) + ".lock"));
}

std::unique_ptr<InstanceMark> acquireNumberedMark(const std::string& name) {
    std::string folder = runtimeFolder();
    if (folder.empty()) return nullptr;
    std::string prefix = numberedPrefix(name);
    // A slot is free when no running holder has it; the lowest free one is taken. The bound
    // only stops a runaway loop when the folder refuses every file.
    for (int n = 0; n < 4096; ++n) {
        bool held = false;
        int fd = lockFile(markPath(folder, prefix + std::to_string(n) + ".lock"), held);
        if (fd >= 0) return std::make_unique<FileMark>(name, n, fd);
        if (!held) {
            std::fprintf(stderr, "platform: cannot make the mark file for \"%s\" in %s\n", name.c_str(), folder.c_str());
            return nullptr;
        }
    }
    return nullptr;
}

namespace internal {

std::unique_ptr<InstanceMark> acquireWindowClassMark(const std::string& className) {
    return acquireNumberedMark("window class " + className);
}

}  // namespace internal

bool windowClassExists(const std::string& className) {
    std::string folder = runtimeFolder();
    if (folder.empty()) return false;
    std::string prefix = numberedPrefix("window class " + className);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    while (dirent* e = readdir(dir)) {
        std::string file = e->d_name;
        if (file.compare(0, prefix.size(), prefix) != 0) continue;
        std::string rest = file.substr(prefix.size());
        if (rest.size() < 6 || rest.compare(rest.size() - 5, 5, ".lock") != 0) continue;
        if (rest.find_first_not_of("0123456789") != rest.size() - 5) continue;
        if (fileHeld(markPath(folder, file))) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace kvp
