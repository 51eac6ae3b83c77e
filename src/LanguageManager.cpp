/*
 * Keeps the known languages, the user's language and the loaded text sections, and turns message
 * numbers into text. startup() registers a built-in language, adds those of langcode.iff, settles
 * the user's code and loads the common sections. loadSection() answers from a cache, remembers
 * failed loads and otherwise reads the file. getTextById() uses it to find the text of a number,
 * and formatText() fills in the tokens of a text, calling getTextById() for inserted messages.
 * They share one State object; shutdown() empties it and so ends the life of records and sections
 * handed out.
 */
#include "src/LanguageManager.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/FileManager.h"
#include "app/config.h"
#include "app/KVReport.h"
#include "app/UnicodeString.h"
#include "app/MemoryManager.h"
#include "net/LanguageTranslationServer.h"
#include "platform/Locale.h"
#include "src/Iff.h"
#include "src/LanguageSection.h"

namespace LanguageManager {

namespace {

constexpr IffTag TAG_DATA = makeIffTag("DATA");
constexpr IffTag TAG_LANG = makeIffTag("LANG");
constexpr IffTag TAG_WIN3 = makeIffTag("WIN3");
constexpr IffTag TAG_CODE = makeIffTag("CODE");
constexpr const char* CODES_FUNCTION = "LanguageManager::loadLanguageCodes:";

// Records and sections are held through unique_ptr, so raw pointers to them stay good when a
// vector grows and end only when the element itself is removed.
struct State {
    // Newest record last: the search runs from the back, so records read from the file are
    // found before the default one.
    std::vector<std::unique_ptr<LanguageCode>> records;
    // The built-in record made by startup(). findLanguage() can return a different record for the
    // same code, since one read from the file lies further back.
    LanguageCode* defaultRecord = nullptr;
    // The record that userCode resolved to in setLanguageDefaults(); it points into records and is
    // not owned.
    LanguageCode* currentRecord = nullptr;
    char userCode[4] = {};
    // Newest section last.
    std::vector<std::unique_ptr<LanguageSection>> sections;
    // Cache key -> the newest section with that key; also the (file, language, name) of the
    // request that loaded it.
    std::unordered_map<std::string, LanguageSection*> index;
    // (file, language, name) keys of sections that could not be loaded.
    std::unordered_set<std::string> missing;
    // Becomes true as the last step of startup(), so isStarted() is still false while the first
    // sections load.
    bool started = false;
};

// Built on first use, so a call made before startup() finds an empty state.
State& state() {
    static State s;
    return s;
}

// Changes ASCII letters only and does not depend on the locale; a null text adds nothing.
void appendLower(std::string& key, const char* text) {
    for (const char* p = text ? text : ""; *p; ++p) {
        const char c = *p;
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    }
}

// The separator keeps the parts apart: without it ("ab", "c") and ("a", "bc") would share a key.
// Lower case lets requests match whatever case their parts are written in.
std::string cacheKey(const char* file, const char* code, const char* name) {
    std::string key;
    key.reserve(48);
    appendLower(key, file);
    key += '\x1f';
    appendLower(key, code);
    key += '\x1f';
    appendLower(key, name);
    return key;
}

std::string cacheKeyOf(const LanguageSection& section) {
    return cacheKey(section.getFileBaseName().c_str(), section.getLanguageCode().c_str(),
                    section.getSectionName().c_str());
}

LanguageSection* findCached(const char* file, const char* code, const char* name) {
    const State& s = state();
    if (s.index.empty())
        return nullptr;
    const auto found = s.index.find(cacheKey(file, code, name));
    return found == s.index.end() ? nullptr : found->second;
}

void dropCached(LanguageSection* section) {
    State& s = state();
    // Taken now, because the section is destroyed below while its key is still needed to look for
    // an older one.
    const std::string key = cacheKeyOf(*section);
    // A section can stand under its own key and under that of the request that loaded it, so the
    // whole index is searched. An entry left behind would point at a destroyed section.
    for (auto it = s.index.begin(); it != s.index.end();) {
        if (it->second == section)
            it = s.index.erase(it);
        else
            ++it;
    }
    for (auto it = s.sections.begin(); it != s.sections.end(); ++it) {
        if (it->get() == section) {
            s.sections.erase(it);
            break;
        }
    }
    // An older section with the same key serves again.
    for (auto it = s.sections.rbegin(); it != s.sections.rend(); ++it) {
        if (cacheKeyOf(**it) == key) {
            s.index[key] = it->get();
            break;
        }
    }
}

void setUserCode(const char* code) {
    State& s = state();
    std::memset(s.userCode, 0, sizeof s.userCode);
    // Keeps three letters at most, so "enus" becomes "enu". Null gives an empty code, which makes
    // setLanguageDefaults() ask the system for one.
    std::snprintf(s.userCode, sizeof s.userCode, "%.3s", code ? code : "");
    KVReport::message("LanguageManager::setUserLanguageCodeString: userLanguageCodeString='%s'.\n", s.userCode);
}

std::u16string widen(const char* text) {
    std::u16string out;
    // The step through unsigned char prevents sign extension: byte 0xE9 becomes U+00E9, not
    // U+FFE9.
    for (const char* p = text; *p; ++p)
        out += static_cast<char16_t>(static_cast<unsigned char>(*p));
    return out;
}

std::u16string errorText(const char* text, long long number) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%lld", number);
    return widen(text) + widen(digits);
}

CUnicodeString errorString(const char* text, long long number) {
    return CUnicodeString(errorText(text, number).c_str());
}

// A sign and decimal digits from text[at], stopping at the first other character; at moves
// past them. Values beyond int saturate.
long long readNumber(const std::u16string& text, size_t& at) {
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at] == u'-';
        ++at;
    }
    long long value = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
        // Digits are taken in only while the value is below 10000000000, so it stays under 12
        // digits and cannot overflow; further digits are just passed over. Text without digits
        // gives 0, which formatText() refuses as out of range.
        if (value < 10000000000LL)
            value = value * 10 + (text[at] - u'0');
        ++at;
    }
    return negative ? -value : value;
}

}  // namespace

void startup() {
    State& s = state();
    if (s.started)
        return;
    // Must be added before the file is read: the search runs from the back, so this record serves
    // only when the file brings none with the same code. It also lets startup go on when the file
    // cannot be read.
    auto record = std::make_unique<LanguageCode>();
    std::memcpy(record->code, DEFAULT_CODE, 4);
    record->id = DEFAULT_ID;
    record->name = "English";
    record->country = "United States";
    s.defaultRecord = record.get();
    s.records.push_back(std::move(record));

    loadLanguageCodes();
    setLanguageDefaults();
    char configured[64];
    // The call above has already settled on a language without the configuration. A configured
    // code replaces it and must be resolved again, so that currentRecord keeps in step with
    // userCode.
    if (getKVCfgDirective(CFG_UserLanguageCodeString, configured, sizeof configured)) {
        setUserCode(configured);
        setLanguageDefaults();
    }
    LanguageTranslationServer::install();
    LanguageTranslationServer::setUserLanguageCode(s.userCode);

    KVReport::message("LanguageManager::findSupportedLanguages.\n");
    // Comes after the language is settled, because the sections are requested for currentRecord.
    preLoad();
    KVReport::message("LanguageManager::startup: user language set to '%s'.\n", s.userCode);
    s.started = true;
}

void shutdown() {
    State& s = state();
    // The remaining steps run even without a finished startup(), since sections and records may
    // exist by then; only the translation server hangs on the flag.
    if (s.started)
        LanguageTranslationServer::uninstall();
    s.index.clear();
    s.sections.clear();
    s.missing.clear();
    s.records.clear();
    // Both pointed into the records just destroyed. With everything back to empty, startup() can
    // run again.
    s.defaultRecord = nullptr;
    s.currentRecord = nullptr;
    std::memset(s.userCode, 0, sizeof s.userCode);
    s.started = false;
}

bool isStarted() {
    return state().started;
}

// Tries the language folder first, then the bare name; an empty file counts as not found.
// startup() ignores the result and goes on with the records it has.
bool loadLanguageCodes() {
    uint8_t* data = nullptr;
    long size = FileManager::load("language\\langcode.iff", &data);
    if (size <= 0)
        size = FileManager::load("langcode.iff", &data);
    if (size <= 0 || !data) {
        KVReport::warning("LanguageManager::loadLanguageCodes: file 'langcode.iff'. no bytes read.\n");
        return false;
    }
    KVReport::message("LanguageManager::loadLanguageCodes: loaded %d bytes from file 'langcode.iff'.\n",
                      static_cast<int>(size));
    const bool ok = readLanguageCodes(data, static_cast<size_t>(size));
    // The records hold their own copies of the strings, so the buffer can be released even when
    // reading failed.
    MemoryManager::FreeMem(data);
    if (!ok)
        return false;
    KVReport::message("LanguageManager::loadLanguageCodes: loaded language codes.\n");
    return true;
}

// Expects the forms DATA, LANG and WIN3 nested in that order, then CODE chunks holding code, id,
// name and country. Records go straight into the shared list, so those read before a structural
// error stay there although the result is false.
bool readLanguageCodes(const uint8_t* data, size_t size) {
    State& s = state();
    Iff iff(data, size);
    iff.setFileName("langcode.iff");
    bool ok = iff.enterForm(TAG_DATA) && iff.enterForm(TAG_LANG) && iff.enterForm(TAG_WIN3);
    // Each pass that goes on has left a whole block, which moves the position by at least the 8
    // header bytes, so the loop comes to an end.
    while (ok && !iff.atEndOfBlock()) {
        if (iff.isTag(TAG_CODE)) {
            if (!iff.enterChunk(TAG_CODE)) {
                ok = false;
                break;
            }
            if (iff.getLastChunkSize() <= MAX_CODE_CHUNK_SIZE) {
                auto record = std::make_unique<LanguageCode>();
                // A string inside an accepted chunk is never longer than the chunk, so it fits
                // these buffers with its terminator.
                char code[MAX_CODE_CHUNK_SIZE + 1];
                char name[MAX_CODE_CHUNK_SIZE + 1];
                char country[MAX_CODE_CHUNK_SIZE + 1];
                if (!iff.readString(code, sizeof code)) {
                    ok = false;
                    break;
                }
                const int32_t id = iff.readInt32();
                // readInt32() has no failure value of its own, so failed() is asked before the id
                // is believed.
                if (iff.failed() || !iff.readString(name, sizeof name) || !iff.readString(country, sizeof country)) {
                    ok = false;
                    break;
                }
                if (std::strlen(code) < sizeof record->code) {
                    std::memcpy(record->code, code, std::strlen(code) + 1);
                    // The value '?' (63) is stored as 0; any other is cut to its low byte, so 9
                    // stays 9 and 300 becomes 44.
                    record->id = id == '?' ? 0 : static_cast<uint8_t>(id);
                    record->name = name;
                    record->country = country;
                    s.records.push_back(std::move(record));
                } else {
                    // A code of more letters than a language file name holds names no
                    // language this program can load: that record alone is passed over.
                    KVReport::warning("%s skipping language code '%s': longer than three letters.\n", CODES_FUNCTION,
                                      code);
                }
            } else {
                iff.error(CODES_FUNCTION, "Ignoring Unusually large CHUNK CODE.", false);
            }
            // With the check for unread data off, this passes over both the body of an oversized
            // chunk and extra bytes after the country.
            ok = iff.exitChunk(TAG_CODE, false);
        } else if (iff.isForm(0)) {
            iff.error(CODES_FUNCTION, "Ignoring Unexpected FORM or CHUNK.", false);
            ok = iff.enterForm(0) && iff.exitForm(0);
        } else if (iff.getCurrentTag() == 0) {
            // Only a warning: ok stays true, and the exits below jump to the ends of the forms, so
            // the records read so far count as a success.
            iff.error(CODES_FUNCTION, "Very Strange Error. Maybe Premature EOF?", false);
            break;
        } else {
            iff.error(CODES_FUNCTION, "Ignoring Unexpected FORM or CHUNK.", false);
            const IffTag tag = iff.getCurrentTag();
            // Entering and leaving at once skips the unknown chunk, including its pad byte.
            ok = iff.enterChunk(tag) && iff.exitChunk(tag, false);
        }
    }
    return ok && !iff.failed() && iff.exitForm(TAG_WIN3) && iff.exitForm(TAG_LANG) && iff.exitForm(TAG_DATA);
}

void setLanguageDefaults() {
    State& s = state();
    KVReport::message("LanguageManager::setLanguageDefaults: start...\n");
    // A code that is already set is kept. Otherwise the system's code is used, or the built-in
    // record's when the system gives none.
    if (s.userCode[0] == '\0') {
        std::string code = kvp::systemLanguageCode();
        if (code.empty()) {
            if (!s.defaultRecord) {
                KVReport::fatal(
                    "LanguageManager::setLanguageDefaults: shouldn't really be here. perhaps 'defaultLanguageCode' "
                    "was not set?\n");
                return;
            }
            code = s.defaultRecord->code;
        }
        setUserCode(code.c_str());
    }
    s.currentRecord = const_cast<LanguageCode*>(findLanguage(s.userCode));
    // An unsupported code is replaced in userCode as well, so that later requests and the record
    // agree on one language.
    if (!s.currentRecord) {
        KVReport::warning(
            "LanguageManager::setLanguageDefaults: Your O.S. is currently running in a language not supported by the "
            "Translation Server. Text may not be translated for you.\n");
        std::memcpy(s.userCode, DEFAULT_CODE, 4);
        s.currentRecord = const_cast<LanguageCode*>(findLanguage(s.userCode));
    }
    KVReport::message("LanguageManager::setLanguageDefaults: stop...\n");
}

void preLoad() {
    State& s = state();
    KVReport::message("LanguageManager::preLoad.\n");
    KVReport::message("LanguageManager::preLoad: user language set to '%s'.\n", s.userCode);
    static const char* const sections[] = {"intro",   "gt_0000", "gt_1010",  "gt_2000", "gt_2310", "gt_2400",
                                           "gt_5000", "gt_5400", "skilname", "chat",    "options"};
    // File and section share one name here. The results are not looked at: a section that fails to
    // load is noted as missing, and startup goes on.
    for (const char* name : sections)
        loadSection(name, s.currentRecord, name);
}

// Looks in the cache for the requested language and, unless exact is set, for the user's and then
// the built-in language, before reading a file. Without exact the section returned may therefore
// be in another language than the one asked for. A null language means the user's code. The
// section belongs to the cache: callers must not delete it, and a later forced load or shutdown()
// may end its life.
LanguageSection* loadSection(const char* file, const LanguageCode* language, const char* name, bool force,
                             bool report, bool exact) {
    State& s = state();
    const char* code = language ? language->code : s.userCode;
    if (!file)
        file = "";
    if (!name)
        name = "";
    const std::string missKey = cacheKey(file, code, name);
    if (force) {
        KVReport::warning("LanguageManager::loadSection: forcing load of section '%s' from file '%s'\n", name, file);
        if (LanguageSection* cached = findCached(file, code, name))
            dropCached(cached);
        // The remembered failure has to go too, or the load below would be skipped.
        s.missing.erase(missKey);
    }
    if (LanguageSection* hit = findCached(file, code, name))
        return hit;
    if (!exact) {
        if (LanguageSection* hit = findCached(file, s.userCode, name))
            return hit;
        if (s.defaultRecord)
            if (LanguageSection* hit = findCached(file, s.defaultRecord->code, name))
                return hit;
    }
    bool loaded = false;
    auto section = std::make_unique<LanguageSection>();
    // A request that failed once does not touch the file again until it is forced or shutdown()
    // clears the list. It is still reported when the caller asks for a report.
    if (s.missing.count(missKey) == 0) {
        loaded = section->load(file, code, name);
        if (!loaded)
            s.missing.insert(missKey);
    }
    if (!loaded) {
        if (report) {
            char text[1600];
            std::snprintf(text, sizeof text, "no section <%s> found for language <%s> in file <%s>.\n", name,
                          s.userCode, file);
            KVReport::fatal("LanguageManager::loadSection: %s\n", text);
        }
        return nullptr;
    }
    LanguageSection* result = section.get();
    // Overwrites an entry of the same key, so the newest section is the one found; the older one
    // stays owned in sections, and dropCached() can bring it back.
    s.index[cacheKeyOf(*result)] = result;
    // A file whose INFO names another section or language than the one asked for is found
    // under the request too, so that asking again does not read the file again.
    s.index.emplace(missKey, result);
    s.sections.push_back(std::move(section));
    return result;
}

// Finds the file and entry by arithmetic on the number. Failure has no separate signal: the caller
// gets an error text that ends with the number.
CUnicodeString getTextById(int number) {
    State& s = state();
    char file[32];
    int stringNumber;
    if (number >= 1000000) {
        // Each file covers 1000 numbers: 1002345 gives (1002345 - 1000000) / 1000 = 2, so
        // "cliloc02", and entry 345.
        std::snprintf(file, sizeof file, "cliloc%2.2d", (number - 1000000) / 1000);
        stringNumber = (number - 1000000) % 1000;
    } else {
        // Numbers below the first message are refused before the subtraction, which would
        // overflow for the lowest ones.
        if (number < 500000)
            return errorString("Error (TID): Line number less than zero : ", number);
        std::snprintf(file, sizeof file, "cliloc-1");
        // The numbers 500000 to 999999 share one file, so 500123 is entry 123.
        stringNumber = number - 500000;
    }

    const char* userCode = s.currentRecord ? s.currentRecord->code : s.userCode;
    const CUnicodeString* text = nullptr;
    if (LanguageSection* section = loadSection(file, s.currentRecord, file))
        text = section->getStr(stringNumber, true);
    // Second try in the default language, for a missing section as well as a missing entry;
    // pointless when the user's language is already the default. The load must be exact, because
    // an ordinary one could answer with the user's cached section, the very one that just lacked
    // the text.
    if (!text && !EqualNoCase(userCode, DEFAULT_CODE)) {
        if (const LanguageCode* english = findLanguage(DEFAULT_CODE))
            if (LanguageSection* section = loadSection(file, english, file, false, false, true))
                text = section->getStr(stringNumber, true);
    }
    if (!text)
        return errorString("Error (TID): Null string : ", number);
    if (text->GetLength() >= MAX_MESSAGE_LENGTH)
        return errorString("Error (TID): String too Long : ", number);
    return *text;
}

// Replaces tokens in target. With "5\tred", "~1_AMOUNT~ coins" becomes "5 coins": the digits pick
// the argument, and the rest up to the closing tilde is ignored. A token such as "~#1000123~"
// inserts that message. Null or empty arguments leave target untouched, tokens included.
void formatText(CUnicodeString& target, const char16_t* arguments, int number) {
    if (!arguments || !arguments[0])
        return;
    const std::u16string text = target.GetBuffer() ? target.GetBuffer() : u"";
    // Arguments as (start, length) into the argument text.
    std::vector<std::pair<size_t, size_t>> args;
    {
        // Tabs separate the arguments. An empty one between two tabs counts, so later arguments
        // keep their numbers, but a tab at the very end adds none: "a\t\tb" gives three, "a\t"
        // gives one.
        size_t start = 0, i = 0;
        for (; arguments[i]; ++i) {
            if (arguments[i] == u'\t') {
                args.emplace_back(start, i - start);
                start = i + 1;
            }
        }
        if (start < i)
            args.emplace_back(start, i - start);
    }

    std::u16string result;
    result.reserve(text.size() + 32);
    size_t at = 0;
    while (at < text.size()) {
        const char16_t c = text[at];
        if (c != u'~') {
            result += c;
            ++at;
            continue;
        }
        // A tilde after a backslash is plain text and opens no token.
        if (at > 0 && text[at - 1] == u'\\') {
            result += u'~';
            ++at;
            continue;
        }
        ++at;
        long long token;
        if (at < text.size() && text[at] == u'#') {
            ++at;
            token = readNumber(text, at);
            // Checked before the cast to int, as readNumber() can return more than an int holds.
            // An error replaces the whole of target and ends with the number of the message being
            // formatted, as in "Token Out of Range : 7 : 1000123".
            if (token < 500000 || token > 1999999) {
                target = (errorText("Error (TID): Token Out of Range : ", token) + u" : " + errorText("", number)).c_str();
                return;
            }
            const CUnicodeString inserted = getTextById(static_cast<int>(token));
            // The inserted text is added as it stands. Only the original text is scanned, so
            // tokens inside inserted messages or arguments are not expanded and nothing can
            // recurse.
            if (inserted.GetBuffer())
                result.append(inserted.GetBuffer(), static_cast<size_t>(inserted.GetLength()));
        } else {
            token = readNumber(text, at);
            // Arguments count from 1, so the lower bound also protects the subtraction below.
            if (token < 1 || token > static_cast<long long>(args.size())) {
                target = (errorText("Error (TID): Token Out of Range : ", token) + u" : " + errorText("", number)).c_str();
                return;
            }
            const auto& arg = args[static_cast<size_t>(token - 1)];
            result.append(arguments + arg.first, arg.second);
        }
        // The rest of the token, up to and including its closing "~".
        while (at < text.size() && text[at] != u'~')
            ++at;
        if (at < text.size())
            ++at;
    }
    target = result.c_str();
}

// The name belongs to a record and lasts until shutdown(). The empty string is reached only when
// no record exists at all and the fatal report returns.
const char* getLanguageName() {
    State& s = state();
    if (const LanguageCode* record = findLanguage(s.userCode))
        return record->name.c_str();
    if (s.defaultRecord)
        return s.defaultRecord->name.c_str();
    KVReport::fatal("LanguageManager::getLanguageName: cannot get language name. would be returning NULL.\n");
    return "";
}

const LanguageCode* getUserLanguageCode() {
    return state().currentRecord;
}

const char* getUserLanguageCodeString() {
    return state().userCode;
}

// Null asks for the current language, with 0 when none is set; an unknown code gets the built-in
// language's id, not an error.
int getLanguageId(const char* code) {
    State& s = state();
    if (!code)
        return s.currentRecord ? s.currentRecord->id : 0;
    if (const LanguageCode* record = findLanguage(code))
        return record->id;
    return s.defaultRecord ? s.defaultRecord->id : DEFAULT_ID;
}

const char* getDefaultFileExtension() {
    State& s = state();
    if (!s.defaultRecord) {
        KVReport::fatal(
            "LanguageManager::getDefaultFileExtension: shouldn't really be here. perhaps 'defaultLanguageCode' was not "
            "set?\n");
        return DEFAULT_CODE;
    }
    return s.defaultRecord->code;
}

// Ignores case and runs from the back, so of several records with one code the last added wins.
// Null or an unknown code gives null.
const LanguageCode* findLanguage(const char* code) {
    if (!code)
        return nullptr;
    const State& s = state();
    for (auto it = s.records.rbegin(); it != s.records.rend(); ++it)
        if (EqualNoCase((*it)->code, code))
            return it->get();
    return nullptr;
}

// Counts sections, not index entries, since one section can stand under two keys.
int getCachedSectionCount() {
    return static_cast<int>(state().sections.size());
}

int getMissingSectionCount() {
    return static_cast<int>(state().missing.size());
}

}  // namespace LanguageManager
