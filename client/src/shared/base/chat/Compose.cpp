#include "chat/Compose.h"

#include "app/CallRecord.h"

namespace {

PreparedMessage g_last;

}  // namespace

void OpenPreparedMessage(const PreparedMessage& message) {
    CallRecord::note("OpenPreparedMessage");
    g_last = message;
}

const PreparedMessage& LastPreparedMessage() { return g_last; }
