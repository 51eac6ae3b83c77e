// The chat protocol: the open request 0xB5, the numbered server messages 0xB2, the text lines
// 0xB3 both ways, the texts of the language section "chat", the typed-line-to-command table
// and the small framed prompt (ChatDialog) that the protocol and the chat window open.
//
// The server sends numbers and arguments, never words: every text the player sees comes from
// the section "chat" of the user's language, a missing one counting as empty.
#pragma once

#include <cstdint>
#include <string>

#include "gumps/ChatControls.h"

class CButtonGump;
class PacketBuffer;
class PacketView;

// The text of the number in the section "chat" of the user's language; null when the section
// or the entry is missing.
const char16_t* GetChatText(int number);
// The same as a string; empty when missing.
std::u16string ChatText(int number);

// Copies the text, "%1" standing for the first argument and "%" with any other character for
// the second; a "%" at the very end ends the copy. The first and last unit of every first
// argument inserted are given back through nameFirst / nameLast (-1 when none was inserted).
std::u16string FormatChatLine(const char16_t* text, const char16_t* first, const char16_t* second,
                              int32_t* nameFirst = nullptr, int32_t* nameLast = nullptr);

// The command a typed line becomes: the letter of the first keyword row whose keyword (all but
// its last unit, at least two units long) begins the line without regard to case, followed by
// the rest of the line with one blank skipped; "a" and the whole line when no row matches.
std::u16string ChatCommandForLine(const char16_t* line);

// The chat open request 0xB5 (64 bytes): a zero byte, the chat name as 30 big-endian UTF-16
// units (cut at 30, zeros after its end) and two zero bytes.
void BuildChatOpenPacket(PacketBuffer& buffer, const char16_t* name);
// Sends 0xB5 with the name on the game connection when it is open.
void SendChatOpenRequest(const char16_t* name);

// The chat line 0xB3: id, length, the user's 4-byte language code, the command's UTF-16 units
// and a 0 unit. A command too long for the 16-bit length is cut.
constexpr size_t CHAT_TEXT_MOST_UNITS = (0xFFFF - 9) / 2;
void BuildChatTextPacket(PacketBuffer& buffer, const char16_t* command);
// Builds and sends 0xB3 with the command on the game connection when it is open.
void SendChatCommand(const std::u16string& command);

// The framed prompt with one input line (label 3 null) or two. With an owner it reports to the
// owner when it closes; without one a confirmed prompt asks the server to open the chat under
// the typed name.
class ChatDialog : public ChatBaseGump {
public:
    static constexpr int32_t WIDTH = 200, ROW = 18;
    static constexpr int HORIZONTAL_ART = 2700, VERTICAL_ART = 2701, CANCEL_ART = 2708, CANCEL_PRESSED_ART = 2709,
                         OK_ART = 2714, OK_PRESSED_ART = 2715;

    ChatDialog(ChatBaseGump* owner, int32_t dialogId, const char16_t* label1, const char16_t* label2,
               const char16_t* label3);

    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t x, int32_t y) override { return HitTestChildren(x, y); }
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override { CloseOnRightUp(x, y); }
    void HandleKey(int32_t key) override;
    void HandleButtonPress(int32_t value) override;
    void Resize(int32_t w, int32_t h, int32_t) override;
    int OnTextEntered(const char16_t* text, CGump* source) override;
    void ReleaseFocus() override;

    // The keyboard to the first input line, its caret at the end.
    void FocusFirstLine();
    // Clears the cancelled flag and closes (the report follows from the close).
    void Confirm();

    std::u16string InputText(int line) const;

    GumpRef owner;
    int32_t dialogId = -1;
    int32_t cancelled = 1;
    ChatBorder* borders[7] = {};
    ChatTextBox* label1Box = nullptr;
    ChatTextBox* label2Box = nullptr;
    ChatTextBox* input1 = nullptr;
    ChatTextBox* label3Box = nullptr;
    ChatTextBox* input2 = nullptr;
    CButtonGump* cancelButton = nullptr;
    CButtonGump* okButton = nullptr;
    ChatTextBox* keyboard = nullptr;

protected:
    void CloseSteps() override;

private:
    void layout();
    void giveKeyboard(ChatTextBox* box);
};
