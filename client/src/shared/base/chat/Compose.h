// The messenger's compose windows. Not built yet beyond the hand-off that other parts of the
// client use to open a new message with prepared fields: it notes its call (CallRecord) and
// keeps the fields; nothing is sent.
#pragma once

#include <string>

struct PreparedMessage {
    std::u16string recipientAddress, recipientText, subject, body, title;
};

// Opens the new-message window with the fields filled in. The player sends or cancels it;
// the sender is always the player's own.
void OpenPreparedMessage(const PreparedMessage& message);
// The fields of the last call (kept until the window is built).
const PreparedMessage& LastPreparedMessage();
