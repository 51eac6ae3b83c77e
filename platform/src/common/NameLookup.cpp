#include "platform/NameLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>

namespace kvp {

namespace names {

namespace {

std::atomic<Resolver> g_resolver{nullptr};

bool systemLookup(const std::string& host, std::vector<uint32_t>& out) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list) return false;
    for (addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_family != AF_INET || !a->ai_addr || a->ai_addrlen < sizeof(sockaddr_in)) continue;
        sockaddr_in in;
        std::memcpy(&in, a->ai_addr, sizeof in);
        const uint32_t address = ntohl(in.sin_addr.s_addr);
        bool seen = false;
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
    const Resolver resolver = g_resolver.load();
    const bool ok = resolver ? resolver(host, out) : systemLookup(host, out);
    if (!ok) out.clear();
    return ok && !out.empty();
}

void setResolver(Resolver resolver) { g_resolver.store(resolver); }

}  // namespace names

}  // namespace kvp
