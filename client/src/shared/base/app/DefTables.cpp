/*
 * Parses the lines of translation files into entries keyed by the 16-bit pattern of their id, and
 * looks up a replacement by id and seed. LoadFromFolder builds one DefTable per file name; Load
 * reads the file whole and LoadFromText cuts it into lines, which AddLine hands to ParseDefLine
 * and then stores. Find and Translate read the finished map. One array owns the tables, so a new
 * load or a shutdown frees those that Get handed out before.
 */
#include "app/DefTables.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/Random.h"

namespace {

// A cursor over one line.
struct LineReader {
    std::string_view s;
    size_t i = 0;

    bool AtEnd() const { return i >= s.size(); }
    // The zero at the end lets callers compare with a wanted character without a bounds check of
    // their own.
    char Peek() const { return AtEnd() ? '\0' : s[i]; }
    static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(s[i])) {
            ++i;
        }
    }
    // Reads decimal digits into value; false when there are none or the number passes limit.
    bool ReadUnsigned(uint64_t limit, uint64_t& value) {
        if (AtEnd() || !IsDigit(s[i])) {
            return false;
        }
        value = 0;
        while (!AtEnd() && IsDigit(s[i])) {
            // The value is at most limit before this step, so with the limits used here it stays
            // far inside 64 bits. With limit 65535, the text 65536 goes from 6553 to 65536 and
            // fails on its last digit.
            value = value * 10 + static_cast<uint64_t>(s[i] - '0');
            if (value > limit) {
                return false;
            }
            ++i;
        }
        return true;
    }
};

}  // namespace

bool ParseDefLine(std::string_view line, DefEntry& out) {
    // The CR goes first, so it does not count towards the line length.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (line.size() > static_cast<size_t>(DefTable::MAX_LINE_LENGTH)) {
        return false;
    }
    LineReader r{line};
    r.SkipBlanks();
    if (r.AtEnd() || r.Peek() == '#') {
        return false;  // a comment
    }
    uint64_t number = 0;
    if (!r.ReadUnsigned(0xFFFF, number)) {
        return false;
    }
    DefEntry entry;
    // An id above 32767 is stored as a negative number: 65535 becomes -1. AddLine turns it back
    // into the unsigned pattern.
    entry.id = static_cast<int16_t>(static_cast<uint16_t>(number));
    while (!r.AtEnd() && r.Peek() != '{') {
        ++r.i;
    }
    if (r.AtEnd()) {
        return false;
    }
    ++r.i;  // "{"
    r.SkipBlanks();
    if (r.Peek() == '}') {
        ++r.i;
    } else {
        // A number must follow each comma, so {1,2} gives two alternatives while {1,} fails.
        for (;;) {
            r.SkipBlanks();
            if (!r.ReadUnsigned(0xFFFF, number)) {
                return false;
            }
            entry.alternatives.push_back(static_cast<uint16_t>(number));
            r.SkipBlanks();
            if (r.Peek() == ',') {
                ++r.i;
                continue;
            }
            if (r.Peek() == '}') {
                ++r.i;
                break;
            }
            return false;  // not separated by commas, or not closed
        }
    }
    // Anything up to the value, but a comment before it means there is none.
    while (!r.AtEnd()) {
        const char c = r.Peek();
        if (c == '#') {
            return false;
        }
        // A minus sign counts only directly before a digit: "- 5" is read as 5, "-5" as minus
        // five.
        if (LineReader::IsDigit(c) ||
            (c == '-' && r.i + 1 < line.size() && LineReader::IsDigit(line[r.i + 1]))) {
            break;
        }
        ++r.i;
    }
    if (r.AtEnd()) {
        return false;
    }
    const bool negative = r.Peek() == '-';
    if (negative) {
        ++r.i;
    }
    // The negative side reaches one further, to 2147483648. The sign change below is done in 64
    // bits because that number has no positive 32-bit form.
    if (!r.ReadUnsigned(negative ? 0x80000000u : 0x7FFFFFFFu, number)) {
        return false;
    }
    entry.value = negative ? static_cast<int32_t>(-static_cast<int64_t>(number)) : static_cast<int32_t>(number);
    r.SkipBlanks();
    if (!r.AtEnd() && r.Peek() != '#') {
        return false;  // other text after the value
    }
    // Written only here, so a refused line leaves the caller's entry as it was.
    out = std::move(entry);
    return true;
}

DefTable::DefTable(std::string path) : m_path(std::move(path)) {}

void DefTable::AddLine(std::string_view line) {
    DefEntry entry;
    if (!ParseDefLine(line, entry)) {
        return;
    }
    ++m_recordCount;
    // The key is taken before the entry is moved. try_emplace leaves an existing entry alone, so
    // the first record wins, although a repeated one has already been counted.
    const auto key = static_cast<uint16_t>(entry.id);
    m_entries.try_emplace(key, std::move(entry));
}

void DefTable::LoadFromText(std::string_view text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        AddLine(text.substr(start, end - start));
        start = end + 1;
    }
}

bool DefTable::Load() {
    std::FILE* f = FileManager::openAbsolute(m_path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    // One read of the size recorded at the open: reading in chunks would end with a short
    // read, which the file layer logs as a warning for every table.
    const long size = FileManager::getOpenFileSize(f);
    std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (!text.empty()) {
        // Cut to the bytes really read, so that the zero filling is not parsed as text.
        text.resize(FileManager::read(text.data(), 1, text.size(), f));
    }
    FileManager::close(f);
    LoadFromText(text);
    return true;
}

// -1 and 65535 find the same entry, as both have the pattern 0xFFFF.
const DefEntry* DefTable::Find(int id) const {
    if (id < -32768 || id > 65535) {
        return nullptr;
    }
    const auto it = m_entries.find(static_cast<uint16_t>(id));
    return it == m_entries.end() ? nullptr : &it->second;
}

int DefTable::Translate(int id, uint32_t seed) const {
    const DefEntry* entry = Find(id);
    if (entry == nullptr || entry->alternatives.empty()) {
        return id;
    }
    Random::Seed(seed);
    // With three alternatives and a random number of 7, the pick is 7 mod 3 = 1, the second one.
    const size_t pick = static_cast<size_t>(Random::Next()) % entry->alternatives.size();
    return entry->alternatives[pick];
}

namespace {
std::array<std::unique_ptr<DefTable>, DefTables::TABLE_COUNT> g_tables;

// The install folder joined with a file name: a separator goes between them unless the
// folder is empty or already ends with one.
std::string JoinPath(const std::string& folder, const char* name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') {
        path += '/';
    }
    path += name;
    return path;
}
}  // namespace

namespace DefTables {

const char* const FILE_NAMES[TABLE_COUNT] = {"sound.def", "music.def", "anim1.def", "anim2.def", "anim3.def",
                                             "anim4.def", "art.def",   "body.def",  "corpse.def"};

bool LoadFromFolder(const std::string& folder) {
    shutdown();
    for (int i = 0; i < TABLE_COUNT; ++i) {
        auto table = std::make_unique<DefTable>(JoinPath(folder, FILE_NAMES[i]));
        if (!table->Load()) {
            KVReport::error("DefTables::startup: cannot open '%s'.\n", table->GetPath().c_str());
            shutdown();
            return false;
        }
        // A table enters the array only once it has loaded; a failure part way frees those before
        // it.
        g_tables[static_cast<size_t>(i)] = std::move(table);
    }
    return true;
}

void startup() {
    const char* folder = FileManager::getHDPath();
    if (!LoadFromFolder(folder == nullptr ? std::string() : std::string(folder))) {
        std::exit(1);
    }
}

void shutdown() {
    for (auto& t : g_tables) {
        t.reset();
    }
}

DefTable* Get(Index which) {
    if (which < 0 || which >= TABLE_COUNT) {
        return nullptr;
    }
    return g_tables[static_cast<size_t>(which)].get();
}

}  // namespace DefTables
