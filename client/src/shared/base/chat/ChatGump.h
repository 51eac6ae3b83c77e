// The chat window (ChatGump): a framed, resizable window with two drop-down titles (the
// conferences and the commands), the message box, the input line, the member list, minimise and
// close buttons, a sizing grip and a pane divider that sets the room of the member list and of
// the input line; and the drop-down list that opens under a title (ChatListPane).
//
// The server opens the window (one at a time: a new one replaces the old) and the chat packets
// find it through ChatGump::Current. Closing the window while in the game tells the server the
// player left the chat ("X").
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gumps/ChatControls.h"

class CButtonGump;
class ChatGump;

// The line colours of a status (and of a 0xB3 line's kind): 1 and 3 ops, 2 muted, 4 self,
// 5 the system message colour for both, any other the text and name colours.
void ChatLineColours(int32_t status, int32_t& text, int32_t& name);
// The minimised look of a window of the chat family (frame 1): built from the minimised art,
// with the alert art over it when asked; drawn at the window's place; hit where not 0.
void BuildChatMinimised(CGump& window, bool alert);
void DrawChatMinimised(const CGump& window, const KVRect& dirty);
bool ChatMinimisedHit(const CGump& window, int32_t x, int32_t y);
// The chat and GM chat windows have no frame of their own: open, they draw and are hit as their
// parts; minimised, as their minimised look. The deepest part under a point, else the window.
void DrawChatWindow(CGump& window, const KVRect& dirty);
bool ChatWindowHit(CGump& window, int32_t x, int32_t y);
CGump* ChatWindowGumpAt(CGump& window, int32_t x, int32_t y, const CGump* excluded);
// With translation on click (the helper on, automatic translation off): the message line under
// the pointer, when its language is not the user's, goes to the translation helper; the answer
// is added to the window's message box.
void TranslateLineUnderPointer(CGump& window, ChatTextBox* box);

// The drop-down list of a title: rows in the menu colour, at most eleven in view.
class ChatListPane : public ChatBaseGump {
public:
    static constexpr int32_t MOST_ROWS_SHOWN = 11;
    ChatListPane(ChatGump* window, const std::vector<std::pair<std::u16string, std::u16string>>& rows,
                 int32_t background);

    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t x, int32_t y) override { return HitTestChildren(x, y); }
    void HandleLButtonDown(int32_t x, int32_t y) override { ForwardLButtonDown(x, y); }
    void HandleLButtonUp(int32_t x, int32_t y) override { ForwardLButtonUp(x, y); }
    void HandleMouseDrag(int32_t x, int32_t y) override { ForwardMouseDrag(x, y); }
    void HandleRButtonUp(int32_t x, int32_t y) override { CloseOnRightUp(x, y); }
    void OnRowChosen(const char16_t* text, CGump* source) override;
    void OnTextScrolled(int32_t position, int32_t total, int32_t box) override;
    void OnScrollBarMoved(int32_t position, int32_t range, CGump* source) override;
    void OnScrollBarStep(int32_t direction, CGump* source) override;

    // The size the rows want, limited to the window; a shown pane only shrinks to new limits.
    void Fit(bool firstTime);
    void Layout();

    GumpRef window;
    ChatBorder* borders[4] = {};
    ChatTextBox* rows = nullptr;
    ChatScrollBar* scrollBar = nullptr;
    int32_t rowCount = 0;
    int32_t widest = 0;

protected:
    void CloseSteps() override;
};

class ChatGump : public ChatBaseGump {
public:
    static constexpr int HORIZONTAL_ART = 2700, VERTICAL_ART = 2701, GRIP_ART = 2703, CLOSE_ART = 2708,
                         CLOSE_PRESSED_ART = 2709, MINIMISE_ART = 2710, MINIMISE_PRESSED_ART = 2711,
                         MINIMISED_ART = 2642, ALERT_ART = 2643, DROP_ART = 252, DROP_PRESSED_ART = 253,
                         TRACK_ART = 256;
    static constexpr int32_t DEFAULT_PANE_WIDTH = 200, DEFAULT_PANE_HEIGHT = 120;
    static constexpr int32_t DIVIDER_LEAST_X = 34, DIVIDER_LEAST_Y = 90;
    // The box ids of the five text boxes.
    enum : int32_t { CONFERENCE_TITLE = 0, COMMAND_TITLE = 1, MESSAGES = 2, INPUT = 3, MEMBERS = 4 };

    ChatGump(int32_t x, int32_t y, int32_t width, int32_t height, const char16_t* chatName);

    // The open chat window; null when none.
    static ChatGump* Current();
    // Opens the window for the chat name where the desktop saved it (0, 0, 640 x 480 when
    // nothing was saved), minimised when saved so. An open window is closed first, without
    // telling the server the player left.
    static ChatGump* Open(const char16_t* chatName);
    // The least width and height at which every part keeps a positive size.
    static void LeastSize(int32_t& width, int32_t& height);

    void AddUserLine(const char16_t* line, int32_t status, int32_t nameFirst, int32_t nameLast, const char* language);
    void AddConference(const char16_t* name, bool needsPassword);
    void RemoveConference(const char16_t* name);
    // A member by the name with its status digit in front; an entry of that name is updated.
    void AddMember(const char16_t* withStatus);
    void RemoveMember(const char16_t* name);
    void ClearMembers();
    void SetConferenceTitle(const char16_t* title);
    // Marks the minimised window with the alert art once until it is restored.
    void MarkAlert();

    int32_t GetDividerX() const;
    int32_t GetDividerY() const;
    void OnPaneClosed(ChatListPane* pane);

    bool IsChatGump() const override { return true; }
    CGump* GetGumpAt(int32_t x, int32_t y, const CGump* excluded) override;
    bool IsPointInside(int32_t x, int32_t y) override;
    void Draw(const KVRect& dirty) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override { DragMouseDrag(x, y); }
    void HandleMouseIdle() override { DragIdle(); }
    void Resize(int32_t a, int32_t b, int32_t divider) override;
    void HandleKey(int32_t key) override;
    void ReleaseFocus() override;
    void HandleButtonPress(int32_t value) override;
    void OnRowChosen(const char16_t* text, CGump* source) override;
    void OnTextScrolled(int32_t position, int32_t total, int32_t box) override;
    int OnTextEntered(const char16_t* text, CGump* source) override;
    void OnScrollBarMoved(int32_t position, int32_t range, CGump* source) override;
    void OnScrollBarStep(int32_t direction, CGump* source) override;
    void OnDialogDone(CGump* dialog, const char16_t* text1, const char16_t* text2) override;

    // Opens the divider's outline (the divider handle's callback).
    void StartDivider();
    // The input focus to the window, the caret at the end of the input line.
    void FocusInput();

    CButtonGump* minimiseButton = nullptr;
    CButtonGump* grip = nullptr;
    CButtonGump* dividerHandle = nullptr;
    CButtonGump* closeButton = nullptr;
    CButtonGump* conferenceButton = nullptr;
    CButtonGump* commandButton = nullptr;
    ChatTextBox* conferenceTitle = nullptr;
    ChatTextBox* commandTitle = nullptr;
    ChatTextBox* messages = nullptr;
    ChatTextBox* input = nullptr;
    ChatTextBox* members = nullptr;
    ChatScrollBar* messageBar = nullptr;
    ChatScrollBar* memberBar = nullptr;
    ChatBorder* borders[9] = {};
    GumpRef conferencePane, commandPane;
    int32_t paneHeight = DEFAULT_PANE_HEIGHT, paneWidth = DEFAULT_PANE_WIDTH;
    std::vector<std::pair<std::u16string, std::u16string>> conferences;  // row 0: the new-conference row
    std::vector<std::pair<std::u16string, std::u16string>> commands;
    std::u16string chatName;
    int32_t alertShown = 0;
    // Set when a new window replaces this one: its close then does not tell the server.
    bool replaced = false;

protected:
    void CloseSteps() override;

private:
    void layout();
    void clampPanes();
    void keepGeometry();
};
