// Feeds arbitrary server packets through a connection's receive side (ProcessInput) in login
// and game mode, on the main connection and an extra shard's (which may log in in place, so
// that the login handlers take their extra-shard paths), with handlers that lose, remove or
// replace their connection or switch its mode while the pass runs. No login keystream
// constants are read, so a relay's connect is refused before any socket is made. Every piece is handed
// over in a heap copy of exactly its length, so that a read past it is seen. The speech
// packets go on to their display routines (system lines, the ignore list, the death screen
// and the word filter, by a flag of the input).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "app/ServerConnection.h"
#include "app/WinMain.h"
#include "app/multcli.h"
#include "app/ConfigOptions.h"
#include "frontend/LoginRecords.h"
#include "gumps/Journal.h"
#include "gumps/gumps.h"
#include "net/PacketManager.h"
#include "net/ClientSock.h"
#include "platform/Platform.h"
#include "src/LanguageManager.h"
#include "support/FuzzTarget.h"
#include "support/ShardCodec.h"
#include "windows/BarkGump.h"

namespace {

// The actions the handlers take, one control byte per handler call, in turn.
const uint8_t* g_actions = nullptr;
size_t g_actionCount = 0;
size_t g_actionAt = 0;

void act(const char* name) {
    if (std::strncmp(name, "PacketManager::Handle", 21) != 0 || g_actionCount == 0) return;
    const uint8_t action = g_actions[g_actionAt++ % g_actionCount];
    ServerConnection* entry = ServerConnections::current();
    CClientSock* connection = entry ? entry->connection.get() : nullptr;
    if (!connection) return;
    switch (action % 8) {
        case 1: connection->OnConnectionLost("fuzz"); break;
        case 2: ServerConnections::remove(entry); break;
        case 3: {
            auto fresh = std::make_unique<ServerConnection>();
            fresh->connection = std::make_unique<CClientSock>();
            ServerConnections::setMainConnection(ServerConnections::add(std::move(fresh))->connection.get());
            break;
        }
        case 4: connection->EnterGameMode(); break;
        case 5: connection->EnterLoginMode(); break;
        default: break;
    }
}

CClientSock* addConnection(bool main) {
    auto entry = std::make_unique<ServerConnection>();
    if (!main) entry->name = "Fuzz";
    entry->connection = std::make_unique<CClientSock>();
    CClientSock* connection = entry->connection.get();
    ServerConnections::add(std::move(entry));
    if (main) CApp::gameConnection = connection;
    return connection;
}

// An installation and the language manager: the file-patch and language handlers read
// through them.
struct Setup : kvtest::FuzzInstall {
    Setup() {
        KVReport::startup();
        LanguageManager::startup();
        CallRecord::setObserver(act);
        CApp::ignoreList = {IgnoreEntry{"", 0x00001234}};
        CApp::obsceneWords = {u"bad", u"x"};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    if (size < 4) return 0;
    const uint8_t flags = data[0];
    const size_t chunk = size_t(data[1]) + 1;
    const size_t actions = data[2] % 16;
    data += 3;
    size -= 3;
    if (actions > size) return 0;
    g_actions = data;
    g_actionCount = actions;
    g_actionAt = 0;
    data += actions;
    size -= actions;

    ServerConnections::clear();
    CApp::gameConnection = nullptr;
    LoginSession = LoginSessionRecord();
    ResetConnectionState();
    CClientSock* main = addConnection(true);
    CClientSock* extra = addConnection(false);
    CClientSock* target = (flags & 2) ? extra : main;
    extra->reconnectInPlace = flags & 32;
    const bool game = flags & 1;
    PacketManager::deathScreenShown = flags & 8;
    Option(BoolOption::ObscenityFilter) = (flags & 16) ? 1 : 0;
    ClearSystemBarkLines();
    ReleaseSystemBarks();
    // The barks the last input closed (trimmed, expired) are freed between inputs.
    CGumpManager::FreeRetired();
    if (game) {
        main->EnterGameMode();
        extra->EnterGameMode();
    }

    // In game mode the input is a run of packets, each a length byte and its bytes, that the
    // server's coder turns into the stream; in login mode it is the stream itself.
    shard::Bytes stream;
    if (game && (flags & 4)) {
        shard::HuffmanWriter writer;
        for (size_t at = 0; at < size;) {
            const size_t n = std::min<size_t>(data[at] + 1u, size - at - 1);
            writer.packet(data + at + 1, n, uint8_t(flags));
            at += n + 1;
        }
        stream = writer.bytes();
    } else {
        stream.assign(data, data + size);
    }

    static CClientSock* s_target;
    for (size_t at = 0; at < stream.size();) {
        // The target may have been removed and deleted after the last pass.
        if (!ServerConnections::entryOf(target)) break;
        const size_t n = std::min(chunk, stream.size() - at);
        std::unique_ptr<uint8_t[]> piece(new uint8_t[n]);
        std::memcpy(piece.get(), stream.data() + at, n);
        const size_t taken = target->AcceptReceived(piece.get(), n);
        piece.reset();
        at += taken;
        s_target = target;
        PollServerConnections([](ServerConnection& entry) {
            if (entry.connection.get() == s_target) s_target->ProcessInput();
        });
        if (taken == 0 && target->rawLength() == CClientSock::BUFFER_SIZE) break;
    }

    if (CApp::gameConnection && !ServerConnections::entryOf(CApp::gameConnection)) delete CApp::gameConnection;
    CApp::gameConnection = nullptr;
    ServerConnections::clear();
    return 0;
}
