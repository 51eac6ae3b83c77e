// The macro list and its playback. Not built yet: loading, freeing and the per-tick playback note their calls.
#pragma once

#include <cstdio>

// The wait counter of the macro arm actions, lowered by one each world tick while above 0.
extern int MacroActionWait;

// One world tick of the running macro.
void UpdateMacroPlayback();

void FreeMacros();

// Reads one line of a text file opened through FileManager::open into the module's line
// buffer and returns it without its line end. A line ends at CR, LF or the end of the file;
// CR LF and LF CR form one line end, while a repeated CR or LF starts a new, empty line. At
// most 255 characters are kept; the rest of a longer line is passed over. At the end of the
// file the buffer is empty and the file's end flag is set (also when the end follows a line
// end). The buffer is overwritten by the next call.
const char* ReadConfigLine(std::FILE* file);

// What the macros replay that other windows fill in; for now the last skill used from the
// skills window (-1 none).
struct MacroMemory {
    int lastSkill = -1;
};
MacroMemory& macroMemory();
