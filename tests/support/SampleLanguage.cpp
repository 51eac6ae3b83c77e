#include "support/SampleLanguage.h"

#include <sys/stat.h>

#include "support/LanguageFileWriter.h"
#include "support/SampleChat.h"
#include "support/SampleOptions.h"
#include "support/TempDir.h"

namespace kvtest {

bool WriteSampleLanguage(const std::string& folder) {
    // The code file in the "language" folder, where the client looks first.
    ::mkdir((folder + "/language").c_str(), 0755);
    if (!writeFile(folder + "/language/langcode.iff", writeLanguageCodes({{"enu", 101, "English", "United States"}})))
        return false;
    // "intro" holds the intro movie's subtitles; the movie's writer replaces it.
    // "options" is the options window's own (SampleOptions), "chat" the chat's (SampleChat).
    for (const char* name : {"intro", "skilname"}) {
        LanguageSectionContent content;
        content.name = name;
        content.charSize = 2;
        content.strings = {u""};
        if (!writeFile(folder + "/" + name + ".enu", writeLanguageSection(content))) return false;
    }
    return WriteSampleOptions(folder) && WriteSampleChat(folder);
}

}  // namespace kvtest
