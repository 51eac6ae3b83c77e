// Configuration files as bytes: loading through the file layer, splitting into lines, the
// first token of a line, and the safe replacement of a whole file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One line of a file: its text runs from start to end; next is where the following line
// starts (after the line end, which is CR, LF, CR LF or LF CR).
struct ConfigLine {
    size_t start = 0;
    size_t end = 0;
    size_t next = 0;
};

std::vector<ConfigLine> SplitConfigLines(const std::string& bytes);

// The directive name of a line: leading blanks, tabs, form feeds and "=" are skipped and the
// name ends at the next of these. valueStart (when given) is set just past the one character
// that ended the name (or to the end of the text when the name runs to it).
std::string ConfigLineName(const char* begin, const char* end, const char** valueStart = nullptr);

// The per-character folder's file: "Desktop/<account>/<shard>/<character>/<file>", every name
// made safe for one folder. Only meaningful when ConfigCharacterNamesSet().
std::string PerCharacterConfigPath(const char* file);
// True when both the shard name and the character name are non-empty.
bool ConfigCharacterNamesSet();

// Reads a whole file found through the file layer; false when it cannot be opened or read.
bool LoadConfigFile(const char* name, std::string& bytes);
// Replaces the whole file with bytes: written to a temporary file beside it, put on the disk
// and renamed over it, so a failed write or a power loss leaves the old file as it was. An
// existing file of this name is replaced where it was found (a symbolic link's file where the
// link points, keeping the link); otherwise it goes where the file layer can create it. False,
// with an error report, when the temporary file cannot be opened or written.
bool ReplaceConfigFile(const char* name, const std::string& bytes);
// Appends one line (CR LF added), first ending the file's last line when it has no line end.
bool AppendConfigLine(const char* name, const std::string& line);
// True when the file opens for reading.
bool ConfigFileExists(const char* name);
// True when the folder of the file (a name relative to the search paths) exists in one of them,
// so that the file can be made there.
bool ConfigFolderExists(const char* name);
// Whether the character's own "kv.cfg" (PerCharacterConfigPath) is there. It is looked for
// when the names change and when lookAgain is set (each main read, once per entry into the
// world); in between the answer is remembered, and a write of the file makes it true. Its
// absence is reported once per look.
bool CharacterConfigFileExists(bool lookAgain = false);
