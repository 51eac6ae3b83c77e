// The connections to the login and game servers. There is no network thread: every socket
// is non-blocking and the main loop polls each connection once per pass (SelectPoll), which
// receives what arrived, sends what is queued and hands every whole packet to its handler.
//
// A connection starts in login mode: what it sends passes the login keystream when it is
// queued, and what it receives is plain. In game mode (set by the relay) what it sends passes
// the game keystream when it is sent, and what it receives passes the receive pad and the
// Huffman decoder. The 4 seed bytes go first on the wire, in clear, whatever is queued while
// the connect is under way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/MemoryManager.h"
#include "net/Huffman.h"
#include "net/LoginCipher.h"
#include "net/NetCipher.h"
#include "net/PacketCutter.h"
#include "net/ReceivePad.h"
#include "platform/Sockets.h"

class PacketBuffer;

// A socket handle; -1 means there is none. The destructor closes an open handle.
class CSocket : public KVChecked {
public:
    CSocket() = default;
    ~CSocket() override;
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;

    // Closes the socket when it is open and sets it to -1; the close result, or -1 when it was
    // not open.
    static int Close(int& socket);
    int Close() { return Close(socket); }
    bool SetNonBlocking();
    bool SetBlocking();
    bool isOpen() const { return socket >= 0; }

    int socket = -1;
};

class CClientSock : public CSocket, private PacketSink {
public:
    static constexpr size_t BUFFER_SIZE = 65536;
    // A connect not made within this many milliseconds of the platform tick fails.
    static constexpr uint32_t CONNECT_TIMEOUT_MS = 10000;
    // The longest FlushSendBuffer waits for the peer to take the bytes.
    static constexpr uint32_t FLUSH_LIMIT_MS = 2000;

    CClientSock();
    ~CClientSock() override;

    // Starts a connect to the address and port (host order): true when it is under way or
    // made. Empties the buffers and the group state first. Unless a direct server is
    // configured, starts the ciphers from the connection seed (the own address when the seed
    // is 0) and puts the seed at the front of the send buffer; a login-mode connect is refused
    // while the login keystream constants have not been read.
    bool Connect(uint32_t address, uint16_t port);
    // Starts a connect to a server named by host name: the name is looked up off the main
    // thread and each poll asks for the answer, as for a connect under way; the first address
    // found (the next one at each try) is then connected as by Connect. Packets queued
    // meanwhile wait for the connect. A name that is not found, or not within
    // CONNECT_TIMEOUT_MS, fails as a refused connect does.
    void ConnectByName(const std::string& host, uint16_t port);
    bool isResolving() const { return m_lookup != 0; }
    // Closes the socket and gives up a look-up under way.
    int Close();
    // One poll: finishes a connect under way, receives, sends, and dispatches what is whole.
    void SelectPoll();
    // Queues one built packet on the connection: the fixed length of its id, or the length in
    // its bytes 1-2 for a variable-length id. A packet that overflowed its buffer, or whose
    // length does not fit the buffer, is refused with a report.
    static void SendPacket(CClientSock* connection, const PacketBuffer& packet);
    // Appends raw bytes to the send buffer (through the login keystream while it is on). A
    // packet that would overflow the buffer, or any while there is no main connection, is
    // dropped with a report; false then.
    bool AppendToSendBuffer(const uint8_t* bytes, size_t n);
    // Sends what the socket takes; true while bytes remain queued.
    bool SendPending();
    // Sends until the queue is empty, waiting at most FLUSH_LIMIT_MS for the peer.
    void FlushSendBuffer();
    // The common end of every failure: retires the connection's entry, and while a login is
    // under way shows "Connection lost" and retries the login server (once at once, then every
    // 13th call). The text names the failure in the log.
    void OnConnectionLost(const char* text);
    // Takes bytes as the socket would give them (through the receive pad in game mode) into
    // the receive buffer; how many fit. The fuzzer and the benchmark feed the receive side so.
    size_t AcceptReceived(const uint8_t* bytes, size_t n);
    // Decodes (game mode), cuts and dispatches every whole packet of the receive buffers.
    void ProcessInput();
    // The handler step for one whole packet (the secondary filter, the handler, the last id).
    PacketSink::Delivery DispatchPacket(PacketView& packet);
    static void LogSocketError(int code);

    // The relay's switch: the login keystream goes off and game mode starts.
    void EnterGameMode();
    // Back to login mode (the server choice): game mode and the keystream switch cleared.
    void EnterLoginMode();
    bool inGameMode() const { return gameMode; }
    bool isConnecting() const { return connecting; }

    // Called instead of OnConnectionLost when a connect under way is refused or times out
    // (the login and relay tries set their own); null restores the default.
    using ConnectFailureHook = void (*)(CClientSock& connection, void* context);
    void SetConnectFailureHook(ConnectFailureHook hook, void* context);

    size_t rawLength() const { return m_rawLength; }
    size_t decodedLength() const { return m_decodedLength; }
    const GroupedPackets& groups() const { return m_cutter.groups(); }

    // Set on an extra shard's connection (the relay reconnects it in place).
    bool reconnectInPlace = false;
    // Set once the game login has been sent; the keep-alive runs while it is set.
    bool gameLoginSent = false;
    // The second login flag that the server choice clears.
    bool accountLoginSent = false;
    // The bytes queued for sending, in order (never more than BUFFER_SIZE).
    std::vector<uint8_t> sendBuffer;
    // How many bytes at the front of sendBuffer have passed the game keystream (or are the seed).
    size_t encipheredMark = 0;
    // Packets queued (the statistics).
    int packetsQueued = 0;
    // The machine's own IPv4 address (host order), found at construction; 0 when unknown.
    uint32_t ownAddress = 0;

private:
    Delivery deliver(PacketView& packet) override;
    void failConnect(const char* text);
    // Decides a connect under way from the socket's readiness: true once it is made; false
    // while it is under way or after it failed (the failure has been handled).
    bool finishConnect(const kvp::sockets::Readiness& ready);
    void processWorkingBuffer();
    void reportUnknown(unsigned id);

    // The look-up of a connect by name: its id (0: none), the port and when it began, and
    // the bytes queued meanwhile (as given, enciphered once the connect starts).
    void pollLookup();
    // Empties the buffers, the group state and the connect state, and closes the socket.
    void startOver();
    uint32_t m_lookup = 0;
    uint16_t m_lookupPort = 0;
    uint32_t m_lookupStart = 0;
    std::vector<uint8_t> m_waitingSends;

    bool gameMode = false;
    bool loginKeystreamOn = false;
    bool loginKeystreamOff = false;
    bool connecting = false;
    uint32_t connectStart = 0;
    bool unknownBoxShown = false;
    ConnectFailureHook m_connectFailure = nullptr;
    void* m_connectFailureContext = nullptr;

    std::unique_ptr<uint8_t[]> m_raw;
    std::unique_ptr<uint8_t[]> m_decoded;
    size_t m_rawLength = 0;
    size_t m_decodedLength = 0;
    HuffmanDecoder m_decoder;
    PacketCutter m_cutter;
    LoginCipher m_loginCipher;
    NetCipher m_netCipher;
    ReceivePad m_receivePad;
};

// The login keystream constants of the login server file ("LoginKey1" to "LoginKey7"). False,
// with a report, when the text lacks one; login-mode connects are refused until they are read.
bool SetLoginKeyConstants(std::string_view loginServerFileText);
// Reads them out of the named login server file.
bool LoadLoginKeyFile(const char* fileName);
void ForgetLoginKeyConstants();

// The id of the last dispatched packet; -1 before the first.
extern int LastPacketId;
// Returns the loss retry countdown and the last-packet id to their start (a new run, tests).
void ResetConnectionState();
// True while the "Connection lost" box of a lost login is open: the retries' login steps go
// on behind it instead of opening boxes of their own.
bool ConnectionLostBoxOpen();

// The login-complete state: 1 once the game server reports the login complete.
extern int InGame;
