/*
 * Builds the key name and macro texts in memory and writes a text to disk byte for byte. The
 * builders only join strings with the line end they are given, so a test can vary it and pass the
 * result to the file writer.
 */
#include "support/MacroFiles.h"

#include <filesystem>
#include <fstream>

namespace kvtest {

const std::vector<std::string>& StandardKeyNames() {
    // The position is the scan code, so no entry may be inserted or dropped: "Q" is at 16 and
    // "F12" at 88.
    static const std::vector<std::string> names = {
        "",      "Esc",   "1",     "2",      "3",         "4",     "5",     "6",     "7",     "8",
        "9",     "0",     "-",     "=",      "Backspace", "Tab",   "Q",     "W",     "E",     "R",
        "T",     "Y",     "U",     "I",      "O",         "P",     "[",     "]",     "Enter", "Ctrl",
        "A",     "S",     "D",     "F",      "G",         "H",     "J",     "K",     "L",     ";",
        "'",     "`",     "Shift", "\\",     "Z",         "X",     "C",     "V",     "B",     "N",
        "M",     ",",     ".",     "/",      "Right Shift", "Num *", "Alt", "Space", "Caps Lock", "F1",
        "F2",    "F3",    "F4",    "F5",     "F6",        "F7",    "F8",    "F9",    "F10",   "Pause",
        "Scroll Lock", "Num 7", "Num 8", "Num 9", "Num -", "Num 4", "Num 5", "Num 6", "Num +", "Num 1",
        "Num 2", "Num 3", "Num 0", "Num Del", "Sys Req",  "",      "",      "F11",   "F12",
    };
    return names;
}

std::string KeyNamesText(const std::vector<std::string>& names, const std::string& lineEnd) {
    std::string out;
    for (const std::string& n : names) out += n + lineEnd;
    return out;
}

std::string MacrosText(const std::vector<MacroEntry>& macros, const std::string& lineEnd) {
    std::string out;
    for (const MacroEntry& m : macros) {
        // Key F1 with only ctrl set to 1 gives the line "F1 1 0 0".
        out += m.key + " " + std::to_string(m.ctrl) + " " + std::to_string(m.alt) + " " + std::to_string(m.shift) +
               lineEnd;
        for (const std::string& a : m.actions) out += a + lineEnd;
        out += "########" + lineEnd;
    }
    return out;
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    std::error_code ec;
    const std::filesystem::path p(path);
    // A failure here is not reported by itself: the open below then fails and the result is false.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // Binary mode keeps the line ends as given; text mode on Windows would expand each "\n" again.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

}  // namespace kvtest
