// Random layouts and strings through the server-described window: the parse, the render, a
// run of presses, releases, moves, drags and keys, and the reply. The frame must stay within
// its limits and the reply within its buffer, its length field and counts agreeing with its
// bytes; no browser is ever started (the opener's search path is an empty folder).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/multcli.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "support/GumpFixture.h"
#include "support/TempDir.h"
#include "windows/GenericGump.h"

namespace {

struct World {
    kvtest::GumpWorld gumps{std::vector<kvtest::GumpWorld::Art>{
        {100, 30, 20}, {1150, 20, 10}, {1151, 20, 10}, {210, 12, 12}, {211, 12, 12}, {2600, 8, 8}, {2601, 8, 8},
        {2602, 8, 8}, {2603, 8, 8}, {2604, 8, 8}, {2605, 8, 8}, {2606, 8, 8}, {2607, 8, 8}, {2608, 8, 8}}};
    kvtest::TempDir noOpener;
    World() {
        setenv("PATH", noOpener.path().c_str(), 1);
        if (!kvtest::WriteSolidUnicodeFonts(gumps.hd(), u"abcdefghijklmnopqrstuvwxyz _.")) std::abort();
        LoadUnicodeFont();
        CApp::gameConnection = new CClientSock;
    }
};

void fail(const char* what) {
    std::fprintf(stderr, "generic_gump: %s\n", what);
    std::abort();
}

// The reply's own checks: length field, counts and sizes agree with its bytes.
void checkReply(const std::vector<uint8_t>& r) {
    if (r.size() < 23 || r.size() > GenericGump::REPLY_CAPACITY) fail("a reply outside its buffer");
    auto be32 = [&](size_t at) {
        return uint32_t(r[at]) << 24 | uint32_t(r[at + 1]) << 16 | uint32_t(r[at + 2]) << 8 | r[at + 3];
    };
    if ((size_t(r[1]) << 8 | r[2]) != r.size()) fail("a reply whose length field is not its size");
    size_t at = 19 + 4 * size_t(be32(15));
    if (at + 4 > r.size()) fail("more checked ids than bytes");
    const uint32_t entries = be32(at);
    at += 4;
    for (uint32_t i = 0; i < entries; ++i) {
        if (at + 4 > r.size()) fail("an entry past the reply");
        const size_t units = size_t(r[at + 2]) << 8 | r[at + 3];
        if (units > size_t(GenericGump::ENTRY_LIMIT)) fail("an entry longer than 239 units");
        at += 4 + 2 * units;
    }
    if (at != r.size()) fail("a reply with bytes its counts do not cover");
}

}  // namespace

// The input: the layout up to the first 0 byte, then the strings as 16-bit units (a unit 0
// ends one) up to a 0xFF 0xFF pair, then the actions, three bytes each.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    const uint8_t* end = data + size;
    const uint8_t* zero = std::find(data, end, uint8_t(0));
    const std::string layout(data, zero);
    const uint8_t* p = zero == end ? end : zero + 1;
    std::vector<std::u16string> strings(1);
    for (; p + 1 < end; p += 2) {
        const char16_t unit = char16_t(p[0] | p[1] << 8);
        if (unit == 0xFFFF) {
            p += 2;
            break;
        }
        if (unit == 0) strings.emplace_back();
        else if (strings.back().size() < 4096) strings.back() += unit;
        if (strings.size() > 64) break;
    }
    auto* g = new GenericGump(int32_t(size % 200), int32_t(size % 150), layout.c_str(), strings, 0x40000001, 7);
    for (int n = 0; n < 64 && p + 3 <= end && g->IsOpen(); ++n, p += 3) {
        const int32_t x = p[1] * 2 - 20, y = p[2] * 2 - 20;
        switch (p[0] % 7) {
            case 0: g->HandleLButtonDown(x, y); break;
            case 1: g->HandleLButtonUp(x, y); break;
            case 2: g->HandleMouseMove(x, y); break;
            case 3: g->HandleMouseDrag(x, y); break;
            case 4: g->HandleKey(p[1] | (p[2] & 0x0F) << 8); break;
            case 5: g->HandleKey(p[1] % 4 == 0 ? 8 : p[1] % 4 == 1 ? 13 : 'a' + p[2] % 26); break;
            default: g->HandleRButtonUp(x, y); break;
        }
        if (g->IsOpen()) {
            const Bitmap16* f = g->frame(0);
            if (!f || g->width > GenericGump::MAX_FRAME || g->height > GenericGump::MAX_FRAME) fail("a frame past its limits");
        }
    }
    if (g->IsOpen()) {
        checkReply(g->BuildReply(1));
        g->CloseWithButton(7, 2);
    }
    CApp::gameConnection->sendBuffer.clear();
    CGumpManager::CloseAllGumps();
    CGumpManager::FreeRetired();
    return 0;
}
