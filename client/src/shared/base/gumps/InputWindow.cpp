#include "gumps/InputWindow.h"

#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "app/UnicodeString.h"
#include "app/multcli.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"

#include <vector>

CInputWindow::CInputWindow() { KVReport::message("CInputWindow::CInputWindow(): begin.\n"); }

CInputWindow::~CInputWindow() = default;

void CInputWindow::SetFocus() { CallRecord::note("CInputWindow::SetFocus"); }

void CInputWindow::Redraw(uint16_t, uint16_t) { CallRecord::note("CInputWindow::Redraw"); }

void CInputWindow::SetMode(int mode) {
    CallRecord::note("CInputWindow::SetMode");
    m_mode = mode;
}

void CInputWindow::UpdatePrompt() { CallRecord::note("CInputWindow::UpdatePrompt"); }

void CInputWindow::SendPromptReply(uint32_t type, const char16_t* text) {
    const int n = UnicodeStrLen(text);
    // The largest answer: the header, three longs, a language code and the text in either form.
    std::vector<uint8_t> bytes(3 + 12 + 4 + 2 * size_t(n) + 1);
    PacketBuffer packet(bytes.data(), bytes.size());
    if (unicodePrompt) {
        PacketManager::BuildUnicodePromptReply(packet, promptSerial, promptId, type, text, size_t(n));
        unicodePrompt = false;
    } else {
        std::vector<char> ascii(size_t(n) + 1);
        UnicodeToAscii(ascii.data(), text, n + 1);
        PacketManager::BuildPromptReply(packet, promptSerial, promptId, type, ascii.data());
    }
    CClientSock::SendPacket(CApp::gameConnection, packet);
    promptPending = false;
    SetMode(0);
    UpdatePrompt();
}
