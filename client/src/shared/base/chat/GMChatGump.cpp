#include "chat/GMChatGump.h"

#include "app/CallRecord.h"

int32_t GMChatSessionId = 0;
std::u16string GMChatName;

namespace {

GumpRef g_open;

}  // namespace

GMChatGump::GMChatGump() {
    nameTag = "GMChatGump";
    g_open = GumpRef(this);
    Attach(nullptr);
}

GMChatGump* GMChatGump::Open() { return static_cast<GMChatGump*>(g_open.get()); }

void GMChatGump::AddText(const char16_t*, int32_t, int32_t, int32_t, const char*) {
    CallRecord::note("GMChatGump::AddText");
}

void GMChatGump::CloseSteps() {
    if (g_open.is(this)) g_open.reset();
    ChatBaseGump::CloseSteps();
}

namespace CGumpManager {

void OpenGMChat() { CallRecord::note("CGumpManager::OpenGMChat"); }

void CloseGMChat() {
    CallRecord::note("CGumpManager::CloseGMChat");
    if (GMChatGump* chat = GMChatGump::Open()) chat->Close();
}

}  // namespace CGumpManager
