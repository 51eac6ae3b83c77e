#include "net/PacketRecordReport.h"

#include "app/CallRecord.h"

namespace PacketManager {

// The builder is PacketManager's own (net/PacketManager.cpp); only the send is still a least
// body that notes its call.
void SendRecordReport(const PacketBuffer&) { CallRecord::note("CClientSock::SendPacket"); }

}  // namespace PacketManager
