// The journal: the last 100 lines that appeared on screen (speech, system messages, looks),
// oldest first, for the journal windows to show, and the optional journal log file
// ("JournalSaveFile"; 8-bit lines end in CR LF, 16-bit lines are little-endian units followed
// by the units 10 and 13, with no byte-order mark). Lines enter when a bark is made; a bark
// forms its line from the next line kind (1 the bare text, 2 the speaker's name, ": " and the
// text, 3 "You see: " and the text) that the speech and look handlers set before it.
// Process-wide state, main thread only.
#pragma once

#include <cstdint>
#include <string>

class CBarkGump;

// One journal line: 8-bit text, or 16-bit units when unicode is set.
struct JournalEntry {
    std::string text;
    std::u16string unicodeText;
    uint16_t hue = 0;
    bool unicode = false;
    JournalEntry* next = nullptr;      // newer
    JournalEntry* previous = nullptr;  // older
    // The journal windows' measures of the line: its height wrapped at a width (-1: none
    // yet), for the window and for its thumb.
    int32_t viewWrap = -1, viewHeight = 0;
    int32_t thumbWrap = -1, thumbHeight = 0;
};

namespace TextManager {

constexpr int MAX_LINES = 100;

// Logs "TextManager::startup: begin.\n" and empties the journal.
void startup();
// Frees every line; the log file is closed by CloseJournalFile.
void shutdown();
bool isStarted();

// Adds a line: nothing while suppressed; else the entry, the log file, and every open journal
// window follows (to the newest lines unless held), places its thumb and redraws.
void AddLineAnsi(const char* text, uint16_t hue);
void AddLine(const char16_t* text, uint16_t hue);
// The list step of the two: drops the oldest line at 100 (windows showing it from the top move
// to the next), appends; returns the new count.
int AppendEntryAnsi(const char* text, uint16_t hue);
int AppendEntry(const char16_t* text, uint16_t hue);
// The log file step (nothing unless journal saving is on and a file is named).
void WriteLogAnsi(const char* text);
void WriteLog(const char16_t* text);
// Closes the journal log file when one is open.
void CloseJournalFile();

int Count();
JournalEntry* Oldest();
JournalEntry* Newest();

// While non-zero, no line enters the journal or the log file.
extern int suppression;

}  // namespace TextManager

// Shows an 8-bit system line (a bark without an owner object) in the hue and font; null, and
// nothing shown, when the font is not loaded.
CBarkGump* ShowSystemBark(uint16_t hue, uint16_t font, const char* text);
