/*
 * Wraps IPv4 TCP and UDP sockets in small calls that turn the system's return values and errno
 * into a status, a count and an error. Sockets made here are non-blocking, so a caller meets
 * Pending or WouldBlock and then asks pollReady, or waits a limited time in waitWritable or
 * waitReadable. Addresses and ports cross the interface in host byte order and are swapped just
 * around the system calls. A set-up that fails part way closes its descriptor before it returns.
 * The shared state is the host's own address: a set value, which wins, and a looked-up one kept
 * behind a mutex.
 */
#include "platform/Sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/NameLookup.h"

namespace kvp {

namespace sockets {

namespace {

// Zero means that no address was set, so ownIPv4 falls through to the look-up.
std::atomic<uint32_t> g_ownAddress{0};
// The one look-up of the host's own address: done once, its answer kept.
std::mutex g_ownLookupMutex;
// Tells a look-up that found nothing from one not yet made, as both leave g_ownFound at 0.
bool g_ownLooked = false;
uint32_t g_ownFound = 0;

// Changes just the O_NONBLOCK bit and keeps the other flags; when the bit already stands as
// wanted, the second system call is skipped.
bool setNonBlocking(int fd, bool on) {
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    const int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return wanted == flags || fcntl(fd, F_SETFL, wanted) == 0;
}

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

// Starts a connection without waiting for it. Connected and Pending both hand an open descriptor
// to the caller, who must close it; Failed gives INVALID_HANDLE with the reason in error. After
// Pending, wait until the handle is writable and then ask connectError how it ended.
Handle connectTcp(uint32_t address, uint16_t port, ConnectStatus& status, int& error) {
    status = ConnectStatus::Failed;
    error = 0;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
        return INVALID_HANDLE;
    }
    const int one = 1;
    // Small writes go out at once instead of being held back to be joined with later ones. The
    // result is ignored because the connection works without the option.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (!setNonBlocking(fd, true)) {
        // Saved before the close, which may overwrite errno.
        error = errno;
        ::close(fd);
        return INVALID_HANDLE;
    }
    sockaddr_in to;
    std::memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(address);
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    } while (result < 0 && errno == EINTR);
    if (result == 0) {
        status = ConnectStatus::Connected;
        return fd;
    }
    // EALREADY can come from the retry above: the interrupted call had already begun the
    // connection, which goes on by itself.
    if (errno == EINPROGRESS || errno == EALREADY) {
        status = ConnectStatus::Pending;
        return fd;
    }
    error = errno;
    ::close(fd);
    return INVALID_HANDLE;
}

// Reading SO_ERROR also clears it, so a second call gives 0 for the same failure. While the
// connection is still under way the value is 0 too, so ask once the handle has become writable.
int connectError(Handle handle) {
    int value = 0;
    socklen_t size = sizeof value;
    if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &value, &size) < 0) return errno;
    return value;
}

// Looks without waiting (timeout 0). False means that the handle or the poll itself failed; a
// quiet socket gives true with all three flags false.
bool pollReady(Handle handle, bool wantWrite, Readiness& out) {
    out = Readiness();
    if (handle < 0) return false;
    pollfd entry;
    entry.fd = handle;
    entry.events = short(POLLIN | (wantWrite ? POLLOUT : 0));
    entry.revents = 0;
    int result;
    do {
        result = ::poll(&entry, 1, 0);
    } while (result < 0 && errno == EINTR);
    if (result < 0) return false;
    // A hang-up with bytes still to read shows as readable: the receive gives them, then the end.
    out.readable = (entry.revents & (POLLIN | POLLHUP)) != 0;
    out.writable = wantWrite && (entry.revents & POLLOUT) != 0;
    // poll reports these two bits even though they were not asked for.
    out.failed = (entry.revents & (POLLERR | POLLNVAL)) != 0;
    return true;
}

bool waitWritable(Handle handle, uint32_t timeoutMs) {
    if (handle < 0) return false;
    // A fixed deadline, from which each pass works out what is left, keeps interrupted polls from
    // lengthening the wait. With 100 ms asked and a signal after 30, the next poll gets about 70.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd entry{handle, POLLOUT, 0};
        const int result = ::poll(&entry, 1, left > 0 ? int(left) : 0);
        if (result < 0 && errno == EINTR) continue;
        if (result <= 0) return false;
        // A refused connection shows as writable and in error together, so POLLOUT alone would
        // pass it off as connected.
        return (entry.revents & POLLOUT) != 0 && (entry.revents & (POLLERR | POLLNVAL)) == 0;
    }
}

// May take less than it was given: of 1000 bytes the system may accept 600, which is Done with
// count 600, and the caller must send the other 400 later.
IoResult send(Handle handle, const uint8_t* bytes, size_t n) {
    IoResult r;
    if (n == 0) {
        r.status = IoStatus::WouldBlock;
        return r;
    }
    ssize_t sent;
    do {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE
        // and by default end the process; this way it comes back as EPIPE.
        sent = ::send(handle, bytes, n, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent > 0) {
        r.status = IoStatus::Done;
        r.count = size_t(sent);
    } else if (sent < 0 && wouldBlock(errno)) {
        r.status = IoStatus::WouldBlock;
    } else {
        r.error = sent < 0 ? errno : 0;
    }
    return r;
}

IoResult receive(Handle handle, uint8_t* bytes, size_t capacity) {
    IoResult r;
    // A recv of zero bytes returns 0, which the code below would take for the end of the stream.
    if (capacity == 0) {
        r.status = IoStatus::WouldBlock;
        return r;
    }
    ssize_t got;
    do {
        got = ::recv(handle, bytes, capacity, 0);
    } while (got < 0 && errno == EINTR);
    if (got > 0) {
        r.status = IoStatus::Done;
        r.count = size_t(got);
    } else if (got == 0) {
        r.status = IoStatus::EndOfStream;
    } else if (wouldBlock(errno)) {
        r.status = IoStatus::WouldBlock;
    } else {
        r.error = errno;
    }
    return r;
}

Handle openUdp(int& error) {
    error = 0;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
        return INVALID_HANDLE;
    }
    // Any local address, a port the system picks.
    sockaddr_in at;
    std::memset(&at, 0, sizeof at);
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    at.sin_port = 0;
    // The bind comes first and a failure skips the second call, so errno belongs to the step that
    // failed.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || !setNonBlocking(fd, true)) {
        error = errno;
        ::close(fd);
        return INVALID_HANDLE;
    }
    // Room for a burst of answers (hundreds of small datagrams) until they are read; the
    // system may give less.
    const int room = 1 << 20;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
    return fd;
}

// Gives 0 on failure, which a bound socket does not have as its port.
uint16_t localPort(Handle handle) {
    sockaddr_in at;
    socklen_t size = sizeof at;
    if (handle < 0 || getsockname(handle, reinterpret_cast<sockaddr*>(&at), &size) != 0) return 0;
    return ntohs(at.sin_port);
}

IoResult sendTo(Handle handle, uint32_t address, uint16_t port, const uint8_t* bytes, size_t n) {
    IoResult r;
    sockaddr_in to;
    std::memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(address);
    ssize_t sent;
    do {
        sent = ::sendto(handle, bytes, n, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    } while (sent < 0 && errno == EINTR);
    // Zero counts as success here, unlike in send: an empty datagram is a valid one.
    if (sent >= 0) {
        r.status = IoStatus::Done;
        r.count = size_t(sent);
    } else if (wouldBlock(errno)) {
        r.status = IoStatus::WouldBlock;
    } else {
        r.error = errno;
    }
    return r;
}

// Takes one datagram per call; what does not fit in capacity is cut off and lost. A count of 0 is
// an empty datagram, not an end of stream.
IoResult receiveFrom(Handle handle, uint8_t* bytes, size_t capacity, uint32_t& address, uint16_t& port) {
    IoResult r;
    address = 0;
    port = 0;
    sockaddr_in from;
    socklen_t size = sizeof from;
    ssize_t got;
    do {
        got = ::recvfrom(handle, bytes, capacity, 0, reinterpret_cast<sockaddr*>(&from), &size);
    } while (got < 0 && errno == EINTR);
    if (got >= 0) {
        r.status = IoStatus::Done;
        r.count = size_t(got);
        // Address and port stay 0 unless the system filled in a whole IPv4 address.
        if (size >= sizeof from && from.sin_family == AF_INET) {
            address = ntohl(from.sin_addr.s_addr);
            port = ntohs(from.sin_port);
        }
    } else if (wouldBlock(errno)) {
        r.status = IoStatus::WouldBlock;
    } else {
        r.error = errno;
    }
    return r;
}

bool waitReadable(Handle handle, uint32_t timeoutMs) {
    if (handle < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd entry{handle, POLLIN, 0};
        const int result = ::poll(&entry, 1, left > 0 ? int(left) : 0);
        if (result < 0 && errno == EINTR) continue;
        // An error counts as readable, so that the caller goes on to receive and gets the reason
        // there.
        return result > 0 && (entry.revents & (POLLIN | POLLERR)) != 0;
    }
}

// Success does not mean exactly this size: Linux doubles the value for its own bookkeeping and
// caps it at a system limit.
bool setSendBufferSize(Handle handle, int bytes) {
    return handle >= 0 && setsockopt(handle, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) == 0;
}

bool setBlocking(Handle handle, bool blocking) { return handle >= 0 && setNonBlocking(handle, !blocking); }

int close(Handle& handle) {
    if (handle < 0) return -1;
    const int result = ::close(handle);
    // Cleared even when close reports an error: Linux has released the number by then, and a
    // second close could hit a descriptor opened since.
    handle = INVALID_HANDLE;
    return result;
}

std::string errorText(int error) {
    char buffer[256];
    buffer[0] = '\0';
    // The GNU form gives a pointer that may or may not be the buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return text ? text : "unknown error";
}

uint32_t ownIPv4() {
    const uint32_t set = g_ownAddress.load();
    if (set != 0) return set;
    // The host's name is looked up once per run (a name service can be slow); the answer,
    // found or not, is kept.
    std::lock_guard<std::mutex> lock(g_ownLookupMutex);
    // The mutex stays held through the look-up, so callers that arrive meanwhile wait for its
    // answer instead of starting their own.
    if (g_ownLooked) return g_ownFound;
    g_ownLooked = true;
    g_ownFound = 0;
    char host[256];
    if (gethostname(host, sizeof host) != 0) return 0;
    // A name that was cut to fit may come without its terminator.
    host[sizeof host - 1] = '\0';
    std::vector<uint32_t> addresses;
    if (names::lookupIPv4(host, addresses) && !addresses.empty()) g_ownFound = addresses.front();
    return g_ownFound;
}

// Also forgets the kept look-up, so setting 0 makes the next ownIPv4 ask the name service afresh.
void setOwnIPv4(uint32_t address) {
    g_ownAddress.store(address);
    std::lock_guard<std::mutex> lock(g_ownLookupMutex);
    g_ownLooked = false;
}

}  // namespace sockets

}  // namespace kvp
