// A stand-in for the local translation helper: it holds the helper's mark, listens on
// 127.0.0.1 at a free port, takes one connection on a thread of its own and collects the
// requests that come (text id, the two language words, the units); the test sends answers,
// whole or cut into pieces.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/InstanceMark.h"

namespace kvtest {

class FakeTranslationHelper {
public:
    struct Request {
        uint32_t textId = 0, partnerWord = 0, userWord = 0;
        std::u16string text;
        std::vector<uint8_t> bytes;  // as they came
    };
    // listen false: holds the mark but takes no connection (a helper that never answers).
    explicit FakeTranslationHelper(bool listen = true);
    ~FakeTranslationHelper();
    FakeTranslationHelper(const FakeTranslationHelper&) = delete;
    FakeTranslationHelper& operator=(const FakeTranslationHelper&) = delete;

    uint16_t port() const { return m_port; }
    bool connected() const { return m_client >= 0; }
    // The requests whole so far.
    std::vector<Request> requests();
    // Waits up to ms (real time) until this many requests came.
    bool waitForRequests(size_t count, int ms = 5000);
    // An answer's bytes: the id, 8 bytes, the units and a 0 unit (little-endian).
    static std::vector<uint8_t> answer(uint32_t textId, const std::u16string& text);
    // Sends bytes to the client, cut at the offsets with a pause between the pieces. It waits
    // while the client's socket is full: a large send runs on a thread of the test's own.
    bool send(const std::vector<uint8_t>& bytes, const std::vector<size_t>& cuts = {});
    // Waits up to ms until the client's connection came.
    bool waitForClient(int ms = 5000);

private:
    void run();

    std::unique_ptr<kvp::InstanceMark> m_mark;
    int m_listener = -1;
    std::atomic<int> m_client{-1};
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<uint8_t> m_pending;
    std::vector<Request> m_requests;
};

}  // namespace kvtest
