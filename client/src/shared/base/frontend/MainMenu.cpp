#include "frontend/MainMenu.h"

#include <cstdio>
#include <string>

#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/DisplayLinks.h"
#include "app/FileManager.h"
#include "app/IntroMovies.h"
#include "app/KVReport.h"
#include "app/MainWindow.h"
#include "app/ServerConnection.h"
#include "app/config.h"
#include "app/multcli.h"
#include "frontend/Credits.h"
#include "frontend/LogOut.h"
#include "frontend/LoginFields.h"
#include "frontend/LoginState.h"
#include "gumps/BasicGumps.h"
#include "gumps/FontManager.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "platform/Events.h"
#include "platform/Platform.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"

GumpRef MainMenu;
GumpRef AccountPanel;

namespace {

constexpr int32_t SCREEN_W = 640, SCREEN_H = 480;
constexpr int LABEL_HUE = 847, SAVE_HUE = 902, LOCKED_HUE = 995;

constexpr const char* kConnecting = "Connecting... ";
constexpr const char* kNoConnect = "Couldn't connect to Kestravel Online.  Please try again in a few moments.";

// Updates every child; a child's update may close the screen.
void updateChildren(CGump& screen) {
    const GumpRef self(&screen);
    for (CGump* c = screen.firstChild; c && self;) {
        const GumpRef nextChild(c->next);
        c->Update();
        c = nextChild.get();
    }
}

void openWebPage(const char* value, const char* fallback) {
    ExitFullScreenIfActive();
    std::string address = MenuWebAddress(value);
    if (address.empty()) address = fallback;
    OpenURLInBrowser(address.c_str());
}

void closeWaitingBox() {
    if (CGump* box = CGumpManager::waitingGump.get()) box->Close();
}

// The remember state the panel starts with: locked when "RememberAcctPW" is off or no secret
// service answers (then "RememberAcctPW" in the file stays as it is).
bool settleSaveLock() {
    if (!Option(BoolOption::RememberAcctPW)) {
        PasswordSaveLocked = true;
        saveConfigDirective(CFG_AcctPassword, "");
        return true;
    }
    if (!kvp::secretStore().available()) {
        if (!PasswordSaveLocked)
            KVReport::warning("AcctLogin: no secret service answers; Save Password is off for this run.\n");
        PasswordSaveLocked = true;
        return true;
    }
    PasswordSaveLocked = false;
    return false;
}

}  // namespace

void DrawScreenLabel(Bitmap16& bitmap, int32_t lx, int32_t ly, int32_t w, int32_t h, int font, int hue,
                     const char* text) {
    int tw = 0, th = 0, baseline = 0;
    FontManager::CalcInfo(font, text, &tw, &th, &baseline);
    FontManager::Drawstring(lx, ly + (h - th) / 2 + baseline, font, hue, text, bitmap.data(), bitmap.width,
                            KVRect{lx, ly, lx + w, ly + h});
}

CButtonGump* AddScreenButton(CGump* screen, int32_t bx, int32_t by, int32_t up, int32_t down, int32_t hover,
                             int32_t tooltip, ButtonCallback action) {
    auto* button = new CButtonGump(bx, by, screen, CButtonGump::PUSH, 0, std::move(action), up, down, 0);
    button->hoverArt = hover;
    button->tooltipNumber = tooltip;
    button->Attach(screen);
    return button;
}

std::string MenuWebAddress(const char* value) {
    std::string address;
    if (!kvp::settings::getString(FileManager::INSTALL_KEY, value, address)) address.clear();
    return address;
}

// ---- The main menu ----

CMenuScreenGump::CMenuScreenGump() : CGump(0, 0, nullptr, nullptr, 1, SCREEN_W, SCREEN_H) {
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(height)));
}

void CMenuScreenGump::Draw(const KVRect& dirty) {
    if (visible) DrawFrameAndChildren(dirty);
}

void CMenuScreenGump::HandleLButtonDown(int32_t, int32_t) { BringToFront(0); }

CMainMenuGump::CMainMenuGump() {
    nameTag = "MainMenu gump";
    LoginSession.InWorld = false;
    // The front end always runs in a 640 x 480 game area.
    GraphicManager::setGameplayWindowPixelWidthAndHeight(SCREEN_W, SCREEN_H);
    DirtyRect_FullScreen();
    if (IsFullScreenActive()) {
        RestoreWindowedMode();
        EnterFullScreen();
    }
    CGumpManager::RecreateDC();
    SetMainWindowPos(0, 0, SCREEN_W, SCREEN_H);
    DirtyRect_FullScreen();

    CApp::ClearGameView();
    Bitmap16* background = frame(0);
    if (background) {
        DrawTiledFill(3604, *background);
        DrawGumpArt(CopySpan, 5500, 0, 0, background->data(), background->width, background->height);
        DrawGumpArt(CopySpan, 5536, 0, 4, background->data(), background->width, background->height);
    }

    auto* panel = new CAcctLoginGump;
    if (LoginSession.AccountName[0] != '\0') SetLoginFieldText(panel->nameField, LoginSession.AccountName);
    if (Option(BoolOption::RememberAcctPW) && !PasswordSaveLocked)
        SetLoginFieldText(panel->passwordField, LoginSession.AccountPassword);
    panel->Attach(this);
    CreateMainMenuButtons(this);
    MainMenu = this;
}

CMainMenuGump::~CMainMenuGump() {
    if (MainMenu.id() == id()) MainMenu.reset();
}

void CMainMenuGump::HandleMouseMove(int32_t, int32_t) { MouseManager::SetCursorKind(MouseManager::KIND_NORMAL); }

void CMainMenuGump::Update() {
    updateChildren(*this);
}

void OpenMainMenu() {
    if (CGump* old = MainMenu.get()) old->Close();
    (new CMainMenuGump)->Attach(nullptr);
}

// ---- The account panel ----

CAcctLoginGump::CAcctLoginGump() {
    nameTag = "AcctLogin gump";
    artId = 1040;
    const bool locked = settleSaveLock();
    if (Bitmap16* face = frame(0)) {
        DrawResizableFrame(128, 288, 451, 157, 5054, *face, 1);
        DrawGumpArt(CopySpan, 1418, 286, 45, face->data(), face->width, face->height);
        DrawScreenLabel(*face, 250, 303, 320, 30, 2, LABEL_HUE, "Log in to Kestravel Online");
        char version[40];
        std::snprintf(version, sizeof version, "KV Version %s.", CLIENT_VERSION);
        DrawScreenLabel(*face, 283, 453, 360, 30, 9, 846, version);
        DrawScreenLabel(*face, 180, 343, 160, 30, 2, LABEL_HUE, "Account Name");
        DrawScreenLabel(*face, 180, 383, 140, 30, 2, LABEL_HUE, "Password");
        DrawScreenLabel(*face, 348, 419, 320, 30, 9, locked ? LOCKED_HUE : SAVE_HUE, "Save Password");
    }
    nameField = CreateLoginField(this, 328, 343, 210, 30, 5, LABEL_HUE, 16, false, 100009);
    passwordField = CreateLoginField(this, 328, 383, 210, 30, 5, LABEL_HUE, 16, true, 100010);
    saveToggle = new CToggleControlGump(328, 417, this, 210, 211, 9, 0, "", locked ? 0 : 1, 210, 211);
    saveToggle->disabled = locked ? 1 : 0;
    saveToggle->tooltipNumber = 1053;
    saveToggle->Attach(this);
    const GumpRef self(this);
    nextButton = AddScreenButton(this, 610, 445, 5540, 5542, 5541, 100008, [self] {
        if (auto* p = static_cast<CAcctLoginGump*>(self.get())) p->Submit();
    });
    CreateMainMenuButtons(this);
    SetLoginFieldActive(passwordField, true);
    CGumpManager::SetInputFocus(passwordField);
    AccountPanel = this;
}

CAcctLoginGump::~CAcctLoginGump() {
    if (AccountPanel.id() == id()) AccountPanel.reset();
}

void CAcctLoginGump::HandleTab() {
    CGump* from = LoginFieldActive(nameField) ? nameField : passwordField;
    CGump* to = from == nameField ? passwordField : nameField;
    SetLoginFieldActive(from, false);
    SetLoginFieldActive(to, true);
    CGumpManager::SetInputFocus(to);
}

void CAcctLoginGump::HandleChildSelect(CGump* child) {
    if ((child != nameField && child != passwordField) || LoginFieldActive(child)) return;
    SetLoginFieldActive(child == nameField ? passwordField : nameField, false);
    SetLoginFieldActive(child, true);
    CGumpManager::SetInputFocus(child);
}

void CAcctLoginGump::Update() {
    // Next is lit while both fields hold text.
    if (nextButton) {
        const bool ready = LoginFieldText(nameField)[0] != '\0' && LoginFieldText(passwordField)[0] != '\0';
        nextButton->artId = ready ? 5541 : 5540;
    }
    updateChildren(*this);
}

void CAcctLoginGump::Submit() {
    const GumpRef self(this);
    LoginSession.AccountLastName[0] = '\0';
    CopyLoginText(LoginSession.AccountName, LoginFieldText(nameField));
    CopyLoginText(LoginSession.AccountPassword, LoginFieldText(passwordField));
    const bool remember = !PasswordSaveLocked && saveToggle && saveToggle->checked;
    saveConfigDirective(CFG_GlobalQueue, "off");

    CClientSock* connection = CApp::gameConnection;
    if ((!connection || !connection->isOpen()) && !ConnectForAccountLogin(this)) return;
    closeWaitingBox();
    CApp::SendAccountLogin(LoginSession.AccountName, LoginSession.AccountPassword, LoginSession.NextLoginKey);
    saveConfigDirective(CFG_AcctID, LoginSession.AccountName);
    if (remember) {
        saveConfigDirective(CFG_RememberAcctPW, "yes");
        saveConfigDirective(CFG_AcctPassword, LoginSession.AccountPassword);
    } else {
        // A run locked already leaves the line as it stands (the writer would drop it).
        if (!PasswordSaveLocked) saveConfigDirective(CFG_RememberAcctPW, "no");
        PasswordSaveLocked = true;
        saveConfigDirective(CFG_AcctPassword, "");
    }
    if (self) visible = 0;
}

void ShowLoginServerUnreachable(const GumpRef& screen) {
    LoginSession.LoginPending = false;
    closeWaitingBox();
    CGump* shown = screen.get();
    if (!shown) return;
    shown->visible = 0;
    CGumpManager::OpenWaitingGump(kNoConnect, shown, 1, 0, 0);
}

bool ConnectForAccountLogin(CGump* screen) {
    const GumpRef self(screen);
    screen->visible = 0;
    CGumpManager::OpenWaitingGump(kConnecting, MainMenu.get(), 1, 0, 0);
    CGumpManager::DrawAllGumps(KVRect{0, 0, GraphicManager::screenWidth, GraphicManager::screenHeight}, 1);
    CApp::LoginRoundFailed failed = [self] { ShowLoginServerUnreachable(self); };
    if (CApp::ConnectToLoginServer(failed)) return true;
    failed();
    return false;
}

void CAcctLoginGump::HandleEscape() {
    Close();
    OpenMainMenu();
    ClearLoginForMainMenu();
    if (CApp::gameConnection) CApp::gameConnection->Close();
    SetMainWindowTitle("");
}

// ---- The menu buttons ----

void CreateMainMenuButtons(CGump* screen) {
    if (!screen) return;
    const GumpRef self(screen);
    AddScreenButton(screen, 14, 268, 5516, 5518, 5517, 100003,
              [] { openWebPage("AccountPageURL", "https://accounts.kestravel.example/account"); });
    AddScreenButton(screen, 14, 146, 5519, 5521, 5520, 100000,
              [] { openWebPage("AccountSiteURL", "https://accounts.kestravel.example/"); });
    AddScreenButton(screen, 555, 4, 5513, 5515, 5514, 100011, [] { kvp::backend().events().postQuit(0); });
    AddScreenButton(screen, 14, 434, 5525, 5527, 5526, 100002,
              [] { openWebPage("SupportURL", "https://support.kestravel.example/"); });
    if (screen->IsAcctLoginGump())
        AddScreenButton(screen, 14, 386, 5510, 5512, 5511, 100005, [self] {
            if (CGump* s = self.get()) ReplayIntro(s);
        });
    AddScreenButton(screen, 14, 410, 5507, 5509, 5508, 100006, [] {
        CreditsScroller credits;
        credits.Run();
    });
}

void ReplayIntro(CGump* screen) {
    CClientSock* old = CApp::gameConnection;
    if (old && old->isOpen()) {
        uint8_t bytes[8];
        PacketBuffer notice(bytes);
        PacketManager::BuildDisconnectNotice(notice);
        CClientSock::SendPacket(old, notice);
        old->FlushSendBuffer();
        old->Close();
    }
    LoginSession.InWorld = false;
    LoginSession.LoginPending = false;
    LoginSession.AtFrontEnd = true;
    LoginSession.ShowShardInTitle = false;
    // A fresh game connection; the old one may be the one whose code is on the stack, so it is
    // retired, not deleted.
    auto fresh = std::make_unique<CClientSock>();
    if (ServerConnection* entry = ServerConnections::entryOf(old)) {
        ServerConnections::retire(std::move(entry->connection));
        entry->connection = std::move(fresh);
        CApp::gameConnection = entry->connection.get();
    } else {
        ServerConnections::setMainConnection(fresh.release());
    }
    // The screen with the button goes with the menu under it.
    if (screen) screen->Close();
    if (CGump* menu = MainMenu.get()) menu->Close();
    MainMenu.reset();
    PlayIntroMovies();
    OpenMainMenu();
}

void ConnectFrontendDisplayLinks() { Links().createMainMenu = OpenMainMenu; }
