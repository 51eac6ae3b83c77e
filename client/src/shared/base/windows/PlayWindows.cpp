/*
 * Builds a use request for the player's own mobile in a small stack buffer and sends it at once;
 * without a player nothing goes out.
 */
#include "windows/PlayWindows.h"

#include "app/CallRecord.h"
#include "app/multcli.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "world/objects.h"

void RequestOwnPaperdoll() {
    CPlayerMobile* player = CObjectManager::Player();
    if (!player) return;
    uint8_t bytes[8];
    PacketBuffer packet(bytes);
    PacketManager::BuildUseObject(packet, player->serial() | 0x80000000u);
    CClientSock::SendPacket(CApp::gameConnection, packet);
}
