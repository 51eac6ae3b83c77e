#include "windows/PlayWindows.h"

#include "app/CallRecord.h"
#include "app/multcli.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "world/objects.h"

void RequestOwnPaperdoll() {
    CPlayerMobile* player = CObjectManager::Player();
    if (!player) return;
    uint8_t bytes[8];
    PacketBuffer packet(bytes);
    PacketManager::BuildUseObject(packet, player->serial() | 0x80000000u);
    CClientSock::SendPacket(CApp::gameConnection, packet);
}


CTradeGump::CTradeGump(CObj* partner, uint32_t first, uint32_t second, const char* partnerName)
    : CGump(0, 0, nullptr, partner, 1, 0, 0), firstValue(first), secondValue(second),
      name(partnerName ? partnerName : ""), hasName(partnerName != nullptr) {
    nameTag = "trade gump";
    CallRecord::note("CTradeGump::CTradeGump");
}

void CTradeGump::SetChecks(bool first, bool second) {
    checks[0] = first;
    checks[1] = second;
    CallRecord::note("CToggleControlGump::Redraw");
    CallRecord::note("CToggleControlGump::Redraw");
}

CContainerGump::CContainerGump(int32_t px, int32_t py, CGump*, CObj* container, int32_t frames, int32_t w, int32_t h,
                               int32_t art)
    : CGump(px, py, nullptr, container, frames, w, h) {
    nameTag = "container gump";
    artId = art;
}

