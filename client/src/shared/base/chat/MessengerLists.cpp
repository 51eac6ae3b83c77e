/*
 * Both draws currently just note the call and raise a counter.
 */
#include "chat/MessengerLists.h"

#include "app/CallRecord.h"

void MessageListBox::Draw() {
    CallRecord::note("MessageListBox::Draw");
    ++draws;
}

void AddressListBox::Draw() {
    CallRecord::note("AddressListBox::Draw");
    ++draws;
}
