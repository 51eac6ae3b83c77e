/*
 * Saves the player's open windows as a file of binary records and opens them again when the
 * character enters the world. LoadDesktopBytes makes some windows at once; for those that need the
 * server's answer it puts the saved place in g_table and sends a request or queues the object's
 * serial. ProcessDesktopQueue asks for queued objects one at a time, and PlaceRestoredGump or
 * TakeRestoreEntry moves the window to its saved place once it exists. OpenDesktop must set the
 * new-player flag before the file is read, since the reader acts on it. DesktopBytes writes the
 * records, whose layouts must match DesktopPayloadSize and Reader::record.
 */
#include "gumps/Desktop.h"

#include <algorithm>

#include "app/ByteOrder.h"
#include "app/CallRecord.h"
#include "app/ConfigFile.h"
#include "app/ConfigOptions.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/MainWindow.h"
#include "app/config.h"
#include "app/multcli.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "chat/ChatPackets.h"
#include "chat/ChatWindowGeometry.h"
#include "chat/MailStore.h"
#include "chat/MailWindows.h"
#include "frontend/LoginRecords.h"
#include "frontend/LoginState.h"
#include "gumps/Journal.h"
#include "net/ClientSock.h"
#include "net/GMSSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "windows/FightingGump.h"
#include "windows/PlayWindows.h"
#include "windows/SkillGroups.h"
#include "windows/SkillGump.h"
#include "windows/SkillNames.h"
#include "windows/SkillTable.h"
#include "windows/Spellbook.h"
#include "world/GraphicManager.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace CGumpManager {

// True while records are being read and for as long as g_table still holds a place; taking the
// last entry clears it.
bool restoringDesktop = false;
bool desktopQueueDone = true;
// Set by OpenDesktop and cleared when a main-window record with a supported size is read. If it is
// still set after the read, OpenDesktop passes that on as workAreaSize.
bool mainWindowUnplaced = false;
// While set, a desktop with any serial is accepted, container records stand for the player's own
// backpack, and restored containers are moved out of the game area.
bool newPlayerDesktop = false;
// Set when the window of the player's backpack arrives, and cleared again whenever the reader
// queues an object.
bool backpackReopened = false;
bool placeBesideView = false;
GumpRef desktopStatusBar;
GumpRef desktopRadar;
GumpRef fightingGump;

namespace {

constexpr int32_t BACKPACK_LAYER = 21;
// Deeper than any real nesting: the depth walk of the writer stops here on cyclic data.
constexpr int MAX_CONTAINER_DEPTH = 64;

// Saved places of windows that are not open yet. An entry leaves when its window has been placed.
std::vector<RestoreEntry> g_table;
// Serials of containers and spellbooks still to be opened, in file order and without duplicates.
std::vector<uint32_t> g_queue;
int64_t g_queueClock = 0;
// A main-window record was applied by the last read.
bool g_mainWindowApplied = false;

CItemObj* playerBackpack() {
    const CPlayerMobile* player = CObjectManager::Player();
    return player ? player->Equipment(BACKPACK_LAYER) : nullptr;
}

void send(PacketBuffer& packet) { CClientSock::SendPacket(CApp::gameConnection, packet); }

void sendUse(uint32_t serial) {
    uint8_t bytes[8];
    PacketBuffer packet(bytes);
    PacketManager::BuildUseObject(packet, serial);
    send(packet);
}

void sendStatusRequest(uint8_t type, uint32_t serial) {
    uint8_t bytes[16];
    PacketBuffer packet(bytes);
    PacketManager::BuildStatusRequest(packet, type, serial);
    send(packet);
}

bool gameConnected() { return CApp::gameConnection && CApp::gameConnection->isOpen(); }
bool serviceConnected() { return CApp::gmsConnection && CApp::gmsConnection->isOpen(); }

template <class Test>
CGump* findTopLevel(Test test) {
    for (CGump* g = Front(); g; g = g->next)
        if (test(g)) return g;
    return nullptr;
}

// ---- Reading ----

// The fields of one record, taken in order; the caller checked that the payload is there.
class Fields {
public:
    explicit Fields(const uint8_t* p) : m_p(p) {}
    uint8_t u8() { return *m_p++; }
    // Only the value 1 counts as set; any other byte reads as false.
    bool flag() { return u8() == 1; }
    uint16_t u16() {
        const uint16_t v = ByteOrder::readLE16(m_p);
        m_p += 2;
        return v;
    }
    uint32_t u32() {
        const uint32_t v = ByteOrder::readLE32(m_p);
        m_p += 4;
        return v;
    }
    int32_t i32() { return int32_t(u32()); }

private:
    const uint8_t* m_p;
};

bool supportedScreen(int32_t w, int32_t h) { return (w == 640 && h == 480) || (w == 800 && h == 600); }

// The main window's record: the screen size, the window's place on the desktop and the game
// area's place on the screen.
void applyMainWindow(int32_t areaX, int32_t areaY, int32_t windowX, int32_t windowY, int32_t w, int32_t h,
                     bool maximised) {
    // A refused record leaves mainWindowUnplaced set, so the caller still learns that the window
    // has no saved place.
    if (!supportedScreen(w, h)) {
        KVReport::warning("CGumpManager::LoadDesktop: a main window of %dx%d is refused (640x480 or 800x600).\n",
                          int(w), int(h));
        return;
    }
    if (IsFullScreenActive()) {
        // The display mode fixes the screen; the window is left alone.
        GraphicManager::gameAreaX = GraphicManager::gameAreaY = 0;
        if (w != GraphicManager::screenWidth || h != GraphicManager::screenHeight)
            KVReport::message("CGumpManager::LoadDesktop: the saved screen of %dx%d is not the display mode's %dx%d; "
                              "it is not applied.\n",
                              int(w), int(h), int(GraphicManager::screenWidth), int(GraphicManager::screenHeight));
    } else {
        // The window stays on the desktop.
        int dw = 0, dh = 0;
        if (kvp::backend().display().desktopSize(dw, dh)) {
            // On a desktop 1920 wide, a window of 800 may start at 0 to 1120, so a saved 2000
            // becomes 1120. The inner max keeps the upper limit at 0 when the desktop is smaller
            // than the window.
            windowX = std::clamp(windowX, 0, std::max(0, dw - w));
            windowY = std::clamp(windowY, 0, std::max(0, dh - h));
        }
        SetMainWindowPos(windowX, windowY, w, h);
        if (maximised) kvp::backend().window().maximise();
        // The game view stays on the screen.
        const int32_t vw = GraphicManager::getGameplayWindowPixelWidth();
        const int32_t vh = GraphicManager::getGameplayWindowPixelHeight();
        // The same clamp for the game view: a view 600 wide on a screen of 800 may start at 0 to
        // 200.
        GraphicManager::gameAreaX = std::clamp(areaX, 0, std::max(0, GraphicManager::screenWidth - vw));
        GraphicManager::gameAreaY = std::clamp(areaY, 0, std::max(0, GraphicManager::screenHeight - vh));
    }
    mainWindowUnplaced = false;
    g_mainWindowApplied = true;
}

class Reader {
public:
    Reader(CPlayerMobile& player) : m_player(player), m_ghost(player.IsGhost()) {}

    // The fields come by value and the caller steps on by the record's size, so a case may return
    // early or leave fields unread without shifting the records after it.
    void record(uint8_t type, Fields f) {
        switch (type) {
        case DSK_PAPERDOLL: {
            if (m_ghost) return;
            RestoreEntry e;
            e.type = type;
            e.x = f.i32();
            e.y = f.i32();
            e.minimised = f.flag();
            // The request goes out only if the table took the entry. The place then waits there
            // until TakeRestoreEntry is called for this type.
            if (add(e)) RequestOwnPaperdoll();
            return;
        }
        case DSK_STATUS: {
            const int32_t x = f.i32(), y = f.i32();
            const bool small = f.flag();
            auto* bar = new CStatusGump(&m_player, small ? 1 : 0);
            bar->x = x;
            bar->y = y;
            bar->Attach(nullptr);
            // The bar is made now and only its data is asked for, so it needs no table entry; keep
            // lists it for the final clamp to the screen.
            keep(bar);
            desktopStatusBar = bar;
            sendStatusRequest(4, m_player.serial());
            return;
        }
        case DSK_TEXT: {
            const int32_t x = f.i32(), y = f.i32();
            const bool minimised = f.flag();
            const uint16_t w = f.u16(), h = f.u16();
            CGump* journal = OpenGump(nullptr, 7, nullptr, 0, 0);
            if (!journal) {
                KVReport::warning(
                    "CGumpManager::LoadDesktop, case 'DSK_TEXT': Prevented client crash by testing for return value "
                    "from 'CGumpManager::OpenGump(NULL,7,NULL,FALSE);'. It is NULL!\n");
                return;
            }
            // A saved size is kept within the screen, as the window is.
            journal->Resize(std::min<int32_t>(w, GraphicManager::screenWidth),
                            std::min<int32_t>(h, GraphicManager::screenHeight), 0);
            // The size is set while the journal is full and then it is minimised. The saved place
            // is written last, so it stands whatever the two calls did to x and y.
            if (minimised) journal->Minimize();
            journal->x = x;
            journal->y = y;
            keep(journal);
            return;
        }
        case DSK_CONTAINER: {
            RestoreEntry e;
            e.type = type;
            e.x = f.i32();
            e.y = f.i32();
            e.serial = f.u32();
            e.minimised = f.flag();
            // The new player's file cannot know the serial of this character's backpack, so the
            // real one is put in. Without a backpack the record is dropped.
            if (newPlayerDesktop) {
                const CItemObj* backpack = m_player.Equipment(BACKPACK_LAYER);
                if (!backpack) return;
                e.serial = backpack->serial();
            }
            if (add(e)) queue(e.serial);
            return;
        }
        case DSK_SKILLS: {
            RestoreEntry e;
            e.type = type;
            e.x = f.i32();
            e.y = f.i32();
            e.minimised = f.flag();
            e.width = f.u16();
            e.height = f.u16();
            if (!add(e)) return;
            sendStatusRequest(5, m_player.serial());
            SetSkillGumpRequested(true);
            return;
        }
        case DSK_SPELLBOOK: {
            RestoreEntry e;
            e.type = type;
            e.x = f.i32();
            e.y = f.i32();
            e.minimised = f.flag();
            // The field order differs from a container's record: here flag and page come before
            // the serial, there the serial comes before the flag.
            e.page = f.u8();
            e.serial = f.u32();
            if (add(e)) queue(e.serial);
            return;
        }
        case DSK_CLIENTCFG: {
            const int32_t x = f.i32(), y = f.i32();
            const bool minimised = f.flag();
            CGump* options = OpenGump(nullptr, 5000, nullptr, 0, 0);
            if (!options) {
                KVReport::warning(
                    "CGumpManager::LoadDesktop, case 'DSK_CLIENTCFG': Prevented client crash by testing for return "
                    "value from 'CGumpManager::OpenGump(NULL,5000,NULL,FALSE);'. It is NULL!\n");
                return;
            }
            if (minimised) options->Minimize();
            options->x = x;
            options->y = y;
            keep(options);
            return;
        }
        case DSK_FIGHTING: {
            const int32_t x = f.i32(), y = f.i32();
            const bool minimised = f.flag();
            // A minimised window is built at 0, 0, minimised, and only then moved to its saved
            // place; a full one is built at its place directly.
            auto* fighting = new CFightingGump(minimised ? 0 : x, minimised ? 0 : y);
            if (minimised) {
                fighting->Minimize();
                fighting->x = x;
                fighting->y = y;
            }
            fighting->Attach(nullptr);
            fightingGump = fighting;
            keep(fighting);
            return;
        }
        case DSK_SPELLICON: {
            const int32_t x = f.i32(), y = f.i32();
            auto* icon = new CSpellIconGump(x, y, f.u8());
            icon->Attach(nullptr);
            keep(icon);
            return;
        }
        case DSK_POPUPHELP:
            ChatWindowGeometry::popupHelpX() = f.i32();
            ChatWindowGeometry::popupHelpY() = f.i32();
            return;
        case DSK_CHAT: {
            // The geometry is stored whether or not the chat was open. The window itself is not
            // made here: a request is sent if the record says open, no chat window exists and the
            // game connection is up.
            SavedChatGeometry& g = ChatWindowGeometry::chat();
            g.x = f.i32();
            g.y = f.i32();
            g.width = f.i32();
            g.height = f.i32();
            g.firstLayout = f.i32();
            g.secondLayout = f.i32();
            g.minimised = f.i32();
            const int32_t open = f.i32();
            if (open != 0 && !findTopLevel([](CGump* w) { return w->IsChatGump(); }) && gameConnected()) {
                uint8_t bytes[64];
                PacketBuffer packet(bytes);
                BuildChatOpenPacket(packet, u"");
                send(packet);
            }
            return;
        }
        case DSK_MAINWINDOW_OLD:
        case DSK_MAINWINDOW: {
            // Separate declarators are evaluated from left to right, which keeps the fields in
            // file order. Calls placed directly in an argument list would have no fixed order.
            const int32_t ax = f.i32(), ay = f.i32(), wx = f.i32(), wy = f.i32(), w = f.i32(), h = f.i32();
            // The type is tested first, so the last byte is read only for the newer record. The
            // old one ends after its six numbers, 24 bytes against 25.
            const bool maximised = type == DSK_MAINWINDOW && f.flag();
            applyMainWindow(ax, ay, wx, wy, w, h, maximised);
            return;
        }
        case DSK_GMCHAT: {
            geometry(ChatWindowGeometry::gmChat(), f);
            f.i32();  // the open flag: that window opens only on a GM's request
            return;
        }
        case DSK_MESSENGERWEB:
        case DSK_MESSAGELIST: {
            const bool web = type == DSK_MESSENGERWEB;
            // The fields are passed by reference, so after the five geometry values the next read
            // gives the sixth, the open flag.
            geometry(web ? ChatWindowGeometry::messengerWeb() : ChatWindowGeometry::messageList(), f);
            const int32_t open = f.i32();
            const bool shown = web ? MessengerWebGump::Open() != nullptr : MessengerListGump::Open() != nullptr;
            if (open != 0 && !shown && serviceConnected()) {
                if (web) OpenMessengerWeb();
                else OpenMessageList();
            }
            return;
        }
        case DSK_RADAR: {
            const int32_t x = f.i32(), y = f.i32();
            // The byte picks the frame: 1 opens 5010, any other value 5011. DesktopBytes writes it
            // from the radar's frame art in the same way.
            CGump* radar = OpenGump(nullptr, f.u8() == 1 ? 5010 : 5011, nullptr, 0, 0);
            if (!radar) return;
            radar->x = x;
            radar->y = y;
            keep(radar);
            desktopRadar = radar;
            return;
        }
        default: return;
        }
    }

    // Every window made stays on the screen the whole file left (a main-window record comes
    // after the windows).
    void keepOnScreen() {
        // A window closed while later records were read gives a null reference and is passed over.
        for (const GumpRef& ref : m_made)
            if (CGump* g = ref.get()) g->ClampToScreen();
    }

private:
    static void geometry(SavedWindowGeometry& g, Fields& f) {
        g.x = f.i32();
        g.y = f.i32();
        g.width = f.i32();
        g.height = f.i32();
        g.minimised = f.i32();
    }

    bool add(const RestoreEntry& e) {
        // The size limit keeps a long or damaged file from filling the table without end. The
        // report is made once for each read, not for each record dropped.
        if (g_table.size() >= RESTORE_TABLE_SIZE) {
            if (!m_tableFullReported)
                KVReport::warning("CGumpManager::LoadDesktop: more than %zu windows to restore; the rest are ignored.\n",
                                  RESTORE_TABLE_SIZE);
            m_tableFullReported = true;
            return false;
        }
        g_table.push_back(e);
        return true;
    }

    void queue(uint32_t serial) {
        // A ghost asks for no containers or spellbooks, so the queue and its flags stay as they
        // are.
        if (m_ghost) return;
        // Two records may name the same object. One request is enough, since PlaceRestoredGump
        // goes through all table entries with that serial.
        if (std::find(g_queue.begin(), g_queue.end(), serial) == g_queue.end()) g_queue.push_back(serial);
        desktopQueueDone = false;
        backpackReopened = false;
    }

    void keep(CGump* g) { m_made.emplace_back(g); }

    CPlayerMobile& m_player;
    const bool m_ghost;
    bool m_tableFullReported = false;
    std::vector<GumpRef> m_made;
};

// ---- Writing ----

void put8(std::string& out, uint8_t v) { out.push_back(char(v)); }
void put16(std::string& out, uint16_t v) {
    uint8_t b[2];
    ByteOrder::writeLE16(b, v);
    out.append(reinterpret_cast<const char*>(b), 2);
}
void put32(std::string& out, uint32_t v) {
    uint8_t b[4];
    ByteOrder::writeLE32(b, v);
    out.append(reinterpret_cast<const char*>(b), 4);
}
void putPlace(std::string& out, uint8_t type, const CGump* g) {
    put8(out, type);
    // Negative places go out as their unsigned bit pattern and come back through i32: -5 is
    // written as 0xFFFFFFFB and read as -5.
    put32(out, uint32_t(g->x));
    put32(out, uint32_t(g->y));
}
void putGeometry(std::string& out, uint8_t type, const CGump* g, SavedWindowGeometry& saved) {
    // The remembered geometry is updated together with the record. The open value is 1 because
    // this is called only for a window that is on the list of open ones.
    saved = SavedWindowGeometry{g->x, g->y, g->width, g->height, g->minimised ? 1 : 0, 1};
    put8(out, type);
    for (int32_t v : {saved.x, saved.y, saved.width, saved.height, saved.minimised, saved.open}) put32(out, uint32_t(v));
}

// How many containers hold the object on its way up to the player (1: the player holds it);
// 0 when it does not lie in the player.
int containerDepth(const CObj* obj, const CPlayerMobile* player) {
    if (!obj || !player || !obj->IsInside(player)) return 0;
    int depth = 1;
    // A bag held by the player has depth 1, a pouch in that bag 2. The walk gives up with 0 past
    // the limit, so owners that form a ring cannot keep it going.
    for (const CObj* o = obj->Owner(); o && o != player; o = o->Owner())
        if (++depth > MAX_CONTAINER_DEPTH) return 0;
    return depth;
}

bool isSpellbookWindow(const CGump* g) {
    const CObj* obj = g->owner();
    return g->IsSpellbookGump() || (obj && obj->IsSpellbook());
}

// The slot file of a character slot 0 to 4: "desktop.kv1" to "desktop.kv5".
std::string slotFileName(int slot) { return "desktop.kv" + std::to_string(slot + 1); }

// The file the desktop is written to; empty (with a report) when there is none to write.
std::string saveTarget() {
    if (ConfigCharacterNamesSet()) {
        const std::string path = PerCharacterConfigPath("desktop.kvs");
        // The folders are made one after the other in the installation folder, each as the
        // file layer would find it (without regard to case).
        const char* base = FileManager::getHDPath();
        // Each slash ends one folder: for "a/b/desktop.kvs" the loop makes "a" and then "a/b". The
        // outer folder has to exist before the inner one can be found or made.
        for (size_t cut = path.find('/'); cut != std::string::npos; cut = path.find('/', cut + 1)) {
            std::string folder;
            if (!base || !kvp::paths::resolveNoCase(base, path.substr(0, cut), folder, true) ||
                !kvp::files::makeFolder(folder)) {
                KVReport::error("CGumpManager::SaveDesktop: could not create directory: %s\n",
                                path.substr(0, cut).c_str());
                return std::string();
            }
        }
        return path;
    }
    const int slot = CApp::characterSlot;
    if (slot < 0 || slot >= 5) {
        KVReport::error("CGumpManager::SaveDesktop: no character slot 0 to 4 (%d) and no character name; the desktop "
                        "is not saved.\n",
                        int(slot));
        return std::string();
    }
    return slotFileName(slot);
}

// An existing file that may not be written (read-only) keeps its bytes.
bool writableTarget(const std::string& name) {
    for (int i = 0; i < FileManager::getSearchPathCount(); ++i) {
        const char* base = FileManager::getSearchPath(i);
        std::string found;
        if (!base || !kvp::paths::resolveNoCase(base, name, found)) continue;
        // The first search folder that has the file decides, and a link is judged by the file it
        // leads to. A name found nowhere counts as writable, because it will be a new file.
        return kvp::files::isWritable(kvp::files::linkTarget(found));
    }
    return true;
}

void saveDesktop(bool endingSession) {
    // Only between the server's confirm of the character's login and the return to the front
    // end: a close at the main menu must not write an empty desktop over the last one.
    if (CApp::gameMode == 0 || LoginSession.AtFrontEnd || !CObjectManager::Player()) return;
    const std::string target = saveTarget();
    // With no target the macros, skill groups and options are not saved either, but an ending
    // session still clears the mail and address book below.
    if (!target.empty()) {
        CApp::SaveMacros();
        SaveSkillGroups();
        SaveConfigOptions();
        // All bytes are built in memory before the file is touched, so the old desktop can be
        // replaced as a whole.
        const std::string bytes = DesktopBytes();
        if (!writableTarget(target))
            KVReport::error("CGumpManager::SaveDesktop: could not open file for writing: %s\n", target.c_str());
        else if (!ReplaceConfigFile(target.c_str(), bytes))
            KVReport::error("CGumpManager::SaveDesktop: could not write '%s'; the old desktop stays.\n", target.c_str());
    }
    if (endingSession) {
        MailStore::Reset();
        AddressBook::Reset();
    }
}

void placeAt(CGump* window, int32_t x, int32_t y, bool minimised) {
    // Minimising comes before the place is set, so the saved place applies to the form the window
    // ends up in, and the clamp to the screen works on that form too.
    if (minimised && !window->minimised) window->Minimize();
    window->x = x;
    window->y = y;
    window->ClampToScreen();
}

void forgetEntries(uint32_t serial) {
    g_table.erase(std::remove_if(g_table.begin(), g_table.end(),
                                 [serial](const RestoreEntry& e) {
                                     // The type is tested as well as the serial, because entries
                                     // such as the paperdoll's and the skill list's are matched by
                                     // type and carry no serial from the file.
                                     return (e.type == DSK_CONTAINER || e.type == DSK_SPELLBOOK) && e.serial == serial;
                                 }),
                  g_table.end());
    if (g_table.empty()) restoringDesktop = false;
}

}  // namespace

// Bytes after the type byte, indexed by type, and 0 for a type past the last. A text window takes
// 4 + 4 + 1 + 2 + 2 = 13, a spellbook 4 + 4 + 1 + 1 + 4 = 14, the chat eight numbers or 32. A
// wrong size here would shift the reading of all later records.
size_t DesktopPayloadSize(uint8_t type) {
    static const uint8_t sizes[DSK_LAST + 1] = {9, 9, 13, 13, 13, 14, 9, 9, 9, 8, 32, 24, 24, 24, 24, 9, 25};
    return type <= DSK_LAST ? sizes[type] : 0;
}

bool IsDesktopQueueFinished() { return desktopQueueDone; }
const std::vector<RestoreEntry>& RestoreTable() { return g_table; }
const std::vector<uint32_t>& DesktopQueue() { return g_queue; }

DesktopRestore OpenDesktop() {
    CallRecord::note("CGumpManager::OpenDesktop");
    // 1. The queue's clock and the main window's state.
    g_queueClock = MonotonicSeconds();
    // Both flags are set before the file is read, because applyMainWindow changes them during the
    // read.
    mainWindowUnplaced = true;
    g_mainWindowApplied = false;
    // 2. The character's own files.
    CApp::LoadMacros();
    LoadSkillGroups();
    LoadSkillNames();
    CApp::LoadCharData();
    // 3. A password the player chose not to keep stays forgotten, whatever the configuration
    // read at the entry said. (Password lines are never taken from text: the typed password
    // stays for the shard switches of this run.)
    if (PasswordSaveLocked) ApplyConfigText("RememberAcctPW=no\r\nNumPassTries=-1\r\n", false, false);
    // 4. Music and sound as the character's options have them.
    MusicManager::SetMusicOn(Option(BoolOption::Music) != 0);
    SoundManager::SetSoundOn(Option(BoolOption::Sound) != 0);
    SoundManager::SetVolume(Option(IntOption::SoundVol));
    // 5. The file: the character's, the slot's, or the new player's.
    std::string bytes;
    // The character's own file goes first. The slot file is tried when that one is not used or
    // cannot be loaded, and the new player's desktop only when both have failed.
    bool opened = ConfigCharacterNamesSet() && LoadConfigFile(PerCharacterConfigPath("desktop.kvs").c_str(), bytes);
    if (!opened && CApp::characterSlot >= 0 && CApp::characterSlot < 5)
        opened = LoadConfigFile(slotFileName(CApp::characterSlot).c_str(), bytes);
    newPlayerDesktop = false;
    placeBesideView = false;
    if (!opened && LoadConfigFile("desktop.nwb", bytes)) {
        opened = true;
        newPlayerDesktop = true;
        placeBesideView = true;
        Option(BoolOption::NewbieDesktop) = 1;
        if (Option(BoolOption::FullScreen) && IsFullScreenActive()) RestoreWindowedMode();
    }
    // 6. The file read.
    desktopStatusBar.reset();
    desktopRadar.reset();
    if (opened) LoadDesktopBytes(bytes);
    DesktopRestore restore;
    restore.mainWindowGeometry = g_mainWindowApplied;
    restore.workAreaSize = mainWindowUnplaced;
    restore.outside[0] = desktopStatusBar;
    restore.outside[1] = desktopRadar;
    return restore;
}

bool LoadDesktop(const char* file) {
    std::string bytes;
    if (!file || !LoadConfigFile(file, bytes)) return false;
    LoadDesktopBytes(bytes);
    // True means that the file was loaded, not that it was used: LoadDesktopBytes may still refuse
    // its contents, for example for another character's serial.
    return true;
}

void LoadDesktopBytes(const std::string& text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const size_t size = text.size();
    CPlayerMobile* player = CObjectManager::Player();
    // The first four bytes hold the serial, and the read below needs them as well as the player.
    if (size < 4 || !player) {
        KVReport::warning("CGumpManager::LoadDesktop: no player serial to read (%zu bytes) or no player.\n", size);
        return;
    }
    // 1. Another character's desktop is not used, unless it is the new player's.
    if (ByteOrder::readLE32(bytes) != player->serial() && !newPlayerDesktop) {
        KVReport::message("CGumpManager::LoadDesktop: the desktop of serial 0x%08X is not the player's.\n",
                          unsigned(ByteOrder::readLE32(bytes)));
        return;
    }
    // 2-3. The records.
    restoringDesktop = true;
    g_table.clear();
    // Holds the memory of gumps closed while the records are read, as code run by opening one
    // window may close another.
    GumpCodeScope scope;
    Reader reader(*player);
    for (size_t at = 4; at < size;) {
        const uint8_t type = bytes[at++];
        if (type > DSK_LAST) continue;  // no payload: the next byte is the next record's type
        const size_t need = DesktopPayloadSize(type);
        // The index never passes size here, so the subtraction cannot wrap around, and a cut
        // record is dropped before any of its fields is read.
        if (size - at < need) {
            KVReport::warning("CGumpManager::LoadDesktop: a record of type %u is cut by the file's end; dropped.\n",
                              unsigned(type));
            break;
        }
        reader.record(type, Fields(bytes + at));
        at += need;
    }
    reader.keepOnScreen();
    // 4. Nothing left to place.
    if (g_table.empty()) restoringDesktop = false;
}

// Builds the file in memory: the serial, then the top-level windows from front to back, the chat,
// the main window, the containers and spellbooks by depth, and last the popup help's place. It
// also updates the geometry remembered for the chat and message windows that are open.
std::string DesktopBytes() {
    std::string out;
    const CPlayerMobile* player = CObjectManager::Player();
    put32(out, player ? player->serial() : 0);
    bool chatOpen = false;
    for (CGump* g = Front(); g; g = g->next) {
        // Only the player's own paperdoll and status bar are saved; those of other characters get
        // no record.
        const bool own = player && g->owner() == player;
        if (g->IsPaperdollGump() && own) {
            putPlace(out, DSK_PAPERDOLL, g);
            put8(out, g->minimised ? 1 : 0);
        } else if (g->IsStatusGump() && own) {
            putPlace(out, DSK_STATUS, g);
            put8(out, static_cast<CStatusGump*>(g)->small ? 1 : 0);
        } else if (g->IsTextGump()) {
            putPlace(out, DSK_TEXT, g);
            put8(out, g->minimised ? 1 : 0);
            put16(out, uint16_t(g->width));
            put16(out, uint16_t(g->height));
        } else if (g->IsSpellIconGump()) {
            putPlace(out, DSK_SPELLICON, g);
            put8(out, static_cast<CSpellIconGump*>(g)->spell);
        } else if (g->IsSkillGump() && !static_cast<CSkillGump*>(g)->other) {
            putPlace(out, DSK_SKILLS, g);
            put8(out, g->minimised ? 1 : 0);
            put16(out, uint16_t(g->width));
            put16(out, uint16_t(g->height));
        } else if (g->IsOptionsGump()) {
            putPlace(out, DSK_CLIENTCFG, g);
            put8(out, g->minimised ? 1 : 0);
        } else if (g->IsFightingGump()) {
            putPlace(out, DSK_FIGHTING, g);
            put8(out, g->minimised ? 1 : 0);
        } else if (g->IsGMChatGump()) {
            // A closed GM chat or message window is not on this list, so it gets no record at all,
            // unlike the chat window, whose record is written in any case.
            putGeometry(out, DSK_GMCHAT, g, ChatWindowGeometry::gmChat());
        } else if (g == MessengerWebGump::Open()) {
            putGeometry(out, DSK_MESSENGERWEB, g, ChatWindowGeometry::messengerWeb());
        } else if (g == MessengerListGump::Open()) {
            putGeometry(out, DSK_MESSAGELIST, g, ChatWindowGeometry::messageList());
        } else if (g->IsRadarGump()) {
            putPlace(out, DSK_RADAR, g);
            put8(out, static_cast<CRadarGump*>(g)->frameArt() == 5010 ? 1 : 0);
        } else if (g->IsChatGump()) {
            SavedChatGeometry& chat = ChatWindowGeometry::chat();
            chat.x = g->x;
            chat.y = g->y;
            chat.width = g->width;
            chat.height = g->height;
            chat.minimised = g->minimised ? 1 : 0;
            chatOpen = true;
        }
    }
    // The chat window's geometry, always.
    const SavedChatGeometry& chat = ChatWindowGeometry::chat();
    // When no chat window is open, the geometry remembered from before goes out with an open value
    // of 0, so its place is not lost.
    put8(out, DSK_CHAT);
    for (int32_t v : {chat.x, chat.y, chat.width, chat.height, chat.firstLayout, chat.secondLayout, chat.minimised,
                      int32_t(chatOpen ? 1 : 0)})
        put32(out, uint32_t(v));
    // The main window.
    int32_t left = 0, top = 0;
    GetMainWindowPos(left, top);
    put8(out, DSK_MAINWINDOW);
    for (int32_t v : {GraphicManager::gameAreaX, GraphicManager::gameAreaY, left, top, GraphicManager::screenWidth,
                      GraphicManager::screenHeight})
        put32(out, uint32_t(v));
    // The backend is asked only while the platform is running; otherwise the byte is 0.
    put8(out, kvp::running() && kvp::backend().window().maximised() ? 1 : 0);
    // Containers and spellbooks in the player, outermost first.
    for (int depth = 1; depth <= MAX_CONTAINER_DEPTH; ++depth) {
        bool wroteContainer = false;
        for (CGump* g = Front(); g; g = g->next) {
            // Depth 0 stands for no owner or an object that is not in the player, and the loop
            // starts at 1, so such windows are passed over and the owner used below is not null.
            if (!(g->IsContainerGump() || g->IsSpellbookGump()) || containerDepth(g->owner(), player) != depth)
                continue;
            const auto* obj = static_cast<const CItemObj*>(g->owner());
            if (isSpellbookWindow(g)) {
                putPlace(out, DSK_SPELLBOOK, g);
                put8(out, g->minimised ? 1 : 0);
                put8(out, g->page);
                put32(out, obj->serial());
            } else {
                putPlace(out, DSK_CONTAINER, g);
                put32(out, obj->serial());
                put8(out, g->minimised ? 1 : 0);
                wroteContainer = true;
            }
        }
        // Spellbooks do not count here. A depth without a container window ends the search: with
        // none open at depth 2, a window at depth 3 gets no record.
        if (!wroteContainer) break;
    }
    // The popup help text's place.
    put8(out, DSK_POPUPHELP);
    put32(out, uint32_t(ChatWindowGeometry::popupHelpX()));
    put32(out, uint32_t(ChatWindowGeometry::popupHelpY()));
    return out;
}

void SaveDesktop() { saveDesktop(true); }
void SaveDesktopKeepingMail() { saveDesktop(false); }

void ProcessDesktopQueue() {
    const int64_t now = MonotonicSeconds();
    // The clock counts whole seconds: after a step at 10, calls at 11 and 12 return and one at 13
    // goes on. This spaces the requests however often the function is called.
    if (now - g_queueClock <= 2) return;
    g_queueClock = now;
    CPlayerMobile* player = CObjectManager::Player();
    // Out of the world there is nobody to ask for, so the remaining requests are dropped and the
    // queue counts as finished.
    if (!LoginSession.InWorld || !player) {
        ClearDesktopQueue();
        return;
    }
    if (!g_queue.empty()) {
        // The front serial stays in place after its request and is asked for again at the next
        // step. PlaceRestoredGump removes it when its window opens; it is removed here when the
        // object is unknown or no longer in the player.
        const uint32_t serial = g_queue.front();
        const CItemObj* obj = CObjectManager::FindObject(serial);
        // Asked for again until its window opens, while it lies in the player.
        if (obj && obj->IsInside(player)) sendUse(serial);
        else g_queue.erase(g_queue.begin());
    }
    if (g_queue.empty()) desktopQueueDone = true;
}

bool PlaceRestoredGump(uint32_t serial, CGump* containerWindow, CGump* spellbookWindow) {
    CallRecord::note("CGumpManager::PlaceRestoredGump");
    // Noted before the queue is searched, so a backpack window that was not queued sets the flag
    // as well.
    if (const CItemObj* backpack = playerBackpack(); backpack && backpack->serial() == serial) backpackReopened = true;
    const auto queued = std::find(g_queue.begin(), g_queue.end(), serial);
    // An object that was not queued was not opened by the restore, so its window is left where it
    // is and the caller gets false.
    if (queued == g_queue.end()) return false;
    g_queue.erase(queued);
    if (g_queue.empty()) desktopQueueDone = true;
    // The whole table is searched without stopping at a match. If two records name the same
    // container, both are applied and the later one decides the place.
    for (const RestoreEntry& e : g_table) {
        if (e.serial != serial) continue;
        if (spellbookWindow && e.type == DSK_SPELLBOOK) {
            spellbookWindow->page = e.page;
            // Only a real spellbook gump can show a spread, so the type is checked before the
            // cast; another window just keeps the page number.
            if (spellbookWindow->IsSpellbookGump()) static_cast<CSpellbookGump*>(spellbookWindow)->ShowSpread(e.page);
            placeAt(spellbookWindow, e.x, e.y, e.minimised != 0);
        } else if (containerWindow && e.type == DSK_CONTAINER) {
            placeAt(containerWindow, e.x, e.y, e.minimised != 0);
            if (newPlayerDesktop) containerWindow->MoveOutOfGameArea();
        }
    }
    // The entries are removed after the loop, since erasing inside it would invalidate the
    // iteration.
    forgetEntries(serial);
    return true;
}

void ClearDesktopQueue() {
    // Only the requests go. Places in g_table stay, so restoringDesktop does not change here.
    g_queue.clear();
    desktopQueueDone = true;
}

bool TakeRestoreEntry(uint8_t type, CGump* window) {
    if (!restoringDesktop || !window) return false;
    // Windows without a serial of their own are matched by type alone. The first entry in file
    // order is used, and each serves one window.
    const auto it =
        std::find_if(g_table.begin(), g_table.end(), [type](const RestoreEntry& e) { return e.type == type; });
    if (it == g_table.end()) return false;
    // The entry is copied before the erase, which ends the life of the element the iterator points
    // to.
    const RestoreEntry e = *it;
    g_table.erase(it);
    if (g_table.empty()) restoringDesktop = false;
    // A saved size is kept within the screen, as the window is.
    if (type == DSK_SKILLS)
        window->Resize(std::min<int32_t>(e.width, GraphicManager::screenWidth),
                       std::min<int32_t>(e.height, GraphicManager::screenHeight), 0);
    // The place comes after the new size, because the clamp to the screen has to work with the
    // size the window will keep.
    placeAt(window, e.x, e.y, e.minimised != 0);
    return true;
}

// Puts the shared state of this namespace back to its starting values, so that no place, request
// or window reference of one character is carried over to the next.
void ResetDesktop() {
    g_table.clear();
    g_queue.clear();
    g_queueClock = 0;
    g_mainWindowApplied = false;
    restoringDesktop = false;
    desktopQueueDone = true;
    mainWindowUnplaced = false;
    newPlayerDesktop = false;
    backpackReopened = false;
    placeBesideView = false;
    desktopStatusBar.reset();
    desktopRadar.reset();
    fightingGump.reset();
}

}  // namespace CGumpManager
