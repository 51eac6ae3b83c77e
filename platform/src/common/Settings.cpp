// The settings store: a text file of [key] sections and name=type:data lines, read once and
// written whole on every change (to a temporary file that is renamed over the old one, so a
// failed write never leaves a partial store). A change is made under a lock on the store's
// folder that every process of the client takes: the file is read again, the change goes into
// what it holds and that is written, so a value another process wrote meanwhile is kept. Lines
// that cannot be read are kept as they are, where they stood.
//
//   [SOFTWARE\Halvorn\Kestravel Online\1.0]
//   ExePath=s:/games/kestravel
//   Count=n:42
//   Blob=b:00ff10
//
// Key and value names compare without regard to ASCII case, as registry names do. In names,
// control bytes, '%', '=', '[', ']' and ';' are written as %XX; in text data control bytes
// and '%'.
#include "platform/Settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "common/Internal.h"

namespace kvp::settings {

namespace {

enum class Kind : uint8_t { String, Number, Bytes };

struct Value {
    std::string name;
    Kind kind = Kind::String;
    std::string text;            // String
    uint32_t number = 0;         // Number
    std::vector<uint8_t> bytes;  // Bytes
};

struct Key {
    std::string name;
    std::vector<Value> values;
    std::vector<std::string> kept;  // lines of the key that could not be read, as they were
};

// The keys, and first the lines that belong to no key that could be read (lines before the
// first key, a key line that could not be read and the lines under it), as they were.
struct Store {
    std::vector<std::string> loose;
    std::vector<Key> keys;
};

std::mutex& storeMutex() {
    static std::mutex m;
    return m;
}
Store gStore;
bool gLoaded = false;

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = x - 'A' + 'a';
        if (y >= 'A' && y <= 'Z') y = y - 'A' + 'a';
        if (x != y) return false;
    }
    return true;
}

const char kHex[] = "0123456789abcdef";

std::string escape(const std::string& s, bool isName) {
    std::string out;
    for (unsigned char c : s) {
        bool special = c < 0x20 || c == 0x7F || c == '%' ||
                       (isName && (c == '=' || c == '[' || c == ']' || c == ';'));
        if (special) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool unescape(const std::string& s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size()) return false;
        int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return true;
}

bool parseValue(const std::string& line, Value& v) {
    size_t eq = line.find('=');
    if (eq == std::string::npos || line.size() < eq + 3 || line[eq + 2] != ':') return false;
    if (!unescape(line.substr(0, eq), v.name)) return false;
    std::string data = line.substr(eq + 3);
    switch (line[eq + 1]) {
        case 's':
            v.kind = Kind::String;
            return unescape(data, v.text);
        case 'n': {
            if (data.empty() || data.size() > 10 || data.find_first_not_of("0123456789") != std::string::npos)
                return false;
            unsigned long long n = std::strtoull(data.c_str(), nullptr, 10);
            if (n > 0xFFFFFFFFull) return false;
            v.kind = Kind::Number;
            v.number = uint32_t(n);
            return true;
        }
        case 'b': {
            if (data.size() % 2 != 0) return false;
            v.kind = Kind::Bytes;
            v.bytes.clear();
            for (size_t i = 0; i < data.size(); i += 2) {
                int hi = hexDigit(data[i]), lo = hexDigit(data[i + 1]);
                if (hi < 0 || lo < 0) return false;
                v.bytes.push_back(uint8_t(hi * 16 + lo));
            }
            return true;
        }
        default:
            return false;
    }
}

std::string configFolder() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/kestravel";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/kestravel";
    return "./.config/kestravel";
}

// Reads the store file; a missing file is an empty store. report says which lines could
// not be read (once per process, at the first reading).
Store readStore(bool report) {
    Store store;
    std::string path = storePath();
    std::ifstream in(path, std::ios::binary);
    if (!in) return store;
    std::string line;
    int lineNo = 0;
    Key* current = nullptr;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            std::string name;
            if (line.back() != ']' || !unescape(line.substr(1, line.size() - 2), name)) {
                if (report) std::fprintf(stderr, "platform: %s:%d: bad key line skipped\n", path.c_str(), lineNo);
                store.loose.push_back(line);
                current = nullptr;
                continue;
            }
            current = nullptr;
            for (Key& k : store.keys)
                if (sameName(k.name, name)) current = &k;
            if (!current) {
                store.keys.push_back(Key{name, {}, {}});
                current = &store.keys.back();
            }
            continue;
        }
        Value v;
        if (!current || !parseValue(line, v)) {
            if (report) std::fprintf(stderr, "platform: %s:%d: bad value line skipped\n", path.c_str(), lineNo);
            (current ? current->kept : store.loose).push_back(line);
            continue;
        }
        bool replaced = false;
        for (Value& old : current->values)
            if (sameName(old.name, v.name)) {
                old = v;
                replaced = true;
            }
        if (!replaced) current->values.push_back(std::move(v));
    }
    return store;
}

void loadLocked() {
    if (gLoaded) return;
    gLoaded = true;
    gStore = readStore(true);
}

std::string render(const Store& store) {
    std::ostringstream out;
    out << "; Kestravel Online settings\n";
    for (const std::string& line : store.loose) out << line << '\n';
    for (const Key& k : store.keys) {
        out << '[' << escape(k.name, true) << "]\n";
        for (const std::string& line : k.kept) out << line << '\n';
        for (const Value& v : k.values) {
            out << escape(v.name, true) << '=';
            switch (v.kind) {
                case Kind::String: out << "s:" << escape(v.text, false); break;
                case Kind::Number: out << "n:" << v.number; break;
                case Kind::Bytes:
                    out << "b:";
                    for (uint8_t b : v.bytes) out << kHex[b >> 4] << kHex[b & 15];
                    break;
            }
            out << '\n';
        }
    }
    return out.str();
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Writes the store to a temporary file beside the old one and renames it over; on any failure
// the old file stays as it was and the temporary file is removed.
bool saveLocked(const Store& store) {
    std::string folder = configFolder();
    if (!internal::makeFolders(folder)) {
        std::fprintf(stderr, "platform: cannot make the settings folder %s\n", folder.c_str());
        return false;
    }
    std::string path = storePath();
    std::string tmp = path + ".XXXXXX";
    // Close-on-exec: a program started on another thread meanwhile must not inherit it.
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "platform: cannot write the settings to %s: %s\n", folder.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, render(store)) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok && rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "platform: cannot write the settings file %s: %s\n", path.c_str(), std::strerror(errno));
        unlink(tmp.c_str());
    }
    return ok;
}

Key* findKey(Store& store, const std::string& key) {
    for (Key& k : store.keys)
        if (sameName(k.name, key)) return &k;
    return nullptr;
}

// The lock every process of the client takes on the store's folder while it reads, changes and
// writes the file; it goes when the object does.
class FolderLock {
public:
    FolderLock() {
        const std::string folder = configFolder();
        if (!internal::makeFolders(folder)) return;
        fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        int rc;
        do {
            rc = flock(fd_, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) {
            flock(fd_, LOCK_UN);
            close(fd_);
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Makes a change to what the file holds now, under the lock, and writes it; the store in memory
// becomes what was written. False, with nothing changed, when change refuses or the write fails.
template <class Change>
bool changeStore(Change&& change) {
    FolderLock lock;
    if (!lock.held()) {
        std::fprintf(stderr, "platform: cannot lock the settings folder %s\n", configFolder().c_str());
        return false;
    }
    loadLocked();
    Store next = readStore(false);
    if (!change(next) || !saveLocked(next)) return false;
    gStore = std::move(next);
    return true;
}

const Value* findValue(const std::string& key, const std::string& value) {
    loadLocked();
    Key* k = findKey(gStore, key);
    if (!k) return nullptr;
    for (const Value& v : k->values)
        if (sameName(v.name, value)) return &v;
    return nullptr;
}

bool validKeyName(const std::string& key) { return !key.empty(); }

bool setValue(const std::string& key, Value v) {
    if (!validKeyName(key)) return false;
    std::lock_guard<std::mutex> lock(storeMutex());
    // The change takes effect only once it is on disk.
    return changeStore([&](Store& next) {
        Key* k = findKey(next, key);
        if (!k) {
            next.keys.push_back(Key{key, {}, {}});
            k = &next.keys.back();
        }
        bool replaced = false;
        for (Value& old : k->values)
            if (sameName(old.name, v.name)) {
                std::string keepName = old.name;
                old = v;
                old.name = keepName;
                replaced = true;
            }
        if (!replaced) k->values.push_back(std::move(v));
        return true;
    });
}

}  // namespace

std::string storePath() { return configFolder() + "/settings.ini"; }

void reload() {
    std::lock_guard<std::mutex> lock(storeMutex());
    gStore = Store();
    gLoaded = false;
}

bool getString(const std::string& key, const std::string& value, std::string& out) {
    std::lock_guard<std::mutex> lock(storeMutex());
    const Value* v = findValue(key, value);
    if (!v || v->kind != Kind::String) return false;
    out = v->text;
    return true;
}

bool getNumber(const std::string& key, const std::string& value, uint32_t& out) {
    std::lock_guard<std::mutex> lock(storeMutex());
    const Value* v = findValue(key, value);
    if (!v || v->kind != Kind::Number) return false;
    out = v->number;
    return true;
}

bool getBytes(const std::string& key, const std::string& value, std::vector<uint8_t>& out) {
    std::lock_guard<std::mutex> lock(storeMutex());
    const Value* v = findValue(key, value);
    if (!v || v->kind != Kind::Bytes) return false;
    out = v->bytes;
    return true;
}

bool setString(const std::string& key, const std::string& value, const std::string& data) {
    Value v;
    v.name = value;
    v.kind = Kind::String;
    v.text = data;
    return setValue(key, std::move(v));
}

bool setNumber(const std::string& key, const std::string& value, uint32_t data) {
    Value v;
    v.name = value;
    v.kind = Kind::Number;
    v.number = data;
    return setValue(key, std::move(v));
}

bool setBytes(const std::string& key, const std::string& value, const std::vector<uint8_t>& data) {
    Value v;
    v.name = value;
    v.kind = Kind::Bytes;
    v.bytes = data;
    return setValue(key, std::move(v));
}

bool removeValue(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(storeMutex());
    return changeStore([&](Store& next) {
        Key* k = findKey(next, key);
        if (!k) return false;
        for (auto it = k->values.begin(); it != k->values.end(); ++it) {
            if (sameName(it->name, value)) {
                k->values.erase(it);
                return true;
            }
        }
        return false;
    });
}

bool keyExists(const std::string& key) {
    if (key.empty()) return false;
    std::lock_guard<std::mutex> lock(storeMutex());
    loadLocked();
    for (const Key& k : gStore.keys) {
        if (sameName(k.name, key)) return true;
        // A key exists also when one of its subkeys does.
        if (k.name.size() > key.size() && k.name[key.size()] == '\\' && sameName(k.name.substr(0, key.size()), key))
            return true;
    }
    return false;
}

}  // namespace kvp::settings
