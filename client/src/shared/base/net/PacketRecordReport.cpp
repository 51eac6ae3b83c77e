#include "net/PacketRecordReport.h"

#include "app/CallRecord.h"

namespace PacketManager {

void SendRecordReport(const PacketBuffer&) { CallRecord::note("CClientSock::SendPacket"); }

}  // namespace PacketManager
