// Writers of the macro files, from their description and apart from the client's readers: the
// key names of "keynames.txt" (one line per scan code 0 to 88) and the macros of "macros.txt"
// (a key line "NAME ctrl alt shift", one action line each, a line of eight '#').
#pragma once

#include <string>
#include <vector>

namespace kvtest {

// The names of the 89 scan codes of a PC keyboard as the system spells them ("Esc", "1", "Q",
// "F1", "Num 5"...); codes without a key have an empty name.
const std::vector<std::string>& StandardKeyNames();
// The file's text: each name and the line end.
std::string KeyNamesText(const std::vector<std::string>& names, const std::string& lineEnd = "\r\n");

struct MacroEntry {
    std::string key;
    int ctrl = 0, alt = 0, shift = 0;
    std::vector<std::string> actions;
};
std::string MacrosText(const std::vector<MacroEntry>& macros, const std::string& lineEnd = "\r\n");

// Writes a text to a file (folders made); false when it cannot.
bool WriteTextFile(const std::string& path, const std::string& text);

}  // namespace kvtest
