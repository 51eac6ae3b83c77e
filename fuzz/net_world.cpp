// Feeds the movement, target, world object, status and world-state handlers arbitrary
// packets, each in a heap copy of exactly its length, on a store that holds the player,
// another mobile and a few items, with and without a placement preview; a flag of the input
// answers the cursor at once with one of the objects or a cancel, another leaves a
// player-select field waiting for a name. A party member's creature may stand by that left the
// world (not active) with four steps queued, and the serial tokens 0xFFFFFF01 to 0xFFFFFF04 in
// a packet stand for the player, the other mobile, that creature and the box, so that packets
// naming them are easy to reach. After each input the player stays placed and unheld, and the
// store must agree with itself (StoreCheck.h): look-ups, lists, owners and the cell index. The
// effects, sequences and weather that the packets start then run a few updates.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/ByteOrder.h"
#include "app/multcli.h"
#include "gumps/InputControls.h"
#include "gumps/Sequence.h"
#include "gumps/WeatherManager.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "net/TargetPackets.h"
#include "support/ObjectWorld.h"
#include "support/StoreCheck.h"
#include "support/TileDataWriter.h"
#include "windows/PartyList.h"
#include "world/AnimList.h"
#include "world/CObj.h"
#include "world/Mobiles.h"
#include "world/MultiPreview.h"
#include "world/objects.h"

namespace {

constexpr uint32_t PLAYER = 0x10;
constexpr uint32_t GUARD = 0x20;
constexpr uint32_t COIN = 0x40000001;
constexpr uint32_t BOX = 0x40000002;
constexpr uint32_t MEMBER = 0x30;
constexpr uint32_t kTokens[] = {PLAYER, GUARD, MEMBER, BOX};

// A container graphic, so that worn and contained items can hold others.
kvtest::TileDataWriter tiles() {
    kvtest::TileDataWriter t;
    kvtest::ItemTile box;
    box.flags = TileFlag::CONTAINER;
    t.setItem(0x0E75, box);
    return t;
}

struct World {
    kvtest::ObjectWorld store{tiles(), kvtest::DataSetWriter{}};
    CMultiPreview preview;
    World() {
        preview.Init();
        CGumpManager::startup();
        WeatherManager::startup();
        CApp::playerSerial = PLAYER;
        CApp::playerObject = new CPlayerMobile(PLAYER, 400, 0);
        CApp::playerObject->PlaceInWorld(PackXY(100, 100), 0);
        CApp::gameConnection = new CClientSock;
    }
    // The other mobile and the item next to the player, made again when they left.
    static void refill() {
        const CPlayerMobile* player = CObjectManager::Player();
        if (!CObjectManager::FindObject(GUARD))
            (new CMobile(GUARD, 400, 0))->PlaceInWorld(PackXY(player->x + 1, player->y), player->z);
        if (!CObjectManager::FindObject(COIN))
            NewDynamicObj(COIN, 0x0EED, 0)->PlaceInWorld(PackXY(player->x + 2, player->y), player->z);
        if (!CObjectManager::FindObject(BOX))
            (new CContainerObj(BOX, 0x0E75, 0, true))->PlaceInWorld(PackXY(player->x, player->y + 1), player->z);
    }
    // A party member's creature with four steps queued that left the world, as 0x1D leaves one.
    static void inactiveMember() {
        PartyList::members()[0].serial = MEMBER;
        if (CObjectManager::FindObject(MEMBER)) return;
        const CPlayerMobile* player = CObjectManager::Player();
        (new CMobile(MEMBER, 400, 0))->PlaceInWorld(PackXY(player->x - 1, player->y), player->z);
        for (int i = 0; i < CMobile::STEP_QUEUE_SIZE; ++i) {
            ObjectInfo info;
            info.serial = MEMBER;
            info.graphic = 400;
            info.x = player->x - 2 - i;
            info.y = player->y;
            info.z = player->z;
            CObjectManager::HandleMove(info);
        }
        // A small update range (0xC8) may have released it already.
        CItemObj* member = CObjectManager::FindObject(MEMBER);
        if (!member) return;
        member->RemoveFromWorld();
        member->active = 0;
    }
    // A player-select field that picked the other mobile and waits for its name.
    static void awaitName() {
        auto* field = new CInputControlGump(CInputControlGump::Sized{}, 10, 10, nullptr, 120, 17, 0, 29, 1, 0, 0, 0, 0);
        field->Attach(nullptr);
        field->playerSelect = 1;
        for (int i = 0; i < 2; ++i) {
            field->HandleLButtonDown(5, 5);
            field->HandleLButtonUp(5, 5);
        }
        if (CApp::targetCallback == PlayerSelectTargetPicked) CApp::targetCallback(CObjectManager::FindObject(GUARD));
    }
};

void check() {
    CPlayerMobile* player = CObjectManager::Player();
    // The player stays placed; the store's check finds it in its cell.
    if (!player || CObjectManager::FindObject(PLAYER) != player || player->notPlaced || player->owner) std::abort();
    if ((player->lightId & 0x7F) > 7) std::abort();
    const std::string fault = kvtest::StoreFault();
    if (!fault.empty()) {
        std::fprintf(stderr, "net_world: %s\n", fault.c_str());
        std::abort();
    }
}

// The ids these handlers take, chosen by the packet's first byte.
constexpr uint8_t kIds[] = {0x20, 0x21, 0x22, 0x97, 0x38, 0x6C, 0x99, 0xB4, 0x1A, 0x1D, 0x77, 0x78, 0x25, 0x3C,
                            0x2E, 0x89, 0xC4, 0x27, 0x28, 0x29, 0x6E, 0xAF, 0x11, 0x2D, 0xA1, 0xA2, 0xA3, 0x72,
                            0x3A, 0x2C, 0xAA, 0x15, 0x39, 0x54, 0x6D, 0x65, 0x4E, 0x70, 0xC0, 0xC7, 0x23, 0x7B,
                            0xBC, 0x5B, 0xBA, 0xC8, 0xB9, 0x24, 0x98};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    MultiPreview = (flags & 1) ? &world.preview : nullptr;
    World::refill();
    if (flags & 0x40) World::awaitName();
    if (flags & 0x80) World::inactiveMember();
    ++data;
    --size;
    // A run of packets: a byte that picks the id, a length byte (the id takes its place in the
    // copy) and the packet's bytes after the id.
    for (size_t at = 0; at + 2 <= size;) {
        const size_t n = std::min<size_t>(data[at + 1] + 1u, size - at - 1);
        std::unique_ptr<uint8_t[]> piece(new uint8_t[n]);
        std::memcpy(piece.get(), data + at + 1, n);
        piece[0] = kIds[data[at] % sizeof kIds];
        for (size_t i = 1; i + 4 <= n; ++i)
            if (piece[i] == 0xFF && piece[i + 1] == 0xFF && piece[i + 2] == 0xFF && piece[i + 3] >= 1 &&
                piece[i + 3] <= 4)
                ByteOrder::writeBE32(&piece[i], kTokens[piece[i + 3] - 1]);
        PacketView view(piece.get(), n);
        FindPacketHandler(view.id())(view);
        at += n + 1;
        if (CApp::targeting && (flags & 2)) {
            switch ((flags >> 2) % 4) {
            case 0: PacketManager::SendTargetCancel(); break;
            case 1: PacketManager::SendTargetObject(CObjectManager::Player()); break;
            case 2: PacketManager::SendTargetObject(CObjectManager::FindObject(GUARD)); break;
            default: PacketManager::SendTargetObject(CObjectManager::FindObject(COIN)); break;
            }
        }
        check();
    }
    CApp::gameConnection->sendBuffer.clear();
    // The effects, sequences and weather the packets made run a few updates, mobiles and all.
    for (int i = 0; i < 4; ++i) {
        CGumpManager::Update();
        WeatherManager::Update();
        AnimList::Tick();
        check();
    }
    Sequences::Clear();
    WeatherManager::Stop();
    CGumpManager::CloseAllGumps();
    CGumpManager::FreeRetired();
    if (CItemObj* member = CObjectManager::FindObject(MEMBER)) member->Release();
    PartyList::Reset();
    MultiPreview = nullptr;
    world.preview.Clear();
    return 0;
}
