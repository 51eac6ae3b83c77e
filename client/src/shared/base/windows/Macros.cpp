#include "windows/Macros.h"

#include "app/CallRecord.h"
#include "app/multcli.h"

int MacroActionWait = 0;

void UpdateMacroPlayback() { CallRecord::note("UpdateMacroPlayback"); }

void FreeMacros() { CallRecord::note("FreeMacros"); }

void CApp::LoadMacros() { CallRecord::note("CApp::LoadMacros"); }

namespace {
// The line buffer of ReadConfigLine: 255 characters and the terminator.
constexpr int CONFIG_LINE_SIZE = 256;
char g_configLine[CONFIG_LINE_SIZE];
}  // namespace

const char* ReadConfigLine(std::FILE* file) {
    int length = 0;
    if (file != nullptr) {
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\r' && c != '\n')
            if (length < CONFIG_LINE_SIZE - 1) g_configLine[length++] = char(c);
        // The other character of a CR LF or LF CR pair belongs to this line end; anything else
        // (the end of the file included, whose flag stays set) is left for the next line.
        if (c != EOF) {
            const int next = std::fgetc(file);
            if (next != EOF && next != (c == '\r' ? '\n' : '\r')) std::ungetc(next, file);
        }
    }
    g_configLine[length] = '\0';
    return g_configLine;
}

MacroMemory& macroMemory() {
    static MacroMemory memory;
    return memory;
}
