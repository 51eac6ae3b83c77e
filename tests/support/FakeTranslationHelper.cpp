/*
 * Plays the helper's side of a translation connection on a loopback TCP port. A background thread
 * accepts one client and cuts its byte stream into requests, which the test reads through
 * requests() or waitForRequests() under the shared mutex. Replies go the other way on the calling
 * thread: answer() builds the bytes and send() writes them, which needs a client already
 * connected.
 */
#include "support/FakeTranslationHelper.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "net/LanguageTranslationServer.h"

namespace kvtest {

namespace {

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

FakeTranslationHelper::FakeTranslationHelper(bool listen) {
    m_mark = kvp::acquireMark(LanguageTranslationServer::HELPER_MARK);
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port is left at 0, so the system picks a free one and getsockname reads back which.
    // m_port is set only when the bind succeeds.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) {
        socklen_t size = sizeof at;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&at), &size);
        m_port = ntohs(at.sin_port);
    }
    // A silent helper keeps the port bound but never listens: connects to it are refused.
    if (listen && m_port != 0 && ::listen(m_listener, 1) == 0) m_thread = std::thread([this] { run(); });
}

FakeTranslationHelper::~FakeTranslationHelper() {
    // The thread polls and reads these descriptors, so it must be stopped and joined before they
    // are closed.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_client >= 0) ::close(m_client);
    if (m_listener >= 0) ::close(m_listener);
}

void FakeTranslationHelper::run() {
    while (!m_stop && m_client < 0) {
        pollfd p{m_listener, POLLIN, 0};
        // The 20 ms limit lets the loop notice m_stop even when nobody connects.
        if (::poll(&p, 1, 20) > 0) m_client = ::accept(m_listener, nullptr, nullptr);
    }
    while (!m_stop && m_client >= 0) {
        pollfd p{m_client, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        uint8_t bytes[4096];
        const ssize_t got = ::recv(m_client, bytes, sizeof bytes, 0);
        // A closed or failed connection ends the thread, but m_client stays open until the
        // destructor.
        if (got <= 0) break;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.insert(m_pending.end(), bytes, bytes + got);
        // Whole requests: 12 bytes of head, then units to the 0 unit.
        for (;;) {
            // Looks for the 0 unit in steps of two bytes. For a text of two units it stops at 16,
            // and the request takes 18 bytes. A request without its 0 unit yet stays in m_pending
            // until more bytes arrive.
            size_t end = 12;
            while (end + 1 < m_pending.size() && (m_pending[end] | m_pending[end + 1]) != 0) end += 2;
            if (m_pending.size() < 14 || end + 1 >= m_pending.size()) break;
            Request r;
            r.textId = le32(m_pending.data());
            r.partnerWord = le32(m_pending.data() + 4);
            r.userWord = le32(m_pending.data() + 8);
            for (size_t at = 12; at < end; at += 2) r.text.push_back(char16_t(m_pending[at] | m_pending[at + 1] << 8));
            r.bytes.assign(m_pending.begin(), m_pending.begin() + long(end + 2));
            m_pending.erase(m_pending.begin(), m_pending.begin() + long(end + 2));
            m_requests.push_back(std::move(r));
        }
        m_changed.notify_all();
    }
}

std::vector<FakeTranslationHelper::Request> FakeTranslationHelper::requests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

bool FakeTranslationHelper::waitForRequests(size_t count, int ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The count is tested before waiting, so requests that came earlier are seen too; false means
    // the time ran out first.
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_requests.size() >= count; });
}

bool FakeTranslationHelper::waitForClient(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Polls, because accepting a client does not signal m_changed; only received bytes do.
    while (m_client < 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return m_client >= 0;
}

// Lays out the id in little-endian order, eight filler bytes A0 to A7, the text's units low byte
// first and a closing 0 unit. Id 1 with the text "A" makes 16 bytes.
std::vector<uint8_t> FakeTranslationHelper::answer(uint32_t textId, const std::u16string& text) {
    std::vector<uint8_t> out;
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(textId >> (8 * i)));
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(0xA0 + i));
    for (char16_t u : text) {
        out.push_back(uint8_t(u));
        out.push_back(uint8_t(u >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

bool FakeTranslationHelper::send(const std::vector<uint8_t>& bytes, const std::vector<size_t>& cuts) {
    if (m_client < 0) return false;
    size_t at = 0;
    std::vector<size_t> ends = cuts;
    // Cuts are end offsets, and the full size is added so the tail goes out too: cuts 3 and 10 of
    // 16 bytes send 3, 7 and 6. Offsets out of order, repeated or past the end are skipped.
    ends.push_back(bytes.size());
    for (size_t end : ends) {
        if (end <= at || end > bytes.size()) continue;
        while (at < end) {
            // MSG_NOSIGNAL makes a closed connection return an error instead of raising SIGPIPE.
            // The loop is needed because send may take only part of the bytes.
            const ssize_t sent = ::send(m_client, bytes.data() + at, end - at, MSG_NOSIGNAL);
            if (sent <= 0) return false;
            at += size_t(sent);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace kvtest
