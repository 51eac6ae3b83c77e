// Feeds the staff help queue's handlers (0xC3 calls, 0xCB queue sizes) arbitrary packets, each in
// a heap copy of exactly its length, with the gump manager started and a second shard in the
// connection list, then lets some inputs act on the call shown through the staff menu's items
// (a byte of the input picks one). No window but the viewer and the note may stay behind, and
// each is closed after the input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/ServerConnection.h"
#include "app/multcli.h"
#include "chat/HelpQueue.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "support/GumpFixture.h"

namespace {

struct World {
    kvtest::GumpWorld gumps{std::vector<kvtest::GumpWorld::Art>{{3000, 6, 5}, {3001, 4, 5}, {3004, 4, 4}, {2080, 300, 40}}};
    World() {
        auto game = std::make_unique<ServerConnection>();
        game->name = "Kestravel Test";
        game->connection = std::make_unique<CClientSock>();
        CApp::gameConnection = ServerConnections::add(std::move(game))->connection.get();
        auto other = std::make_unique<ServerConnection>();
        other->name = "Farholm";
        other->connection = std::make_unique<CClientSock>();
        ServerConnections::add(std::move(other));
        InGame = 1;
        CApp::playerSerial = 0x100;
    }
};

constexpr uint8_t kIds[] = {0xC3, 0xCB};
constexpr int kMenuIds[] = {0, 1, 3, 5, 20, 21, 23, 28, 35, 37, 38, 39, 40};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size < 1) return 0;
    const uint8_t menu = data[0];
    ++data;
    --size;
    // A run of packets: a byte that picks the id, a length byte, and the packet's bytes after the
    // id; a variable packet's own length field is set to the piece's length when the picking
    // byte's high bit is clear.
    for (size_t at = 0; at + 2 <= size;) {
        const size_t n = std::min<size_t>(data[at + 1] + 1u, size - at - 1);
        std::unique_ptr<uint8_t[]> piece(new uint8_t[n]);
        std::memcpy(piece.get(), data + at + 1, n);
        const uint8_t id = kIds[data[at] % sizeof kIds];
        piece[0] = id;
        if (id == 0xC3 && n >= 3 && !(data[at] & 0x80)) {
            piece[1] = uint8_t(n >> 8);
            piece[2] = uint8_t(n);
        }
        PacketView view(piece.get(), n);
        FindPacketHandler(view.id())(view);
        at += n + 1;
    }
    HelpQueueMenuChoice(kMenuIds[menu % (sizeof kMenuIds / sizeof kMenuIds[0])]);
    CApp::gameConnection->sendBuffer.clear();
    CGumpManager::CloseAllGumps();
    CGumpManager::FreeRetired();
    ResetHelpQueue();
    if (CGumpManager::Front()) {
        std::fprintf(stderr, "net_staff: a window stayed open\n");
        std::abort();
    }
    return 0;
}
