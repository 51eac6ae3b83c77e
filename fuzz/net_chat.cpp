// Feeds the chat handlers (0xB2, 0xB3, 0xB5) arbitrary packets, each in a heap copy of exactly
// its length, with a chat window open (made again when a packet closed it) over the sample chat
// texts: messages that open and replace the window, dialogs, conference and member lists, lines
// of every kind and numbers outside the table. Between packets the window's panes are opened
// and its parts must keep positive sizes; after each input every window goes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/multcli.h"
#include "chat/ChatGump.h"
#include "chat/ChatWindowGeometry.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "src/LanguageManager.h"
#include "support/GumpFixture.h"
#include "support/SampleChat.h"

namespace {

struct World {
    kvtest::GumpWorld gumps{std::vector<kvtest::GumpWorld::Art>{
        {2700, 32, 6}, {2701, 6, 32}, {2703, 10, 10}, {2642, 60, 30}, {2643, 12, 12}, {2708, 16, 16},
        {2709, 16, 16}, {2710, 16, 16}, {2711, 16, 16}, {2714, 30, 16}, {2715, 30, 16}, {250, 15, 20},
        {251, 15, 20}, {252, 15, 20}, {253, 15, 20}, {254, 15, 32}, {256, 15, 20}}};
    World() {
        if (!kvtest::WriteSolidUnicodeFonts(gumps.hd(), u"abcdefghijklmnopqrstuvwxyz ")) std::abort();
        if (!kvtest::WriteSampleChat(gumps.hd())) std::abort();
        LoadUnicodeFont();
        LanguageManager::startup();
        CApp::gameConnection = new CClientSock;
        InGame = 1;
    }
};

// The ids of the chat handlers, chosen by a byte of the input.
constexpr uint8_t kIds[] = {0xB2, 0xB3, 0xB5};

void checkWindow() {
    const ChatGump* window = ChatGump::Current();
    if (!window || window->minimised) return;
    for (const CGump* c = window->firstChild; c; c = c->next)
        if (c->width <= 0 || c->height <= 0) {
            std::fprintf(stderr, "net_chat: the part %s has no size\n", c->nameTag);
            std::abort();
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    ++data;
    --size;
    // The saved geometry the window opens at, from the input's first byte.
    ChatWindowGeometry::chat() =
        SavedChatGeometry{flags & 1 ? int32_t(flags) : -1, 0, int32_t(flags) * 3, int32_t(flags) * 2,
                          int32_t(flags >> 4), int32_t(flags & 15) * 9, flags >> 7, 0};
    // A run of packets: a byte that picks the id (its high bits open a pane first), a length
    // byte, and the packet's bytes after the id.
    for (size_t at = 0; at + 2 <= size;) {
        if (!ChatGump::Current()) ChatGump::Open(u"Aldric");
        if (ChatGump* window = ChatGump::Current(); window && (data[at] & 0x40)) window->HandleButtonPress(data[at] >> 7);
        const size_t n = std::min<size_t>(data[at + 1] + 1u, size - at - 1);
        std::unique_ptr<uint8_t[]> piece(new uint8_t[n]);
        std::memcpy(piece.get(), data + at + 1, n);
        piece[0] = kIds[(data[at] & 0x3F) % sizeof kIds];
        // A variable packet's length field is mostly its true length.
        if (piece[0] != 0xB5 && n >= 3 && (flags & 2)) {
            piece[1] = uint8_t(n >> 8);
            piece[2] = uint8_t(n);
        }
        PacketView view(piece.get(), n);
        {
            GumpCodeScope scope;
            FindPacketHandler(view.id())(view);
        }
        CGumpManager::FreeRetired();
        at += n + 1;
        checkWindow();
    }
    CApp::gameConnection->sendBuffer.clear();
    CGumpManager::CloseAllGumps();
    CGumpManager::FreeRetired();
    if (CGumpManager::Front() || ChatGump::Current()) {
        std::fprintf(stderr, "net_chat: a window stayed open\n");
        std::abort();
    }
    return 0;
}
