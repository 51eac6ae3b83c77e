#include "chat/MailStore.h"

#include "app/CallRecord.h"

namespace MailStore {
void Reset() { CallRecord::note("MailStore::Reset"); }
}  // namespace MailStore

namespace AddressBook {
void Reset() { CallRecord::note("AddressBook::Reset"); }
}  // namespace AddressBook
