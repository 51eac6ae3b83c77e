#include "net/ClientSock.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/CallRecord.h"
#include "app/ConfigFile.h"
#include "app/ConfigValues.h"
#include "app/KVReport.h"
#include "app/ServerConnection.h"
#include "app/config.h"
#include "app/multcli.h"
#include "frontend/LoginRecords.h"
#include "gumps/gumps.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "net/PacketSizeTable.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/NameLookup.h"
#include "platform/Platform.h"
#include "platform/Sockets.h"
#include "world/GraphicManager.h"

namespace sockets = kvp::sockets;

int InGame = 0;
int LastPacketId = -1;

namespace {

// The login keystream constants, once read from the login server file.
LoginKeyConstants g_loginKeys;
bool g_loginKeysRead = false;

// The loss retry countdown: the first loss retries at once, then every 13th call.
constexpr int kRetryEvery = 13;
int g_retryCountdown = 0;

// The pause after each loss while a login is under way, so that the box shows.
constexpr uint32_t kLossPauseMs = 76;

// The box of the loss under way: opened once for it and kept while the login is retried.
GumpRef g_lossBox;

}  // namespace

bool SetLoginKeyConstants(std::string_view loginServerFileText) {
    LoginKeyConstants read;
    if (!ReadLoginKeyConstants(loginServerFileText, read)) return false;
    g_loginKeys = read;
    g_loginKeysRead = true;
    return true;
}

bool LoadLoginKeyFile(const char* fileName) {
    std::string bytes;
    if (!fileName || !LoadConfigFile(fileName, bytes)) {
        KVReport::error("LoadLoginKeyFile: the login server file %s cannot be read.\n", fileName ? fileName : "");
        return false;
    }
    const bool ok = SetLoginKeyConstants(bytes);
    std::fill(bytes.begin(), bytes.end(), '\0');
    return ok;
}

void ForgetLoginKeyConstants() {
    g_loginKeys = LoginKeyConstants();
    g_loginKeysRead = false;
}

bool ConnectionLostBoxOpen() { return bool(g_lossBox); }

void ResetConnectionState() {
    g_retryCountdown = 0;
    g_lossBox.reset();
    LastPacketId = -1;
}

// ---- CSocket ----

CSocket::~CSocket() { Close(socket); }

int CSocket::Close(int& socket) { return sockets::close(socket); }

bool CSocket::SetNonBlocking() { return sockets::setBlocking(socket, false); }

bool CSocket::SetBlocking() { return sockets::setBlocking(socket, true); }

// ---- CClientSock ----

CClientSock::CClientSock()
    : m_raw(new uint8_t[BUFFER_SIZE]), m_decoded(new uint8_t[BUFFER_SIZE]) {
    KVReport::message("CSocket::CSocket() begin.\n");
    KVReport::message("GroupedPackets::GroupedPackets(): begin.\n");
    KVReport::message("CClientSock::CClientSock(): begin.\n");
    sendBuffer.reserve(BUFFER_SIZE);
    ownAddress = sockets::ownIPv4();
    BuildHuffmanTree();
}

CClientSock::~CClientSock() {
    if (m_lookup) kvp::names::cancelLookup(m_lookup);
}

int CClientSock::Close() {
    if (m_lookup) kvp::names::cancelLookup(m_lookup);
    m_lookup = 0;
    m_waitingSends.clear();
    return CSocket::Close(socket);
}

void CClientSock::startOver() {
    m_cutter.reset();
    m_decoder.reset();
    m_rawLength = 0;
    m_decodedLength = 0;
    sendBuffer.clear();
    encipheredMark = 0;
    connecting = false;
    Close();
}

void CClientSock::ConnectByName(const std::string& host, uint16_t port) {
    startOver();
    m_lookupPort = port;
    m_lookupStart = kvp::backend().clock().tickCount();
    m_lookup = kvp::names::startLookupIPv4(host);
    KVReport::message("CClientSock::ConnectByName: looking up the server %s.\n", host.c_str());
}

void CClientSock::pollLookup() {
    std::vector<uint32_t> found;
    const kvp::names::LookupState state = kvp::names::pollLookup(m_lookup, found);
    if (state == kvp::names::LookupState::Pending) {
        if (kvp::backend().clock().tickCount() - m_lookupStart >= CONNECT_TIMEOUT_MS)
            failConnect("the server's name was not found within 10 seconds");
        return;
    }
    m_lookup = 0;
    if (state == kvp::names::LookupState::NotFound) {
        failConnect("the server's name could not be resolved");
        return;
    }
    const uint32_t address = NextResolvedAddress(found);
    CApp::chosenServerAddress = address;
    std::vector<uint8_t> waiting;
    waiting.swap(m_waitingSends);
    if (!Connect(address, m_lookupPort)) {
        failConnect("the connect was refused");
        return;
    }
    if (!waiting.empty()) AppendToSendBuffer(waiting.data(), waiting.size());
}

void CClientSock::SetConnectFailureHook(ConnectFailureHook hook, void* context) {
    m_connectFailure = hook;
    m_connectFailureContext = context;
}

void CClientSock::EnterGameMode() {
    loginKeystreamOff = true;
    gameMode = true;
}

void CClientSock::EnterLoginMode() {
    gameMode = false;
    loginKeystreamOff = false;
}

bool CClientSock::Connect(uint32_t address, uint16_t port) {
    startOver();

    const bool direct = DirectServerConfigured();
    if (!direct && !g_loginKeysRead) {
        KVReport::error("CClientSock::Connect: the login keystream constants were not read from the login server "
                        "file; no connection is made.\n");
        return false;
    }
    sockets::ConnectStatus status;
    int error = 0;
    socket = sockets::connectTcp(address, port, status, error);
    if (status == sockets::ConnectStatus::Failed) {
        KVReport::error("CClientSock::Connect: the connection to %u.%u.%u.%u:%u was refused: %s\n",
                        (address >> 24) & 0xFF, (address >> 16) & 0xFF, (address >> 8) & 0xFF, address & 0xFF,
                        unsigned(port), sockets::errorText(error).c_str());
        socket = -1;
        return false;
    }
    connecting = status == sockets::ConnectStatus::Pending;
    connectStart = kvp::backend().clock().tickCount();

    if (direct) {
        loginKeystreamOn = false;
        return true;
    }
    loginKeystreamOn = true;
    uint32_t seed = CApp::connectionSeed;
    if (seed == 0) {
        seed = ownAddress;
        CApp::connectionSeed = seed;
    }
    m_loginCipher.Init(seed, g_loginKeys);
    // The seed leads the send buffer in clear; the mark keeps the game keystream off it.
    const uint8_t seedBytes[4] = {uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8), uint8_t(seed)};
    sendBuffer.assign(seedBytes, seedBytes + 4);
    encipheredMark = 4;
    m_netCipher.Init(seed);
    m_receivePad.Init(m_netCipher.GetPad(), NetCipher::PAD_SIZE);
    return true;
}

void CClientSock::failConnect(const char* text) {
    connecting = false;
    Close();
    KVReport::warning("CClientSock::SelectPoll: %s\n", text);
    if (m_connectFailure) m_connectFailure(*this, m_connectFailureContext);
    else OnConnectionLost(text);
}

bool CClientSock::finishConnect(const sockets::Readiness& ready) {
    if (ready.writable || ready.failed) {
        const int error = sockets::connectError(socket);
        if (error != 0) {
            const std::string text = "the connect was refused: " + sockets::errorText(error);
            failConnect(text.c_str());
            return false;
        }
        connecting = false;
        return true;
    }
    if (kvp::backend().clock().tickCount() - connectStart >= CONNECT_TIMEOUT_MS)
        failConnect("the connect was not made within 10 seconds");
    return false;
}

void CClientSock::SelectPoll() {
    if (m_lookup) {
        pollLookup();
        return;
    }
    if (socket < 0) {
        if (!CApp::quiet) OnConnectionLost("dunno, select with invalid socket");
        return;
    }
    sockets::Readiness ready;
    if (!sockets::pollReady(socket, connecting || !sendBuffer.empty(), ready)) return;
    if (connecting && !finishConnect(ready)) return;
    if (ready.failed) {
        Close();
        OnConnectionLost("exception state on socket");
        return;
    }

    bool ended = false;
    if (ready.readable && m_rawLength < BUFFER_SIZE) {
        const sockets::IoResult got = sockets::receive(socket, m_raw.get() + m_rawLength, BUFFER_SIZE - m_rawLength);
        if (got.status == sockets::IoStatus::Done) {
            if (gameMode) m_receivePad.Apply(m_raw.get() + m_rawLength, got.count);
            m_rawLength += got.count;
        } else if (got.status == sockets::IoStatus::EndOfStream) {
            ended = true;
        } else if (got.status == sockets::IoStatus::Failed) {
            LogSocketError(got.error);
            Close();
            OnConnectionLost("Exiting due to closed connection.");
            return;
        }
    }
    if (ended) {
        // What came before the close is handled first (a refusal sent just before it shows).
        if (m_rawLength > 0) ProcessInput();
        if (socket >= 0) {
            Close();
            OnConnectionLost("Exiting due to closed connection.");
        }
        return;
    }
    if (ready.writable) SendPending();
    if (socket >= 0 && m_rawLength > 0) ProcessInput();
}

void CClientSock::SendPacket(CClientSock* connection, const PacketBuffer& packet) {
    if (connection == nullptr) {
        KVReport::error("CClientSock::SendPacket: no connection; the packet is dropped.\n");
        return;
    }
    if (packet.overflowed() || packet.capacity() == 0) {
        KVReport::error("CClientSock::SendPacket: refusing a packet that did not fit its buffer.\n");
        return;
    }
    const uint8_t* bytes = packet.data();
    const unsigned id = bytes[0];
    if (!PacketSizes::isKnown(id)) {
        KVReport::error("CClientSock::SendPacket: refusing a packet of unknown id 0x%02X.\n", id);
        return;
    }
    size_t length = PacketSizes::tableLength(id);
    if (PacketSizes::isVariable(id)) {
        if (packet.capacity() < 3) {
            KVReport::error("CClientSock::SendPacket: packet 0x%02X has no length field.\n", id);
            return;
        }
        length = (size_t(bytes[1]) << 8) | bytes[2];
    }
    const size_t written = Packet_GetLength(packet);
    if (length == 0 || length > written) {
        KVReport::error("CClientSock::SendPacket: packet 0x%02X of %zu bytes has only %zu bytes written.\n", id, length,
                        written);
        return;
    }
    if (connection->AppendToSendBuffer(bytes, length)) ++connection->packetsQueued;
}

bool CClientSock::AppendToSendBuffer(const uint8_t* bytes, size_t n) {
    if (CApp::gameConnection == nullptr) {
        KVReport::warning("CClientSock::AppendToSendBuffer: there is no main connection; %zu bytes are dropped.\n", n);
        return false;
    }
    if (sendBuffer.size() + n > BUFFER_SIZE) {
        KVReport::warning("CClientSock::AppendToSendBuffer: the send buffer is full; a packet of %zu bytes is "
                          "dropped.\n",
                          n);
        return false;
    }
    if (m_lookup) {
        // The ciphers start with the connect: the bytes wait as they are.
        if (m_waitingSends.size() + n > BUFFER_SIZE) return false;
        m_waitingSends.insert(m_waitingSends.end(), bytes, bytes + n);
        return true;
    }
    const size_t at = sendBuffer.size();
    sendBuffer.insert(sendBuffer.end(), bytes, bytes + n);
    if (loginKeystreamOn && !loginKeystreamOff) m_loginCipher.Crypt(sendBuffer.data() + at, sendBuffer.data() + at, n);
    return true;
}

bool CClientSock::SendPending() {
    if (m_lookup) return !m_waitingSends.empty();
    if (socket < 0) {
        if (!CApp::quiet) OnConnectionLost("dunno, select with invalid socket");
        return false;
    }
    // A connect under way is decided here as in the poll, so that a flush before the next poll
    // sends as soon as the connection is made.
    if (connecting) {
        sockets::Readiness ready;
        if (!sockets::pollReady(socket, true, ready)) return !sendBuffer.empty();
        if (!finishConnect(ready)) return socket >= 0 && !sendBuffer.empty();
    }
    if (gameMode && encipheredMark < sendBuffer.size()) {
        m_netCipher.Crypt(sendBuffer.data() + encipheredMark, sendBuffer.size() - encipheredMark);
        encipheredMark = sendBuffer.size();
    }
    if (sendBuffer.empty()) return false;
    const sockets::IoResult sent = sockets::send(socket, sendBuffer.data(), sendBuffer.size());
    if (sent.status == sockets::IoStatus::WouldBlock) return true;
    if (sent.status != sockets::IoStatus::Done) {
        LogSocketError(sent.error);
        Close();
        OnConnectionLost("socket error in send");
        return false;
    }
    sendBuffer.erase(sendBuffer.begin(), sendBuffer.begin() + ptrdiff_t(sent.count));
    encipheredMark = encipheredMark > sent.count ? encipheredMark - sent.count : 0;
    return !sendBuffer.empty();
}

void CClientSock::FlushSendBuffer() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(FLUSH_LIMIT_MS);
    while (SendPending()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || !sockets::waitWritable(socket, uint32_t(left))) {
            KVReport::warning("CClientSock::FlushSendBuffer: the peer took no more within %u ms; %zu bytes are left.\n",
                              unsigned(FLUSH_LIMIT_MS), sendBuffer.size());
            return;
        }
    }
}

void CClientSock::LogSocketError(int code) {
    KVReport::message("CClientSock::LogSocketError: %d: %s\n", code, sockets::errorText(code).c_str());
}

void CClientSock::OnConnectionLost(const char* text) {
    CallRecord::note("CClientSock::OnConnectionLost");
    KVReport::message("CClientSock::OnConnectionLost: %s\n", text ? text : "");
    // 1. The connection's entry goes (it is deleted after the poll pass, with the connection).
    if (ServerConnection* entry = ServerConnections::entryOf(this)) {
        Close();
        ServerConnections::remove(entry);
        if (this != CApp::gameConnection) return;
        if (ServerConnections::count() > 0) {
            CApp::ClearWorldForSwitch();
            CApp::ActivateShard(ServerConnections::at(0));
            return;
        }
        // The main connection stays the main connection, closed, now that no entry owns it:
        // it is polled while the login is under way, and the retry replaces it.
        entry->connection.release();
    } else if (this != CApp::gameConnection) {
        // A connection that is neither listed nor the main one has nothing to retry.
        Close();
        return;
    }
    // 2. Outside a login nothing more happens.
    if (!LoginSession.LoginPending) return;
    // 3. The box, once per loss: it stays while the retries run (their login steps open no box
    // over it). It is a login wait, so its button and Escape give the login up for the main menu.
    if (!g_lossBox) {
        if (CGump* open = CGumpManager::waitingGump.get()) open->Close();
        g_lossBox = GumpRef(CGumpManager::OpenWaitingGump("Connection lost", nullptr, 0, 1, 0));
    }
    // 4. The retry, at once and then every 13th call, never in the world.
    if (--g_retryCountdown <= 0) {
        g_retryCountdown = kRetryEvery;
        if (!LoginSession.InWorld && CApp::ConnectToLoginServer() && CApp::gameConnection &&
            (CApp::gameConnection->isOpen() || CApp::gameConnection->isResolving()))
            CApp::SendAccountLogin(CApp::accountName, CApp::accountPassword, LoginSession.NextLoginKey);
    }
    // 5. One frame so that the box shows, and a pause.
    GraphicManager::DrawFrame();
    kvp::backend().clock().sleepMs(kLossPauseMs);
}

// ---- The receive side ----

void CClientSock::ProcessInput() {
    // The working buffer is bound once per pass. A handler that switches the connection to
    // game mode ends the pass; the bytes behind that packet arrived before the switch, so they
    // get the receive pad now and are decoded as game-mode bytes.
    for (int pass = 0; pass < 2; ++pass) {
        const bool wasGame = gameMode;
        const int socketBefore = socket;
        processWorkingBuffer();
        if (socket != socketBefore || wasGame || !gameMode) return;
        m_receivePad.Apply(m_raw.get(), m_rawLength);
        if (m_rawLength == 0) return;
    }
}

size_t CClientSock::AcceptReceived(const uint8_t* bytes, size_t n) {
    const size_t take = n < BUFFER_SIZE - m_rawLength ? n : BUFFER_SIZE - m_rawLength;
    if (take == 0) return 0;
    std::memcpy(m_raw.get() + m_rawLength, bytes, take);
    if (gameMode) m_receivePad.Apply(m_raw.get() + m_rawLength, take);
    m_rawLength += take;
    return take;
}

void CClientSock::processWorkingBuffer() {
    PacketCutter::Result result;
    uint8_t* working = gameMode ? m_decoded.get() : m_raw.get();
    const size_t* workingLength = gameMode ? &m_decodedLength : &m_rawLength;
    if (gameMode) {
        const size_t done = m_decoder.Decode(m_raw.get(), m_rawLength, m_decoded.get(), m_decodedLength, BUFFER_SIZE);
        std::memmove(m_raw.get(), m_raw.get() + done, m_rawLength - done);
        m_rawLength -= done;
        result = m_cutter.Cut(m_decoded.get(), m_decodedLength, BUFFER_SIZE, *this);
    } else {
        result = m_cutter.Cut(m_raw.get(), m_rawLength, BUFFER_SIZE, *this);
    }
    if (result == PacketCutter::Result::BadStream) {
        // The packet the cut stopped at lies behind the held ones; an id past the table is
        // reported as unknown before the connection goes.
        const size_t at = m_cutter.groups().heldBytes();
        if (at < *workingLength && !PacketSizes::isKnown(working[at])) reportUnknown(working[at]);
        Close();
        OnConnectionLost("the server's stream cannot be cut into packets");
    }
}

void CClientSock::reportUnknown(unsigned id) {
    // Every unknown id goes to the log; the box shows for the first on a connection only, so
    // that a server cannot stack modal boxes.
    KVReport::warning("CClientSock::DispatchPacket: Unknown Packet: %d (last packet %d)\n", int(id), LastPacketId);
    if (!unknownBoxShown) {
        unknownBoxShown = true;
        char text[64];
        std::snprintf(text, sizeof text, "Unknown Packet: %d (last packet %d)", int(id), LastPacketId);
        kvp::backend().messageBoxes().show(text, "Oops", kvp::BoxButtons::Ok, kvp::BoxIcon::Error);
    }
    LastPacketId = int(id);
}

PacketSink::Delivery CClientSock::deliver(PacketView& packet) { return DispatchPacket(packet); }

PacketSink::Delivery CClientSock::DispatchPacket(PacketView& packet) {
    ServerConnection* entry = ServerConnections::entryOf(this);
    if (!entry) return Delivery::Dropped;
    ServerConnections::setCurrent(entry);
    const unsigned id = packet.id();
    if (this != CApp::gameConnection && gameMode && !SecondaryConnectionAccepts(id)) return Delivery::Dropped;

    const bool wasGame = gameMode;
    const int socketBefore = socket;
    if (const PacketHandler handler = FindPacketHandler(id)) {
        handler(packet);
    } else {
        reportUnknown(id);
    }
    LastPacketId = int(id);
    // A handler that closed or removed this connection, or changed its stream, ends the cut.
    if (socket != socketBefore || gameMode != wasGame || ServerConnections::entryOf(this) != entry)
        return Delivery::Stop;
    return Delivery::Handled;
}
