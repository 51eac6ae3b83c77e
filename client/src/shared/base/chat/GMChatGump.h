// The GM chat window: a private chat with a game master over the GM-service link. Only what
// the link and the messenger's question box call is here yet: each call is noted (CallRecord)
// and the window itself is not built.
#pragma once

#include <cstdint>
#include <string>

#include "gumps/ChatControls.h"

// The session the GM's request named: its id and the GM's name (at most 256 units).
extern int32_t GMChatSessionId;
extern std::u16string GMChatName;

class GMChatGump : public ChatBaseGump {
public:
    // Becomes the open GM chat window (attached at top level).
    GMChatGump();
    bool IsGMChatGump() const override { return true; }

    // The open GM chat window, or null.
    static GMChatGump* Open();
    // Adds a line of the type to the message box; noted only.
    void AddText(const char16_t* text, int32_t type, int32_t nameStart, int32_t nameEnd, const char* language);

protected:
    void CloseSteps() override;
};

namespace CGumpManager {
// Opens the GM chat window for the remembered session; noted only.
void OpenGMChat();
// Closes the open GM chat window.
void CloseGMChat();
}  // namespace CGumpManager
