/*
 * Opens, reads and closes the program's files and remembers each name it has opened. startup takes
 * the install and CD folders from the settings and builds the search path list; open tries that
 * list, while openAbsolute takes the name as a path. Both first ask a table of known names, and
 * enter a new stream there through addFile. Two maps lead to the table, one from the folded name
 * and one from the stream, and close, seek and getOpenFileSize depend on the second. All of it
 * sits in one State without a lock.
 */
#include "app/FileManager.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/KVReport.h"
#include "app/MemoryManager.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

namespace FileManager {

namespace {

// One file name and what is known of it. The entry outlives its streams, so that a later open of
// the name can go straight to the actual path.
struct Entry {
    std::string givenName;
    std::string actualName;
    std::string accessMode;
    std::vector<std::FILE*> handles;  // streams of this name not yet closed
    int timesOpened = 0;
    // Taken when a stream is opened; writing through the stream does not change it.
    long size = 0;
    int numReads = 0;
    uint64_t lastUse = 0;
};

// The two maps hold indexes and not pointers, because the table may move its entries when it
// grows. Entries are reused but not removed one by one, so an index keeps its place until
// shutdown.
struct State {
    // Set while startup runs, so that selfStart does not enter it a second time.
    bool starting = false;
    bool started = false;
    char separator = '/';
    std::string hdPath;
    std::string cdPath;
    std::vector<std::string> searchPaths;
    std::vector<Entry> table;
    std::unordered_map<std::string, int> byName;  // folded given name -> table index
    std::unordered_map<std::FILE*, int> byHandle;
    // A counter and not a time: each open and close takes the next number, so the smallest lastUse
    // is the entry left alone the longest.
    uint64_t useClock = 0;
};

State& state() {
    static State s;
    return s;
}

// Names that differ only in letter case or in the kind of separator are the same name.
std::string foldName(const char* name) {
    // Only the letters A to Z are folded: "Art\Body.DEF" and "art/body.def" give one key, while
    // accented letters stay different.
    std::string r = kvp::paths::toSlashes(name);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// "r+" counts as writing because of the plus sign; "r" and "rb" do not.
bool isWritingMode(const char* mode) { return std::strpbrk(mode, "wa+") != nullptr; }

bool endsWithSeparator(const std::string& s) { return !s.empty() && kvp::paths::isSeparator(s.back()); }

// The program's files are not inherited by launched processes; folders are refused.
std::FILE* openStream(const std::string& path, const char* mode) { return kvp::files::openStream(path, mode); }

long sizeOf(std::FILE* f) { return static_cast<long>(kvp::files::streamSize(f)); }

// Lets the folder queries and both opens work before startup was called, at the price of a
// warning.
void selfStart(const char* who) {
    State& s = state();
    if (s.started || s.starting) return;
    startup();
    KVReport::warning("%s: had to startup FileManager. KV startup code needs to be re-designed!\n", who);
}

// Null for a stream that was not entered or is already closed. The pointer leads into the table,
// so it must not be kept across addFile, which may move the entries.
Entry* entryOf(std::FILE* handle, int* indexOut = nullptr) {
    State& s = state();
    auto it = s.byHandle.find(handle);
    if (it == s.byHandle.end()) return nullptr;
    if (indexOut != nullptr) *indexOut = it->second;
    return &s.table[static_cast<size_t>(it->second)];
}

void logSearchPaths(const char* who) {
    KVReport::print("%s: search paths are:\n", who);
    for (const std::string& p : state().searchPaths) KVReport::print(" %s\n", p.c_str());
}

// Steps 1 to 3 of both opens: a name found before is opened again at its actual path.
// Returns true when the name was in the table (result holds the stream, or null on failure).
bool reopenKnown(const char* who, const char* name, const char* mode, std::FILE*& result) {
    State& s = state();
    result = nullptr;
    auto it = s.byName.find(foldName(name));
    if (it == s.byName.end()) {
        KVReport::print("%s: finished searching list of opened files.\n", who);
        return false;
    }
    const int index = it->second;
    Entry& e = s.table[static_cast<size_t>(index)];
    if (std::strlen(mode) > static_cast<size_t>(MAX_ACCESS_MODE_LENGTH)) {
        KVReport::fatal("FileManager::addFile: strlen(access_mode) > SearchPathInfo::MAX_ACCESS_MODE_LENGTH. KV "
                        "startup code needs to be re-designed so we can allocate memory here!\n");
        return true;
    }
    if (!e.handles.empty())
        KVReport::warning("%s: file '%s' currently open. opening another stream.\n", who, e.actualName.c_str());
    std::FILE* f = openStream(e.actualName, mode);
    if (f == nullptr) {
        // Saved before the report, since the calls made for logging may change errno.
        const int code = errno;
        KVReport::error("%s: file '%s' was opened before, but cannot be opened again with mode '%s': %s\n", who,
                        e.actualName.c_str(), mode, std::strerror(code));
        return true;
    }
    e.handles.push_back(f);
    s.byHandle[f] = index;
    e.accessMode = mode;
    // The entry has one size for its streams, so after this the older streams of the name report
    // the new size too.
    e.size = sizeOf(f);
    e.timesOpened += 1;
    e.lastUse = ++s.useClock;
    KVReport::print("%s: file '%s' now open %d times.\n", who, e.actualName.c_str(), e.timesOpened);
    KVReport::print("%s: finished searching list of opened files.\n", who);
    result = f;
    return true;
}

// Enters f (just opened) or closes it again when the table refuses it.
std::FILE* enter(const char* who, const char* name, const std::string& actual, const char* mode, std::FILE* f) {
    // A refused stream is not in byHandle, so close would not know it; it has to be closed
    // directly, or it would leak.
    if (!addFile(name, actual.c_str(), mode, f)) {
        std::fclose(f);
        return nullptr;
    }
    KVReport::print("%s: opened '%s' with mode '%s'.\n", who, actual.c_str(), mode);
    KVReport::print("%s: seeking to start of file.\n", who);
    return f;
}

}  // namespace

// The order of the calls is the search order: install folder, CD folder, then the tutorial
// folders. Each folder must be set before it is added.
void startup() {
    KVReport::print("FileManager::startup: starting...\n");
    State& s = state();
    if (s.started) return;
    // Starts from an empty state, dropping search paths added before startup.
    s = State();
    s.separator = '/';
    s.starting = true;

    setHDPath();
    addSearchPath(s.hdPath.c_str());
    setCDPath();
    if (!s.cdPath.empty()) addSearchPath(s.cdPath.c_str());
    addSearchPath((s.hdPath + "tutorial" + s.separator).c_str());
    addSearchPath((s.cdPath + "tutorial" + s.separator).c_str());

    logSearchPaths("FileManager::startup");
    s.started = true;
    s.starting = false;
}

// Open streams are listed but not closed here. Callers close theirs first, because afterwards
// close no longer finds them in the table.
void shutdown() {
    State& s = state();
    if (s.started || s.starting) reportOpenFiles();
    s = State();
}

bool isStarted() { return state().started; }

void addSearchPath(const char* path) {
    State& s = state();
    if (path == nullptr) return;
    std::string p = kvp::paths::toSlashes(path);
    // An empty path gets no separator: a lone "/" would mean the root folder instead of the
    // working folder.
    if (!p.empty() && !endsWithSeparator(p)) p += s.separator;
    // Measured with the separator added, so the stored path always stays below the limit.
    if (p.size() >= static_cast<size_t>(MAX_SEARCH_PATH_LENGTH)) {
        KVReport::fatal("FileManager::addSearchPath: strlen(new_path) >= SearchPathInfo::MAX_PATH_LENGTH. KV startup "
                        "code needs to be re-designed so we can allocate memory here!\n");
        return;
    }
    static const char* const tooMany =
        "FileManager::addSearchPath: numSearchPaths >= MAX_SEARCH_PATHS. KV startup code needs to be re-designed so "
        "we can allocate memory here!\n";
    if (s.searchPaths.size() >= static_cast<size_t>(MAX_SEARCH_PATHS)) {
        KVReport::fatal("%s", tooMany);
        return;
    }
    s.searchPaths.push_back(std::move(p));
    // Checked again after the push, so the path that fills the last place is reported at once and
    // not when the next one arrives.
    if (s.searchPaths.size() >= static_cast<size_t>(MAX_SEARCH_PATHS)) KVReport::fatal("%s", tooMany);
    logSearchPaths("FileManager::addSearchPath");
}

int getSearchPathCount() { return static_cast<int>(state().searchPaths.size()); }

const char* getSearchPath(int index) {
    const State& s = state();
    if (index < 0 || static_cast<size_t>(index) >= s.searchPaths.size()) return nullptr;
    return s.searchPaths[static_cast<size_t>(index)].c_str();
}

// The text belongs to the state; the pointer holds only until the folder is set again or the
// manager is started anew or shut down.
const char* getHDPath() {
    selfStart("FileManager::getHDPath");
    return state().hdPath.c_str();
}

const char* getCDPath() {
    selfStart("FileManager::getCDPath");
    return state().cdPath.c_str();
}

// Keeps the part of ExePath up to and including its last slash: "C:\KV\client.exe" gives "C:/KV/".
// A value without a slash still returns true but leaves the folder empty, which setHDPath reports
// as a case of its own.
bool readInstallFolder(std::string& folder) {
    folder.clear();
    std::string exePath;
    if (!kvp::settings::keyExists(INSTALL_KEY) || !kvp::settings::getString(INSTALL_KEY, "ExePath", exePath))
        return false;
    exePath = kvp::paths::toSlashes(exePath);
    const size_t cut = exePath.rfind('/');
    if (cut != std::string::npos) folder = exePath.substr(0, cut + 1);
    return true;
}

void setHDPath() {
    State& s = state();
    s.hdPath.clear();
    static const char* const notInstalled =
        "Kestravel Online does not appear to be installed correctly on your system. Please re-install KV by running "
        "the setup.exe program located on your KV CD-ROM";
    if (!kvp::settings::keyExists(INSTALL_KEY)) {
        KVReport::fatal("%s\n", notInstalled);
        return;
    }
    // readInstallFolder clears its argument first, so a failure leaves hdPath empty.
    if (!readInstallFolder(s.hdPath)) {
        KVReport::fatal("%s.\n", notInstalled);
        return;
    }
    if (s.hdPath.empty()) {
        KVReport::fatal("FileManager::setHDPath: HDPath not set\n");
        return;
    }
    KVReport::print("FileManager::setHDPath: set HDPath to '%s'\n", s.hdPath.c_str());
}

// Turns "D:" into "D:/client/". A missing CD folder is only an error in the log and not fatal,
// unlike a missing install folder.
void setCDPath() {
    State& s = state();
    s.cdPath.clear();
    std::string value;
    if (kvp::settings::keyExists(INSTALL_KEY) && kvp::settings::getString(INSTALL_KEY, "InstCDPath", value)) {
        // The length is that of the value as stored in the settings, before the separator and
        // "client/" are added. A value that is too long is dropped and then counts as not set.
        if (value.size() >= static_cast<size_t>(MAX_CD_PATH_LENGTH)) {
            KVReport::fatal("FileManager::setCDPath: temp >= MAX_CD_PATH_LENGTH.\n");
            value.clear();
        }
        if (!value.empty()) {
            s.cdPath = kvp::paths::toSlashes(value);
            if (!endsWithSeparator(s.cdPath)) s.cdPath += s.separator;
            s.cdPath += "client";
            s.cdPath += s.separator;
        }
    }
    if (s.cdPath.empty()) {
        KVReport::error("FileManager::setCDPath: CDPath not set\n");
        return;
    }
    KVReport::print("FileManager::setCDPath: set CDPath to '%s'\n", s.cdPath.c_str());
}

// Tries the known names, then the exact name on each search path, and only then each path without
// regard to case. An exact match on a later path therefore wins over a match on an earlier path
// that differs in case. With a mode such as "wb" the file is made in the first search path where
// the open succeeds.
std::FILE* open(const char* name, const char* mode) {
    static const char* const who = "FileManager::open";
    if (name == nullptr || mode == nullptr) {
        KVReport::warning("FileManager::open: no file name or mode given.\n");
        return nullptr;
    }
    KVReport::print("FileManager::open: begin. filename='%s'\n", name);
    selfStart(who);
    std::FILE* f = nullptr;
    if (reopenKnown(who, name, mode, f)) return f;

    const State& s = state();
    KVReport::print("FileManager::open: looking for file with name 'as-is' on all search paths.\n");
    for (size_t i = 0; i < s.searchPaths.size(); ++i) {
        const std::string joined = kvp::paths::toSlashes(s.searchPaths[i] + name);
        KVReport::print("FileManager::open: trying to open '%s' with mode '%s'.\n", joined.c_str(), mode);
        if (std::FILE* h = openStream(joined, mode)) return enter(who, name, joined, mode, h);
    }

    KVReport::warning("FileManager::open: failed to open '%s' with given mode '%s' on any of paths in searchPaths.\n",
                      name, mode);
    KVReport::warning("FileManager::open ('fuzzy find'): looking for '%s' on searchPaths, but ignoring case.\n", name);
    const bool writing = isWritingMode(mode);
    for (size_t i = 0; i < s.searchPaths.size(); ++i) {
        std::string resolved;
        if (!kvp::paths::resolveNoCase(s.searchPaths[i], name, resolved, writing)) continue;
        if (std::FILE* h = openStream(resolved, mode)) return enter(who, name, resolved, mode, h);
    }
    KVReport::warning(
        "FileManager::open: failed to open '%s' with given mode '%s' on any of paths in searchPaths, even by ignoring "
        "case.\n",
        name, mode);
    if (writing) KVReport::error("FileManager::open: cannot write '%s' with mode '%s' in any search path.\n", name, mode);
    return nullptr;
}

// Shares the table of names with open: a name that open has found before is opened again at the
// path found then, not at the name as given.
std::FILE* openAbsolute(const char* name, const char* mode) {
    static const char* const who = "FileManager::openAbsolute";
    if (name == nullptr || mode == nullptr) {
        KVReport::warning("FileManager::openAbsolute: no file name or mode given.\n");
        return nullptr;
    }
    KVReport::print("FileManager::openAbsolute: begin. filename='%s'\n", name);
    selfStart(who);
    std::FILE* f = nullptr;
    if (reopenKnown(who, name, mode, f)) return f;

    KVReport::print("FileManager::openAbsolute: looking for file with name 'as-is'.\n");
    const std::string path = kvp::paths::toSlashes(name);
    KVReport::print("FileManager::openAbsolute: trying to open '%s' with mode '%s'.\n", path.c_str(), mode);
    std::FILE* h = openStream(path, mode);
    std::string actual = path;
    if (h == nullptr) {
        // The names the program forms may differ in case from the files on disk.
        const int code = errno;
        // The second try is made only when the resolved name differs, as the same path has just
        // failed. A later error message still gives the reason of the first try.
        if (kvp::paths::resolveNoCase(path, actual, isWritingMode(mode)) && actual != path)
            h = openStream(actual, mode);
        if (h == nullptr) {
            if (isWritingMode(mode))
                KVReport::error("FileManager::openAbsolute: cannot write '%s' with mode '%s': %s\n", name, mode,
                                std::strerror(code));
            KVReport::warning("FileManager::openAbsolute: failed to open '%s'.\n", name);
            return nullptr;
        }
    }
    return enter(who, name, actual, mode, h);
}

// Returns whole items and not bytes, so callers that need a byte count pass a size of 1. A read
// that meets the end of the file early returns fewer items and logs a warning.
size_t read(void* buffer, size_t size, size_t count, std::FILE* handle) {
    if (handle == nullptr || buffer == nullptr) {
        KVReport::warning("FileManager::read: no buffer or stream given.\n");
        return 0;
    }
    // A stream missing from the table is still read; it is just not counted.
    if (Entry* e = entryOf(handle)) e->numReads += 1;
    const size_t got = std::fread(buffer, size, count, handle);
    if (got != count) KVReport::warning("FileManager::read: items_read(%zu) != count(%zu)\n", got, count);
    return got;
}

size_t write(const void* buffer, size_t size, size_t count, std::FILE* handle) {
    if (handle == nullptr || buffer == nullptr) return 0;
    return std::fwrite(buffer, size, count, handle);
}

// Stricter than read and write: a stream that was not entered in the table is refused with -1 and
// not moved.
int seek(std::FILE* handle, long offset, int whence) {
    if (handle == nullptr || entryOf(handle) == nullptr) {
        KVReport::fatal("FileManager::seek: trying to seek into unopened or unknown file!\n");
        return -1;
    }
    return std::fseek(handle, offset, whence);
}

// Null counts as closed. The entry itself stays in the table with its name and counts, ready for a
// reopen or for reuse by addFile.
bool close(std::FILE* handle) {
    if (handle == nullptr) return true;
    State& s = state();
    int index = -1;
    Entry* e = entryOf(handle, &index);
    if (e == nullptr) {
        KVReport::warning("FileManager::close: trying to close unopened or unknown file!\n");
        return false;
    }
    KVReport::print("FileManager::close: closing file '%s'.\n", e->actualName.c_str());
    // The mapping has to go, because the C library may give the same stream address to a later
    // open, which would then be taken for this file.
    s.byHandle.erase(handle);
    const bool closed = std::fclose(handle) == 0;
    for (size_t i = 0; i < e->handles.size(); ++i) {
        if (e->handles[i] == handle) {
            e->handles.erase(e->handles.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // Closing counts as a use, so a file closed just now is the last choice when addFile needs an
    // entry.
    e->lastUse = ++s.useClock;
    return closed;
}

// With *buffer null, a block is allocated that the caller then owns; otherwise the file goes into
// the caller's block of capacity bytes. Returns the length, or 0 on failure, and an empty file is
// a failure too. *buffer changes only on success.
long load(const char* name, void** buffer, size_t capacity) {
    if (name == nullptr || buffer == nullptr) {
        KVReport::warning("FileManager::load: no file name or data pointer given.\n");
        return 0;
    }
    std::FILE* f = open(name, "rb");
    if (f == nullptr) {
        KVReport::warning("FileManager::load: failed to load '%s'.\n", name);
        return 0;
    }
    const long len = getOpenFileSize(f);
    if (len <= 0) {
        KVReport::error("FileManager::load: len=%ld.\n", len);
        close(f);
        KVReport::warning("FileManager::load: failed to load '%s'.\n", name);
        return 0;
    }
    void* block = *buffer;
    // capacity matters only for a block the caller brought. A file of 300 bytes is refused for a
    // block of 256 before a byte is read.
    if (block != nullptr && static_cast<unsigned long>(len) > capacity) {
        KVReport::error("FileManager::load: file '%s' has %ld bytes, more than the block's %zu.\n", name, len,
                        capacity);
        close(f);
        KVReport::warning("FileManager::load: failed to load '%s'.\n", name);
        return 0;
    }
    const bool allocated = block == nullptr;
    if (allocated) {
        KVReport::print("FileManager::load: file '%s'. allocating %ld bytes of memory\n", name, len);
        block = MemoryManager::GetMem(len);
        if (block == nullptr) {
            close(f);
            return 0;
        }
    }
    const size_t got = read(block, 1, static_cast<size_t>(len), f);
    close(f);
    if (got != static_cast<size_t>(len)) {
        KVReport::error("FileManager::load: file '%s'. loaded(%zu) != len(%ld)\n", name, got, len);
        // Only a block allocated here is freed. The caller's own block stays, and may hold the
        // part that was read.
        if (allocated) MemoryManager::FreeMem(block);
        return 0;
    }
    *buffer = block;
    return len;
}

// The size recorded at the latest open of this name. It is not measured again, so it does not show
// what was written since.
long getOpenFileSize(std::FILE* handle) {
    const Entry* e = handle == nullptr ? nullptr : entryOf(handle);
    if (e == nullptr) {
        KVReport::fatal("FileManager::getOpenFileSize: file not found.\n");
        return 0;
    }
    return e->size;
}

// On false the stream stays with the caller, who has to close it, as enter does. On true it is
// found through byHandle until close.
bool addFile(const char* givenName, const char* actualName, const char* mode, std::FILE* handle) {
    static const char* const redesign = " KV startup code needs to be re-designed so we can allocate memory here!\n";
    if (givenName == nullptr || actualName == nullptr || mode == nullptr || handle == nullptr) return false;
    if (std::strlen(givenName) >= static_cast<size_t>(MAX_FILE_NAME_LENGTH)) {
        KVReport::fatal("FileManager::addFile: strlen(given_filename) > SearchPathInfo::MAX_PATH_LENGTH.%s", redesign);
        return false;
    }
    if (std::strlen(actualName) >= static_cast<size_t>(MAX_FILE_NAME_LENGTH)) {
        KVReport::fatal("FileManager::addFile: strlen(actual_filename) > SearchPathInfo::MAX_PATH_LENGTH.%s", redesign);
        return false;
    }
    if (std::strlen(mode) > static_cast<size_t>(MAX_ACCESS_MODE_LENGTH)) {
        KVReport::fatal("FileManager::addFile: strlen(access_mode) > SearchPathInfo::MAX_ACCESS_MODE_LENGTH.%s",
                        redesign);
        return false;
    }
    State& s = state();
    int index = -1;
    // One place is kept free: with a limit of 4, entries are added at sizes 0, 1 and 2, so the
    // table stops growing at 3.
    if (s.table.size() + 1 < static_cast<size_t>(MAX_OPEN_FILES)) {
        index = static_cast<int>(s.table.size());
        s.table.emplace_back();
    } else {
        // Full: the entry closed the longest ago goes to the new name.
        uint64_t oldest = UINT64_MAX;
        for (size_t i = 0; i < s.table.size(); ++i) {
            const Entry& e = s.table[i];
            // An entry with an open stream cannot be taken, since byHandle still leads to it. When
            // each entry has one, no index is found and the call fails.
            if (e.handles.empty() && e.lastUse < oldest) {
                oldest = e.lastUse;
                index = static_cast<int>(i);
            }
        }
        if (index < 0) {
            KVReport::fatal("FileManager::addOpenFile: numOpenFiles >= MAX_OPEN_FILES.%s", redesign);
            return false;
        }
        Entry& old = s.table[static_cast<size_t>(index)];
        KVReport::print("FileManager::addOpenFile: table full; the entry of closed file '%s' is reused.\n",
                        old.actualName.c_str());
        // The old name is removed first; otherwise opening it later would lead to the entry of the
        // new file.
        s.byName.erase(foldName(old.givenName.c_str()));
        old = Entry();
    }
    // Fetched by index only now, because emplace_back may have moved the entries.
    Entry& e = s.table[static_cast<size_t>(index)];
    e.givenName = givenName;
    e.actualName = actualName;
    e.accessMode = mode;
    e.handles.push_back(handle);
    e.size = sizeOf(handle);
    e.timesOpened = 1;
    e.numReads = 0;
    e.lastUse = ++s.useClock;
    s.byName[foldName(givenName)] = index;
    s.byHandle[handle] = index;
    KVReport::print("FileManager::addOpenFile: file '%s' added to list. size is %ld.\n", actualName, e.size);
    return true;
}

// Lists closed files as well, marked "no", since their entries remain in the table.
void reportOpenFiles() {
    KVReport::print("FileManager::reportOpenFiles:\n");
    KVReport::print(" open timesOpened         size numreads            givenName actualName\n");
    for (const Entry& e : state().table) {
        KVReport::print("%s %11d %12ld %8d %20s %s\n", e.handles.empty() ? "   no" : "  yes", e.timesOpened, e.size,
                        e.numReads, e.givenName.c_str(), e.actualName.c_str());
    }
}

// Counts the entries of the table, so files that are closed again are included.
int getOpenFileCount() { return static_cast<int>(state().table.size()); }

// The names in info point into the entry. They hold only until the entry changes or the table
// grows, so copy them to keep them.
bool getOpenFileInfo(int index, OpenFileInfo& info) {
    const State& s = state();
    if (index < 0 || static_cast<size_t>(index) >= s.table.size()) return false;
    const Entry& e = s.table[static_cast<size_t>(index)];
    info.givenName = e.givenName.c_str();
    info.actualName = e.actualName.c_str();
    info.accessMode = e.accessMode.c_str();
    info.openStreams = static_cast<int>(e.handles.size());
    info.timesOpened = e.timesOpened;
    info.size = e.size;
    info.numReads = e.numReads;
    return true;
}

// Finds closed files too; an index from here does not mean that a stream is open. -1 stands for an
// unknown name or null.
int findOpenFile(const char* name) {
    if (name == nullptr) return -1;
    const State& s = state();
    auto it = s.byName.find(foldName(name));
    return it == s.byName.end() ? -1 : it->second;
}

}  // namespace FileManager
