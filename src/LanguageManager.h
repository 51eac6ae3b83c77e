// The player's language and every text shown in it.
//
// The manager knows the languages ("langcode.iff": FORM "DATA" / "LANG" / "WIN3" with one
// CHUNK "CODE" per language: code, id, name, country), chooses the user's language (the
// configuration's "UserLanguageCodeString", else the system's regional language, else "enu"),
// loads and caches language sections, and resolves numbered messages:
//
//   500000 to 999999    "cliloc-1", string n - 500000
//   1000000 and above   "cliloc%2.2d" of (n - 1000000) / 1000, string (n - 1000000) % 1000
//
// A section that cannot be found is remembered as missing until shutdown (or a forced load),
// so that a message asked for every frame does not search the disk every frame.
#pragma once

#include <cstdint>
#include <string>

#include "app/UnicodeString.h"

class LanguageSection;

struct LanguageCode {
    char code[4] = {};  // three lower-case letters and a zero
    uint8_t id = 0;
    std::string name;
    std::string country;
};

namespace LanguageManager {

// The default language, known without "langcode.iff".
constexpr const char* DEFAULT_CODE = "enu";
constexpr uint8_t DEFAULT_ID = 101;
// Messages this long or longer are refused by getTextById.
constexpr int MAX_MESSAGE_LENGTH = 1024;
// CODE chunks larger than this are passed over.
constexpr uint32_t MAX_CODE_CHUNK_SIZE = 1024;

// Runs once until shutdown: the language records, the user's language (the configuration's
// "UserLanguageCodeString" overrides the system's), the translation link, the pre-loaded
// sections.
void startup();
// Stops the translation link, destroys every section and record and returns to the
// never-started state.
void shutdown();
bool isStarted();

// The text of a numbered message, or an error text ending with the number.
CUnicodeString getTextById(int number);
// Fills the placeholders of text: "~1~" (any text may follow the number up to the closing
// "~", as in "~1_NAME~") stands for argument 1 of the TAB-separated arguments, "~#n~" for the
// text of message n, "\~" is a "~". An error replaces the whole text with
// "Error (TID): Token Out of Range : <token> : <number>".
void formatText(CUnicodeString& text, const char16_t* arguments, int number);

// The section of `file` in `language` (null: the user's language) named `name`, from the
// cache or loaded. Unless exact, a cached section of the user's or the default language serves too.
// force drops a cached section first and loads again; report makes a missing section fatal.
LanguageSection* loadSection(const char* file, const LanguageCode* language, const char* name, bool force = false,
                             bool report = false, bool exact = false);
// Loads the sections the program needs at once.
void preLoad();

const char* getLanguageName();
const LanguageCode* getUserLanguageCode();
const char* getUserLanguageCodeString();
// The id of the record with this code (no regard to case); an unknown code gives the default
// record's id, a null code the current record's.
int getLanguageId(const char* code);
const char* getDefaultFileExtension();

// Start-up steps. loadLanguageCodes reads "langcode.iff" ("language\\langcode.iff" first)
// and hands its bytes to readLanguageCodes, which adds their records; false when the file is
// missing or its forms are damaged (the records read before the damage stay).
bool loadLanguageCodes();
bool readLanguageCodes(const uint8_t* data, size_t size);
void setLanguageDefaults();

// The record of a code (no regard to case), null when unknown.
const LanguageCode* findLanguage(const char* code);
// Cached sections and remembered misses (for tests and the benchmark).
int getCachedSectionCount();
int getMissingSectionCount();

}  // namespace LanguageManager
