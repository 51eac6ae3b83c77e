// The messenger's list views that own the message and address rows: the message list keeps a
// selection range of row ids, the address list a selected index; the rows change them and ask
// the list to redraw. The lists' own drawing is not built yet: Draw notes its call.
#pragma once

#include <cstdint>

#include "gumps/ChatControls.h"

class MessageListBox : public ChatBaseGump {
public:
    MessageListBox() { nameTag = "MessageListBox"; }
    void Draw();
    using CGump::Draw;

    int32_t selectionFirst = -1;
    int32_t selectionLast = -1;
    int32_t draws = 0;
};

class AddressListBox : public ChatBaseGump {
public:
    AddressListBox() { nameTag = "AddressListBox"; }
    void Draw();
    using CGump::Draw;

    int32_t selectedIndex = -1;
    int32_t draws = 0;
};
