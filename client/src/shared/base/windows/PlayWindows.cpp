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


CObjPickerGump::CObjPickerGump(int32_t px, int32_t py, const char* text, uint32_t serial, uint16_t id, int32_t n,
                               const std::vector<uint16_t>& pictures, const std::vector<uint16_t>& pictureHues,
                               const std::vector<std::string>& entryTexts)
    : CGump(px, py, nullptr, nullptr, 1, 0, 0), title(text), menuSerial(serial), menuId(id), count(n),
      graphics(pictures), hues(pictureHues), texts(entryTexts) {
    nameTag = "object picker gump";
    CallRecord::note("CObjPickerGump::CObjPickerGump");
}

CStringPickerGump::CStringPickerGump(const char* text, uint32_t serial, uint16_t id, int32_t n,
                                     const std::vector<uint16_t>& pictures, const std::vector<std::string>& entryTexts)
    : CGump(0, 0, nullptr, nullptr, 1, 0, 0), title(text), menuSerial(serial), menuId(id), count(n),
      graphics(pictures), texts(entryTexts) {
    nameTag = "string picker gump";
    CallRecord::note("CStringPickerGump::CStringPickerGump");
}

CStringQueryGump::CStringQueryGump(uint32_t querySerial, uint16_t parent, const char* prompt, int32_t cancelFlag,
                                   int32_t queryStyle, uint32_t maximum, const char* text)
    : CGump(0, 0, nullptr, nullptr, 1, 0, 0), serial(querySerial), parentId(parent), text(prompt), cancel(cancelFlag),
      style(queryStyle), maxLength(maximum), description(text) {
    nameTag = "string query gump";
    CallRecord::note("CStringQueryGump::CStringQueryGump");
}

CTipsGump::CTipsGump(int32_t px, int32_t py, const std::vector<std::string>& tipLines, bool box)
    : CGump(px, py, nullptr, nullptr, 1, 0, 0), lines(tipLines), dontShowAgainBox(box) {
    nameTag = "tips gump";
    CallRecord::note("CTipsGump::CTipsGump");
}

CUnicodeTextGump::CUnicodeTextGump(uint32_t objectSerial, int32_t px, int32_t py, int32_t w, int32_t h,
                                   const std::u16string& helpText)
    : CGump(px, py, nullptr, nullptr, 1, w, h), serial(objectSerial), text(helpText) {
    nameTag = "unicode text gump";
    CallRecord::note("CUnicodeTextGump::CUnicodeTextGump");
}

void InitLanguageFlag() { CallRecord::note("InitLanguageFlag"); }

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

