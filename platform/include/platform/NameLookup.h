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

}  // namespace names

}  // namespace kvp
