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

// A small bar takes the size of its art: 2051 for the player, 2052 for another mobile.
CStatusGump::CStatusGump(CObj* mobile, int otherMobile) : CGump(0, 0, nullptr, mobile, 1, 0, 0), other(otherMobile) {
    nameTag = "status gump";
    if (other) GetGumpArtSize(mobile && mobile->IsPlayer() ? 2051 : 2052, &width, &height);
}

void CStatusGump::CreatePartyButtons() {
    CallRecord::note("CStatusGump::CreatePartyButtons");
    partyButtons = true;
}

void CStatusGump::Redraw() { CallRecord::note("CStatusGump::Redraw"); }

void CStatusGump::BeginRename() {
    CallRecord::note("CStatusGump::BeginRename");
    renaming = true;
}

CPaperdollGump::CPaperdollGump(int32_t px, int32_t py, int32_t w, int32_t h, CObj* mobile, const char* text,
                               int32_t flagBits)
    : CGump(px, py, nullptr, mobile, 1, w, h), title(text ? text : ""), flags(flagBits) {
    nameTag = "paperdoll gump";
}

CShopGump::CShopGump(int32_t px, int32_t py, CObj* vendor) : CGump(px, py, nullptr, vendor, 1, 0, 0) {
    nameTag = "shop gump";
}

void CShopGump::RedrawBill() { CallRecord::note("CBillGump::DrawList"); }

CStackGump::CStackGump(int32_t px, int32_t py, CObj* obj) : CGump(px, py, nullptr, obj, 1, 0, 0) {
    nameTag = "stack gump";
}

OptionsGump::OptionsGump() : CGump(0, 0, nullptr, nullptr, 1, 0, 0) {
    nameTag = "options gump";
    artId = 5000;
    CGumpManager::optionsGump = this;
}

void OptionsGump::OnHuePicked(int32_t hue) {
    CallRecord::note("OptionsGump::OnHuePicked");
    lastPickedHue = hue;
}

CRadarGump::CRadarGump(int32_t frameArt) : CGump(0, 0, nullptr, nullptr, 1, 0, 0), m_frameArt(frameArt) {
    nameTag = "radar gump";
    artId = frameArt;
    CGumpManager::radarGump = this;
}

void CRadarGump::Update() { CallRecord::note("CRadarGump::Update"); }

void CRadarGump::BlinkCentre() { CallRecord::note("CRadarGump::BlinkCentre"); }

void CRadarGump::Render() { CallRecord::note("CRadarGump::Render"); }

CContainerGump::CContainerGump(int32_t px, int32_t py, CGump*, CObj* container, int32_t frames, int32_t w, int32_t h,
                               int32_t art)
    : CGump(px, py, nullptr, container, frames, w, h) {
    nameTag = "container gump";
    artId = art;
}

GenericGump::GenericGump(int32_t type) : CGump(0, 0, nullptr, nullptr, 1, 0, 0), typeId(type) {
    nameTag = "generic gump";
}

void GenericGump::CloseWithButton(int32_t type, int32_t button) {
    if (type != typeId) return;
    CallRecord::note("GenericGump::CloseWithButton");
    repliedButton = button;
    Close();
}
