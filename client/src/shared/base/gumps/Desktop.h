// The character's desktop: the windows open when the player last left the game, with their
// places, sizes and minimised states, and the geometry of the chat, messenger and main
// windows, in a binary file of the character's folder.
//
// The file: a little-endian u32 player serial, then records until the end of the file, each a
// u8 type and its payload (DesktopRecord below). Windows of the client alone are made as their
// records are read; the paperdoll, the skill list, containers and spellbooks are asked of the
// server, and their windows take their saved places from the restore table when they open.
// Containers and spellbooks are asked for one at a time, through the reopen queue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gumps/gumps.h"

namespace CGumpManager {

// The record types of the desktop file.
enum DesktopRecord : uint8_t {
    DSK_PAPERDOLL = 0,     // i32 x, i32 y, u8 minimised
    DSK_STATUS = 1,        // i32 x, i32 y, u8 small form
    DSK_TEXT = 2,          // i32 x, i32 y, u8 minimised, u16 width, u16 height
    DSK_CONTAINER = 3,     // i32 x, i32 y, u32 serial, u8 minimised
    DSK_SKILLS = 4,        // i32 x, i32 y, u8 minimised, u16 width, u16 height
    DSK_SPELLBOOK = 5,     // i32 x, i32 y, u8 minimised, u8 page, u32 serial
    DSK_CLIENTCFG = 6,     // i32 x, i32 y, u8 minimised
    DSK_FIGHTING = 7,      // i32 x, i32 y, u8 minimised
    DSK_SPELLICON = 8,     // i32 x, i32 y, u8 spell
    DSK_POPUPHELP = 9,     // i32 x, i32 y
    DSK_CHAT = 10,         // i32 x, y, width, height, two layout values, minimised, open
    DSK_MAINWINDOW_OLD = 11,  // i32 game-area x, y, window x, y, screen width, height
    DSK_GMCHAT = 12,       // i32 x, y, width, height, minimised, open
    DSK_MESSENGERWEB = 13,  // i32 x, y, width, height, minimised, open
    DSK_MESSAGELIST = 14,  // i32 x, y, width, height, minimised, open
    DSK_RADAR = 15,        // i32 x, i32 y, u8 frame (1: art 5010, else 5011)
    DSK_MAINWINDOW = 16,   // as type 11, then u8 maximised
};
constexpr uint8_t DSK_LAST = DSK_MAINWINDOW;
// The payload bytes of a record type (0 above DSK_LAST: such a byte has none).
size_t DesktopPayloadSize(uint8_t type);

// One entry of the restore table: the saved place of a window the server opens later.
struct RestoreEntry {
    uint8_t type = 0;
    uint32_t serial = 0;
    int32_t minimised = 0;
    uint8_t page = 0;
    uint16_t width = 0, height = 0;
    int32_t x = 0, y = 0;
};
constexpr size_t RESTORE_TABLE_SIZE = 50;

// ---- Flags shared with the handlers and the frame update ----
// Set while a read desktop has restore entries left.
extern bool restoringDesktop;
// Set while no saved container or spellbook waits to be reopened (true at start).
extern bool desktopQueueDone;
// Set when a desktop is opened, cleared when a main-window record was applied.
extern bool mainWindowUnplaced;
// Set while the new-player desktop is used.
extern bool newPlayerDesktop;
// Set once the player's backpack window was reopened from the queue.
extern bool backpackReopened;
// Set when the desktop fell back to the new-player desktop: the next paperdoll opened goes
// beside the game view and clears it.
extern bool placeBesideView;
// The status bar, the radar and the fighting style window the reader made.
extern GumpRef desktopStatusBar;
extern GumpRef desktopRadar;
extern GumpRef fightingGump;

bool IsDesktopQueueFinished();
const std::vector<RestoreEntry>& RestoreTable();
// The serials waiting to be reopened, first first.
const std::vector<uint32_t>& DesktopQueue();

// What opening the character's desktop restored: a main-window geometry was applied, the
// window is to take the desktop's work area (no main-window record), and the two windows to
// place beside the game view (the status bar and the radar the reader made).
struct DesktopRestore {
    bool mainWindowGeometry = false;
    bool workAreaSize = false;
    GumpRef outside[2];
};
// Picks and reads the character's desktop when the character enters the world: the
// per-character "desktop.kvs", else "desktop.kv1".."desktop.kv5" by "DefaultChar", else the
// new-player "desktop.nwb".
DesktopRestore OpenDesktop();
// Reads a desktop file (a name for the file layer); false when it does not open.
bool LoadDesktop(const char* file);
// Reads a desktop file's bytes (LoadDesktop's work, for the fuzz target and the tests).
void LoadDesktopBytes(const std::string& bytes);

// Writes the desktop file, at log-out, quit and the window's close: the messenger's message
// store and address book are emptied afterwards.
void SaveDesktop();
// Writes the desktop file while play goes on (the options window's apply): the messenger's
// stores stay.
void SaveDesktopKeepingMail();
// The bytes SaveDesktop writes for the windows open now (the player's serial first).
std::string DesktopBytes();

// The frame update's step of the reopen queue: one request at most every 3 seconds.
void ProcessDesktopQueue();
// Gives a container or spellbook window that the server just opened its saved place;
// whether its serial was waiting to be reopened.
bool PlaceRestoredGump(uint32_t serial, CGump* containerWindow, CGump* spellbookWindow);
// Empties the reopen queue and sets desktopQueueDone (log-out).
void ClearDesktopQueue();
// A paperdoll (DSK_PAPERDOLL) or skill window (DSK_SKILLS) that opens while the desktop is
// restored takes the first entry of its type: its place and minimised state (the skill window
// its size too). False when there is none.
bool TakeRestoreEntry(uint8_t type, CGump* window);

// Back to the state before any desktop was opened (the manager's start and end).
void ResetDesktop();

}  // namespace CGumpManager
