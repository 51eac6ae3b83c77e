// TCP connections to the game's servers: a connect that is started and never waited for, a
// readiness test that does not wait, and sends and receives that tell a full or empty socket,
// the end of the peer's stream and an error apart. Handles are small numbers; -1 is none.
// The same service serves every back end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kvp {

namespace sockets {

using Handle = int;
constexpr Handle INVALID_HANDLE = -1;

enum class ConnectStatus {
    Connected,  // made at once (a local peer)
    Pending,    // under way: the socket turns writable, or failed, when it is decided
    Failed,     // refused at once; no handle is left open
};

// Opens a TCP socket (no send delay, non-blocking) and starts a connect to an IPv4 address
// (most significant byte the first part of the dotted form) and port. The handle, or
// INVALID_HANDLE with status Failed and the system's error number in error.
Handle connectTcp(uint32_t address, uint16_t port, ConnectStatus& status, int& error);

// The outcome of a connect that was Pending, once pollReady says writable or failed: 0 when it
// is made, else the error number of the refusal.
int connectError(Handle handle);

struct Readiness {
    bool readable = false;  // bytes, or the end of the stream, wait to be received
    bool writable = false;  // asked for only with wantWrite
    bool failed = false;    // an error or a hang-up on the socket
};
// Tests the socket without waiting. False when the test itself failed (then out is empty).
bool pollReady(Handle handle, bool wantWrite, Readiness& out);
// Watches the sockets off the main thread, so that the main thread can wait for its events
// without polling them: once one has bytes, the end of its stream or an error waiting, the
// event queue gets one Wake event and the watch rests. The next call arms it again with its
// set (a call with the set already armed costs nothing); an empty set stops watching. False
// when no watch can run: the caller then polls its sockets itself.
bool watchReadable(const Handle* handles, size_t count);
// Waits at most timeoutMs (real time) until the socket can take more bytes; false on time-out
// or error.
bool waitWritable(Handle handle, uint32_t timeoutMs);

enum class IoStatus {
    Done,         // count bytes moved (at least 1)
    WouldBlock,   // nothing can move now; try again later
    EndOfStream,  // receive only: the peer closed its side
    Failed,       // error holds the system's error number
};
struct IoResult {
    IoStatus status = IoStatus::Failed;
    size_t count = 0;
    int error = 0;
};
// Sends what the socket takes of bytes[0..n). An interrupted call is repeated; a peer that has
// gone gives Failed, never a signal.
IoResult send(Handle handle, const uint8_t* bytes, size_t n);
// Receives at most capacity bytes (capacity above 0). An interrupted call is repeated.
IoResult receive(Handle handle, uint8_t* bytes, size_t capacity);

// UDP: opens a non-blocking datagram socket bound to any local address and a port the system
// picks (so that it never holds a port another program wants). INVALID_HANDLE with the
// system's error number on failure.
Handle openUdp(int& error);
// The local port a socket is bound to; 0 when it cannot be told.
uint16_t localPort(Handle handle);
// Sends one datagram to the IPv4 address and port; WouldBlock when the socket cannot take it.
IoResult sendTo(Handle handle, uint32_t address, uint16_t port, const uint8_t* bytes, size_t n);
// Receives one datagram (cut to capacity) and tells its sender's address and port.
IoResult receiveFrom(Handle handle, uint8_t* bytes, size_t capacity, uint32_t& address, uint16_t& port);
// Waits at most timeoutMs (real time) until the socket has something to receive; false on
// time-out or error.
bool waitReadable(Handle handle, uint32_t timeoutMs);

// Sets the size of the system's send buffer of the socket (tests make a partial send
// likely with a small one); false on failure.
bool setSendBufferSize(Handle handle, int bytes);

// Switches the socket between waiting and non-waiting sends and receives.
bool setBlocking(Handle handle, bool blocking);
// Closes the handle when it is not INVALID_HANDLE and sets it to INVALID_HANDLE. The close
// result, or -1 when there was nothing to close.
int close(Handle& handle);

// The text of a system error number.
std::string errorText(int error);

// The machine's own IPv4 address: the first address of the host's name, 0 when it cannot be
// found. Looked up once per run (the answer is kept) unless a test has set it.
uint32_t ownIPv4();
// Tests set the address that ownIPv4 gives; 0 restores the lookup, which is then made anew.
void setOwnIPv4(uint32_t address);

}  // namespace sockets

}  // namespace kvp
