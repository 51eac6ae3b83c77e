// Host name lookup: the IPv4 addresses of a host name or of a dotted address text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvp {

namespace names {

// Fills out with the host's IPv4 addresses, each a 32-bit number whose most significant byte
// is the first part of the dotted form, in the order the system gives them. False (and out
// empty) when the name cannot be resolved.
bool lookupIPv4(const std::string& host, std::vector<uint32_t>& out);

// Tests replace the system's lookup; null restores it.
using Resolver = bool (*)(const std::string& host, std::vector<uint32_t>& out);
void setResolver(Resolver resolver);

// A look-up on a thread of its own, so that the caller never waits for the name service: it is
// started, then polled until it is decided. Ids are never 0.
using LookupId = uint32_t;
LookupId startLookupIPv4(const std::string& host);
enum class LookupState {
    Pending,   // still under way
    Found,     // out holds the addresses, as lookupIPv4 gives them
    NotFound,  // the name cannot be resolved (or the id is not known)
};
// The state of a look-up; a decided one is forgotten.
LookupState pollLookup(LookupId id, std::vector<uint32_t>& out);
// Forgets a look-up under way; its thread ends by itself and its answer is dropped.
void cancelLookup(LookupId id);
// Every look-up waits this long (real time) before it asks, as a slow name service would
// answer; 0 for none. The headless back end sets it for tests (kvp::headless::setResolverDelay).
void setLookupDelay(uint32_t ms);

}  // namespace names

}  // namespace kvp
