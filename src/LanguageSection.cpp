/*
 * Turns the bytes of a section file into string tables and answers lookups in them. Loading goes
 * from a file search to a parse in memory: INFO comes first because it sets the character size and
 * the string count, and the chunk readers then check their sizes and size their tables by that
 * count. The tables run parallel, so one string index selects a string's text, colour, font,
 * position and time window. Lookups only read these tables, either by number, through the key map
 * when there is one, or by movie frame.
 */
#include "src/LanguageSection.h"

#include <string>

#include "app/ByteOrder.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/MemoryManager.h"
#include "src/Iff.h"
#include "src/LanguageManager.h"

namespace {

constexpr const char* SOURCE_FILE = "src/LanguageSection.cpp";
constexpr const char* LOAD_FUNCTION = "LanguageSection::load:";
constexpr const char* TEXT_FUNCTION = "LanguageSection::loadText:";

constexpr IffTag TAG_DATA = makeIffTag("DATA");
constexpr IffTag TAG_LANG = makeIffTag("LANG");
constexpr IffTag TAG_INFO = makeIffTag("INFO");
constexpr IffTag TAG_TEXT = makeIffTag("TEXT");
constexpr IffTag TAG_COLR = makeIffTag("COLR");
constexpr IffTag TAG_FONT = makeIffTag("FONT");
constexpr IffTag TAG_POSN = makeIffTag("POSN");
constexpr IffTag TAG_TIME = makeIffTag("TIME");
constexpr IffTag TAG_TKEY = makeIffTag("TKEY");

}  // namespace

// Finds the file by trying up to three codes with two paths each, then passes its bytes to
// loadFromMemory. A null or empty file name fails at once, without a warning. Only a file that
// cannot be found or is empty sends the search on: once bytes are loaded, a failed parse is final
// and no other language is tried.
bool LanguageSection::load(const char* file, const char* language, const char* name) {
    if (!file || !*file)
        return false;
    const std::string userCode = LanguageManager::getUserLanguageCodeString();
    const std::string defaultCode = LanguageManager::getDefaultFileExtension();
    // Order of preference. For file "intro", language "fra", user code "deu" and default "enu" the
    // search runs intro.fra, language\intro.fra, intro.deu, language\intro.deu, intro.enu,
    // language\intro.enu. With no language given, the first two codes are equal and the second is
    // passed over.
    const std::string codes[3] = {language && *language ? language : userCode, userCode, defaultCode};

    uint8_t* data = nullptr;
    long size = 0;
    std::string loadedName;
    for (int i = 0; i < 3 && size <= 0; ++i) {
        // The same code twice names the same files: they were tried already.
        if (codes[i].empty() || (i > 0 && codes[i] == codes[0]) || (i > 1 && codes[i] == codes[1]))
            continue;
        const std::string candidates[2] = {std::string(file) + "." + codes[i],
                                           std::string("language\\") + file + "." + codes[i]};
        for (const std::string& candidate : candidates) {
            size = FileManager::load(candidate.c_str(), &data);
            if (size > 0) {
                loadedName = candidate;
                break;
            }
        }
    }
    if (size <= 0 || !data) {
        KVReport::warning("LanguageSection::load: cannot load from file '%s'.\n", file);
        return false;
    }
    const bool ok = loadFromMemory(data, static_cast<size_t>(size), loadedName.c_str());
    MemoryManager::FreeMem(data);
    // loadFromMemory has just stored the full candidate name here, such as "intro.fra", so the
    // caller's plain name must be set after it.
    m_fileBaseName = file;
    return ok;
}

// The result is also kept in m_loaded. A failed parse does not clear the fields it had already
// filled, so the return value or isLoaded must be checked before the tables are used.
bool LanguageSection::loadFromMemory(const void* data, size_t length, const char* fileName) {
    m_fileBaseName = fileName ? fileName : "";
    Iff iff(data, length);
    iff.setFileName(fileName);
    m_loaded = parse(iff) && !iff.failed();
    return m_loaded;
}

// Reads the two nested forms, the INFO chunk and then the remaining chunks until the block ends.
// After INFO the chunks may come in any order, and a repeated chunk replaces the table of the
// earlier one.
bool LanguageSection::parse(Iff& iff) {
    if (!iff.enterForm(TAG_DATA) || !iff.enterForm(TAG_LANG) || !iff.enterChunk(TAG_INFO))
        return false;
    char code[MAX_INFO_TEXT + 1];
    char name[MAX_INFO_TEXT + 1];
    if (!iff.readString(code, sizeof code))
        return false;
    // The fields have no labels, so the order of the reads is the format: code, character size,
    // first value, name, second value, string count. The strings vary in length, and a read left
    // out or moved would shift all that follow.
    m_charSize = iff.readInt32();
    m_infoValue1 = iff.readInt32();
    if (iff.failed() || !iff.readString(name, sizeof name))
        return false;
    m_infoValue2 = iff.readInt32();
    m_stringCount = iff.readInt32();
    if (iff.failed())
        return false;
    m_languageCode = code;
    m_sectionName = name;
    if (iff.charsLeft() != 0) {
        iff.error(LOAD_FUNCTION, "Extra data in CHUNK INFO.", true);
        return false;
    }
    // loadText divides by this size, so zero must not get past this point, and it handles only
    // one-byte and two-byte units.
    if (m_charSize != 1 && m_charSize != 2) {
        iff.error(LOAD_FUNCTION, "Illegal character size.", true);
        return false;
    }
    // The chunk readers cast the count to size_t and rely on it being positive. It also means that
    // a TKEY chunk that was read always leaves at least one entry, which getStr uses to tell a
    // keyed section from a plain one.
    if (m_stringCount < 1) {
        iff.error(LOAD_FUNCTION, "stringCount <= 0.", true);
        return false;
    }
    if (!iff.exitChunk(TAG_INFO))
        return false;

    while (!iff.atEndOfBlock()) {
        const IffTag tag = iff.getCurrentTag();
        if (iff.isForm(0)) {
            iff.error(LOAD_FUNCTION, "Ignoring Unexpected FORM or CHUNK.", false);
            // Tag 0 is passed for a form of whatever type; entering and leaving at once steps over
            // it without reading its contents.
            if (!iff.enterForm(0) || !iff.exitForm(0))
                return false;
            continue;
        }
        if (tag == 0) {
            iff.error(LOAD_FUNCTION, "Very Strange Error. Maybe Premature EOF?", false);
            // Leaves the loop, not the function: the failed() test and the two exitForm calls
            // below still decide the result.
            break;
        }
        const bool known = tag == TAG_TEXT || tag == TAG_COLR || tag == TAG_FONT || tag == TAG_POSN ||
                           tag == TAG_TIME || tag == TAG_TKEY;
        if (!known)
            iff.error(LOAD_FUNCTION, "Ignoring Unexpected FORM or CHUNK.", false);
        if (!iff.enterChunk(tag))
            return false;
        bool ok = true;
        bool checkEmpty = true;
        switch (tag) {
        case TAG_TEXT:
            ok = loadText(iff);
            // loadText reads through the raw pointer and does not move the reader, so the chunk
            // would still look full here. It checks for itself that the strings fill the chunk
            // exactly.
            checkEmpty = false;
            break;
        case TAG_COLR:
            ok = loadColors(iff);
            break;
        case TAG_FONT:
            ok = loadInts(iff, 1, m_fonts, nullptr);
            break;
        case TAG_POSN:
            ok = loadInts(iff, 2, m_xPositions, &m_yPositions);
            break;
        case TAG_TIME:
            ok = loadInts(iff, 2, m_timeStarts, &m_timeEnds);
            break;
        case TAG_TKEY:
            ok = loadKeys(iff);
            break;
        default:
            // Nothing was read from an unknown chunk, so its leftover bytes are expected and must
            // not count as an error.
            checkEmpty = false;
            break;
        }
        if (!ok || !iff.exitChunk(tag, checkEmpty))
            return false;
    }
    if (iff.failed())
        return false;
    return iff.exitForm(TAG_LANG) && iff.exitForm(TAG_DATA);
}

// Splits the chunk at its zero units into exactly m_stringCount strings. With one-byte characters,
// a count of 2 and the bytes 'H' 'i' 0 0, the result is "Hi" and an empty string, and the position
// ends at 4, the size of the chunk.
bool LanguageSection::loadText(Iff& iff) {
    const uint8_t* p = iff.getCurrentPointer();
    const size_t bytes = iff.charsLeft();
    const size_t unitSize = static_cast<size_t>(m_charSize);
    const size_t units = bytes / unitSize;
    // Every string takes at least its terminator.
    if (static_cast<size_t>(m_stringCount) > units) {
        iff.error(TEXT_FUNCTION, "NOT ENOUGH DATA! Check string count.", true);
        return false;
    }
    std::vector<CUnicodeString> strings;
    strings.reserve(static_cast<size_t>(m_stringCount));
    std::u16string text;
    size_t at = 0;  // in units
    auto unitAt = [&](size_t i) -> char16_t {
        // One-byte characters are widened without sign extension: 0xE9 becomes 0x00E9.
        if (unitSize == 1)
            return static_cast<char16_t>(p[i]);
        return static_cast<char16_t>(ByteOrder::readLE16(p + 2 * i));
    };
    for (int s = 0; s < m_stringCount; ++s) {
        size_t end = at;
        while (end < units && unitAt(end) != 0)
            ++end;
        // The scan reached the end of the chunk without a terminator, so the last string is cut
        // off or the count is too high.
        if (end >= units) {
            iff.error(TEXT_FUNCTION, "NOT ENOUGH DATA! Check string count.", true);
            return false;
        }
        text.resize(end - at);
        for (size_t i = at; i < end; ++i)
            text[i - at] = unitAt(i);
        strings.emplace_back(text.c_str());
        at = end + 1;
    }
    // Compared in bytes, not units, so that an odd byte at the end is caught too: 7 bytes of
    // two-byte text hold 3 units, and 3 * 2 is not 7.
    if (at * unitSize != bytes) {
        iff.error(TEXT_FUNCTION, "TOO MUCH DATA! Check string count.", true);
        return false;
    }
    // The member changes only once the whole chunk has proved good; a failure above leaves the
    // previous strings in place.
    m_strings.swap(strings);
    return true;
}

// Reads one or two int32 values per string, stored as pairs and not as two runs: x0, y0, x1, y1.
// perString must be 2 exactly when second is given, since it only sets the size check: 3 strings
// with 2 values each need 24 bytes. Surplus bytes are left for the caller's exitChunk to judge.
bool LanguageSection::loadInts(Iff& iff, int perString, std::vector<int32_t>& first, std::vector<int32_t>* second) {
    const size_t needed = static_cast<size_t>(m_stringCount) * static_cast<size_t>(perString) * 4;
    if (iff.charsLeft() < needed) {
        iff.error(LOAD_FUNCTION, "Not enough data in CHUNK for the string count.", true);
        return false;
    }
    first.assign(static_cast<size_t>(m_stringCount), 0);
    if (second)
        second->assign(static_cast<size_t>(m_stringCount), 0);
    for (int i = 0; i < m_stringCount; ++i) {
        first[i] = iff.readInt32();
        if (second)
            (*second)[i] = iff.readInt32();
    }
    return !iff.failed();
}

bool LanguageSection::loadColors(Iff& iff) {
    // Three int32 values of 4 bytes each per string.
    const size_t needed = static_cast<size_t>(m_stringCount) * 12;
    if (iff.charsLeft() < needed) {
        iff.error(LOAD_FUNCTION, "Not enough data in CHUNK for the string count.", true);
        return false;
    }
    m_colors.assign(static_cast<size_t>(m_stringCount), 0);
    for (int i = 0; i < m_stringCount; ++i) {
        const uint32_t red = static_cast<uint32_t>(iff.readInt32());
        const uint32_t green = static_cast<uint32_t>(iff.readInt32());
        const uint32_t blue = static_cast<uint32_t>(iff.readInt32());
        // Red 255, green 128, blue 0 gives 0xFF8000. The components are not masked, so this layout
        // holds for values from 0 to 255.
        m_colors[i] = (red << 16) | (green << 8) | blue;
    }
    return !iff.failed();
}

// Builds the entries and the reverse map from key to string index in locals and moves both in
// together at the end, so the two always describe the same chunk. Dividing the bytes left by 8,
// rather than multiplying the count, keeps the size check free of overflow.
bool LanguageSection::loadKeys(Iff& iff) {
    // Each entry holds at least its index and its key count.
    if (iff.charsLeft() / 8 < static_cast<size_t>(m_stringCount)) {
        iff.error(LOAD_FUNCTION, "Not enough data in CHUNK for the string count.", true);
        return false;
    }
    std::vector<LanguageKeyEntry> entries(static_cast<size_t>(m_stringCount));
    std::unordered_map<int32_t, int32_t> index;
    for (LanguageKeyEntry& entry : entries) {
        entry.stringIndex = iff.readInt32();
        const int32_t count = iff.readInt32();
        if (iff.failed())
            return false;
        // getStr takes indexes from the map without repeating its own range check, so a bad one
        // has to be refused here.
        if (entry.stringIndex < 0 || entry.stringIndex >= m_stringCount) {
            iff.error(LOAD_FUNCTION, "String index out of range in CHUNK TKEY.", true);
            return false;
        }
        // Checked before the resize below, so that a damaged count cannot become a negative size
        // or a huge allocation.
        if (count < 0 || count > MAX_KEYS_PER_ENTRY) {
            iff.error(LOAD_FUNCTION, "Key count out of range in CHUNK TKEY.", true);
            return false;
        }
        entry.keys.resize(static_cast<size_t>(count));
        for (int32_t& key : entry.keys) {
            key = iff.readInt32();
            if (iff.failed())
                return false;
            // emplace leaves an existing key alone: if entries for strings 2 and 5 both list key
            // 3000, it stays with string 2.
            index.emplace(key, entry.stringIndex);
        }
    }
    m_keyEntries = std::move(entries);
    m_keyIndex = std::move(index);
    return true;
}

// In a keyed section the number is only ever a key: with key 3000 listed for string 2,
// getStr(3000) gives string 2, while getStr(2) gives null unless 2 is itself a key. An unknown key
// returns null without logging, whatever quiet says. The pointer refers into m_strings, so it must
// not be kept after the section is loaded again or destroyed.
const CUnicodeString* LanguageSection::getStr(int number, bool quiet) const {
    int stringIndex = number;
    if (!m_keyEntries.empty()) {
        const auto found = m_keyIndex.find(number);
        if (found == m_keyIndex.end())
            return nullptr;
        stringIndex = found->second;
    } else if (number < 0 || number >= m_stringCount) {
        if (!quiet) {
            KVReport::error("FILE:%s, Function:LanguageSection::getStr: given string number (%d) out of range (0-%d)\n",
                            SOURCE_FILE, number, m_stringCount - 1);
            KVReport::error("FILE:%s, Function:LanguageSection::getStr: string number (%d) is NULL !\n", SOURCE_FILE,
                            number);
            KVReport::error("LanguageSection::getStr:string number (%d) is NULL !\n", number);
        }
        return nullptr;
    }
    // The index can be within the string count and still have no text, because a section without a
    // TEXT chunk has an empty m_strings.
    if (static_cast<size_t>(stringIndex) >= m_strings.size()) {
        if (!quiet) {
            KVReport::error("FILE:%s, Function:LanguageSection::getStr: string number (%d) is NULL !\n", SOURCE_FILE,
                            number);
            KVReport::error("LanguageSection::getStr:string number (%d) is NULL !\n", number);
        }
        return nullptr;
    }
    return &m_strings[static_cast<size_t>(stringIndex)];
}

const CUnicodeString* LanguageSection::getStrForFrame(int frame, int* index) const {
    if (index)
        *index = -1;
    if (m_timeStarts.empty()) {
        KVReport::error("FILE:%s, Function:LanguageSection::getStrForFrame: no frame timing information\n", SOURCE_FILE);
        return nullptr;
    }
    for (size_t i = 0; i < m_timeStarts.size(); ++i) {
        // Both ends belong to the window, and where windows overlap the lowest index wins. With
        // windows 10 to 49 and 50 to 90, frame 49 gives string 0 and frame 50 gives string 1.
        if (m_timeStarts[i] <= frame && frame <= m_timeEnds[i]) {
            if (index)
                *index = static_cast<int>(i);
            // The index is already set by now, so in a section with timing but no text the result
            // is null while *index names the matching window.
            return i < m_strings.size() ? &m_strings[i] : nullptr;
        }
    }
    return nullptr;
}
