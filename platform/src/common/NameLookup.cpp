/*
 * Resolves host names to lists of IPv4 addresses, either on the calling thread or on a detached
 * thread per request. A started look-up is shared through a map by its id and by the thread that
 * fills it in; polling reads the answer and removes the entry. The background path runs the same
 * blocking look-up as the direct one, so a replaced resolver and the delay apply to both.
 */
#include "platform/NameLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace kvp {

namespace names {

namespace {

std::atomic<Resolver> g_resolver{nullptr};
std::atomic<uint32_t> g_delayMs{0};

// One look-up on its thread: its answer, once it is decided.
struct Lookup {
    std::mutex mutex;
    bool decided = false;
    bool found = false;
    std::vector<uint32_t> addresses;
};
std::mutex g_lookupsMutex;
std::map<LookupId, std::shared_ptr<Lookup>> g_lookups;
LookupId g_nextId = 1;

bool systemLookup(const std::string& host, std::vector<uint32_t>& out) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    // With no service name given, the port in each result is unused; only the addresses matter.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list) return false;
    for (addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_family != AF_INET || !a->ai_addr || a->ai_addrlen < sizeof(sockaddr_in)) continue;
        sockaddr_in in;
        std::memcpy(&in, a->ai_addr, sizeof in);
        const uint32_t address = ntohl(in.sin_addr.s_addr);
        bool seen = false;
        // Keeps the first of equal addresses, so the system's order of preference survives.
        for (uint32_t known : out) seen = seen || known == address;
        if (!seen) out.push_back(address);
    }
    freeaddrinfo(list);
    return !out.empty();
}

}  // namespace

bool lookupIPv4(const std::string& host, std::vector<uint32_t>& out) {
    out.clear();
    if (host.empty()) return false;
    if (const uint32_t delay = g_delayMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    // Read after the delay, so a resolver set during the sleep is the one used.
    const Resolver resolver = g_resolver.load();
    const bool ok = resolver ? resolver(host, out) : systemLookup(host, out);
    if (!ok) out.clear();
    return ok && !out.empty();
}

void setResolver(Resolver resolver) { g_resolver.store(resolver); }

LookupId startLookupIPv4(const std::string& host) {
    auto lookup = std::make_shared<Lookup>();
    LookupId id;
    {
        std::lock_guard<std::mutex> lock(g_lookupsMutex);
        id = g_nextId++;
        // When the counter wraps, 0 is skipped and is never given out as an id.
        if (g_nextId == 0) g_nextId = 1;
        g_lookups[id] = lookup;
    }
    // The thread holds its own share of the answer: a cancelled look-up's answer goes with it.
    std::thread([lookup, host] {
        std::vector<uint32_t> found;
        const bool ok = lookupIPv4(host, found);
        std::lock_guard<std::mutex> lock(lookup->mutex);
        lookup->found = ok;
        lookup->addresses = std::move(found);
        lookup->decided = true;
    }).detach();
    return id;
}

LookupState pollLookup(LookupId id, std::vector<uint32_t>& out) {
    out.clear();
    std::shared_ptr<Lookup> lookup;
    {
        std::lock_guard<std::mutex> lock(g_lookupsMutex);
        const auto it = g_lookups.find(id);
        if (it == g_lookups.end()) return LookupState::NotFound;
        lookup = it->second;
    }
    {
        std::lock_guard<std::mutex> lock(lookup->mutex);
        if (!lookup->decided) return LookupState::Pending;
        if (lookup->found) out = lookup->addresses;
    }
    // Both locks are released by now; cancelLookup takes the map's mutex again, which is not
    // recursive. A decided answer is thus delivered once, and a later poll of the id gives
    // NotFound.
    cancelLookup(id);
    return out.empty() ? LookupState::NotFound : LookupState::Found;
}

void cancelLookup(LookupId id) {
    std::lock_guard<std::mutex> lock(g_lookupsMutex);
    g_lookups.erase(id);
}

void setLookupDelay(uint32_t ms) { g_delayMs.store(ms); }

}  // namespace names

}  // namespace kvp
