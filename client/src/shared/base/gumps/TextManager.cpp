/*
 * Keeps the journal as a doubly linked list of entries it owns, and mirrors new lines to an
 * optional log file. AddLine and AddLineAnsi take a line through the whole path: the list, the log
 * file, then the open journal windows. Windows point straight into the list, so an entry must be
 * taken out of them before it is deleted. The log handle has its own life: it opens on demand and
 * stays open across shutdown until CloseJournalFile.
 */
#include "gumps/TextManager.h"

#include <cstdio>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/UnicodeString.h"
#include "app/config.h"
#include "gumps/FontManager.h"
#include "gumps/Journal.h"
#include "windows/BarkGump.h"

namespace TextManager {

int suppression = 0;

namespace {

bool g_started = false;
JournalEntry* g_oldest = nullptr;
JournalEntry* g_newest = nullptr;
int g_count = 0;
std::FILE* g_file = nullptr;

void freeAll() {
    for (JournalEntry* e = g_oldest; e;) {
        JournalEntry* next = e->next;
        delete e;
        e = next;
    }
    g_oldest = g_newest = nullptr;
    g_count = 0;
}

// Every open journal window.
template <class Step>
void forEachJournalWindow(Step step) {
    for (CGump* g = CGumpManager::Front(); g;) {
        CGump* next = g->next;
        if (g->IsTextGump())
            if (auto* window = dynamic_cast<CTextGump*>(g)) step(*window);
        g = next;
    }
}

int append(JournalEntry* entry) {
    // At 100 lines the oldest goes first: the count falls to 99 and the new entry brings it back
    // to 100, the value returned from then on.
    if (g_count >= MAX_LINES && g_oldest) {
        JournalEntry* oldest = g_oldest;
        // Must come before the delete, or a window showing the list from this entry would keep a
        // dangling topEntry.
        forEachJournalWindow([oldest](CTextGump& w) {
            if (w.topEntry == oldest) w.topEntry = oldest->next;
        });
        g_oldest = oldest->next;
        if (g_oldest) g_oldest->previous = nullptr;
        else g_newest = nullptr;
        delete oldest;
        --g_count;
    }
    entry->previous = g_newest;
    if (g_newest) g_newest->next = entry;
    else g_oldest = entry;
    g_newest = entry;
    return ++g_count;
}

// Opens the log file on the first line (and again after a failed open).
std::FILE* logFile() {
    // Both settings are checked for each line, but a file already open is kept even if the name
    // changes, until CloseJournalFile.
    if (!Option(BoolOption::SaveJournal) || Config.journalSaveFile[0] == '\0') return nullptr;
    if (!g_file) g_file = FileManager::openAbsolute(Config.journalSaveFile, "a+");
    return g_file;
}

void writeUnits(std::FILE* file, const char16_t* units, size_t n) {
    std::vector<uint8_t> bytes;
    bytes.reserve(2 * n + 4);
    for (size_t i = 0; i < n; ++i) {
        // Low byte first whatever the host's byte order: 0x0141 is written as 41 01.
        bytes.push_back(uint8_t(units[i]));
        bytes.push_back(uint8_t(units[i] >> 8));
    }
    // LF before CR, as the 16-bit journal has always ended its lines.
    for (uint8_t b : {0x0A, 0x00, 0x0D, 0x00}) bytes.push_back(b);
    FileManager::write(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
}

void writeBytes(std::FILE* file, const char* text, size_t n) {
    FileManager::write(text, 1, n, file);
    FileManager::write("\r\n", 1, 2, file);
    std::fflush(file);
}

void followWindows() {
    forEachJournalWindow([](CTextGump& w) {
        // A held window keeps its place, yet its thumb is placed again and it is redrawn, as the
        // list behind it has changed.
        if (!w.hold) w.ScrollToEnd();
        w.PlaceThumb();
        w.Redraw(1, 1);
    });
}

}  // namespace

void startup() {
    KVReport::message("TextManager::startup: begin.\n");
    freeAll();
    SetBarkPrefix(1, nullptr);
    suppression = 0;
    g_started = true;
}

void shutdown() {
    freeAll();
    g_started = false;
}

bool isStarted() { return g_started; }

int AppendEntryAnsi(const char* text, uint16_t hue) {
    auto* entry = new JournalEntry;
    // Null text becomes an empty line, not a skipped one.
    entry->text = text ? text : "";
    entry->hue = hue;
    return append(entry);
}

int AppendEntry(const char16_t* text, uint16_t hue) {
    auto* entry = new JournalEntry;
    entry->unicodeText = text ? text : u"";
    entry->hue = hue;
    entry->unicode = true;
    return append(entry);
}

void WriteLogAnsi(const char* text) {
    std::FILE* file = logFile();
    if (!file) return;
    const std::string line = text ? text : "";
    if (!Option(BoolOption::JournalSaveUnicode)) {
        writeBytes(file, line.data(), line.size());
        return;
    }
    // One unit for each byte and one for the terminator.
    std::vector<char16_t> wide(line.size() + 1);
    UnicodeFromAnsi(wide.data(), line.c_str(), int(wide.size()));
    writeUnits(file, wide.data(), size_t(UnicodeStrLen(wide.data())));
}

void WriteLog(const char16_t* text) {
    std::FILE* file = logFile();
    if (!file) return;
    const char16_t* units = text ? text : u"";
    const int n = UnicodeStrLen(units);
    if (Option(BoolOption::JournalSaveUnicode)) {
        writeUnits(file, units, size_t(n));
        return;
    }
    std::vector<char> narrow(size_t(n) + 1);
    UnicodeToAscii(narrow.data(), units, n + 1);
    writeBytes(file, narrow.data(), std::char_traits<char>::length(narrow.data()));
}

void AddLineAnsi(const char* text, uint16_t hue) {
    // Suppression is tested here, not in the list and log steps, so a direct call to
    // AppendEntryAnsi or WriteLogAnsi still takes effect.
    if (suppression) return;
    AppendEntryAnsi(text, hue);
    WriteLogAnsi(text);
    followWindows();
}

void AddLine(const char16_t* text, uint16_t hue) {
    if (suppression) return;
    AppendEntry(text, hue);
    WriteLog(text);
    followWindows();
}

void CloseJournalFile() {
    if (!g_file) return;
    FileManager::close(g_file);
    g_file = nullptr;
}

int Count() { return g_count; }
JournalEntry* Oldest() { return g_oldest; }
JournalEntry* Newest() { return g_newest; }

}  // namespace TextManager
