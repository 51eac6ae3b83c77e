#include "app/WinMain.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/CodePage.h"
#include "app/ConfigOptions.h"
#include "app/DHDCache.h"
#include "app/DefTables.h"
#include "app/DisplayLinks.h"
#include "app/DisplayOptions.h"
#include "app/ExitList.h"
#include "app/FileManager.h"
#include "app/IntroMovies.h"
#include "app/KVReport.h"
#include "app/MainWindow.h"
#include "app/MemoryManager.h"
#include "app/MonochromeMonitor.h"
#include "app/PtrList.h"
#include "app/ServerConnection.h"
#include "app/ShutdownFlag.h"
#include "app/VersionManager.h"
#include "app/config.h"
#include "app/hue.h"
#include "app/multcli.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "frontend/LoginRecords.h"
#include "frontend/MainMenu.h"
#include "frontend/ObjectWatchList.h"
#include "gumps/FontManager.h"
#include "gumps/InputWindow.h"
#include "gumps/TextManager.h"
#include "gumps/WeatherManager.h"
#include "gumps/gumps.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/GMSSock.h"
#include "net/LanguageTranslationServer.h"
#include "net/NetInfo.h"
#include "net/PacketManager.h"
#include "windows/BarkGump.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Events.h"
#include "platform/InstanceMark.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/Sockets.h"
#include "platform/Window.h"
#include "src/LanguageManager.h"
#include "windows/MapGump.h"
#include "windows/MacroPage.h"
#include "windows/Macros.h"
#include "world/WalkManager.h"
#include "world/WorldLinks.h"
#include "windows/ShopGump.h"
#include "windows/PaperdollGump.h"
#include "windows/ContainerGump.h"
#include "windows/SkillNames.h"
#include "world/AnimTables.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/MravoDenager.h"
#include "world/MultiPreview.h"
#include "world/PathManager.h"
#include "world/PixelTables.h"
#include "world/RegionManager.h"
#include "world/SkipDrawHandler.h"
#include "world/objects.h"
#include "world/thelightthingie.h"

std::atomic<kvp::TimerId> CursorTimerId{0};

namespace {

// The busy flag and its lock. The lock itself lives for the whole process (the cursor timer may
// test the flag at any time); CApp::startup and CApp::shutdown mark when it is in service.
struct BusyState {
    std::mutex lock;
    int flag = 0;
    bool made = false;
};

BusyState& busy() {
    static BusyState& s = *new BusyState;
    return s;
}

std::atomic<int> g_timerReentry{0};

// The single-instance mark, held for the life of the process.
std::unique_ptr<kvp::InstanceMark>& instanceMark() {
    static std::unique_ptr<kvp::InstanceMark>& m = *new std::unique_ptr<kvp::InstanceMark>;
    return m;
}

bool g_acceleratorsLoaded = false;
uint32_t g_frameBase = 0;
CNetInfo* g_netInfo = nullptr;

// A refusal of the start-up: the box, a line in the report, then the process ends at once with
// code 1, without the exit-time shutdowns.
[[noreturn]] void Refuse(const char* text, const char* caption) {
    kvp::backend().messageBoxes().show(CodePage::ToUtf8(text), CodePage::ToUtf8(caption), kvp::BoxButtons::Ok,
                                       kvp::BoxIcon::Error);
    KVReport::error("WinMain: %s\n", text);
    std::fflush(nullptr);
    std::_Exit(1);
}

void SingleInstanceAndDisplayChecks() {
    bool held = false;
    instanceMark() = kvp::acquireMark("KvClientApp", &held);
    if (!instanceMark()) {
        if (held) Refuse("Another instance of KV is already running.", "ERROR");
        KVReport::warning("WinMain: the single-instance mark 'KvClientApp' cannot be made.\n");
    }
    if (kvp::markHeld("KvPatchApp")) Refuse("An instance of KV Patch is already running.", "ERROR");
    if (kvp::backend().display().desktopDepth() < 16)
        Refuse(
            "ERROR: Kestravel Online requires that Windows be in 16-bit color mode in order to run.\n\nPlease go to "
            "the Windows Display Settings in the Control Panel and change the color setting before attempting to run "
            "KV.",
            "Error: Color Mode");
}

// Arms the sockets' watch with the open connections, so that the message drain can wait until
// the next frame and still handle packets as they come. True when a connection must be polled
// soon instead: a connect or a name look-up under way, bytes queued that the socket has not
// taken, a connection the watch cannot see, or no watch at all.
bool WatchConnections() {
    std::vector<kvp::sockets::Handle> watched;
    bool soon = false;
    auto add = [&](const CClientSock* c) {
        if (!c) return;
        if (c->isResolving() || c->isConnecting() || (c->isOpen() && !c->sendBuffer.empty())) soon = true;
        if (c->isOpen() && std::find(watched.begin(), watched.end(), c->socket) == watched.end())
            watched.push_back(c->socket);
    };
    for (int i = 0; i < ServerConnections::count(); ++i)
        if (const ServerConnection* e = ServerConnections::at(i)) add(e->connection.get());
    add(CApp::gameConnection);
    if (CApp::gmsConnection && CApp::gmsConnection->isOpen()) soon = true;
    if (!kvp::sockets::watchReadable(watched.data(), watched.size())) soon = soon || !watched.empty();
    return soon;
}

// The accelerator table, once loaded: Alt+Enter and Ctrl+Shift+F give their commands; the
// key itself is still dispatched.
void TranslateAccelerator(const kvp::Event& event) {
    if (g_acceleratorsLoaded) TranslateMainWindowAccelerator(event);
}

// Runs until a quit message; returns its code.
int RunMainLoop() {
    kvp::Backend& platform = kvp::backend();
    kvp::EventQueue& events = platform.events();
    kvp::ClockService& clock = platform.clock();
    for (;;) {
        // 1. The message drain. Instead of spinning, the first fetch waits for an event until
        // the next frame is due; bytes arriving on a connection wake it (a Wake event), so
        // packets are handled at once. The rest are taken without waiting.
        kvp::Event event;
        const uint32_t now = clock.tickCount();
        uint32_t deadline = g_frameBase + CApp::framePeriod;
        if (WatchConnections() && int32_t(deadline - (now + CONNECTION_WAIT_MS)) > 0)
            deadline = now + CONNECTION_WAIT_MS;
        bool have = int32_t(deadline - now) > 0 ? events.waitUntil(event, deadline) : events.peek(event);
        while (have) {
            if (event.type == kvp::EventType::Quit) return int(event.code);
            TranslateAccelerator(event);
            MainWindowProc(event);
            CGumpManager::FreeRetired();
            SoundManager::Update();
            LanguageTranslationServer::update();
            have = events.peek(event);
        }

        // 2. The server connections.
        PollServerConnections();
        CGumpManager::FreeRetired();

        // 3. The GM service and the sound.
        if (CApp::gmsConnection) CApp::gmsConnection->SelectPoll();
        SoundManager::Update();

        // 4. The frame clock.
        const FramePlan plan = AdvanceFrameClock(g_frameBase, clock.tickCount(), CApp::framePeriod,
                                                 Option(BoolOption::FrameSkipping) != 0);
        if (plan.skipFrame) CApp::Update(1);
        if (plan.frame) CApp::Update(0);
        CGumpManager::FreeRetired();
    }
}

void CleanUp() {
    LanguageManager::shutdown();
    StopCursorTimer();
    delete CApp::playerObject;
    CApp::playerObject = nullptr;
    delete CApp::inputWindow;
    CApp::inputWindow = nullptr;
    // A game connection that an entry of the connection list owns goes with the list.
    bool ownedByList = false;
    for (int i = 0; i < ServerConnections::count(); ++i)
        if (ServerConnections::at(i)->connection.get() == CApp::gameConnection) ownedByList = true;
    if (!ownedByList) delete CApp::gameConnection;
    CApp::gameConnection = nullptr;
    ServerConnections::clear();
    delete g_netInfo;
    g_netInfo = nullptr;
    TextManager::CloseJournalFile();
    if (MultiPreview) {
        MultiPreview->Shutdown();
        delete MultiPreview;
        MultiPreview = nullptr;
    }
    delete CApp::gmsConnection;
    CApp::gmsConnection = nullptr;
    if (MainWindowExists()) DestroyMainWindow();
}

}  // namespace

void ConnectDisplayLinks() {
    DisplayLinks& links = Links();
    links.mouseButton = [](int button, bool down, int x, int y) {
        if (button == 0) down ? MouseManager::OnLButtonDown(x, y) : MouseManager::OnLButtonUp(x, y);
        else down ? MouseManager::OnRButtonDown(x, y) : MouseManager::OnRButtonUp(x, y);
    };
    links.setCursorKind = MouseManager::SetCursorKind;
    links.pollCursor = MouseManager::PollCursor;
    links.endCursorFrame = MouseManager::EndCursorFrame;
    links.lockDisplay = [] { MouseManager::DrawingLock().lock(); };
    links.unlockDisplay = [] { MouseManager::DrawingLock().unlock(); };
    links.startCursorTimer = [] {
        CursorTimerId = kvp::backend().clock().startPeriodicTimer(25, CursorTimerProc, 1);
    };
    links.saveDesktop = CGumpManager::SaveDesktop;
    links.recreateDC = CGumpManager::RecreateDC;
    links.drawAllGumps = CGumpManager::DrawAllGumps;
    ConnectGumpDisplayLinks();
    ConnectFrontendDisplayLinks();
    ConnectGumpWorldLinks();
    links.redrawInputLine = CApp::RedrawInputLine;
    ConnectInputDisplayLinks();
    ConnectMapGumpLinks();
    ConnectShopWorldLinks();
    ConnectPaperdollLinks();
    ConnectContainerLinks();
    ConnectPacketWorldLinks();
    ConnectMacroLinks();
    ConnectMacroPageLinks();
    WalkManager::ConnectWalkLinks();
    WorldLink().requestTargetedCommand = [](const char* command, int kind, uint32_t value) {
        CApp::RequestTargetedCommand(command, kind, int32_t(value));
    };
    links.warMode = [] { return CApp::warMode != 0; };
    links.setWarMode = CApp::SetWarMode;
    links.inWorld = [] { return InGame != 0; };
    links.targeting = [] { return CApp::targeting != 0; };
    links.setQuiet = [] { CApp::quiet = 1; };
    links.accountName = [] { return static_cast<const char*>(CApp::accountName); };
    links.accountLastName = [] { return static_cast<const char*>(CApp::accountLastName); };
    links.gameConnection = [] { return CApp::gameConnection != nullptr; };
    // The death fade: its text in the middle of the gameplay window (a system bark; none while
    // its font is not loaded), and at its end the reply that tells the server the fade is over.
    links.showDeathText = [] {
        if (!FontManager::IsFontLoaded(3)) return;
        auto* bark = new CBarkGump(nullptr, "You are dead.", 0, 3, 0, false);
        bark->x = GraphicManager::getGameplayWindowPixelWidth() / 2 - bark->width / 2;
        bark->y = GraphicManager::getGameplayWindowPixelHeight() / 2 - bark->height / 2;
    };
    links.sendDeathReply = [] {
        uint8_t bytes[2];
        PacketBuffer reply(bytes);
        PacketManager::BuildDeathScreenReply(reply, 2);
        CClientSock::SendPacket(CApp::gameConnection, reply);
    };
}

int WinMain(void*, void*, const char*, int showCommand) {
    kvp::Backend& platform = kvp::backend();
    ConnectDisplayLinks();

    KVReport::startup();
    ExitList::add("KVReport::stop", KVReport::stop);
    KVReport::message("reached winmain!\n");
    ReportEmptyDisplayLinks();

    if (kvp::windowClassExists(MAIN_WINDOW_CLASS)) {
        platform.messageBoxes().show("Another copy of KV is already running!", "Error", kvp::BoxButtons::Ok,
                                     kvp::BoxIcon::Information);
        KVReport::message("WinMain: Another copy of KV is already running!\n");
        std::exit(0);
    }

    // The pixel code's fixed tables, before any manager that draws.
    BuildPixelTables();
    MemoryManager::start();
    ExitList::add("MemoryManager::shutdown", MemoryManager::shutdown);
    PtrList::Create();
    ExitList::add("PtrList::Delete", PtrList::Delete);
    DefTables::startup();
    ExitList::add("DefTables::shutdown", DefTables::shutdown);
    MonochromeMonitor::initialise();
    MonochromeMonitor::setMode(2);
    FileManager::startup();
    ExitList::add("FileManager::shutdown", FileManager::shutdown);
    MouseManager::startup();
    ExitList::add("MouseManager::shutdown", MouseManager::shutdown);
    GraphicManager::startup();
    ExitList::add("GraphicManager::shutdown", GraphicManager::shutdown);
    BuildVisibleCellList();
    DrawMap_Clear();
    DrawManager::startup();
    TextManager::startup();
    ExitList::add("TextManager::shutdown", TextManager::shutdown);
    MapManager::startup();
    SkipDrawHandler::startup();
    CVersionManager::startup();
    ExitList::add("CVersionManager::shutdown", CVersionManager::shutdown);
    HueManager::startup();
    FontManager::startup();
    ExitList::add("FontManager::shutdown", FontManager::shutdown);
    CObjectManager::startup();
    ExitList::add("CObjectManager::shutdown", CObjectManager::shutdown);
    CGumpManager::startup();
    ExitList::add("CGumpManager::shutdown", CGumpManager::shutdown);
    PacketManager::startup();
    ExitList::add("PacketManager::shutdown", PacketManager::shutdown);
    // The platform has no component library to start or stop.
    KVReport::message("CWinApp::startup(): begin.\n");
    CursorTimerId = 0;
    DisplaySwitchActive = 0;
    CDHDCache::startup();
    ExitList::add("CDHDCache::shutdown", CDHDCache::shutdown);
    CApp::startup();
    ExitList::add("CApp::shutdown", CApp::shutdown);
    MusicManager::startup();
    ExitList::add("MusicManager::shutdown", MusicManager::shutdown);
    SoundManager::CSoundManager();
    ExitList::add("SoundManager::shutdown", SoundManager::shutdown);
    PathManager::startup();
    ExitList::add("PathManager::shutdown", PathManager::shutdown);
    ObjectWatchList::Init();
    MravoDenager::startup();
    RegionManager::startup();
    ExitList::add("RegionManager::shutdown", RegionManager::shutdown);
    WeatherManager::startup();
    ExitList::add("WeatherManager::shutdown", WeatherManager::shutdown);
    LoadAnimData();
    thelightthingie::startup();
    ExitList::add("thelightthingie::shutdown", thelightthingie::shutdown);
    InitBodyTypeTable();

    SingleInstanceAndDisplayChecks();
    // The platform shows no wait cursor of its own during the rest of the set-up.
    ExitList::add("CloseInstanceMark", CloseInstanceMark);
    ExitList::add("StopCursorTimer", StopCursorTimer);

    MultiPreview = new CMultiPreview;
    MultiPreview->Init();
    CApp::LoadWordLists();
    {
        int width = 0, height = 0;
        if (platform.display().desktopSize(width, height)) ApplyWindowSizeRule(width, height);
    }
    CDHDCache::Init();
    LoadVersionFile();
    MouseManager::LoadCursors();
    CApp::LoadPlayerFile();
    LoadSkillNames();
    if (!CreateMainWindow(showCommand)) {
        KVReport::fatal("WinMain: the main window cannot be created.\n");
        return 1;
    }
    platform.window().showSystemCursor(false);
    SystemCursorShown = 0;
    MouseManager::EnableSoftwareCursor(1);
    SoundManager::InitDirectSound();
    g_netInfo = new CNetInfo;
    LanguageManager::startup();
    const bool firstLaunch = Config.clientFirstLaunch;
    if (Option(BoolOption::ShowIntroAnim) || firstLaunch) {
        PlayIntroMovies();
        if (firstLaunch) {
            saveConfigDirective(CFG_ClientFirstLaunch, "no");
            Config.clientFirstLaunch = false;
        }
    }
    delete CApp::gmsConnection;
    CApp::gmsConnection = new CGMSSock;
    g_acceleratorsLoaded = true;
    CreateStartupGumps();
    CApp::inputWindow = new CInputWindow;
    CApp::inputWindow->SetFocus();
    CApp::gameConnection = new CClientSock;
    g_frameBase = platform.clock().tickCount();
    MusicManager::PlaySong(8, 1, 0);
    ExitList::add("MarkShutdownStarted", MarkShutdownStarted);
    KVReport::print("WinMain: just before main program loop.\n");

    const int exitCode = RunMainLoop();
    CleanUp();
    g_acceleratorsLoaded = false;
    return exitCode;
}

void CreateBusyLock() {
    BusyState& s = busy();
    std::lock_guard<std::mutex> guard(s.lock);
    s.flag = 0;
    s.made = true;
}

void DeleteBusyLock() {
    BusyState& s = busy();
    std::lock_guard<std::mutex> guard(s.lock);
    s.flag = 0;
    s.made = false;
}

bool TryAcquireBusyFlag() {
    BusyState& s = busy();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.flag) return false;
    s.flag = 1;
    return true;
}

void AcquireBusyFlag() {
    while (!TryAcquireBusyFlag()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ReleaseBusyFlag() {
    BusyState& s = busy();
    std::lock_guard<std::mutex> guard(s.lock);
    s.flag = 0;
}

bool BusyFlagHeld() {
    BusyState& s = busy();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.flag != 0;
}

bool BusyLockExists() {
    BusyState& s = busy();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.made;
}

void CursorTimerProc(kvp::TimerId id, uintptr_t userValue) {
    if (!TryAcquireBusyFlag()) return;
    if (id == CursorTimerId && userValue == 1 && g_timerReentry.exchange(1) == 0) {
        int x = 0, y = 0;
        kvp::backend().window().cursorPosition(x, y);
        int heldX = 0, heldY = 0;
        MouseManager::GetCursorPos(heldX, heldY);
        MouseManager::UpdateCursorKind();
        if (x != heldX || y != heldY || MouseManager::IsCursorChanged()) {
            MouseManager::OnMouseMove(x, y);
            MouseManager::DrawCursor(1);
        }
        g_timerReentry = 0;
    }
    ReleaseBusyFlag();
}

void StopCursorTimer() {
    // The timer is taken out of service under the display lock: a tick from then on finds
    // another id and draws nothing. The wait for a tick still running comes after the lock is
    // released, since that tick may be waiting for the lock to draw the cursor.
    kvp::TimerId id = 0;
    {
        std::lock_guard<std::recursive_mutex> display(MouseManager::DrawingLock());
        id = CursorTimerId.exchange(0);
    }
    if (id != 0) kvp::backend().clock().stopTimer(id);
}

void CloseInstanceMark() { instanceMark().reset(); }

bool IsGodClient() { return false; }

void SetCursorForArea(int area) {
    const bool direction = (area >= 1 && area <= 8) || (area >= 31 && area <= 38);
    MouseManager::SetCursorKind(direction ? MouseManager::KIND_DIRECTION : MouseManager::KIND_NORMAL);
}

void IntRing::Clear() {
    count = 0;
    cursor = 0;
}

bool IntRing::Push(int value) {
    if (count < 0 || count >= CAPACITY) return false;
    values[count++] = value;
    return true;
}

int IntRing::Current() const {
    if (cursor < 0 || cursor >= count) return 0;
    return values[cursor];
}

int IntRing::Next() {
    if (count <= 0) return 0;
    if (++cursor >= count) cursor = 0;
    return values[cursor];
}

FramePlan AdvanceFrameClock(uint32_t& base, uint32_t now, uint32_t period, bool frameSkipping) {
    FramePlan plan;
    const uint32_t elapsed = now - base;
    if (uint64_t(elapsed) >= 2ull * period) {
        plan.skipFrame = frameSkipping;
        plan.frame = true;
        base = now;
    } else if (elapsed >= period) {
        plan.frame = true;
        base += period;
    }
    return plan;
}

void PollServerConnections(ConnectionPoll poll) {
    // A main connection that no entry owns (its entry was lost) is polled after the entries
    // while a login is under way, so that its loss and retry run once per pass.
    CClientSock* standalone = CApp::gameConnection;
    if (standalone && ServerConnections::entryOf(standalone)) standalone = nullptr;
    for (int i = 0; i < ServerConnections::count(); ++i) {
        ServerConnection* entry = ServerConnections::at(i);
        ServerConnections::setCurrent(entry);
        if (entry->closing && entry->connection) entry->connection->Close();
        if (poll) poll(*entry);
        else if (entry->connection) entry->connection->SelectPoll();
        if (ServerConnections::current() == nullptr) break;
        // A handler may have removed other entries; go on after this one.
        i = ServerConnections::indexOf(entry);
        if (i < 0) break;
    }
    ServerConnections::setCurrent(nullptr);
    if (standalone && standalone == CApp::gameConnection && LoginSession.LoginPending) standalone->SelectPoll();
    ServerConnections::setCurrent(nullptr);
    ServerConnections::releaseRetired();
}

void ApplyWindowSizeRule(int desktopWidth, int desktopHeight) {
    bool off = desktopWidth == 640 && desktopHeight == 480;
    if (desktopWidth == 800 && desktopHeight == 600) {
        int w = 0, h = 0;
        char tail = 0;
        off = std::sscanf(Option(StringOption::FullScreenRes), "%dx%d%c", &w, &h, &tail) == 2 && w == 800 && h == 600;
    }
    if (!off) return;
    Config.allowWindowResize = false;
    DisplayOptions::setAllowWindowResize(false);
}
