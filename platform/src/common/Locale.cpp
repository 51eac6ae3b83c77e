/*
 * Turns POSIX locale names into three-letter language codes. The environment's locale variables
 * are read in order of precedence, and the chosen value is split into language and region, which
 * are looked up in a fixed table. An unknown region falls back to the language's usual code; an
 * unknown language gives an empty string, which the system lookup replaces with "enu".
 */
#include "platform/Locale.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace kvp {

namespace {

struct RegionCode {
    const char* language;  // ISO 639, lower case
    const char* region;    // ISO 3166, upper case; "" for the language's usual code
    const char* code;
};

// Language and region pairs first, then each language's usual code.
constexpr RegionCode kCodes[] = {
    {"en", "US", "enu"}, {"en", "GB", "eng"}, {"en", "AU", "ena"}, {"en", "CA", "enc"}, {"en", "NZ", "enz"},
    {"en", "IE", "eni"}, {"en", "ZA", "ens"}, {"de", "DE", "deu"}, {"de", "AT", "dea"}, {"de", "CH", "des"},
    {"de", "LU", "del"}, {"fr", "FR", "fra"}, {"fr", "BE", "frb"}, {"fr", "CA", "frc"}, {"fr", "CH", "frs"},
    {"fr", "LU", "frl"}, {"es", "ES", "esp"}, {"es", "MX", "esm"}, {"it", "IT", "ita"}, {"it", "CH", "its"},
    {"pt", "BR", "ptb"}, {"pt", "PT", "ptg"}, {"zh", "TW", "cht"}, {"zh", "HK", "zhh"}, {"zh", "CN", "chs"},
    {"zh", "SG", "zhi"}, {"nl", "NL", "nld"}, {"nl", "BE", "nlb"},
    {"en", "", "enu"},   {"de", "", "deu"},   {"fr", "", "fra"},   {"es", "", "esp"},   {"it", "", "ita"},
    {"ja", "", "jpn"},   {"ko", "", "kor"},   {"zh", "", "chs"},   {"pt", "", "ptb"},   {"nl", "", "nld"},
    {"sv", "", "sve"},   {"da", "", "dan"},   {"nb", "", "nor"},   {"no", "", "nor"},   {"nn", "", "non"},
    {"fi", "", "fin"},   {"pl", "", "plk"},   {"ru", "", "rus"},   {"cs", "", "csy"},   {"hu", "", "hun"},
    {"tr", "", "trk"},   {"el", "", "ell"},   {"he", "", "heb"},   {"ar", "", "ara"},   {"th", "", "tha"},
    {"uk", "", "ukr"},
};

}  // namespace

// Parsing stops at the first character after the region that is no letter, so "de_AT.UTF-8" is
// looked up as de and AT and gives "dea".
std::string languageCodeForLocale(const char* locale) {
    if (!locale || !*locale)
        return std::string();
    if (std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0 || std::strncmp(locale, "C.", 2) == 0)
        return "enu";
    std::string language, region;
    const char* p = locale;
    // The casts matter: isalpha and tolower are undefined for negative char values.
    while (*p && std::isalpha(static_cast<unsigned char>(*p)))
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(*p++)));
    if (*p == '_' || *p == '-') {
        ++p;
        while (*p && std::isalpha(static_cast<unsigned char>(*p)))
            region += static_cast<char>(std::toupper(static_cast<unsigned char>(*p++)));
    }
    for (const RegionCode& entry : kCodes)
        if (language == entry.language && region == entry.region)
            return entry.code;
    // Reached when the pair is not listed: "de_BE" ends here with "deu".
    for (const RegionCode& entry : kCodes)
        if (language == entry.language && entry.region[0] == '\0')
            return entry.code;
    return std::string();
}

std::string systemLanguageCode() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset and the next one is tried.
        if (value && *value) {
            const std::string code = languageCodeForLocale(value);
            // The first variable with a value decides, even when its language is unknown; later
            // ones are not consulted.
            return code.empty() ? "enu" : code;
        }
    }
    return "enu";
}

}  // namespace kvp
