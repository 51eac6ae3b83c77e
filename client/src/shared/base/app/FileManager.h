// The file layer: the one way the program opens its own files by name (data and table files,
// configuration, language files, per-character files, the journal log).
//
// It knows the install folder (the HD path, from the settings value "ExePath") and the disc's
// client folder (the CD path, from "InstCDPath"), keeps an ordered list of search paths in
// which a relative name is looked up, and records every name it has opened in an open-file
// table, so that a name once found is always reopened at the same place, reads are counted
// and the table can be written to the report log at shutdown.
//
// Names may use "\" or "/" between their parts. A name that is not found as written is looked
// up again with every part matched without regard to case.
//
// Files are the C library's buffered streams, not inherited by launched processes; the caller reads and writes through the handle
// it gets, directly or through the counting wrappers below, and closes it with close().
//
// All callers run on the main thread.
#pragma once

#include <string>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace FileManager {

// Search path slots; the count reaching this is fatal, so at most MAX_SEARCH_PATHS - 1 are used.
constexpr int MAX_SEARCH_PATHS = 10;
// Open-file table entries; an entry is kept after its file is closed and is given to another
// name only when the table is full. With every entry holding an open stream, taking the last
// one is fatal, so at most MAX_OPEN_FILES - 1 entries are used.
constexpr int MAX_OPEN_FILES = 1000;
// A folder added as search path is shorter than this (its separator included).
constexpr int MAX_SEARCH_PATH_LENGTH = 512;
// Given and actual names in the table are shorter than this.
constexpr int MAX_FILE_NAME_LENGTH = 1024;
// The longest open-mode text ("rb", "wb", "r+b", ...).
constexpr int MAX_ACCESS_MODE_LENGTH = 8;
// The settings value "InstCDPath" is shorter than this.
constexpr int MAX_CD_PATH_LENGTH = 1024;

// The settings key that holds "ExePath" and "InstCDPath".
constexpr const char* INSTALL_KEY = "SOFTWARE\\Halvorn\\Kestravel Online\\1.0";

// Sets the separator, the HD and CD paths and the standard search paths: the install folder,
// the disc's client folder, the install folder's "tutorial" folder and the disc's "tutorial"
// folder. Does nothing when already started.
void startup();
// Writes the open-file report, forgets both paths and both tables and returns to the
// never-started state. Streams that are still open stay open.
void shutdown();
bool isStarted();

// Appends a folder to the search paths (a separator is added when it has none) and logs the
// list. A folder of MAX_SEARCH_PATH_LENGTH characters or more, and the tenth search path, are
// fatal reports.
void addSearchPath(const char* path);
// The search paths in order (for the configuration directive's logging and for tests).
int getSearchPathCount();
const char* getSearchPath(int index);  // null when index is out of range

// The install folder and the disc's client folder, each ending with a separator ("" for no CD
// path). The texts belong to the layer and stay valid until shutdown.
const char* getHDPath();
const char* getCDPath();
// The install folder named by the settings value "ExePath" (the value cut after its last
// separator, "/" separated); false when the install key or the value is missing. The one
// reader of that value: the file layer's start-up and the application's install check.
bool readInstallFolder(std::string& folder);
// Start-up steps: read the folders from the settings store.
void setHDPath();
void setCDPath();

// Opens a file by a name relative to the search paths with a C open-mode text ("rb", "wb",
// "r+b", ...). A name found before is reopened at the same actual path (other streams of that
// name stay open). Returns null when the file cannot be opened; a writing mode that cannot
// write anywhere is reported as an error.
std::FILE* open(const char* name, const char* mode);
// The same for a name used without the search paths (a full path or one relative to the
// working folder).
std::FILE* openAbsolute(const char* name, const char* mode);

// Reads count items of size bytes; counts one read for the handle's entry. Returns the items read.
size_t read(void* buffer, size_t size, size_t count, std::FILE* handle);
// Writes count items of size bytes. Returns the items written.
size_t write(const void* buffer, size_t size, size_t count, std::FILE* handle);
// Positions the stream (SEEK_SET, SEEK_CUR, SEEK_END); returns fseek's result. A handle that
// this layer did not open is a fatal report (and -1).
int seek(std::FILE* handle, long offset, int whence);
// Closes a stream opened through this layer; false when the close failed (bytes still
// buffered could not be written). A null handle is ignored; a handle the layer does not know
// is left alone with a warning (and false).
bool close(std::FILE* handle);

// Reads a whole file found by name through open(). When *buffer is null, a block of exactly
// the file's size is allocated with MemoryManager::GetMem and stored there (the caller frees
// it with MemoryManager::FreeMem); otherwise the file is read into the caller's block of
// capacity bytes, and a file larger than that is refused. Returns the number of bytes read,
// 0 on any failure (missing, empty or too large file, short read); *buffer is then unchanged.
long load(const char* name, void** buffer, size_t capacity = 0);
// The same for a typed pointer: uint8_t* data = nullptr; FileManager::load("hues.mul", &data);
template <class T>
long load(const char* name, T** buffer, size_t capacity = 0) {
    void* block = *buffer;
    const long n = load(name, &block, capacity);
    *buffer = static_cast<T*>(block);
    return n;
}

// The size recorded at the last open of the entry that holds this handle (0 and a fatal
// report for a handle the layer does not know).
long getOpenFileSize(std::FILE* handle);

// Enters a newly opened stream in the table. Returns false (after a fatal report) when a name
// or the mode is too long or the table is full; the caller then closes the stream.
bool addFile(const char* givenName, const char* actualName, const char* mode, std::FILE* handle);

// Writes the open-file table to the report log.
void reportOpenFiles();

// One entry of the open-file table, as the report shows it.
struct OpenFileInfo {
    const char* givenName = nullptr;   // as the caller first passed it
    const char* actualName = nullptr;  // the path really opened
    const char* accessMode = nullptr;  // of the last open
    int openStreams = 0;               // streams of this entry not yet closed
    int timesOpened = 0;
    long size = 0;
    int numReads = 0;
};
int getOpenFileCount();
// Fills info for entry index (0 .. getOpenFileCount() - 1); false when out of range. The texts
// stay valid until the table changes.
bool getOpenFileInfo(int index, OpenFileInfo& info);
// The entry whose given name equals name without regard to case; -1 when none.
int findOpenFile(const char* name);

}  // namespace FileManager
