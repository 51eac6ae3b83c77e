// The player word lists ("kvbscene.lst", "ignore.lst") and the character name check.
#include "app/WordLists.h"

#include <algorithm>
#include <cstring>

#include "app/ByteOrder.h"
#include "app/ConfigFile.h"
#include "app/KVReport.h"
#include "app/UnicodeString.h"
#include "app/multcli.h"
#include "gumps/InputControls.h"

// Filled by LoadWordLists and written back by SaveWordList; IsIgnored compares only the serials,
// so a name in an entry is for storing and display, not for matching.
std::vector<IgnoreEntry> CApp::ignoreList;
std::vector<std::u16string> CApp::obsceneWords;

namespace {

constexpr char16_t kLineFeed = 10;
constexpr char16_t kCarriageReturn = 13;

// Both line-end units count, so the parser takes files whose lines end in LF, CR or a pair of the
// two.
bool isLineEnd(char16_t u) { return u == kLineFeed || u == kCarriageReturn; }

// Words a name may not begin with, even inside a longer word.
constexpr const char* kReservedBeginnings[] = {"Lord", "Lady", "GM", "Counselor", "Seer"};

// Titles and skill ranks, and four names of the realm's own lore.
constexpr const char* kTitleWords[] = {
    "Adept",     "Alchemist", "Apprentice", "Archer",   "Assassin", "Bard",      "Beggar",   "Bowyer",
    "Carpenter", "Chef",      "Expert",     "Fisherman", "Grandmaster", "Healer", "Journeyman", "Mage",
    "Master",    "Medium",    "Merchant",   "Neophyte", "Novice",   "Ranger",    "Rogue",    "Scholar",
    "Smith",     "Tailor",    "Tinker",     "Warrior",  "Veldmark", "Ostrevane", "Quillmere", "Harrowend",
};

// Words of the staff and of a player's standing.
constexpr const char* kStaffWords[] = {"Tarnwick", "TWK", "invulnerable", "squelched", "frozen"};

// Rude words of our own making.
constexpr const char* kRudeWords[] = {
    "gribnok",  "fustermug", "snorkwit", "blunderpot", "muckwhistle", "drabbleknot", "pozzle",    "skrunt",
    "wobbelard", "fizzlegob", "glumpkin", "nurglet",   "splotchwick", "grottlemop", "quibbernot", "snivvet",
    "tumbrock", "clodderwump", "bogwattle", "frumbly",  "plonkhead",  "squidgeon",  "dribbet",
};

// Abuse of our own making.
constexpr const char* kAbuseWords[] = {
    "scrumbleface", "mudgrubber", "wartnoggin", "dunderquill", "blotchmonger", "gobbernaut", "slubberwit",
    "crankletoad", "fungusbrain", "moldwhelp",   "puddlesnout", "trollopwump", "grizzlemaw", "snoutwaddle",
    "bilgeclot",   "lumpkinroot", "gnarlbiscuit", "knobwhacker", "sludgemunch", "murkgrub",  "stinkweaseling",
};

// C++ joins two neighbouring literals when the comma between them is missing, which would silently
// lose both words. The counts turn such a slip into a compile error, and must be changed together
// with the tables.
static_assert(std::size(kTitleWords) == 32);
static_assert(std::size(kRudeWords) == 23);
static_assert(std::size(kAbuseWords) == 21);

// True when one occurrence of word in name stands as a whole word: it begins the name or
// follows a separator, and it ends the name or a separator follows it. Every occurrence is
// looked at, so a first one inside a longer word hides none after it.
bool containsWholeWord(const char* name, const char* word) {
    // The word must not be empty. FindNoCase gives a position relative to from, not to name, so
    // the hit is from + at.
    const size_t length = std::strlen(word);
    for (const char* from = name; *from;) {
        const int at = FindNoCase(word, from);
        if (at < 0) return false;
        const char* hit = from + at;
        // hit[-1] is read only when the hit lies past the start of the name; the first test guards
        // it.
        const bool startsWord = hit == name || IsNameSeparator(static_cast<unsigned char>(hit[-1]));
        const char after = hit[length];
        const bool endsWord = after == '\0' || IsNameSeparator(static_cast<unsigned char>(after));
        if (startsWord && endsWord) return true;
        // Goes on one character after the hit, not after the whole word, so that overlapping
        // occurrences are tried too.
        from = hit + 1;
    }
    return false;
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

namespace WordLists {

const NameWords& ReservedNameWords() {
    // The initialisers must stay in the member order of NameWords. The spans point at constant
    // tables, so the returned views hold for the whole run.
    static const NameWords words = {kReservedBeginnings, kTitleWords, kStaffWords, kRudeWords, kAbuseWords};
    return words;
}

std::vector<std::u16string> ParseObsceneWords(const uint8_t* data, size_t size) {
    std::vector<std::u16string> words;
    if (!data) return words;
    const size_t units = size / 2;
    // Undoes the shift of StoreObsceneWords, wrapping at 16 bits. "A" (0x0041) is stored as
    // 0x1D78, the bytes 78 1D, and 0x1D78 - 0x1D37 gives 0x0041 again.
    auto unitAt = [&](size_t i) { return char16_t(ByteOrder::readLE16(data + 2 * i) - WORD_SHIFT); };
    bool warned = false;
    size_t i = 0;
    while (i < units) {
        std::u16string word;
        bool lineEnd = false;
        char16_t end = 0;
        while (i < units) {
            const char16_t u = unitAt(i++);
            if (isLineEnd(u)) {
                lineEnd = true;
                end = u;
                break;
            }
            // Units past the limit are still consumed up to the line end; otherwise the tail of a
            // long word would become a word of its own.
            if (word.size() < MAX_WORD_UNITS) word.push_back(u);
        }
        // The other half of a CR LF (or LF CR) pair belongs to this line end.
        if (lineEnd && i < units) {
            const char16_t next = unitAt(i);
            // Only the differing unit is skipped: CR LF is one line end, while LF LF is two, the
            // second ending an empty word.
            if (isLineEnd(next) && next != end) ++i;
        }
        // The last word needs no line end: the inner loop also stops at the end of the data, and
        // the word is kept here.
        if (word.empty()) continue;
        if (words.size() >= MAX_WORDS) {
            if (!warned)
                KVReport::warning("CApp::LoadWordLists: '%s' holds more than %zu words; the rest are dropped.\n",
                                  OBSCENE_FILE, MAX_WORDS);
            warned = true;
            // The scan goes on without storing, so empty lines after the last allowed word give no
            // warning.
            continue;
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::vector<IgnoreEntry> ParseIgnoreList(const uint8_t* data, size_t size) {
    std::vector<IgnoreEntry> entries;
    if (!data) return entries;
    const size_t records = size / RECORD_BYTES;
    if (records > MAX_IGNORED)
        KVReport::warning("CApp::LoadWordLists: '%s' holds %zu entries; those past %zu are dropped.\n", IGNORE_FILE,
                          records, MAX_IGNORED);
    for (size_t r = 0; r < records && r < MAX_IGNORED; ++r) {
        const uint8_t* record = data + r * RECORD_BYTES;
        IgnoreEntry entry;
        // The field holds the name and its terminator: a name that fills it is ended at its
        // last byte.
        const char* name = reinterpret_cast<const char*>(record);
        // At most 29 bytes are taken, so the field's last byte is never part of the name and an
        // unterminated field cannot run into the serial.
        entry.name.assign(name, strnlen(name, NAME_BYTES - 1));
        // The serial starts at byte 30 and fills the record up to byte 34.
        entry.serial = ByteOrder::readLE32(record + NAME_BYTES);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string StoreObsceneWords(const std::vector<std::u16string>& words) {
    std::string bytes;
    auto put = [&](char16_t u) {
        uint8_t b[2];
        ByteOrder::writeLE16(b, uint16_t(u + WORD_SHIFT));
        bytes.append(reinterpret_cast<const char*>(b), 2);
    };
    for (const std::u16string& word : words) {
        for (size_t i = 0; i < word.size() && i < MAX_WORD_UNITS; ++i) put(word[i]);
        // Every word gets its line feed, the last one included, and the line feed is shifted like
        // any other unit.
        put(kLineFeed);
    }
    return bytes;
}

std::string StoreIgnoreList(const std::vector<IgnoreEntry>& entries) {
    std::string bytes;
    for (const IgnoreEntry& entry : entries) {
        // The zeroed record supplies the name's terminator and padding, since at most 29 of the 30
        // name bytes are copied over it.
        uint8_t record[RECORD_BYTES] = {};
        std::memcpy(record, entry.name.data(), std::min(entry.name.size(), NAME_BYTES - 1));
        ByteOrder::writeLE32(record + NAME_BYTES, entry.serial);
        bytes.append(reinterpret_cast<const char*>(record), sizeof record);
    }
    return bytes;
}

}  // namespace WordLists

void CApp::LoadWordLists() {
    std::string bytes;
    // Each list is emptied before its file is tried, so a file that cannot be loaded leaves an
    // empty list, not the earlier one.
    obsceneWords.clear();
    if (LoadConfigFile(WordLists::OBSCENE_FILE, bytes))
        obsceneWords = WordLists::ParseObsceneWords(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ignoreList.clear();
    if (LoadConfigFile(WordLists::IGNORE_FILE, bytes))
        ignoreList = WordLists::ParseIgnoreList(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool CApp::SaveWordList(int which) {
    // 0 selects the obscene words and 1 the ignore list; any other number writes nothing and
    // returns false.
    if (which == 0) return ReplaceConfigFile(WordLists::OBSCENE_FILE, WordLists::StoreObsceneWords(obsceneWords));
    if (which == 1) return ReplaceConfigFile(WordLists::IGNORE_FILE, WordLists::StoreIgnoreList(ignoreList));
    return false;
}

bool CApp::IsIgnored(uint32_t serial) {
    return std::any_of(ignoreList.begin(), ignoreList.end(), [serial](const IgnoreEntry& e) { return e.serial == serial; });
}

// Returns 1 for a refused name and 0 for an accepted one. The letters and separators are checked
// first, then the reserved beginnings, then the whole words.
int CApp::IsInvalidName(const char* name) {
    // An empty name is refused here too, as its terminator is no letter.
    if (!name || !isAsciiLetter(name[0])) return 1;
    for (const char* p = name; *p; ++p) {
        const bool separator = IsNameSeparator(static_cast<unsigned char>(*p));
        if (!separator && !isAsciiLetter(*p)) return 1;
        // Two separators in a row are refused; p[1] is at worst the terminator, so the look ahead
        // stays inside the string.
        if (separator && IsNameSeparator(static_cast<unsigned char>(p[1]))) return 1;
    }
    // Position 0 means the name begins with the word, so "Lordan" is refused; a "Lord" further on
    // passes, as the loop below leaves the beginnings out.
    for (const char* word : kReservedBeginnings)
        if (FindNoCase(word, name) == 0) return 1;
    const WordLists::NameWords& words = WordLists::ReservedNameWords();
    for (WordLists::WordTable table : {words.titles, words.staff, words.rude, words.abuse})
        for (const char* word : table)
            if (containsWholeWord(name, word)) return 1;
    return 0;
}
