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


bool CBBMsgGump::requestPending = false;
uint32_t CBBMsgGump::requestedReplyTo = 0;

CBBGump::CBBGump(CObj* board, const char* text) : CGump(0, 0, nullptr, board, 1, 0, 0), title(text ? text : "") {
    nameTag = "bulletin board gump";
    CallRecord::note("CBBGump::CBBGump");
}

void CBBGump::AddLine(CObj* message, CObj* parentMessage, const char* poster, const char* subject, const char* when) {
    CallRecord::note("CBBGump::AddLine");
    lines.push_back({ObjHandle(message), ObjHandle(parentMessage), poster, subject, when});
}

CBBMsgGump::CBBMsgGump(CObj* message, uint32_t reply, const char* from, const char* about, const char* when,
                       const Unread& values)
    : CGump(0, 0, nullptr, message, 1, 0, 0), replyTo(reply), poster(from), subject(about), time(when),
      unread(values) {
    nameTag = "bulletin message gump";
    CallRecord::note("CBBMsgGump::CBBMsgGump");
}

void CBBMsgGump::AddBodyLine(const char* line) { body.emplace_back(line); }

void CBBMsgGump::RedrawBody() { CallRecord::note("CBBMsgGump::RedrawBody"); }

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

CContainerGump::CContainerGump(int32_t px, int32_t py, CGump*, CObj* container, int32_t frames, int32_t w, int32_t h,
                               int32_t art)
    : CGump(px, py, nullptr, container, frames, w, h) {
    nameTag = "container gump";
    artId = art;
}

GenericGump::GenericGump(int32_t type) : CGump(0, 0, nullptr, nullptr, 1, 0, 0), typeId(type) {
    nameTag = "generic gump";
}

GenericGump::GenericGump(int32_t px, int32_t py, const char* text, const std::vector<std::u16string>& texts,
                         uint32_t objectSerial, int32_t type)
    : CGump(px, py, nullptr, nullptr, 1, 0, 0), typeId(type), layout(text), strings(texts), serial(objectSerial) {
    nameTag = "generic gump";
    CallRecord::note("GenericGump::GenericGump");
    Attach(nullptr);
}

void GenericGump::CloseWithButton(int32_t type, int32_t button) {
    if (type != typeId) return;
    CallRecord::note("GenericGump::CloseWithButton");
    repliedButton = button;
    Close();
}
