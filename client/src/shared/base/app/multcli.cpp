/*
 * Holds the running client's process-wide state as static fields and drives it from one entry,
 * Update, which paces the interface, the game clock and the world from a single tick count.
 * startup must come first: it puts in the out-of-memory handler and the busy lock, checks the
 * install folder, then loads the configuration and tables; shutdown undoes this even after a start
 * that stopped at the check. Around these stand helpers that share the same fields: data paths,
 * world reset, back-buffer clearing, targeting, typed characters and war mode. War mode is asked
 * for in SetWarMode but takes effect in UpdateWarModeButtons, when the server's state arrives.
 */
#include "app/multcli.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/ExitList.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/MainWindow.h"
#include "app/MemoryManager.h"
#include "app/Random.h"
#include "app/ServerConnection.h"
#include "app/WinMain.h"
#include "app/config.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "frontend/LoginRecords.h"
#include "frontend/ObjectWatchList.h"
#include "gumps/HTMLDocument.h"
#include "gumps/InputWindow.h"
#include "gumps/Sequence.h"
#include "gumps/WeatherManager.h"
#include "gumps/gumps.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "net/TargetPackets.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "windows/MapGump.h"
#include "windows/Macros.h"
#include "windows/PathFollow.h"
#include "windows/PlayWindows.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"
#include "world/ItemDrawing.h"
#include "world/MapManager.h"
#include "world/MultiPreview.h"
#include "world/WalkManager.h"
#include "world/objects.h"
#include "world/thelightthingie.h"

bool CApp::started = false;
CPlayerMobile* CApp::playerObject = nullptr;
uint32_t CApp::playerSerial = 0;
CClientSock* CApp::gameConnection = nullptr;
CGMSSock* CApp::gmsConnection = nullptr;
CInputWindow* CApp::inputWindow = nullptr;
uint16_t CApp::speechFont = 3;
uint16_t CApp::emoteFont = 3;
uint16_t CApp::speechHues[CApp::CHARACTER_SLOTS] = {690, 690, 690, 690, 690};
uint16_t CApp::emoteHues[CApp::CHARACTER_SLOTS] = {549, 549, 549, 549, 549};
int32_t CApp::partyHue = 368;
bool CApp::largeScreenLayout = false;
int CApp::gameHour = 0;
int CApp::gameMinute = 0;
int CApp::gameTick = 0;
uint32_t CApp::framePeriod = 50;
uint32_t CApp::lastInterfaceUpdate = 0;
uint32_t CApp::lastClockSecond = 0;
uint32_t CApp::lastWorldTick = 0;
uint32_t CApp::now = 0;
int64_t CApp::wall = 0;
int64_t CApp::lastKeepAlive = 0;
int CApp::quiet = 0;
uint32_t CApp::connectionSeed = 0;
int CApp::gameMode = 0;
const char* const CApp::versionText = "1.0.0";
int CApp::gameScreen = 0;
uint32_t CApp::chosenServerAddress = 0;
uint16_t CApp::chosenServerPort = 0;
std::string CApp::chosenServerName;
int CApp::warMode = 0;
int CApp::requestedWarState = -1;
uint32_t CApp::combatant = 0;
int CApp::targeting = 0;
uint32_t CApp::targetCursorId = 0;
uint8_t CApp::targetType = 0;
uint8_t CApp::targetFlags = 0;
uint8_t CApp::targetCheckKind = 0;
void (*CApp::targetCallback)(CDrawItem*) = nullptr;
LastTarget CApp::lastTarget;
int CApp::speechBucket = 0;
uint32_t CApp::speechBucketTime = 0;
uint32_t CApp::mapFileMask = 0;
std::string CApp::installFolder;
uint8_t CApp::fightingStyle[3] = {4, 0, 0};

namespace {

// Update tests this one with "greater than", so an interface step needs at least 33 ms since the
// last; the world tick passes at exactly 76 ms.
constexpr uint32_t INTERFACE_STEP_MS = 32;
constexpr uint32_t CLOCK_SECOND_MS = 1000;
constexpr uint32_t WORLD_TICK_MS = 76;
constexpr int64_t KEEP_ALIVE_SECONDS = 60;

// Whether CApp::startup made the busy lock; CApp::shutdown releases it even when the install
// check stopped the start-up half way.
bool g_busyLockMade = false;
// A separate flag is needed because null is a valid previous handler, so g_previousNewHandler
// alone cannot tell whether startup put ours in.
bool g_newHandlerSet = false;
std::new_handler g_previousNewHandler = nullptr;

// operator new calls this when an allocation fails. Windowed mode comes back before the message is
// shown.
void OutOfMemory() {
    if (IsFullScreenActive()) RestoreWindowedMode();
    ShowMessage(
        "There is not enough memory to continue execution.  If you do not have virtual memory enabled, this could be "
        "the problem. Otherwise, you may be low on disk space, or may need to increase the amount of space allocated "
        "for virtual memory.",
        "Out of memory", 1);
}


bool endsWithSeparator(const std::string& text) { return !text.empty() && kvp::paths::isSeparator(text.back()); }

// The install check: the folder of the settings value "ExePath".
bool ReadInstallFolder() { return FileManager::readInstallFolder(CApp::installFolder); }

// Each call is one tick, and Update makes one call per clock second, so a game minute lasts 20
// seconds, a game hour 20 minutes and a game day 8 hours. Each early return stops the carry: 23:59
// at tick 19 passes all three and becomes 0:00 at tick 0.
void AdvanceGameClock() {
    if (++CApp::gameTick < 20) return;
    CApp::gameTick = 0;
    if (++CApp::gameMinute < 60) return;
    CApp::gameMinute = 0;
    if (++CApp::gameHour < 24) return;
    CApp::gameHour = 0;
}

void SendKeepAlive() {
    uint8_t bytes[2];
    PacketBuffer packet(bytes);
    PacketManager::BuildPing(packet, 0);
    CClientSock::SendPacket(CApp::gameConnection, packet);
}

}  // namespace

// The flags for the handler and the lock are set before the install check can return, so shutdown
// can undo both although started is still false.
void CApp::startup() {
    if (started) return;
    g_previousNewHandler = std::set_new_handler(OutOfMemory);
    g_newHandlerSet = true;
    CreateBusyLock();
    g_busyLockMade = true;

    ResetLoginRecords();
    playerSerial = 0;
    // These fields are given their starting values again, so that a start after a shutdown does
    // not inherit the last session's hues, clock or targeting state.
    speechFont = emoteFont = 3;
    for (int i = 0; i < CHARACTER_SLOTS; ++i) {
        speechHues[i] = 690;
        emoteHues[i] = 549;
    }
    gameHour = gameMinute = gameTick = 0;
    framePeriod = 50;
    lastInterfaceUpdate = lastClockSecond = lastWorldTick = 0;
    lastKeepAlive = 0;
    quiet = gameMode = warMode = targeting = 0;
    requestedWarState = -1;
    combatant = 0;
    connectionSeed = 0;
    installFolder.clear();

    // On failure started stays false and no configuration or table has been loaded, so shutdown
    // has just the lock and the handler to undo.
    if (!ReadInstallFolder()) {
        kvp::backend().messageBoxes().show(
            "Kestravel Online does not appear to be installed correctly on your system.\n\nPlease re-install KV by "
            "running the setup.exe program located on your KV CD-ROM",
            "ERROR", kvp::BoxButtons::Ok, kvp::BoxIcon::Error);
        return;
    }

    characterSlot = 0;
    readConfig("kv.cfg", true);
    // The name is looked at after "kv.cfg" has been applied, so a setting made there counts; an
    // empty one means "login.cfg".
    const char* loginServerFile = Config.loginServerFile[0] != '\0' ? Config.loginServerFile : "login.cfg";
    readConfig(loginServerFile, false);
    LoadLoginKeyFile(loginServerFile);

    // Must follow the loop that sets 690 and 549, or those defaults would overwrite the hues read
    // from "chardata.mul".
    LoadCharData();
    LoadMacros();
    LoadSpeechKeywords();

    fightingStyle[0] = 4;
    fightingStyle[1] = 0;
    fightingStyle[2] = 0;
    speechBucket = 0;
    speechBucketTime = kvp::backend().clock().tickCount();

    mapFileMask = ScanMapFiles();
    started = true;
}

// Works in two parts: the lock and the handler go by their own flags, the loaded tables by
// started. A second call finds the flags cleared and frees nothing twice.
void CApp::shutdown() {
    KVReport::message("CApp::shutdown: begin.\n");
    if (g_busyLockMade) {
        DeleteBusyLock();
        g_busyLockMade = false;
    }
    // The handler that startup put in goes with it, even after a failed start-up.
    if (g_newHandlerSet) {
        // The old handler is put back only while ours is still in place; one that other code has
        // set since then is left alone.
        if (std::get_new_handler() == OutOfMemory) std::set_new_handler(g_previousNewHandler);
        g_newHandlerSet = false;
        g_previousNewHandler = nullptr;
    }
    if (!started) return;
    ClearSpeechQueue();
    speechKeywords.clear();
    FreeLoginRecordServerLists();
    FreeHTMLStringTable();
    started = false;
    FreeMacros();
}

// The differences are unsigned, so they stay right when the tick count wraps: from 0xFFFFFFF0 to
// 0x20 is 48 ms. Each pace stores the present time rather than adding its period, so time lost in
// a stall is dropped, not caught up with several steps.
void CApp::Update(int skip) {
    kvp::ClockService& clock = kvp::backend().clock();
    now = clock.tickCount();
    wall = clock.wallClockSeconds();

    if (now - lastInterfaceUpdate > INTERFACE_STEP_MS) {
        lastInterfaceUpdate = now;
        bool second = false;
        // Tested inside the interface step, so a clock second ends on a step: with steps 33 ms
        // apart it takes 31 of them, 1,023 ms.
        if (now - lastClockSecond >= CLOCK_SECOND_MS) {
            lastClockSecond = now;
            AdvanceGameClock();
            second = true;
        }
        MouseManager::Update();
        CGumpManager::Update();
        if (second) CObjectManager::AgeSavedOverheadTexts();
    }

    // Everything below runs at most once per 76 ms. If Update is called every 50 ms, the first
    // call after a tick returns here and the second, at 100 ms, runs the next tick.
    if (now - lastWorldTick < WORLD_TICK_MS) return;
    lastWorldTick = now;
    // The bucket decays before the queue is sent, so waiting lines are measured against the
    // lowered level in the same tick.
    DecaySpeechBucket();
    SendQueuedSpeech();
    FollowPathStep();
    MusicManager::Update();
    SoundManager::Update();
    WalkManager::UpdatePlayerStep();
    CObjectManager::UpdateMovement();
    WeatherManager::Update();
    UpdateMacroPlayback();
    // The wait is counted in world ticks and stops at 0. Playback has already run, so it sees the
    // value before this tick's decrease.
    if (MacroActionWait > 0) --MacroActionWait;
    if (!skip) GraphicManager::DrawFrame();

    const int64_t seconds = MonotonicSeconds();
    // The game login counts from the moment it is sent, so pings can start before gameMode is set.
    const bool loggedIn = gameMode != 0 || (gameConnection != nullptr && gameConnection->gameLoginSent);
    if (loggedIn) {
        if (seconds - lastKeepAlive > KEEP_ALIVE_SECONDS) {
            lastKeepAlive = seconds;
            SendKeepAlive();
        }
    } else {
        // Keeps the timer at the present until login, so the first ping comes a full interval
        // later and not at once. If it last stood at 100, the ping goes out at 161.
        lastKeepAlive = seconds;
    }

    if (!CGumpManager::IsDesktopQueueFinished()) CGumpManager::ProcessDesktopQueue();
}

// playerSerial must be set before the call, as the new object is built from it. The first call
// deletes a null pointer, which does nothing.
void CApp::LoadPlayerFile() {
    delete playerObject;
    playerObject = new CPlayerMobile(playerSerial);
    if (!KV_VALID_POINTER(playerObject))
        KVReport::error(
            "CApp::LoadPlayerFile: either pointer 'pPlayerObject' is not valid, or the data it points to is not "
            "valid. the program may crash!\n");
}

namespace {

// The one join of a data folder and a file name: the folder, a separator when it has none at
// its end, then the name; the name alone when no folder is known. A name written with "\"
// separators (as the data files' own names are) gets "/" ones.
std::string joinDataPath(const char* folderText, const char* file) {
    // A null folder or name counts as empty. Only the name has its separators changed: "data" with
    // "a\b.mul" gives "data/a/b.mul".
    const std::string folder = folderText ? folderText : "";
    const std::string fileName = kvp::paths::toSlashes(file ? file : "");
    if (folder.empty()) return fileName;
    return endsWithSeparator(folder) ? folder + fileName : folder + "/" + fileName;
}

}  // namespace

std::string CApp::MakeDataPath(const char* file) {
    const std::string path = joinDataPath(FileManager::getHDPath(), file);
    return path.empty() ? std::string("./") : path;
}

std::string CApp::get_CDpath(const char* file) {
    const std::string path = joinDataPath(FileManager::getCDPath(), file);
    if (path.empty())
        KVReport::fatal("CApp::get_CDpath: currently no code support for this hardware version of the client.\n");
    return path;
}

uint32_t CApp::GetMapFileMask() { return mapFileMask; }

// The files are tried in rising order, so bit 0 is settled before file 1 copies it. With
// "map0.mul" and "map2.mul" present the mask is 7.
uint32_t CApp::ScanMapFiles() {
    uint32_t mask = 0;
    for (unsigned i = 0; i < unsigned(MAP_FILE_COUNT); ++i) {
        // The second facet reads the first facet's map file, so file 1 is never looked for:
        // its bit follows bit 0.
        if (i == 1) {
            if (mask & 1u) mask |= 2u;
            continue;
        }
        char fileName[32];
        std::snprintf(fileName, sizeof fileName, "map%u.mul", i);
        std::string found;
        int64_t size = 0;
        // The name is matched whatever its case. A file counts once its size can be read; the size
        // itself is not looked at.
        if (kvp::paths::resolveNoCase(MakeDataPath(fileName), found) && kvp::paths::fileSize(found, size))
            mask |= 1u << i;
    }
    return mask;
}

void CApp::ResetWorld() {
    CallRecord::note("CApp::ResetWorld");
    ClearSpeechQueue();
    // Recording and playing sequences go first, so that no effect closed below advances one.
    Sequences::Clear();
    WeatherManager::Stop();
    CGumpManager::CloseAllEffects();
    // ClearGameView starts its rows at this offset, so the next view begins again at the ring's
    // first pixel.
    BackBuffer::setRingStart(0);
    CObjectManager::ReleaseWorldObjects();
    MapManager::Reset();
    WalkManager::Reset();
    CurrentSeason = 1;
    thelightthingie::ResetLightLevels();
}

void CApp::ClearBackBuffer() {
    if (!BackBuffer::exists()) return;
    BackBuffer::fill(0);
}

// Unlike ClearBackBuffer, this follows the ring start, because the view's first row need not lie
// at the buffer's first pixel.
void CApp::ClearGameView() {
    if (!BackBuffer::exists()) return;
    ClearRingRect(BackBuffer::pixels(), BackBuffer::width(), BackBuffer::height(), BackBuffer::ringStart(),
                  GraphicManager::getGameplayWindowPixelWidth(), GraphicManager::getGameplayWindowPixelHeight());
}

void CApp::RedrawInputLine() {
    if (inputWindow != nullptr && inputWindow->IsShown()) inputWindow->Redraw(speechHue, speechFont);
}

// The part below a second is cut off: 1,999 ms gives 1.
int64_t MonotonicSeconds() { return int64_t(kvp::backend().clock().monotonicMs() / 1000); }

void ClearRingRect(uint16_t* ring, int ringWidth, int ringHeight, int start, int width, int height) {
    // Each run handed over is contiguous, so a plain fill cannot cross the end of the ring.
    BackBuffer::forEachRingRun(ring, ringWidth, ringHeight, start, width, height,
                               [](uint16_t* p, int32_t n) { std::fill(p, p + n, uint16_t(0)); });
}

namespace {

constexpr int SCRAMBLE_STEP = 17;

}  // namespace

// Codes 32 to 126 come out as 33 to 127, so no terminator appears inside the text and its length
// stays the same. "A" (65) becomes 82, "R"; "z" (122) gives 139, which wraps to 44, a comma.
// Control codes and bytes above 127 stay as they are.
void ScrambleText(char* text) {
    if (!text) return;
    for (; *text; ++text) {
        const int c = static_cast<unsigned char>(*text);
        if (c < 32 || c > 127) continue;
        int s = c + SCRAMBLE_STEP;
        if (s >= 128) s -= 95;
        *text = static_cast<char>(s);
    }
}

// Takes the same step back: a comma (44) gives 27, below 32, so 95 is added and "z" (122) returns.
void UnscrambleText(char* text) {
    if (!text) return;
    for (; *text; ++text) {
        const int c = static_cast<unsigned char>(*text);
        if (c < 32 || c > 127) continue;
        int s = c - SCRAMBLE_STEP;
        if (s < 32) s += 95;
        *text = static_cast<char>(s);
    }
}

int GetRandom(int n) {
    // This also keeps a zero n away from the remainder below, where it would be a division by
    // zero.
    if (n <= 0) return 0;
    return Random::Next() % n;
}

// The pointer kinds of target mode and of the normal pointer.
namespace {
constexpr int kTargetCursorKind = 19;
constexpr int kNormalCursorKind = 17;
}  // namespace

// Turns on just the mode and the pointer; targetCallback and the server's cursor fields keep what
// the caller put there.
void CApp::BeginTargeting() {
    targeting = 1;
    MouseManager::SetCursorKind(kTargetCursorKind);
}

// The pending pick handler goes too, so a later target mode never hands its pick to a command
// that was cancelled.
void CApp::CancelTargeting() {
    targeting = 0;
    targetCallback = nullptr;
    MouseManager::SetCursorKind(kNormalCursorKind);
    if (MultiPreview) MultiPreview->Clear();
}

void CApp::HandleChar(uint16_t code) {
    GumpCodeScope scope;
    // Escape ends one thing per press, the prompt before the target. With both pending, the first
    // press answers the prompt and leaves target mode on.
    if (code == 27) {
        if (inputWindow && inputWindow->promptPending) {
            inputWindow->SendPromptReply(0, "");
            return;
        }
        // A targeted command of our own ends here; only a server's cursor is answered.
        if (targeting && targetCallback == TargetedCommandReply) {
            CancelTargeting();
            return;
        }
        if (targeting) {
            PacketManager::SendTargetCancel();
            return;
        }
    }
    // An Escape that had nothing to end still reaches the focused gump. The speech line, used when
    // no gump has the focus, is never given Tab (9) or Escape (27).
    if (CGump* focus = CGumpManager::inputFocusGump.get()) focus->HandleKey(code);
    else if (code != 9 && code != 27 && inputWindow) inputWindow->OnChar(code);
}

// Asks and does not switch: the player's flag changes later, in UpdateWarModeButtons. A ghost
// sends its death-screen reply first and then the war request as well.
void CApp::SetWarMode(int state) {
    CPlayerMobile* player = CObjectManager::Player();
    uint8_t bytes[8];
    if (player && player->IsGhost()) {
        // Both packets are built in the same eight bytes, so this one must be sent before the
        // request below is built.
        PacketBuffer reply(bytes);
        PacketManager::BuildDeathScreenReply(reply, 0);
        CClientSock::SendPacket(gameConnection, reply);
    }
    // The opposite is taken from the present flag, not from the pending request. With the flag at
    // 0, two calls with -1 before the server answers both ask for 1.
    if (state == -1) state = (player ? player->warMode : warMode) == 0 ? 1 : 0;
    requestedWarState = state;
    PacketBuffer request(bytes);
    PacketManager::BuildWarMode(request, uint8_t(state), fightingStyle);
    CClientSock::SendPacket(gameConnection, request);
    ObjectWatchList::FreeAll();
    // The hover mark shows war mode's choice: the marked mobile is forgotten and redrawn.
    if (CMapGump* view = TheMapGump()) view->ForgetHoverMobile();
}

void CApp::UpdateWarModeButtons(int state) {
    // Only the state that was asked for settles the request; a different one is still applied
    // below but leaves the request pending.
    if (state == requestedWarState) requestedWarState = -1;
    CPlayerMobile* player = CObjectManager::Player();
    warMode = state;
    if (player) {
        // The flag changes while the player is out of the draw list. A player that was not listed
        // is not added.
        const bool listed = player->inList;
        if (listed) player->RemoveFromDrawList();
        player->warMode = state;
        if (listed) player->AddToDrawList();
    }
    // Runs after the flag is set, because the status bar's Redraw is passed no state, while the
    // paperdoll is handed it. Without a player every gump is skipped.
    for (CGump* g = CGumpManager::Front(); g; g = g->next) {
        if (!player || g->owner() != player) continue;
        if (g->IsStatusGump()) {
            static_cast<CStatusGump*>(g)->Redraw();
        } else if (g->IsPaperdollGump()) {
            static_cast<CPaperdollGump*>(g)->SetWarButton(state);
        }
    }
}

