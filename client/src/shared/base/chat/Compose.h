// The messenger's writing windows: the compose window (a new message, a reply or a forward),
// the new-message window that other parts of the client open with prepared fields, the
// Addresses window and the address picker. A finished message goes to the GM-service link as
// one text in command 7; header fields lose their line breaks, and a message longer than the
// link can take is refused with the window left open.
#pragma once

#include <cstdint>
#include <string>

#include "chat/Messenger.h"

struct PreparedMessage {
    std::u16string recipientAddress, recipientText, subject, body, title;
};

// Opens the new-message window with the fields filled in (fixed recipient, prepared subject
// and body). The player sends or cancels it; the sender is always the player's own.
void OpenPreparedMessage(const PreparedMessage& message);
// The fields of the last call.
const PreparedMessage& LastPreparedMessage();

constexpr const char16_t* RECIPIENT_PLACEHOLDER = u"[Click here to select recipient.]";
constexpr const char16_t* SUBJECT_PLACEHOLDER = u"[Enter message subject here.]";

// The part both writing windows share: the TO, SUBJECT and body boxes, the chosen address and
// the sending.
class MessengerWriteGump : public HTMLGump {
public:
    MessengerWriteGump();
    void HandleTab() override;
    bool OnQuestionAnswered(int32_t id, int32_t value, const char16_t* text) override;
    // Whether the body has lost its placeholder (it was touched or given real text).
    bool BodyWritten() const;

    // The recipient text of an entry: its name, and " (description)" for a plain entry; the
    // placeholder for no entry.
    static std::u16string RecipientText(int32_t index);

    int32_t addressIndex = -1;
    uint8_t quote = 0;

protected:
    void CloseSteps() override;
    void askDiscard();
    void openPicker();
    // The sender text for the chosen entry (the account name for a special one).
    std::u16string senderText() const;
    // Builds the mail and sends it as command 7 (then the window closes); a mail the link cannot
    // take is refused with a notice and the window stays.
    void sendMail(const std::u16string& address, const std::u16string& name, const std::u16string& description);
};

class MessengerComposeGump : public MessengerWriteGump {
public:
    MessengerComposeGump(int32_t x, int32_t y, int32_t w, int32_t h, int32_t addressIndex, int32_t replyIndex,
                         int32_t forwardIndex);
    void HandleButtonPress(int32_t part) override;
    void BeforeDraw() override;
    bool CanSend() const;
};

class MessengerNewMessageGump : public MessengerWriteGump {
public:
    MessengerNewMessageGump(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t recipientSelectable,
                            const char16_t* recipientAddress, const char16_t* recipientText, uint8_t senderIsAccount,
                            uint8_t subjectFlag, const char16_t* subject, uint8_t bodyFlag, const char16_t* body,
                            const char16_t* title);
    void HandleButtonPress(int32_t part) override;
    void BeforeDraw() override;
    bool CanSend() const;

    std::u16string fixedAddress;
};

class MessengerAddressGump : public HTMLGump {
public:
    MessengerAddressGump(int32_t x, int32_t y, int32_t w, int32_t h);
    static MessengerAddressGump* Open();
    void HandleButtonPress(int32_t part) override;
    bool OnQuestionAnswered(int32_t id, int32_t value, const char16_t* text) override;
    void BeforeDraw() override;

protected:
    void CloseSteps() override;
};

class MessengerAddressPickGump : public HTMLGump {
public:
    MessengerAddressPickGump(CGump* asking, int32_t x, int32_t y, int32_t w, int32_t h);
    static MessengerAddressPickGump* Open();
    void HandleButtonPress(int32_t part) override;

    GumpRef asker;

protected:
    void CloseSteps() override;
};

// The open compose or new-message window, or null.
MessengerWriteGump* ComposeWindow();
bool ComposeWindowOpen();
bool IsComposeWindow(const CGump* gump);
// Brings the open address picker to the front.
void RaiseAddressPicker();
// Closes the compose window, the Addresses window and the picker (the Messages window goes).
void CloseComposeWindows();
