/*
 * Runs a queue of translation requests over one TCP link to a local helper program. install()
 * finds or launches the helper and begins the connect; update(), called repeatedly, finishes that
 * connect, flushes unsent bytes and passes answers to callbacks. requestTranslation() puts a
 * request in g_pending under a fresh text id, and an answer carrying the same id finds it there
 * again. The state is plain globals without locks, so all calls belong on one thread. Settings and
 * enable() must come before install().
 */
#include "net/LanguageTranslationServer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "app/ByteOrder.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/multcli.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/InstanceMark.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/Process.h"
#include "src/LanguageManager.h"

namespace LanguageTranslationServer {

namespace {

constexpr size_t HEAD_SIZE = 12;  // an answer's text id and the 8 bytes not read
// A refused connect (the helper not listening yet) is tried again after this long.
constexpr uint32_t RETRY_MS = 100;
constexpr int MAX_TEXT_ID = 0x7FFFFFFF;

// The language codes are copied in, so a later setPartnerLanguage() does not alter a request still
// waiting to be sent. An answered request stays listed for translatedText() until newer ones push
// it out or uninstall() clears the list.
struct Request {
    TranslationCallback callback = nullptr;
    void* userData = nullptr;
    uint32_t value = 0;
    char partner[4] = {};
    char user[4] = {};
    std::u16string text, prefix, translated;
    int textId = 0;
    bool answered = false;
    bool sent = false;
};

// The settings.
bool g_enabled = false;
// 0 here or in g_port means not set; install() then fills in the default.
uint32_t g_address = 0;
int g_port = 0;
std::string g_translatorName;
std::string g_nfwMarker;
char g_topicalGlossaries = 0;
char g_documentType = 0;
bool g_incoming = false;
bool g_outgoing = false;
char g_userLanguageCode[4] = {};
char g_partnerLanguageCode[4] = {};

// The link.
bool g_installed = false;
bool g_running = false;
bool g_connected = false;
int g_helperPid = -1;  // the helper this client started, else -1
std::unique_ptr<CTcpClient> g_client;
uint64_t g_connectStart = 0, g_lastTry = 0;
std::deque<Request> g_pending;  // newest first
int g_nextId = 1;
// Reused by every request and never shrunk, so bytes past the current request's size are stale and
// must not be sent.
std::vector<uint8_t> g_sendBuffer;
AnswerFramer g_framer;

uint64_t nowMs() { return kvp::backend().clock().monotonicMs(); }

void showBox(const char* text, const char* caption) {
    kvp::backend().messageBoxes().show(text, caption, kvp::BoxButtons::Ok, kvp::BoxIcon::None);
}

// Compares without case and ignores the third letter: "enu" and "ENG" match. The casts matter
// because std::tolower is undefined for negative char values.
bool sameTwoLetters(const char* a, const char* b) {
    for (int i = 0; i < 2; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The code's language id in byte 0 and its third letter in byte 2.
uint32_t languageWord(const char* code) {
    const uint32_t id = uint32_t(LanguageManager::getLanguageId(code)) & 0xFFu;
    return id | uint32_t(static_cast<unsigned char>(code[2])) << 16;
}

// Ends the connection (a helper gone, a broken stream); requests are kept unanswered.
void dropConnection(const char* why) {
    KVReport::warning("LanguageTranslationServer: the link to the helper closes: %s.\n", why);
    g_client.reset();
    g_connected = false;
    // With this false, update() and requestTranslation() return at once. The link stays down until
    // uninstall() and a new install().
    g_running = false;
    // Half an answer left here would be read as the start of the next connection's first one.
    g_framer.clear();
}

void sendRequest(Request& r) {
    // The 12-byte head, then two bytes for each unit and for the closing 0 unit: "Hi" takes 12 + 2
    // * 3 = 18 bytes.
    const size_t size = 12 + 2 * (r.text.size() + 1);
    if (g_sendBuffer.size() < size) g_sendBuffer.resize(size);
    uint8_t* p = g_sendBuffer.data();
    ByteOrder::writeLE32(p, uint32_t(r.textId));
    ByteOrder::writeLE32(p + 4, languageWord(r.partner));
    ByteOrder::writeLE32(p + 8, languageWord(r.user));
    size_t at = 12;
    for (char16_t u : r.text) {
        ByteOrder::writeLE16(p + at, uint16_t(u));
        at += 2;
    }
    ByteOrder::writeLE16(p + at, 0);
    r.sent = true;
    // A failure destroys g_client and clears g_connected, so a caller that goes on sending must
    // check g_connected first.
    if (!g_client->send(p, size)) dropConnection("a send failed");
}

// One step of the connect install started: a refused connect is tried again, and the link
// gives up when the helper has not accepted within the limit.
void advanceConnect() {
    const uint64_t now = nowMs();
    // The limit runs from install() and not from the latest try, so repeated refusals cannot
    // extend it.
    if (now - g_connectStart >= CONNECT_LIMIT_MS) {
        KVReport::warning("LanguageTranslationServer: the helper did not accept a connection within %u ms; "
                          "translation is off.\n",
                          unsigned(CONNECT_LIMIT_MS));
        g_client.reset();
        g_running = false;
        return;
    }
    // A closed socket means the last try failed. The next one waits until RETRY_MS after that try
    // began; until then the closed client is kept as it is.
    if (!g_client || !g_client->isOpen()) {
        if (g_client && now - g_lastTry < RETRY_MS) return;
        g_client = std::make_unique<CTcpClient>(g_address, uint16_t(g_port));
        g_lastTry = now;
    }
    // False covers both a connect still under way and one just refused; the isOpen() test above
    // tells them apart on the next call.
    if (!g_client->connect()) return;
    g_connected = true;
    // Requests made while the connect was under way go now, oldest first.
    for (auto r = g_pending.rbegin(); r != g_pending.rend() && g_connected; ++r)
        if (!r->sent) sendRequest(*r);
}

void handleAnswer(const AnswerFramer::Answer& a) {
    auto found = std::find_if(g_pending.begin(), g_pending.end(),
                              [&](const Request& r) { return r.textId == int(a.textId); });
    // No match is normal for a request that was pushed out of the full list before its answer
    // came.
    if (found == g_pending.end()) return;
    if (found->answered) KVReport::warning("LanguageTranslationServer::Packet::update: Packet already translated!\n");
    found->translated = found->prefix + a.text;
    found->answered = true;
    // The callback may queue another request, which moves the list: it gets copies.
    const TranslationCallback callback = found->callback;
    void* const userData = found->userData;
    const uint32_t value = found->value;
    const std::u16string prefix = found->prefix;
    // The found iterator must not be used from here on, as the callback may have changed the
    // deque.
    if (callback) callback(userData, value, prefix.c_str(), a.text.c_str());
}

}  // namespace

// ---- The answers' framing ----

bool AnswerFramer::feed(const uint8_t* bytes, size_t n) {
    m_bytes.insert(m_bytes.end(), bytes, bytes + n);
    // At or below the limit there is no need to search; next() finds out whether an answer is
    // complete.
    if (m_bytes.size() <= LIMIT) return true;
    // Past the limit the buffer must at least hold a whole answer to go on.
    for (size_t at = HEAD_SIZE; at + 1 < m_bytes.size(); at += 2)
        if (m_bytes[at] == 0 && m_bytes[at + 1] == 0) return true;
    return false;
}

// Scans by whole units from byte 12, so a zero high byte beside a nonzero low byte does not end
// the text. For "Hi" the 0 unit lies at 16: two units are read and 18 bytes removed, leaving any
// following answer at the front.
bool AnswerFramer::next(Answer& out) {
    // The shortest answer is the head and a 0 unit, 14 bytes, which gives an empty text.
    if (m_bytes.size() < HEAD_SIZE + 2) return false;
    size_t end = HEAD_SIZE;
    while (end + 1 < m_bytes.size() && (m_bytes[end] | m_bytes[end + 1]) != 0) end += 2;
    if (end + 1 >= m_bytes.size()) return false;  // the 0 unit has not come yet
    out.textId = ByteOrder::readLE32(m_bytes.data());
    out.text.clear();
    out.text.reserve((end - HEAD_SIZE) / 2);
    for (size_t at = HEAD_SIZE; at < end; at += 2) out.text.push_back(char16_t(ByteOrder::readLE16(&m_bytes[at])));
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + long(end + 2));
    return true;
}

// ---- The link ----

void update() {
    if (!g_installed || !g_enabled || !g_running) return;
    if (!g_connected) {
        advanceConnect();
        return;
    }
    // Sends what the socket would not take earlier; without this step those bytes would wait for
    // the next request.
    if (!g_client->flush()) {
        dropConnection("a send failed");
        return;
    }
    AnswerFramer::Answer answer;
    // Answers already buffered go first. One receive may bring several, and as each call delivers
    // one, the rest are taken by later calls without touching the socket.
    if (!g_framer.next(answer)) {
        const size_t n = g_client->receive();
        if (n == 0) {
            // The end of the peer's stream leaves the socket open while a failed receive closes
            // it, hence two tests. If neither holds, nothing has arrived yet.
            if (g_client->peerClosed()) dropConnection("the helper closed it");
            else if (!g_client->isOpen()) dropConnection("a receive failed");
            return;
        }
        if (!g_framer.feed(g_client->buffer(), n)) {
            dropConnection("64 KB came without the end of an answer");
            return;
        }
        if (!g_framer.next(answer)) return;
    }
    handleAnswer(answer);
}

void install() {
    if (g_installed) return;
    // Set even when the link is disabled or cannot start, so a second call does nothing until
    // uninstall() has run.
    g_installed = true;
    if (!g_enabled) return;
    if (g_address == 0) g_address = DEFAULT_IP_ADDRESS;
    if (g_port == 0) g_port = DEFAULT_PORT;
    if (g_translatorName.empty()) g_translatorName = DEFAULT_TRANSLATOR_NAME;
    if (g_address != DEFAULT_IP_ADDRESS) {
        showBox("currently no support for translationServerIPAddress != 0x7f000001 (127.0.0.1)",
                "LanguageTranslationServer::install:");
        // g_running stays false here, so requests are refused with -1 and update() does nothing.
        return;
    }
    if (!g_running) {
        // A helper that is already running is used as it is. g_helperPid then stays -1, which
        // keeps uninstall() from ending a process this client did not start.
        if (kvp::markHeld(HELPER_MARK)) {
            g_running = true;
        } else {
            // The helper is started from the data folder, with its port and that folder as
            // arguments and no shell; without the program no request is ever made.
            std::string program = CApp::MakeDataPath(HELPER_PROGRAM);
            int64_t size = 0;
            if (kvp::paths::resolveNoCase(CApp::MakeDataPath(HELPER_PROGRAM), program) &&
                kvp::paths::fileSize(program, size)) {
                // With the default port the first argument is "-p=28888".
                g_helperPid = kvp::launchProcess(
                    program, {"-p=" + std::to_string(g_port), std::string("-d=") + FileManager::getHDPath()});
                g_running = g_helperPid > 0;
            }
            if (!g_running)
                KVReport::warning("LanguageTranslationServer::install: the helper \"%s\" cannot be started.\n",
                                  program.c_str());
        }
    }
    if (!g_running) return;
    g_connectStart = nowMs();
    g_lastTry = g_connectStart;
    g_client = std::make_unique<CTcpClient>(g_address, uint16_t(g_port));
    // An immediate first step; if the connect is not finished, update() carries it on.
    advanceConnect();
}

// Requests still waiting are dropped without their callbacks being called. g_enabled, the address
// and the port survive, so install() can start the link again.
void uninstall() {
    if (!g_installed) return;
    g_client.reset();
    g_connected = false;
    g_framer.clear();
    if (g_helperPid > 0) kvp::terminateProcess(g_helperPid);
    g_helperPid = -1;
    g_running = false;
    g_pending.clear();
    g_translatorName.clear();
    std::memset(g_userLanguageCode, 0, sizeof g_userLanguageCode);
    g_installed = false;
}

bool isInstalled() { return g_installed; }
bool isRunning() { return g_running; }
bool isConnected() { return g_connected; }

void setUserLanguageCode(const char* code) {
    if (!code) {
        showBox("! ul. not setting user language code", "LanguageTranslationServer::setUserLanguageCode:");
        return;
    }
    std::memset(g_userLanguageCode, 0, sizeof g_userLanguageCode);
    // Three characters into four zeroed bytes always leave a terminator, which strncpy alone would
    // not add to a longer code.
    std::strncpy(g_userLanguageCode, code, 3);
}

const char* getUserLanguageCode() { return g_userLanguageCode; }

void enable() { g_enabled = true; }
bool isEnabled() { return g_enabled; }
void setIPAddress(uint32_t address) { g_address = address; }
void setPort(int port) { g_port = port; }
uint32_t getIPAddress() { return g_address; }
int getPort() { return g_port; }
// Null counts as empty, and install() replaces an empty name with the default.
void setTranslatorName(const char* name) { g_translatorName = name ? name : ""; }
void setSystranNFWMarker(const char* marker) { g_nfwMarker = std::string(marker ? marker : "").substr(0, 15); }
void setSystranTopicalGlossaries(const char* text) { g_topicalGlossaries = text ? text[0] : 0; }
void setSystranDocumentType(const char* text) { g_documentType = text ? text[0] : 0; }
void setTranslateIncoming(bool on) { g_incoming = on; }
void setTranslateOutgoing(bool on) { g_outgoing = on; }
bool getTranslateIncoming() { return g_incoming; }
bool getTranslateOutgoing() { return g_outgoing; }
const char* getTranslatorName() { return g_translatorName.c_str(); }
const char* getSystranNFWMarker() { return g_nfwMarker.c_str(); }
char getSystranTopicalGlossaries() { return g_topicalGlossaries; }
char getSystranDocumentType() { return g_documentType; }

bool setPartnerLanguage(const char* code) {
    // The checks run before anything is written, so a refused code leaves the previous partner
    // language in place.
    if (!code || !code[0] || !code[1] || sameTwoLetters(code, g_userLanguageCode)) return false;
    std::memset(g_partnerLanguageCode, 0, sizeof g_partnerLanguageCode);
    std::strncpy(g_partnerLanguageCode, code, 3);
    return true;
}

// The request is queued before it is sent. While the connect is under way it stays unsent, and
// advanceConnect() sends it later. Refused calls return before generateId() and use up no id.
int requestTranslation(const char16_t* prefix, const char16_t* text, TranslationCallback callback, void* userData,
                       uint32_t value) {
    if (!g_installed || !g_enabled || !g_running) return -1;
    if (!g_partnerLanguageCode[0] || !g_partnerLanguageCode[1] ||
        sameTwoLetters(g_partnerLanguageCode, g_userLanguageCode) || !text || !text[0])
        return -1;
    Request r;
    r.callback = callback;
    r.userData = userData;
    r.value = value;
    std::memcpy(r.partner, g_partnerLanguageCode, sizeof r.partner);
    std::memcpy(r.user, g_userLanguageCode, sizeof r.user);
    r.text = text;
    if (prefix) r.prefix = prefix;
    r.textId = Packet::generateId();
    const int id = r.textId;
    g_pending.push_front(std::move(r));
    // The front is the newest, so the oldest request goes, answered or not; request 257 pushes out
    // request 1.
    if (g_pending.size() > MAX_PENDING) g_pending.pop_back();
    if (g_connected) sendRequest(g_pending.front());
    return id;
}

// An unsuccessful lookup leaves out untouched.
bool translatedText(int textId, std::u16string& out) {
    for (const Request& r : g_pending)
        if (r.textId == textId && r.answered) {
            out = r.translated;
            return true;
        }
    return false;
}

namespace Packet {

int generateId() {
    // The last id given is 0x7FFFFFFE. Restarting there keeps the increment below from overflowing
    // a signed int, and ids stay positive, apart from the -1 that marks a refusal.
    if (g_nextId <= 0 || g_nextId > MAX_TEXT_ID - 1) {
        showBox("Warning. Text Id has wrapped. Restarting at id=1.", "LanguageTranslationServer::Packet::generateId:");
        g_nextId = 1;
    }
    return g_nextId++;
}

}  // namespace Packet

}  // namespace LanguageTranslationServer

// ---- The TCP client ----

CTcpClient::CTcpClient(uint32_t address, uint16_t port) {
    kvp::sockets::ConnectStatus status;
    m_socket = kvp::sockets::connectTcp(address, port, status, m_lastError);
    // A connect may succeed at once; otherwise connect() settles it later.
    m_connected = status == kvp::sockets::ConnectStatus::Connected;
}

CTcpClient::~CTcpClient() { kvp::sockets::close(m_socket); }

bool CTcpClient::connect() {
    if (m_connected) return true;
    if (!isOpen()) return false;
    kvp::sockets::Readiness ready;
    // A failed socket must pass this test as well, so that the error is fetched below and the
    // socket closed for a retry.
    if (!kvp::sockets::pollReady(m_socket, true, ready) || !(ready.writable || ready.failed)) return false;
    m_lastError = kvp::sockets::connectError(m_socket);
    if (m_lastError != 0 || ready.failed) {
        kvp::sockets::close(m_socket);
        return false;
    }
    m_connected = true;
    return true;
}

bool CTcpClient::send(const uint8_t* bytes, size_t n) {
    // New bytes go behind any still unsent, which keeps requests whole and in order on the stream.
    m_outgoing.insert(m_outgoing.end(), bytes, bytes + n);
    return flush();
}

bool CTcpClient::flush() {
    while (!m_outgoing.empty()) {
        const kvp::sockets::IoResult r = kvp::sockets::send(m_socket, m_outgoing.data(), m_outgoing.size());
        // A full socket is no error: the rest stays queued for the next flush().
        if (r.status == kvp::sockets::IoStatus::WouldBlock) return true;
        if (r.status != kvp::sockets::IoStatus::Done) {
            m_lastError = r.error;
            return false;
        }
        // A send may take only part: of 18 bytes with 10 taken, the last 8 move to the front and
        // are tried again.
        m_outgoing.erase(m_outgoing.begin(), m_outgoing.begin() + long(r.count));
    }
    return true;
}

// Each call overwrites m_buffer from its start, so the caller must use the returned count of bytes
// before calling again.
size_t CTcpClient::receive() {
    if (!isOpen()) return 0;
    const kvp::sockets::IoResult r = kvp::sockets::receive(m_socket, m_buffer, sizeof m_buffer);
    switch (r.status) {
        case kvp::sockets::IoStatus::Done: return r.count;
        case kvp::sockets::IoStatus::EndOfStream: m_peerClosed = true; return 0;
        case kvp::sockets::IoStatus::Failed:
            m_lastError = r.error;
            kvp::sockets::close(m_socket);
            return 0;
        default: return 0;
    }
}
