#include "net/PacketRecordReport.h"

#include "app/CallRecord.h"

namespace PacketManager {

void BuildRecordReport(PacketBuffer&, uint32_t, uint16_t, const uint8_t*) {
    CallRecord::note("PacketManager::BuildRecordReport");
}

void SendRecordReport(const PacketBuffer&) { CallRecord::note("CClientSock::SendPacket"); }

}  // namespace PacketManager
