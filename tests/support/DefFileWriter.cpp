/*
 * Builds the text of definition files and writes a full set of them into a folder. DefRecordLine
 * makes one line, DefFileText ends and joins lines, and WriteDefFolder goes through the names from
 * DefFileNames, so that list decides what gets written.
 */
#include "support/DefFileWriter.h"

#include <algorithm>

#include "support/TempDir.h"

namespace kvtest {

// Id 5 with alternatives 1 and 2, value 3 and comment "x" gives "5 {1, 2} 3 # x"; with no
// alternatives the braces stay, as "5 {} 3".
std::string DefRecordLine(const DefRecord& record) {
    std::string line = std::to_string(record.id) + " {";
    for (size_t i = 0; i < record.alternatives.size(); ++i) {
        if (i > 0) {
            line += ", ";
        }
        line += std::to_string(record.alternatives[i]);
    }
    line += "} " + std::to_string(record.value);
    if (!record.comment.empty()) {
        line += " # " + record.comment;
    }
    return line;
}

std::string DefFileText(const std::vector<std::string>& lines, bool crlf) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += crlf ? "\r\n" : "\n";
    }
    return text;
}

const std::vector<std::string>& DefFileNames() {
    static const std::vector<std::string> names = {"sound.def", "music.def", "anim1.def", "anim2.def", "anim3.def",
                                                   "anim4.def", "art.def",   "body.def",  "corpse.def"};
    return names;
}

bool WriteDefFolder(const std::string& folder, const std::map<std::string, std::string>& contents,
                    const std::vector<std::string>& omit) {
    for (const std::string& name : DefFileNames()) {
        // Omission wins over an entry in contents. The file is only skipped, so one already in the
        // folder stays there.
        if (std::find(omit.begin(), omit.end(), name) != omit.end()) {
            continue;
        }
        const auto it = contents.find(name);
        const std::string text = it != contents.end() ? it->second : "# " + name + "\n";
        // The first failed write ends the loop, leaving the files before it in place.
        if (!writeFile(folder + "/" + name, text)) {
            return false;
        }
    }
    return true;
}

}  // namespace kvtest
