// Entering the world: the login confirm that places the player and answers with the client's
// settings, the login notices, the login complete that brings the game screen up, the server
// change and the two version requests.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/CallRecord.h"
#include "app/ConfigOptions.h"
#include "app/DisplayOptions.h"
#include "app/KVReport.h"
#include "app/MainWindow.h"
#include "app/ServerConnection.h"
#include "app/config.h"
#include "app/multcli.h"
#include "frontend/CharSelectGump.h"
#include "frontend/LoginRecords.h"
#include "frontend/LoginState.h"
#include "gumps/BasicGumps.h"
#include "gumps/InputWindow.h"
#include "gumps/Journal.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "platform/Display.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "src/LanguageManager.h"
#include "windows/GameAreaEdgeGump.h"
#include "world/BackBuffer.h"
#include "world/CircleTrans.h"
#include "world/DrawManager.h"
#include "world/GraphicManager.h"
#include "world/MapManager.h"
#include "world/WalkManager.h"
#include "world/objects.h"

namespace {

constexpr const char* kNoGameServer =
    "The client could not attach to the game server. It must have been taken down, please wait a few minutes "
    "and try again.";

// The game resolution sent when "FullScreenRes" does not read as width "x" height.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

void send(const PacketBuffer& packet) { CClientSock::SendPacket(CApp::gameConnection, packet); }

// 0xBD with the version text and its terminating 0.
void sendVersion() {
    uint8_t bytes[64];
    PacketBuffer packet(bytes);
    Packet_Begin(packet, 0xBD);
    Packet_PutBytes(packet, CApp::versionText, std::strlen(CApp::versionText) + 1);
    send(packet);
}

// "FullScreenRes" as width and height; anything else than two positive numbers round an "x"
// gives 640 by 480.
void screenResolution(int& width, int& height) {
    const char* text = Option(StringOption::FullScreenRes);
    int w = 0, h = 0;
    char tail = 0;
    if (text && std::sscanf(text, "%dx%d%c", &w, &h, &tail) == 2 && w > 0 && h > 0) {
        width = w;
        height = h;
        return;
    }
    width = kDefaultWidth;
    height = kDefaultHeight;
}

// The answers to the login confirm, in their order.
void sendLoginAnswers(uint32_t serial) {
    uint8_t bytes[32];
    if (Config.showTips) {
        PacketBuffer tip(bytes);
        PacketManager::BuildTipRequest(tip, uint16_t(Config.lastTip), 1);
        send(tip);
    }
    if (Option(RestartOption::EnableMessenger)) {
        PacketBuffer messenger(bytes);
        PacketManager::BuildPacketBB(messenger, serial);
        send(messenger);
    }
    PacketBuffer status(bytes);
    PacketManager::BuildStatusRequest(status, 5, serial);
    send(status);
    sendVersion();

    int width = 0, height = 0;
    screenResolution(width, height);
    PacketBuffer size(bytes);
    Packet_Begin(size, 0xBF);
    Packet_PutShort(size, 5);
    Packet_PutLong(size, uint32_t(width));
    Packet_PutLong(size, uint32_t(height));
    send(size);

    PacketBuffer language(bytes);
    Packet_Begin(language, 0xBF);
    Packet_PutShort(language, 11);
    const char* code = LanguageManager::getUserLanguageCodeString();
    char three[3] = {0, 0, 0};
    for (size_t i = 0; code && i < 3 && code[i]; ++i) three[i] = code[i];
    Packet_PutBytes(language, three, 3);
    send(language);
}

void closeWaitingBox() {
    if (CGump* box = CGumpManager::waitingGump.get()) box->Close();
}

// The box's button: the game starts when the player dismisses it.
void loginCompleteButton() { PacketManager::OnLoginComplete(); }

}  // namespace

namespace PacketManager {

// 0x1B: the game server accepted the character; the player stands in the world.
void HandleLoginConfirm(PacketView& packet) {
    CallRecord::note("PacketManager::HandleLoginConfirm");
    size_t offset = 0;
    uint32_t serial = 0, unused = 0;
    uint16_t body = 0, x = 0, y = 0, z = 0, rect[4] = {};
    uint8_t direction = 0, area = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetLong(packet, offset, unused);
    Packet_GetShort(packet, offset, body);
    Packet_GetShort(packet, offset, x);
    Packet_GetShort(packet, offset, y);
    Packet_GetShort(packet, offset, z);
    Packet_GetByte(packet, offset, direction);
    Packet_GetByte(packet, offset, area);
    Packet_GetLong(packet, offset, unused);
    for (uint16_t& value : rect) Packet_GetShort(packet, offset, value);
    if (Packet_DroppedShort(packet, "HandleLoginConfirm")) return;

    // 1-3. The login connection that the relay let go, the title and the line.
    ServerConnections::releaseKeptLoginConnection();
    const std::string title = std::string(CApp::name) + " (" + LoginSession.ShardName + ")";
    SetMainWindowTitle(title.c_str());
    ServerConnection* entry = ServerConnections::current();
    char line[96];
    std::snprintf(line, sizeof line, "Login confirm on %s", entry ? entry->name.c_str() : "");
    ShowSystemBark(55, 3, line);

    // 4. The entry keeps where its player stands; another connection's confirm stops here.
    if (entry) {
        entry->savedSerial = serial;
        entry->savedX = int16_t(x);
        entry->savedY = int16_t(y);
        entry->savedZ = int16_t(z);
        entry->savedDirection = direction;
        entry->savedFacet = area;
        if (entry->connection.get() != CApp::gameConnection) return;
    }

    // 6. The player, its body and the world it stands in.
    CApp::playerSerial = serial;
    MapManager::SetServerRect(rect);
    if (!CApp::playerObject) CApp::LoadPlayerFile();
    CApp::ResetWorld();
    CPlayerMobile* player = CApp::playerObject;
    player->SetSerial(serial);
    player->SetGraphic(body & 0x3FFF, 0);
    player->lightId = direction;
    const int32_t pz = int16_t(z);
    player->PlaceInWorld(PackXY(int16_t(x), int16_t(y)), pz);
    MapManager::SetCenter(int16_t(x), int16_t(y), pz, area);
    player->drawZ = WalkManager::ComputePlayerDrawZ();

    // 7. The front end's windows go.
    LoginSession.AtFrontEnd = false;
    closeWaitingBox();
    if (CharSelectGump::Exists()) CharSelectGump::Delete();

    // 8. The welcome and the entered-the-world flag, which the keep-alive reads.
    ShowSystemBark(0, 3, "Welcome to Kestravel Online!");
    CApp::ClearBackBuffer();
    CApp::gameMode = 1;
    DrawManager::UpdateRoofLevel();

    // 9-14.
    sendLoginAnswers(serial);
}

// 0x53: a refusal of the game server, or the idle warning.
void HandleLoginError(PacketView& packet) {
    CallRecord::note("PacketManager::HandleLoginError");
    size_t offset = 0;
    uint8_t code = 0;
    Packet_GetByte(packet, offset, code);
    if (Packet_DroppedShort(packet, "HandleLoginError")) return;
    closeWaitingBox();
    const bool listOpen = CharSelectGump::Exists();
    const char* text = nullptr;
    int32_t closing = 0;
    switch (code) {
    case 0:
        text = listOpen ? "Incorrect password." : "You entered an incorrect password.  Closing...";
        closing = listOpen ? 0 : 1;
        break;
    case 1:
        if (!listOpen) {
            // The character is gone and nothing is left to choose: the program ends, as a
            // failure.
            kvp::backend().messageBoxes().show("Character does not exist.\n Closing...", "Access Denied!",
                                               kvp::BoxButtons::Ok, kvp::BoxIcon::Error);
            kvp::backend().events().postQuit(1);
            return;
        }
        text = "This character does not exist anymore.  You will have to recreate it.";
        CharSelectGump::RemoveCharacter(CharSelectGump::Selected());
        if (CharSelectGump::Selected() > 0) CharSelectGump::SetSelected(CharSelectGump::Selected() - 1);
        break;
    case 2:
        text = "This character already exists.\nPlaying...";
        break;
    case 5:
        text = "Another character from this account is currently online in this world.  You must either log in as "
               "that character or wait for it to time out.";
        break;
    case 6:
        text = "An error has occurred in the synchronization between the login servers and this world.  Please "
               "close your client and try again.";
        break;
    case 7:
        text = "You have been idle for too long.  If you do not do anything in the next minute, you will be logged "
               "out.";
        break;
    default:
        text = kNoGameServer;
        break;
    }
    CGumpManager::OpenWaitingGump(text, nullptr, 1, closing, 0);
}

// 0x55: the login is complete. An open box holds the game back until its button is pressed.
void HandleLoginComplete(PacketView&) {
    CallRecord::note("PacketManager::HandleLoginComplete");
    if (auto* box = dynamic_cast<CWaitingGump*>(CGumpManager::waitingGump.get())) {
        box->firstButton = loginCompleteButton;
        return;
    }
    OnLoginComplete();
}

void OnLoginComplete() {
    CallRecord::note("PacketManager::OnLoginComplete");
    // 1. The character's configuration and macros.
    CApp::readConfig("kv.cfg", true);
    CApp::LoadMacros();
    // 2. The world view.
    LoginSession.InWorld = true;
    InGame = 1;
    if (CApp::inputWindow) CApp::inputWindow->UpdatePrompt();
    // 3. The character's windows; a desktop that placed the main window wants the edges of
    // the game area made again round the view it gave.
    CGumpManager::CloseAllGumps();
    const CGumpManager::DesktopRestore desktop = CGumpManager::OpenDesktop();
    if (desktop.mainWindowGeometry) GameAreaEdgeGump::RecreateAll();
    // 4. The game screen.
    CApp::gameScreen = 1;
    if (CApp::playerObject) CApp::playerObject->drawZ = WalkManager::ComputePlayerDrawZ();
    const int viewWidth = GraphicManager::getGameplayWindowPixelWidth();
    const int viewHeight = GraphicManager::getGameplayWindowPixelHeight();
    CircleTrans::SetCenter(viewWidth / 2, viewHeight / 2 - 5);
    // 5. In a window the drawing context follows the view and the window fits it; in full
    // screen the display is switched out and in again under the character's configuration.
    if (!IsFullScreenActive()) {
        if (CGumpManager::HasDC()) CGumpManager::RecreateDC();
        // The window keeps the place the desktop gave it.
        if (desktop.mainWindowGeometry) {
            int left = 0, top = 0;
            GetMainWindowPos(left, top);
            SetMainWindowPos(left, top, viewWidth, viewHeight);
        }
        DirtyRect_FullScreen();
    } else if (DisplayOptions::fullScreen()) {
        RestoreWindowedMode();
        CApp::readConfig("kv.cfg", true);
        EnterFullScreen();
        DirtyRect_FullScreen();
        GameAreaEdgeGump::RecreateAll();
    }
    // 6. The window takes the desktop's work area, less a strip along its bottom, and the two
    // outside windows go beside the game view.
    if (desktop.workAreaSize && !DisplayOptions::fullScreen()) {
        int right = 0, bottom = 0;
        if (kvp::backend().display().desktopWorkArea(right, bottom)) SetMainWindowPos(0, 0, right, bottom - 30);
        for (const GumpRef& outside : desktop.outside)
            if (CGump* gump = outside.get()) gump->MoveOutOfGameArea();
    }
}

// 0x76: another server area; the view keeps its centre.
void HandleServerChange(PacketView& packet) {
    CallRecord::note("PacketManager::HandleServerChange");
    size_t offset = 6;
    uint8_t area = 0;
    uint16_t rect[4] = {};
    Packet_GetByte(packet, offset, area);
    for (uint16_t& value : rect) Packet_GetShort(packet, offset, value);
    if (Packet_DroppedShort(packet, "HandleServerChange")) return;
    MapManager::SetServerRect(rect);
    MapManager::SetCenter(-1, -1, -1, area);
    CApp::gameMode = 1;
}

// 0xBD: the server asks for the version text.
void HandleVersionRequest(PacketView&) {
    CallRecord::note("PacketManager::HandleVersionRequest");
    sendVersion();
}

// 0xBE: the value at payload byte 0, then the version text.
void HandleAssistVersion(PacketView& packet) {
    CallRecord::note("PacketManager::HandleAssistVersion");
    size_t offset = 0;
    uint32_t value = 0;
    Packet_GetLong(packet, offset, value);
    if (Packet_DroppedShort(packet, "HandleAssistVersion")) return;
    uint8_t bytes[64];
    PacketBuffer answer(bytes);
    Packet_Begin(answer, 0xBE);
    Packet_PutLong(answer, value);
    Packet_PutBytes(answer, CApp::versionText, std::strlen(CApp::versionText) + 1);
    send(answer);
}

}  // namespace PacketManager
