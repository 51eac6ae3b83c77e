/*
 * Checks how a locale name becomes a three-letter language code, first by the bare mapping and
 * then through the environment variables that systemLanguageCode reads.
 */
#include "platform/Locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(LocaleTest, LocaleNamesMapToLanguageCodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "enu"}, {"en_GB", "eng"},         {"en", "enu"},       {"en_IN", "enu"},
        {"de_DE.UTF-8", "deu"}, {"de_AT@euro", "dea"},   {"fr_FR", "fra"},    {"fr_CA.utf8", "frc"},
        {"es_ES", "esp"},       {"it_IT", "ita"},        {"ja_JP.eucJP", "jpn"}, {"ko_KR", "kor"},
        {"zh_TW.Big5", "cht"},  {"zh_CN.GB18030", "chs"}, {"zh", "chs"},       {"pt_BR", "ptb"},
        {"pt-PT", "ptg"},       {"C", "enu"},            {"POSIX", "enu"},    {"C.UTF-8", "enu"},
        {"xx_YY", ""},          {"", ""},
    };
    // The encoding after the dot does not change the code, and "-" separates like "_". An unknown,
    // empty or null name gives an empty code, not "enu".
    for (const auto& [locale, code] : cases)
        EXPECT_EQ(kvp::languageCodeForLocale(locale), code) << locale;
    EXPECT_EQ(kvp::languageCodeForLocale(nullptr), "");
}

TEST(LocaleTest, VariablesAreReadInPosixOrder) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    };
    // An empty variable counts as unset, so row three reaches LANG. An unknown name still ends the
    // search: the last row gives "enu", not "jpn".
    const Case cases[] = {
        {"fr_FR", "de_DE", "ja_JP", "fra"},
        {nullptr, "de_DE", "ja_JP", "deu"},
        {"", "", "ja_JP", "jpn"},
        {nullptr, nullptr, nullptr, "enu"},
        {"xx_YY", nullptr, "ja_JP", "enu"},  // the variable that is set names no known language
    };
    for (const Case& c : cases) {
        const std::pair<const char*, const char*> vars[] = {{"LC_ALL", c.all}, {"LC_MESSAGES", c.messages}, {"LANG", c.lang}};
        // Each row sets or removes all three, so nothing is left from the row before.
        for (const auto& [name, value] : vars) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        EXPECT_EQ(kvp::systemLanguageCode(), c.expected) << c.expected;
    }
}

}  // namespace
