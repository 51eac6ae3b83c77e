/*
 * Drives the global link object from a test. GMSLinkScope replaces the link, ConnectLinkTo gives
 * it a connected socket, and PollLinkUntil runs its polling until a condition holds.
 * TakeQueuedLines decodes the send buffer without needing a connection, while GMSLineBytes encodes
 * a line in the same form.
 */
#include "support/GMSLink.h"

#include "app/multcli.h"
#include "gumps/gumps.h"
#include "net/GMSSock.h"
#include "platform/Sockets.h"

#include <chrono>
#include <thread>

namespace kvtest {

GMSLinkScope::GMSLinkScope() {
    // Any link already there is deleted first, so scopes must not be nested: the inner one would
    // destroy the outer one's link.
    delete CApp::gmsConnection;
    CApp::gmsConnection = new CGMSSock;
}

GMSLinkScope::~GMSLinkScope() {
    delete CApp::gmsConnection;
    CApp::gmsConnection = nullptr;
}

std::vector<std::u16string> TakeQueuedLines() {
    std::vector<std::u16string> lines;
    if (!CApp::gmsConnection) return lines;
    std::vector<uint8_t>& bytes = CApp::gmsConnection->sendBuffer;
    std::u16string line;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // The low byte comes first: 0x41, 0x00 give the unit 0x0041. Only a 0 unit completes a
        // line.
        const char16_t unit = char16_t(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0) {
            lines.push_back(line);
            line.clear();
        } else {
            line += unit;
        }
    }
    bytes.clear();
    return lines;
}

bool ConnectLinkTo(uint16_t port) {
    if (!CApp::gmsConnection) return false;
    kvp::sockets::ConnectStatus status = kvp::sockets::ConnectStatus::Failed;
    int error = 0;
    const int handle = kvp::sockets::connectTcp(0x7F000001, port, status, error);
    if (handle < 0 || status == kvp::sockets::ConnectStatus::Failed) return false;
    // A pending connect turns writable on failure too, so the socket's error must be read as well.
    // On failure the handle is closed here, since the link takes it over only on success.
    if (status == kvp::sockets::ConnectStatus::Pending &&
        (!kvp::sockets::waitWritable(handle, 2000) || kvp::sockets::connectError(handle) != 0)) {
        int h = handle;
        kvp::sockets::close(h);
        return false;
    }
    CApp::gmsConnection->socket = handle;
    return true;
}

bool PollLinkUntil(const std::function<bool()>& done, uint32_t ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (CApp::gmsConnection) CApp::gmsConnection->SelectPoll();
        CGumpManager::FreeRetired();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asks once more after the time is up, so ms = 0 still gives one check, without polling.
    return done();
}

std::vector<unsigned char> GMSLineBytes(const std::u16string& line) {
    std::vector<unsigned char> out;
    for (char16_t u : line) {
        out.push_back(static_cast<unsigned char>(u & 0xFF));
        out.push_back(static_cast<unsigned char>(u >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

}  // namespace kvtest
