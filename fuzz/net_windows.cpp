// Feeds the handlers of the packets that open windows and prompts arbitrary packets, each in a
// heap copy of exactly its length, on a store that holds the player, a vendor with its goods, a
// book, a bulletin board with a message and a map item, with the gump manager and the speech
// line started. No browser is ever started: the opener's search path is an empty folder. After
// each input the store must agree with itself (StoreCheck.h) and no window may stay behind.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/multcli.h"
#include "gumps/InputWindow.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "support/GumpFixture.h"
#include "support/StoreCheck.h"
#include "support/TempDir.h"
#include "world/CObj.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

constexpr uint32_t PLAYER = 0x10;
constexpr uint32_t VENDOR = 0x20;
constexpr uint32_t MAP = 0x40000001;
constexpr uint32_t BOOK = 0x40000002;
constexpr uint32_t BOARD = 0x40000003;
constexpr uint32_t MESSAGE = 0x40000004;
constexpr uint32_t STOCK = 0x40000005;
constexpr uint32_t GOODS = 0x40000006;

struct World {
    kvtest::GumpWorld gumps{std::vector<kvtest::GumpWorld::Art>{{10, 262, 324}, {11, 200, 250}}};
    kvtest::TempDir noOpener;
    World() {
        setenv("PATH", noOpener.path().c_str(), 1);
        // The server-described windows measure and draw their texts in the unicode font.
        if (!kvtest::WriteSolidUnicodeFonts(gumps.hd(), u"abcdefghijklmnopqrstuvwxyz ")) std::abort();
        LoadUnicodeFont();
        kvtest::ObjectWorld::AddPlayer(PLAYER)->PlaceInWorld(PackXY(100, 100), 0);
        CApp::gameConnection = new CClientSock;
        CApp::inputWindow = new CInputWindow;
        InGame = 1;
    }
    // The objects the packets name, made again when they left.
    static void refill() {
        if (!CObjectManager::FindObject(VENDOR)) (new CMobile(VENDOR, 400, 0))->PlaceInWorld(PackXY(101, 100), 0);
        if (!CObjectManager::FindObject(STOCK)) {
            auto* stock = new CContainerObj(STOCK, 0x0E75, 0, true);
            stock->PlaceInWorld(PackXY(101, 101), 0);
        }
        if (!CObjectManager::FindObject(GOODS)) {
            if (auto* stock = dynamic_cast<CContainerObj*>(CObjectManager::FindObject(STOCK)))
                NewDynamicObj(GOODS, 0x0EED, 0)->PutInContainer(stock, PackXY(1, 1), 0);
        }
        if (!CObjectManager::FindObject(MAP)) (new CMapObj(MAP, 0x14EB, 0, true))->PlaceInWorld(PackXY(102, 100), 0);
        if (!CObjectManager::FindObject(BOOK)) NewDynamicObj(BOOK, 0x0FF0, 0)->PlaceInWorld(PackXY(103, 100), 0);
        if (!CObjectManager::FindObject(BOARD))
            (new CContainerObj(BOARD, 0x1E5E, 0, true))->PlaceInWorld(PackXY(104, 100), 0);
        if (!CObjectManager::FindObject(MESSAGE))
            if (auto* board = dynamic_cast<CContainerObj*>(CObjectManager::FindObject(BOARD)))
                NewDynamicObj(MESSAGE, 0x0EB0, 0)->PutInContainer(board, PackXY(0, 0), 0);
    }
};

void check() {
    const std::string fault = kvtest::StoreFault();
    if (!fault.empty()) {
        std::fprintf(stderr, "net_windows: %s\n", fault.c_str());
        std::abort();
    }
}

// The ids of these handlers, chosen by a byte of the input.
constexpr uint8_t kIds[] = {0x88, 0x90, 0x56, 0x93, 0x66, 0x71, 0x74, 0x9E, 0x3B, 0x7C,
                            0x9A, 0xC2, 0xA5, 0xA6, 0xAB, 0xB0, 0x6F, 0xB7, 0xB8};

// Serials the packets' first field most often names, so that the handlers reach their windows.
constexpr uint32_t kSerials[] = {PLAYER, VENDOR, MAP, BOOK, BOARD, MESSAGE, STOCK, GOODS};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    World::refill();
    ++data;
    --size;
    // A run of packets: a byte that picks the id (and, in its high bits, a known serial for the
    // first field), a length byte, and the packet's bytes after the id.
    for (size_t at = 0; at + 2 <= size;) {
        const size_t n = std::min<size_t>(data[at + 1] + 1u, size - at - 1);
        std::unique_ptr<uint8_t[]> piece(new uint8_t[n]);
        std::memcpy(piece.get(), data + at + 1, n);
        const uint8_t id = kIds[data[at] % sizeof kIds];
        piece[0] = id;
        if (flags & 1) {
            // The serial field: at 1 for a fixed-length id, at 3 (or 4 after a sub-command or
            // an action byte) for a variable one.
            const size_t field = (id == 0x88 || id == 0x90 || id == 0x56 || id == 0x93) ? 1
                                 : (id == 0x71 || id == 0x6F || id == 0xA6)           ? 4
                                                                                       : 3;
            const uint32_t serial = kSerials[(data[at] >> 5) % (sizeof kSerials / sizeof kSerials[0])];
            for (size_t i = 0; i < 4 && field + i < n; ++i) piece[field + i] = uint8_t(serial >> (24 - 8 * i));
        }
        PacketView view(piece.get(), n);
        FindPacketHandler(view.id())(view);
        at += n + 1;
        check();
    }
    CApp::gameConnection->sendBuffer.clear();
    CApp::inputWindow->promptPending = false;
    CGumpManager::CloseAllGumps();
    // A server-described window told "nodispose" outlives the closing of all gumps.
    std::vector<CGump*> kept;
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (g->IsGenericGump()) kept.push_back(g);
    for (CGump* g : kept) g->Close();
    CGumpManager::FreeRetired();
    if (CGumpManager::Front()) {
        std::fprintf(stderr, "net_windows: a window stayed open\n");
        std::abort();
    }
    return 0;
}
