// The link to the local translation helper, a separate program ("XlatHost.exe" in the data
// folder) that translates speech between the players' languages over TCP on 127.0.0.1. A text
// is queued as a request with a callback; the helper's answer comes later, and update() hands
// it to the callback. The link is off unless the configuration switches it on.
//
// Request (client to helper), little-endian: u32 text id, u32 partner language word, u32 user
// language word, the text's UTF-16 units and a 0 unit. Answer: u32 text id, 8 bytes not read,
// the translated units and a 0 unit. A language word holds the code's language id in byte 0
// and its third letter in byte 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Sockets.h"

namespace LanguageTranslationServer {

constexpr uint32_t DEFAULT_IP_ADDRESS = 0x7f000001u;  // 127.0.0.1
constexpr int DEFAULT_PORT = 28888;
constexpr const char* DEFAULT_TRANSLATOR_NAME = "Systran";
// The helper holds this mark while it runs; the program started when nobody holds it.
constexpr const char* HELPER_MARK = "Kestravel Online Local Translation Server";
constexpr const char* HELPER_PROGRAM = "XlatHost.exe";
// A connect not made within this long after install leaves the link not running.
constexpr uint32_t CONNECT_LIMIT_MS = 10000;
// The pending list keeps this many of the newest requests.
constexpr size_t MAX_PENDING = 256;

// Receives what the helper sent and hands at most one answer to its callback; completes the
// connect install started. Called after every window message.
void update();
// Starts the link once, and only after enable(): completes a missing address, port or
// translator name with the defaults, finds the helper running (its mark) or starts it, and
// starts the connect.
void install();
// When the link was installed: ends the helper this client started, forgets the translator
// name and the user language code.
void uninstall();
bool isInstalled();
// The helper runs (found or started) and no connect has timed out.
bool isRunning();
// The connection to the helper stands.
bool isConnected();

// Keeps the first three characters; a null text shows a message box and keeps nothing.
void setUserLanguageCode(const char* code);
// The kept code ("" when none).
const char* getUserLanguageCode();

// Switches the link on; it starts when installed.
void enable();
bool isEnabled();
// The helper's IPv4 address (first byte most significant) and port.
void setIPAddress(uint32_t address);
void setPort(int port);
uint32_t getIPAddress();
int getPort();
// Keeps a copy, replacing the previous one.
void setTranslatorName(const char* name);
// Keeps at most 15 characters.
void setSystranNFWMarker(const char* marker);
// Each keeps the first character.
void setSystranTopicalGlossaries(const char* text);
void setSystranDocumentType(const char* text);
// Automatic translation of incoming and of outgoing text.
void setTranslateIncoming(bool on);
void setTranslateOutgoing(bool on);
bool getTranslateIncoming();
bool getTranslateOutgoing();
const char* getTranslatorName();  // "" when none
const char* getSystranNFWMarker();
char getSystranTopicalGlossaries();
char getSystranDocumentType();

// An answer: the request's user data and value, its prefix ("" when none) and the translated
// text. The value carries what finds the text's owner again (a speaker's serial), never a
// pointer that may be gone by the time the answer comes.
using TranslationCallback = void (*)(void* userData, uint32_t value, const char16_t* prefix, const char16_t* text);
// Takes the language that the next request translates from: false for a missing or empty
// code, or one whose first two letters are the user language's (without case).
bool setPartnerLanguage(const char* code);
// Queues a request (and sends it once connected); its text id, or -1 when the link is not
// installed, enabled and running, the partner language is the user's or none, or there is
// no text (the caller then shows the text as it is).
int requestTranslation(const char16_t* prefix, const char16_t* text, TranslationCallback callback, void* userData,
                       uint32_t value);
// The stored translated text of a request (the prefix followed by the answer); false while
// unanswered or unknown.
bool translatedText(int textId, std::u16string& out);

namespace Packet {
// The next text id: 1, 2, 3 ...; past the largest positive value a box says so and it starts
// again at 1.
int generateId();
}  // namespace Packet

// The helper's answers cut from what arrives: each is the 12-byte head and the units up to
// the 0 unit; a split answer waits for its rest. More than 64 KB without an end is an error.
class AnswerFramer {
public:
    static constexpr size_t LIMIT = 65536;
    struct Answer {
        uint32_t textId = 0;
        std::u16string text;
    };
    // Appends received bytes; false once the buffered bytes passed the limit with no answer
    // ended (the link is then closed).
    bool feed(const uint8_t* bytes, size_t n);
    // Takes the first whole answer; false when none is whole yet.
    bool next(Answer& out);
    void clear() { m_bytes.clear(); }
    size_t buffered() const { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace LanguageTranslationServer

// The link's small non-blocking TCP client: the connect is started once and decided by later
// calls; a refused or failed connect closes the socket.
class CTcpClient {
public:
    static constexpr size_t RECEIVE_SIZE = 1024;
    CTcpClient(uint32_t address, uint16_t port);
    ~CTcpClient();
    CTcpClient(const CTcpClient&) = delete;
    CTcpClient& operator=(const CTcpClient&) = delete;

    // True once connected; false while the connect is under way and after a failure (the
    // socket is then closed: isOpen false).
    bool connect();
    // Queues the bytes and sends what the socket takes; false on an error (kept in lastError).
    bool send(const uint8_t* bytes, size_t n);
    // Sends queued bytes the socket did not take before; false on an error.
    bool flush();
    // Receives up to RECEIVE_SIZE bytes into buffer; 0 when nothing came or on an error (kept;
    // peerClosed tells the end of the peer's stream).
    size_t receive();
    const uint8_t* buffer() const { return m_buffer; }
    bool isOpen() const { return m_socket != kvp::sockets::INVALID_HANDLE; }
    bool peerClosed() const { return m_peerClosed; }
    int lastError() const { return m_lastError; }

private:
    kvp::sockets::Handle m_socket = kvp::sockets::INVALID_HANDLE;
    bool m_connected = false;
    bool m_peerClosed = false;
    int m_lastError = 0;
    std::vector<uint8_t> m_outgoing;
    uint8_t m_buffer[RECEIVE_SIZE] = {};
};
