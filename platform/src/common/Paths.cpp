// Case-blind name resolution over POSIX folder listings. A listing is kept per folder and used
// again while the folder's change time is what it was and older than the listing by a margin
// (so that a change within the file system's timestamp granularity is not missed).
#include "platform/Paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace kvp::paths {

namespace {

struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
    timespec listedAt{};
    // lower-cased name -> the names on disk with that spelling, sorted
    std::unordered_map<std::string, std::vector<std::string>> names;
};

constexpr size_t MAX_LISTINGS = 4096;
constexpr long TRUST_MARGIN_NS = 2'000'000'000L;

std::mutex g_mutex;
std::unordered_map<std::string, Listing> g_listings;

std::string lowered(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

long long nanos(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec; }

// The listing of folder dir ("." for the working folder), read again when stale; null when the
// folder cannot be read.
const Listing* listingOf(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        g_listings.erase(dir);
        return nullptr;
    }
    auto it = g_listings.find(dir);
    if (it != g_listings.end()) {
        const Listing& l = it->second;
        if (l.device == st.st_dev && l.inode == st.st_ino && nanos(l.changed) == nanos(st.st_mtim) &&
            nanos(l.changed) + TRUST_MARGIN_NS < nanos(l.listedAt))
            return &l;
    }
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return nullptr;
    Listing fresh;
    fresh.device = st.st_dev;
    fresh.inode = st.st_ino;
    fresh.changed = st.st_mtim;
    ::clock_gettime(CLOCK_REALTIME, &fresh.listedAt);
    while (dirent* e = ::readdir(d)) {
        std::string name(e->d_name);
        if (name == "." || name == "..") continue;
        fresh.names[lowered(name)].push_back(std::move(name));
    }
    ::closedir(d);
    for (auto& [key, v] : fresh.names) std::sort(v.begin(), v.end());
    if (g_listings.size() >= MAX_LISTINGS && it == g_listings.end()) g_listings.clear();
    Listing& slot = g_listings[dir];
    slot = std::move(fresh);
    return &slot;
}

std::vector<std::string_view> split(std::string_view s) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isSeparator(s[i])) ++i;
        size_t j = i;
        while (j < s.size() && !isSeparator(s[j])) ++j;
        if (j > i) parts.push_back(s.substr(i, j - i));
        i = j;
    }
    return parts;
}

std::string joined(const std::string& folder, std::string_view part) {
    if (folder.empty()) return std::string(part);
    std::string r = folder;
    if (r.back() != '/') r += '/';
    r.append(part);
    return r;
}

// Resolves parts below folder cur ("" for the working folder, else as on disk).
bool resolveParts(std::string cur, const std::vector<std::string_view>& parts, bool trailingSeparator,
                  std::string& out, bool lastMayBeMissing) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        const bool last = i + 1 == parts.size();
        if (part == "." || part == "..") {
            cur = joined(cur, part);
            continue;
        }
        // The exact spelling is preferred, so a name that exists as written needs no listing:
        // a freshly written folder (one changed within the trust margin) would otherwise be
        // listed again for every name looked up in it.
        struct stat exact {};
        if (::lstat(joined(cur.empty() ? std::string(".") : cur, part).c_str(), &exact) == 0) {
            cur = joined(cur, part);
            continue;
        }
        const Listing* l = listingOf(cur.empty() ? std::string(".") : cur);
        std::string_view found;
        if (l != nullptr) {
            auto it = l->names.find(lowered(part));
            if (it != l->names.end()) {
                const auto& v = it->second;
                found = std::find(v.begin(), v.end(), part) != v.end() ? part : std::string_view(v.front());
            }
        }
        if (found.empty()) {
            if (!(last && lastMayBeMissing && l != nullptr)) return false;
            found = part;
        }
        cur = joined(cur, found);
    }
    if (trailingSeparator && (cur.empty() || cur.back() != '/')) cur += '/';
    out = std::move(cur);
    return true;
}

}  // namespace

std::string toSlashes(std::string_view path) {
    std::string r(path);
    std::replace(r.begin(), r.end(), '\\', '/');
    return r;
}

bool resolveNoCase(std::string_view path, std::string& out, bool lastMayBeMissing) {
    if (path.empty()) return false;
    const std::string s = toSlashes(path);
    const bool trailing = s.back() == '/';
    return resolveParts(s.front() == '/' ? std::string("/") : std::string(), split(s), trailing, out,
                        lastMayBeMissing);
}

bool resolveNoCase(std::string_view base, std::string_view relative, std::string& out, bool lastMayBeMissing) {
    if (base.empty()) return resolveNoCase(relative, out, lastMayBeMissing);
    std::string b = toSlashes(base);
    struct stat st {};
    if (::stat(b.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::string whole = b;
        if (whole.back() != '/') whole += '/';
        whole.append(relative);
        return resolveNoCase(whole, out, lastMayBeMissing);
    }
    const std::string rel = toSlashes(relative);
    if (rel.empty()) {
        out = b;
        return true;
    }
    if (b.size() > 1 && b.back() == '/') b.pop_back();
    return resolveParts(b, split(rel), rel.back() == '/', out, lastMayBeMissing);
}

bool fileSize(const std::string& path, int64_t& out) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out = static_cast<int64_t>(st.st_size);
    return true;
}

void forgetListings() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_listings.clear();
}

}  // namespace kvp::paths
