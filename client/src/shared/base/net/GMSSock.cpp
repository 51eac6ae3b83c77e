#include "net/GMSSock.h"

#include "net/ClientSock.h"

CGMSSock::CGMSSock() = default;

CGMSSock::~CGMSSock() { CSocket::Close(socket); }

void CGMSSock::SelectPoll() {
    if (!isOpen()) return;
}
