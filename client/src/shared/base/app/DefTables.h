// Id translation tables: nine small text files map an id of the data set or the server (a
// sound, a song, an animation body, an art item, a body, a corpse) to one of its replacement
// ids, plus one extra number per entry. A lookup with the same seed picks the same
// replacement every time, so an object keeps its look.
//
// Line syntax (8-bit text, at most MAX_LINE_LENGTH characters, ended by LF or CR LF):
//   - empty, blank, or "#" as the first non-blank character: a comment;
//   - a record: the id (decimal, 0 to 65535), anything up to "{", the alternatives as
//     decimal numbers 0 to 65535 separated by commas (blanks allowed around them), "}",
//     anything up to the value (a decimal 32-bit number, may start with "-"), optional blanks,
//     then the end of the line or a "#" comment. "{}" is allowed;
//   - any other line is ignored without a message. Of several records with the same id the
//     first counts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct DefEntry {
    int16_t id = 0;
    std::vector<uint16_t> alternatives;  // may be empty
    int32_t value = 0;                   // its meaning belongs to the table's users
};

// Parses one line (without its line end; a trailing CR is ignored). True for a record, which
// is stored in out; false for a comment or a malformed line.
bool ParseDefLine(std::string_view line, DefEntry& out);

class DefTable {
public:
    static constexpr int MAX_LINE_LENGTH = 254;

    explicit DefTable(std::string path);

    // Reads the file at the table's path through the file layer. False when it cannot be
    // opened.
    bool Load();
    // Reads the lines of a whole file's text.
    void LoadFromText(std::string_view text);

    // The entry of an id (-32768 to 65535, taken as its 16-bit pattern), or null.
    const DefEntry* Find(int id) const;
    // The id itself when the table has no entry for it or the entry has no alternatives;
    // otherwise the project's random generator is reseeded with the seed and the alternative
    // at (random number mod count) is returned.
    int Translate(int id, uint32_t seed) const;

    // Record lines read, the first record of an id and later ones alike.
    int GetRecordCount() const { return m_recordCount; }
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    const std::string& GetPath() const { return m_path; }

private:
    void AddLine(std::string_view line);

    std::unordered_map<uint16_t, DefEntry> m_entries;
    int m_recordCount = 0;
    std::string m_path;
};

namespace DefTables {

// The tables in their load order.
enum Index { SOUND, MUSIC, ANIM1, ANIM2, ANIM3, ANIM4, ART, BODY, CORPSE, TABLE_COUNT };
// "sound.def", "music.def", "anim1.def" ... "corpse.def", by Index.
extern const char* const FILE_NAMES[TABLE_COUNT];

// Loads the nine tables from the install folder. When a file cannot be opened the error is
// logged and the program ends through the normal exit with code 1.
void startup();
// Loads the nine tables from a folder ("" for the working folder). When a file cannot be
// opened the error is logged, no table is kept and the result is false.
bool LoadFromFolder(const std::string& folder);
// Frees the tables: the never-started state.
void shutdown();

// The table, or null before start-up and after shutdown.
DefTable* Get(Index which);

}  // namespace DefTables
