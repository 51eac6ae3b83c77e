// The mail windows: the Messages window (the message list with reply, forward, delete, write
// and the address book) and the Read Message window (one message with its header rows and
// body). Bodies are fetched on demand: a button that needs a body that has not arrived records
// a pending action for that message and asks for it; when the body arrives the link carries
// the action out once.
#pragma once

#include <cstdint>

#include "chat/Messenger.h"

// What waits for a body: the action (-1 none, 7 reply, 10 forward, 49 open), the message's
// number and which window asked.
struct PendingBody {
    int32_t action = -1;
    int32_t number = 0;
    uint8_t fromMessages = 0;
    uint8_t fromRead = 0;
};
PendingBody& PendingBodyRequest();
void ResetPendingBody();
// The body of message index has arrived: the pending action for that message is carried out
// and cleared; a body nobody waits for opens nothing.
void CarryOutPendingBody(int32_t index);

class MessengerListGump : public HTMLGump {
public:
    MessengerListGump(int32_t x, int32_t y, int32_t w, int32_t h);
    static MessengerListGump* Open();
    void HandleButtonPress(int32_t part) override;
    bool OnQuestionAnswered(int32_t id, int32_t value, const char16_t* text) override;
    void BeforeDraw() override;
    // The first selected index (-1 none).
    int32_t Selection() const;

protected:
    void CloseSteps() override;
};

class MessengerReadGump : public HTMLGump {
public:
    MessengerReadGump(int32_t x, int32_t y, int32_t w, int32_t h, int32_t index);
    static MessengerReadGump* Open();
    void HandleButtonPress(int32_t part) override;
    bool OnQuestionAnswered(int32_t id, int32_t value, const char16_t* text) override;
    void BeforeDraw() override;

protected:
    void CloseSteps() override;
};

// Removes the address entry of the message's sender (exact address) with command 5.
void RemoveSenderAddress(int32_t messageIndex);
// The address line of an entry: <address> "name" (description).
std::u16string AddressLine(const char16_t* address, const char16_t* name, const char16_t* description);
