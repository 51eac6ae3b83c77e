// The report log: every module reports its start-up, progress and problems here. Entries go
// to "KVReport%d.log" in the working folder, numbered by how many copies of the program run;
// a report after the stop goes to "KVErrata%d.log". A fatal report shows a message box and
// ends the process.
//
// Outside text (names, packet text, paths) is always an argument, never the format.
#pragma once

#include <cstdarg>

#define KV_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))

namespace KVReport {

void startup();
void stop();

void fatal(const char* format, ...) KV_PRINTF_FORMAT(1, 2);
void error(const char* format, ...) KV_PRINTF_FORMAT(1, 2);
void warning(const char* format, ...) KV_PRINTF_FORMAT(1, 2);
void message(const char* format, ...) KV_PRINTF_FORMAT(1, 2);
void print(const char* format, ...) KV_PRINTF_FORMAT(1, 2);
void outputText(const char* caption, const char* format, va_list args) KV_PRINTF_FORMAT(2, 0);

// The number of copies that ran when the log started (0 for the first); the data cache
// numbers its cache file with it.
int getInstanceCount();

// The name of the file entries go to now ("" while none is open).
const char* currentFileName();

// Tests replace what a fatal report does after it has been written and shown: the hook runs
// instead of ending the process, and the fatal call then returns to its caller. Callers
// therefore follow a fatal report with the same failure return they would have without it.
using FatalHook = void (*)(const char* text);
void setFatalHook(FatalHook hook);

// Returns the log to its never-started state, closing any file (tests only).
void resetForTest();

}  // namespace KVReport
