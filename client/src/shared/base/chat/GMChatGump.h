// The GM chat window: a private chat a game master asks the player for over the GM-service
// link. A framed window with a title, a message box, an input line, minimise and close buttons
// and a sizing grip; its lines travel as GM-service commands (10 joins the session, 12 sends a
// line, 11 leaves), each with the session text "<session id> <GM's name>". At most one exists.
//
// Its parts are the chat-style controls with the GM type test (IsGMChatPart instead of
// HasChatControls); the scroll bar is 2 pixels wider and the message box stands 2 pixels further
// right to match.
#pragma once

#include <cstdint>
#include <string>

#include "gumps/ChatControls.h"

class CButtonGump;

class GMChatBorder : public ChatBorder {
public:
    explicit GMChatBorder(CGump* parent) : ChatBorder(parent) {}
    bool HasChatControls() const override { return false; }
    bool IsGMChatPart() const override { return true; }
};

class GMChatTextBox : public ChatTextBox {
public:
    using ChatTextBox::ChatTextBox;
    bool HasChatControls() const override { return false; }
    bool IsGMChatPart() const override { return true; }
};

class GMChatScrollBar : public ChatScrollBar {
public:
    static constexpr int32_t EXTRA_WIDTH = 2;
    explicit GMChatScrollBar(CGump* parent) : ChatScrollBar(parent) {}
    // As the chat scroll bar's, the bar 2 pixels wider than its track art.
    void SetBounds(int32_t x, int32_t y, int32_t height);
    bool HasChatControls() const override { return false; }
    bool IsGMChatPart() const override { return true; }
};

class GMChatGump : public ChatBaseGump {
public:
    static constexpr int32_t PANE_HEIGHT = 120, SEPARATOR_LEAST_Y = 90;
    static constexpr size_t MOST_NAME_UNITS = 256;
    static constexpr int TITLE_BOX = 0, MESSAGE_BOX = 1, INPUT_BOX = 2;
    // The GM-service commands of the session.
    static constexpr int JOIN_COMMAND = 10, LEAVE_COMMAND = 11, LINE_COMMAND = 12;

    // Builds the window, names it the open one, attaches it and joins the session (command 10).
    GMChatGump(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t sessionId, const char16_t* gmName);

    // The open GM chat window; null when none.
    static GMChatGump* Current();

    // A line in the colours of its type: 1 and 3 ops, 2 muted, 4 self, 5 system, any other the
    // text and name colours.
    void AddText(const char16_t* text, int32_t type, int32_t nameFirst, int32_t nameLast, const char* language);
    // "<session id> <GM's name>".
    std::u16string SessionText() const;
    int32_t SeparatorY() const;
    // The input focus to the window, the caret at the end of the input line.
    void FocusInput();

    bool HasChatControls() const override { return false; }
    bool IsGMChatGump() const override { return true; }
    bool IsGMChatPart() const override { return true; }
    CGump* GetGumpAt(int32_t x, int32_t y, const CGump* excluded) override;
    bool IsPointInside(int32_t x, int32_t y) override;
    void Draw(const KVRect& dirty) override;
    void HandleLButtonDown(int32_t x, int32_t y) override { DragButtonDown(x, y); }
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override { DragMouseDrag(x, y); }
    void HandleMouseIdle() override { DragIdle(); }
    void Resize(int32_t width, int32_t height, int32_t) override;
    void HandleKey(int32_t key) override;
    void ReleaseFocus() override;
    void HandleButtonPress(int32_t) override {}
    int OnTextEntered(const char16_t* text, CGump* source) override;
    void OnRowChosen(const char16_t* text, CGump* source) override;
    void OnTextScrolled(int32_t position, int32_t total, int32_t box) override;
    void OnScrollBarMoved(int32_t position, int32_t range, CGump* source) override;
    void OnScrollBarStep(int32_t direction, CGump* source) override;

    CButtonGump* minimiseButton = nullptr;
    CButtonGump* grip = nullptr;
    CButtonGump* closeButton = nullptr;
    GMChatTextBox* title = nullptr;
    GMChatTextBox* messages = nullptr;
    GMChatTextBox* input = nullptr;
    GMChatScrollBar* scrollBar = nullptr;
    GMChatBorder* borders[7] = {};
    int32_t paneHeight = PANE_HEIGHT;
    uint32_t sessionId = 0;
    std::u16string gmName;

protected:
    void CloseSteps() override;

private:
    void layout();
};

// The GM's request as the GM-service link remembered it.
struct GMChatRequest {
    uint32_t sessionId = 0;
    std::u16string gmName;
};
GMChatRequest& PendingGMChatRequest();

// Remembers the request (the name cut to 256 units) and asks "A GM is requesting a chat
// session." (question 51, whose yes opens the GM chat window). Nothing while a GM chat window is
// open.
constexpr int32_t GM_CHAT_QUESTION = 51;
void AskGMChatRequest(uint32_t sessionId, const char16_t* gmName);

namespace CGumpManager {
// Raises an open GM chat window; else, with a GM-service connection whose socket is valid,
// opens one for the remembered request at the saved place and size (0, 0, 640 x 480 when none
// was saved), minimised when it was saved so.
void OpenGMChat();
}  // namespace CGumpManager
