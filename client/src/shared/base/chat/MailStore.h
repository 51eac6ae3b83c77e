// The messenger's message store and address book, held in memory only. Not built yet beyond
// their emptying, which notes its call (CallRecord).
#pragma once

namespace MailStore {
void Reset();
}

namespace AddressBook {
void Reset();
}
