#include "net/GMSSock.h"

#include "app/CallRecord.h"
#include "net/ClientSock.h"

namespace {

std::vector<std::pair<int, std::u16string>>& commandRecord() {
    static std::vector<std::pair<int, std::u16string>> record;
    return record;
}

}  // namespace

CGMSSock::CGMSSock() = default;

CGMSSock::~CGMSSock() { CSocket::Close(socket); }

void CGMSSock::SelectPoll() {
    if (!isOpen()) return;
}

int CGMSSock::SendCommand(int type, const char16_t* text) {
    CallRecord::note("CGMSSock::SendCommand");
    commandRecord().emplace_back(type, text ? text : u"");
    return 0;
}

std::vector<std::pair<int, std::u16string>> CGMSSock::TakeCommandRecord() {
    std::vector<std::pair<int, std::u16string>> out;
    out.swap(commandRecord());
    return out;
}
