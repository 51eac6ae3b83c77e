// Feeds the extended command handler arbitrary 0xBF packets, each in a heap copy of exactly
// its length, on the game connection or another shard's, with a party of known and unknown
// members, their status bars, the party windows, a server-described gump and an item whose
// property popups come and go. After each packet the party windows must still be open and the
// chat window still the manager's; the sanitizers catch any read or write past a packet.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/ServerConnection.h"
#include "app/multcli.h"
#include "gumps/Journal.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "support/GumpFixture.h"
#include "windows/BarkGump.h"
#include "windows/PartyGump.h"
#include "windows/PartyList.h"
#include "windows/PlayWindows.h"
#include "world/CObj.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

constexpr uint32_t PLAYER = 0x10;
constexpr uint32_t FIRST_MEMBER = 0x200;
constexpr int KNOWN_MEMBERS = 4;
constexpr uint32_t ITEM = 0x40000100;

struct World {
    kvtest::GumpWorld gumps{{{2051, 100, 40}, {2052, 120, 30}}};
    ServerConnection* game = nullptr;
    ServerConnection* other = nullptr;
    World() {
        // The party chat window measures its lines in the unicode font.
        std::u16string codes;
        for (char16_t c = 32; c < 127; ++c) codes += c;
        if (!kvtest::WriteSolidUnicodeFonts(gumps.hd(), codes)) std::abort();
        LoadUnicodeFont();
        ServerConnections::clear();
        game = add("");
        other = add("Second Shard");
        CApp::gameConnection = game->connection.get();
        CApp::playerSerial = PLAYER;
        CApp::playerObject = new CPlayerMobile(PLAYER, 400, 0);
        CApp::playerObject->PlaceInWorld(PackXY(100, 100), 0);
    }
    static ServerConnection* add(const char* name) {
        auto entry = std::make_unique<ServerConnection>();
        entry->name = name;
        entry->connection = std::make_unique<CClientSock>();
        return ServerConnections::add(std::move(entry));
    }
    // The members and the item, made again when a packet's effects removed them.
    static void refill() {
        for (uint32_t i = 0; i < KNOWN_MEMBERS; ++i)
            if (!CObjectManager::FindObject(FIRST_MEMBER + i))
                (new CMobile(FIRST_MEMBER + i, 400, 0))->PlaceInWorld(PackXY(int16_t(101 + i), 100), 0);
        if (!CObjectManager::FindObject(ITEM)) NewDynamicObj(ITEM, 0x0EED, 0)->PlaceInWorld(PackXY(100, 101), 0);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    ++data;
    --size;
    World::refill();
    PartyList::Reset();
    if (flags & 1) {
        PartyList::members()[0] = {PLAYER, "Aldric"};
        PartyList::members()[1] = {FIRST_MEMBER, "Mirela"};
    }
    GumpRef partyWindow, chatWindow, generic;
    if (flags & 2) {
        auto* window = new PartyGump;
        window->Attach(nullptr);
        partyWindow = window;
        auto* chat = new PartyChatGump;
        chat->Attach(nullptr);
        chatWindow = chat;
    }
    if (flags & 4) {
        generic = new GenericGump(0, 0, "", {}, 0, int32_t(flags >> 4));
    }
    ServerConnection* on = (flags & 8) ? world.other : world.game;
    // A run of packets: a length byte n, then n bytes after the id and length header (the
    // header takes the packet's real length, as the cutter gives it).
    for (size_t at = 0; at < size;) {
        const size_t n = std::min<size_t>(data[at], size - at - 1);
        const size_t total = n + 3;
        std::unique_ptr<uint8_t[]> piece(new uint8_t[total]);
        piece[0] = 0xBF;
        piece[1] = uint8_t(total >> 8);
        piece[2] = uint8_t(total);
        std::memcpy(piece.get() + 3, data + at + 1, n);
        PacketView view(piece.get(), total);
        ServerConnections::setCurrent(on);
        FindPacketHandler(0xBF)(view);
        ServerConnections::setCurrent(nullptr);
        at += n + 1;
        if ((flags & 2) && (!partyWindow || !chatWindow)) std::abort();
        if ((flags & 2) && PartyChatGump::Find() != chatWindow.get()) std::abort();
    }
    CApp::gameConnection->sendBuffer.clear();
    world.other->connection->sendBuffer.clear();
    ReleaseSystemBarks();
    ClearSystemBarkLines();
    CGumpManager::CloseAllGumps();
    CGumpManager::FreeRetired();
    return 0;
}
