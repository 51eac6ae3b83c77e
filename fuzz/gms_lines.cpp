// Random bytes through the GM-service link's receive side with the messenger windows open (web
// page, Messages with a selection, Read Message, a compose window, Addresses): every line is
// cut, handled and may open, fill or close windows. Afterwards the receive buffer holds no
// whole line, the send buffer stays within its size, and the stores within their tables.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/multcli.h"
#include "chat/Compose.h"
#include "chat/MailStore.h"
#include "chat/MailViews.h"
#include "chat/MailWindows.h"
#include "chat/Messenger.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/gumps.h"
#include "net/GMSSock.h"
#include "support/GumpFixture.h"

namespace {

std::vector<kvtest::GumpWorld::Art> arts() {
    std::vector<kvtest::GumpWorld::Art> a;
    for (int i = 0; i < 9; ++i) a.push_back({2600 + i, 8, 8});
    for (int i = 0; i < 9; ++i) a.push_back({3500 + i, 4, 4});
    for (int i = 0; i < 9; ++i) a.push_back({3000 + i, 4, 4});
    for (int art = 4000; art <= 4031; ++art) a.push_back({art, 10, 8});
    for (int art : {2700, 2703, 2708, 2709, 2710, 2711, 210, 211, 250, 251, 252, 253, 254, 256}) a.push_back({art, 8, 8});
    return a;
}

struct World {
    kvtest::GumpWorld gumps{arts()};
    World() {
        if (!kvtest::WriteSolidUnicodeFonts(gumps.hd(), u"abcdefghijklmnopqrstuvwxyz0123456789 ./<>\"@")) std::abort();
        LoadUnicodeFont();
        CApp::gmsConnection = new CGMSSock;
        // A socket that counts as open: the list views show their lists (nothing polls it).
        CApp::gmsConnection->socket = 0x7FFF;
    }
};

void fail(const char* what) {
    std::fprintf(stderr, "gms_lines: %s\n", what);
    std::abort();
}

// The windows the input is handled among, made again where an earlier input closed them.
void openWindows() {
    const std::u16string headers =
        u"/s\r\n1\nTo: \"Ann\" <a@kv>\nFrom: \"Bo\" <b@kv>\nSubject: s\nRead: 0\n2\nTo: \"\" <c@kv>\nFrom: \"Cy\" <c@kv>\n";
    if (!MessengerWebGump::Open()) new MessengerWebGump(0, 0, 320, 160);
    if (!MessengerListGump::Open()) CGumpManager::OpenMessageList();
    MessengerListGump* list = MessengerListGump::Open();
    if (MailStore::Count() == 0) {
        std::vector<uint8_t> bytes;
        for (char16_t u : headers) {
            bytes.push_back(uint8_t(u & 0xFF));
            bytes.push_back(uint8_t(u >> 8));
        }
        bytes.push_back(0);
        bytes.push_back(0);
        CApp::gmsConnection->AcceptReceived(bytes.data(), bytes.size());
        CApp::gmsConnection->ProcessInput();
    }
    if (list && list->IsOpen() && list->messageList) {
        list->messageList->selectionFirst = list->messageList->selectionLast = 0;
        list->HandleButtonPress(7);
    }
    if (!MessengerReadGump::Open() && MailStore::Count() > 0) new MessengerReadGump(0, 0, 450, 300, 0);
    if (!ComposeWindowOpen()) new MessengerComposeGump(5, 5, 450, 300, -1, -1, -1);
    if (!MessengerAddressGump::Open()) new MessengerAddressGump(10, 10, 400, 400);
    CGumpManager::FreeRetired();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    openWindows();
    CGMSSock& link = *CApp::gmsConnection;
    // The bytes come in pieces whose sizes the input's own bytes choose (odd ones too).
    size_t at = 0;
    while (at < size) {
        const size_t piece = std::min<size_t>(size - at, 1 + data[at] % 97);
        const size_t taken = link.AcceptReceived(data + at, piece);
        if (taken != piece) fail("the receive buffer refused bytes");
        link.ProcessInput();
        CGumpManager::FreeRetired();
        at += piece;
        if (CApp::gmsConnection != &link) fail("the link object was replaced");
        // No whole line may wait: every 0 unit has been taken.
        const uint8_t* waiting = link.receivedBytes();
        for (size_t i = 0; i + 1 < link.receivedLength(); i += 2)
            if (waiting[i] == 0 && waiting[i + 1] == 0) fail("a whole line was left in the buffer");
    }
    if (link.receivedLength() > CGMSSock::BUFFER_SIZE) fail("the receive buffer overran");
    if (link.sendBuffer.size() > CGMSSock::BUFFER_SIZE) fail("the send buffer overran");
    if (MailStore::Count() > MailStore::TABLE_SIZE - 1 || AddressBook::Count() > AddressBook::TABLE_SIZE - 1)
        fail("a store past its table");
    link.sendBuffer.clear();
    if (MailStore::Count() > 200) MailStore::Clear();
    return 0;
}
