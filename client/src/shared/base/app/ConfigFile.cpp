#include "app/ConfigFile.h"

#include "app/ConfigValues.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/multcli.h"
#include "frontend/LoginState.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <cstdio>
#include <cstring>

namespace {

bool isNameEnd(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '='; }

// The path the file layer recorded for a name opened before; empty when none.
std::string recordedPath(const char* name) {
    const int index = FileManager::findOpenFile(name);
    FileManager::OpenFileInfo info;
    if (index < 0 || !FileManager::getOpenFileInfo(index, info) || !info.actualName) return std::string();
    return info.actualName;
}

bool writeAll(std::FILE* file, const std::string& bytes) {
    if (!bytes.empty() && FileManager::write(bytes.data(), 1, bytes.size(), file) != bytes.size()) return false;
    return std::fflush(file) == 0 && !std::ferror(file);
}

}  // namespace

std::vector<ConfigLine> SplitConfigLines(const std::string& bytes) {
    std::vector<ConfigLine> lines;
    lines.reserve(bytes.size() / 32 + 1);
    const char* const d = bytes.data();
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        ConfigLine line;
        line.start = i;
        // The line runs to the next LF, or to a CR before it.
        const void* lf = std::memchr(d + i, '\n', n - i);
        const size_t lfAt = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - d) : n;
        const void* cr = std::memchr(d + i, '\r', lfAt - i);
        i = cr != nullptr ? static_cast<size_t>(static_cast<const char*>(cr) - d) : lfAt;
        line.end = i;
        if (i < n) {
            const char first = d[i++];
            if (i < n && (d[i] == '\r' || d[i] == '\n') && d[i] != first) ++i;
        }
        line.next = i;
        lines.push_back(line);
    }
    return lines;
}

std::string ConfigLineName(const char* begin, const char* end, const char** valueStart) {
    const char* p = begin;
    while (p < end && isNameEnd(*p)) ++p;
    const char* nameStart = p;
    while (p < end && !isNameEnd(*p)) ++p;
    std::string name(nameStart, p);
    if (p < end) ++p;
    if (valueStart) *valueStart = p;
    return name;
}

bool ConfigCharacterNamesSet() { return LoginSession.ShardName[0] != '\0' && CApp::name[0] != '\0'; }

std::string PerCharacterConfigPath(const char* file) {
    return "Desktop/" + SafeFolderComponent(CApp::accountName) + "/" + SafeFolderComponent(LoginSession.ShardName) + "/" +
           SafeFolderComponent(CApp::name) + "/" + file;
}

bool LoadConfigFile(const char* name, std::string& bytes) {
    bytes.clear();
    std::FILE* file = FileManager::open(name, "rb");
    if (!file) return false;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    const bool ok = !std::ferror(file);
    FileManager::close(file);
    return ok;
}

bool ConfigFileExists(const char* name) {
    std::FILE* file = FileManager::open(name, "rb");
    if (!file) return false;
    FileManager::close(file);
    return true;
}

namespace {

// The last look for the character's configuration file.
struct CharacterFileLook {
    std::string path;
    std::string where;  // the search paths it was looked for in
    bool exists = false;
};
CharacterFileLook g_characterFile;

// Whether a file of that name is in a search path, found without regard to case, with no
// open and no report.
bool fileInSearchPaths(const std::string& name) {
    std::string found;
    int64_t size = 0;
    for (int i = 0; i < FileManager::getSearchPathCount(); ++i) {
        const char* base = FileManager::getSearchPath(i);
        if (base && kvp::paths::resolveNoCase(base, name, found) && kvp::paths::fileSize(found, size)) return true;
    }
    return false;
}

}  // namespace

bool CharacterConfigFileExists(bool lookAgain) {
    const std::string path = PerCharacterConfigPath("kv.cfg");
    // Another installation is another place to look.
    std::string where;
    for (int i = 0; i < FileManager::getSearchPathCount(); ++i) {
        const char* base = FileManager::getSearchPath(i);
        where += std::string(base ? base : "") + '\n';
    }
    if (!lookAgain && path == g_characterFile.path && where == g_characterFile.where) return g_characterFile.exists;
    g_characterFile.path = path;
    g_characterFile.where = where;
    g_characterFile.exists = fileInSearchPaths(path);
    if (!g_characterFile.exists)
        KVReport::message("The character's configuration '%s' is not there; the installation's 'kv.cfg' is used.\n",
                          path.c_str());
    return g_characterFile.exists;
}

bool ConfigFolderExists(const char* name) {
    const std::string path = kvp::paths::toSlashes(name ? name : "");
    const size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return true;
    std::string found;
    for (int i = 0; i < FileManager::getSearchPathCount(); ++i) {
        const char* base = FileManager::getSearchPath(i);
        if (base && kvp::paths::resolveNoCase(base, path, found, true)) return true;
    }
    return false;
}

bool ReplaceConfigFile(const char* name, const std::string& bytes) {
    // A file that exists but was not opened before is opened once, so its place is known.
    std::string target = recordedPath(name);
    if (target.empty() && ConfigFileExists(name)) target = recordedPath(name);
    std::string temporary;
    std::FILE* file = nullptr;
    if (!target.empty()) {
        // A file reached through a symbolic link is rewritten where the link points, so the
        // link stays.
        target = kvp::files::linkTarget(target);
        temporary = target + ".tmp";
        file = FileManager::openAbsolute(temporary.c_str(), "wb");
    } else {
        const std::string temporaryName = std::string(name) + ".tmp";
        file = FileManager::open(temporaryName.c_str(), "wb");
        if (file) {
            temporary = recordedPath(temporaryName.c_str());
            target = temporary.substr(0, temporary.size() - 4);
        }
    }
    if (!file || temporary.empty()) {
        if (file) FileManager::close(file);
        KVReport::error("ReplaceConfigFile: cannot make a temporary file to write '%s'.\n", name);
        return false;
    }
    // The new bytes are on the disk, and the file closed without a fault, before they take
    // the old file's place: a failure or a power loss leaves the old file or the new one,
    // never an empty or cut one.
    const bool written = writeAll(file, bytes) && kvp::files::syncToDisk(file);
    const bool closed = FileManager::close(file);
    if (!written || !closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        KVReport::error("ReplaceConfigFile: could not write '%s'.\n", name);
        return false;
    }
    if (g_characterFile.path == name) g_characterFile.exists = true;
    return true;
}

bool AppendConfigLine(const char* name, const std::string& line) {
    std::string old;
    const bool existed = LoadConfigFile(name, old);
    std::string bytes;
    if (existed && !old.empty() && old.back() != '\r' && old.back() != '\n') bytes = "\r\n";
    bytes += line;
    bytes += "\r\n";
    std::FILE* file = FileManager::open(name, "ab");
    if (!file) return false;
    const bool written = writeAll(file, bytes);
    return FileManager::close(file) && written;
}
