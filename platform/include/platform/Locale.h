// The language of the user's regional settings, as the three-letter code that the language
// files are named with ("enu", "deu", "jpn", ...).
#pragma once

#include <string>

namespace kvp {

// The code of the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty; "enu" when
// none is set or the one that is names no known language.
std::string systemLanguageCode();

// The code of one locale name ("de_DE.UTF-8", "fr", "zh_TW", "pt-BR@euro"): the language with
// its region when the table knows the pair, else the language's usual code; "" when the
// language is unknown ("C" and "POSIX" give "enu").
std::string languageCodeForLocale(const char* locale);

}  // namespace kvp
