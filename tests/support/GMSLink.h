// The GM-service link in tests: a fresh link object for a test's scope, and the lines it has
// queued for sending, read back from its send buffer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kvtest {

// Makes a new link object (CApp::gmsConnection) and deletes it at the end of the scope.
class GMSLinkScope {
public:
    GMSLinkScope();
    ~GMSLinkScope();
    GMSLinkScope(const GMSLinkScope&) = delete;
    GMSLinkScope& operator=(const GMSLinkScope&) = delete;
};

// The lines queued on the link since the last call (each without its 0 unit), oldest first;
// the send buffer is emptied. Empty without a link.
std::vector<std::u16string> TakeQueuedLines();

// Connects the link's socket to a peer listening on 127.0.0.1 at the port (the link's own
// connect step opens nothing); false when no connection is made within two seconds.
bool ConnectLinkTo(uint16_t port);
// Polls the link (and frees retired gumps) until done answers true or ms of real time pass;
// whether done answered true.
bool PollLinkUntil(const std::function<bool()>& done, uint32_t ms = 5000);

// The UTF-16LE bytes of a line with its 0 unit, as the wire carries it.
std::vector<unsigned char> GMSLineBytes(const std::u16string& line);

}  // namespace kvtest
