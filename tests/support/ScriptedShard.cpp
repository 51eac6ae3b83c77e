/*
 * Plays the server's side of a connection from a text script. parseScript makes the steps, listen
 * opens the port, start runs the steps on a thread of their own and finish waits for the result;
 * the first step that fails ends the run. Received bytes gather in m_in, whose first m_plainCount
 * bytes have been through plainAt, so code that removes bytes from the front must adjust that
 * count as well. A script needs an accept before it reads or sends, and a seed before the ciphers
 * apply.
 */
#include "support/ScriptedShard.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace shard {

namespace {

using Clock = std::chrono::steady_clock;

std::string hexOf(const uint8_t* data, size_t n, size_t limit = 24) {
    std::string out;
    char b[4];
    for (size_t i = 0; i < n && i < limit; ++i) {
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", data[i]);
        out += b;
    }
    if (n > limit) out += " ...";
    return out;
}

// Base 0 takes "0x10" as 16 and "010" as octal 8. The whole word must be used up, and errno is
// cleared first because strtoull sets it on overflow but does not reset it.
bool parseNumber(const std::string& word, uint64_t& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(word.c_str(), &end, 0);
    return errno == 0 && end && *end == '\0';
}

// The hexadecimal bytes of the words, spaces between bytes allowed ("80 00 01" or "800001").
bool parseHex(const std::vector<std::string>& words, size_t first, Bytes& out) {
    // The words are joined before pairing, so a pair may span two words. No words at all give an
    // empty result and true; callers that need bytes check for that.
    std::string digits;
    for (size_t i = first; i < words.size(); ++i) digits += words[i];
    if (digits.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < digits.size(); i += 2) {
        unsigned v;
        // The digit checks are needed because sscanf alone would take a sign, as in "+5".
        if (std::sscanf(digits.substr(i, 2).c_str(), "%2x", &v) != 1 || !std::isxdigit(uint8_t(digits[i])) ||
            !std::isxdigit(uint8_t(digits[i + 1])))
            return false;
        out.push_back(uint8_t(v));
    }
    return true;
}

// UTF-8 text with the escapes \r, \n and \\ as UTF-16 units; false for bad UTF-8.
bool lineText(const std::string& text, std::u16string& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        const uint8_t c = uint8_t(text[i]);
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (c == '\\' && i + 1 < text.size()) {
            const char e = text[i + 1];
            if (e == 'r') out += u'\r';
            else if (e == 'n') out += u'\n';
            else if (e == '\\') out += u'\\';
            else return false;
            i += 2;
            continue;
        }
        uint32_t code = c;
        size_t n = 1;
        if (c >= 0xF0) { code = c & 0x07; n = 4; }
        else if (c >= 0xE0) { code = c & 0x0F; n = 3; }
        else if (c >= 0xC0) { code = c & 0x1F; n = 2; }
        else if (c >= 0x80) return false;
        if (i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k) code = (code << 6) | (uint8_t(text[i + k]) & 0x3F);
        if (code >= 0x10000) {
            // Code points past 0xFFFF become a surrogate pair: 0x1F600 leaves 0xF600, which gives
            // 0xD83D and 0xDE00.
            code -= 0x10000;
            out += char16_t(0xD800 + (code >> 10));
            out += char16_t(0xDC00 + (code & 0x3FF));
        } else {
            out += char16_t(code);
        }
        i += n;
    }
    return true;
}

// Makes a line fit for a failure message; a unit outside printable ASCII shows as "?", so a
// surrogate pair shows as two.
std::string printable(const std::u16string& line) {
    std::string out;
    for (char16_t u : line) {
        if (u == u'\r') out += "\\r";
        else if (u == u'\n') out += "\\n";
        else if (u >= 32 && u < 127) out += char(u);
        else out += "?";
    }
    return out;
}

}  // namespace

// Blank lines and lines starting with # give no step but are counted, so the number in an error is
// the line's place in the text. On failure, steps holds what was read before the bad line.
bool parseScript(const std::string& text, std::vector<Step>& steps, std::string& error) {
    steps.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string word; in >> word;) w.push_back(word);
        if (w.empty() || w[0][0] == '#') continue;
        Step s;
        s.text = line;
        const std::string& op = w[0];
        uint64_t v = 0;
        bool ok = true;
        // Without the word, s.ms keeps the value a new Step has.
        auto optionalMs = [&](size_t at) {
            if (w.size() > at) {
                ok = ok && parseNumber(w[at], v);
                s.ms = uint32_t(v);
            }
        };
        if (op == "keys") {
            s.kind = Step::Kind::Keys;
            ok = w.size() == 8;
            for (size_t k = 0; ok && k < 7; ++k) {
                // The first four keys must fit 16 bits and the last three 32.
                ok = parseNumber(w[k + 1], v) && v <= (k < 4 ? 0xFFFFu : 0xFFFFFFFFu);
                s.keys.k[k] = uint32_t(v);
            }
        } else if (op == "accept") {
            s.kind = Step::Kind::Accept;
            optionalMs(1);
        } else if (op == "seed") {
            s.kind = Step::Kind::Seed;
            ok = parseHex(w, 1, s.bytes) && (s.bytes.empty() || s.bytes.size() == 4);
        } else if (op == "expect") {
            s.kind = Step::Kind::Expect;
            ok = w.size() >= 2 && parseNumber(w[1], v) && v <= 0xFF;
            s.id = int(v);
            if (ok && w.size() >= 3) {
                optionalMs(2);
                // Bytes are read from the fourth word on, so they need a time before them: "expect
                // 0x80 1000 80 01" waits up to 1000 ms for the packet 80 01. The first byte must
                // repeat the id.
                ok = ok && parseHex(w, 3, s.bytes) && (s.bytes.empty() || s.bytes[0] == s.id);
            }
        } else if (op == "send" || op == "raw") {
            s.kind = op == "send" ? Step::Kind::Send : Step::Kind::Raw;
            ok = parseHex(w, 1, s.bytes) && !s.bytes.empty();
        } else if (op == "split" || op == "split-raw") {
            s.kind = op == "split" ? Step::Kind::Split : Step::Kind::SplitRaw;
            ok = w.size() >= 3 && parseHex(w, 2, s.bytes) && !s.bytes.empty();
            // "split 1,3 80 00 01 02" gives the cuts 1 and 3, which divide four wire bytes into
            // pieces of 1, 2 and 1.
            std::istringstream cuts(ok ? w[1] : "");
            for (std::string c; ok && std::getline(cuts, c, ',');) {
                ok = parseNumber(c, v);
                s.cuts.push_back(size_t(v));
            }
        } else if (op == "mode") {
            s.kind = Step::Kind::Mode;
            ok = w.size() == 2 && (w[1] == "login" || w[1] == "game" || w[1] == "gms");
            s.game = ok && w[1] == "game";
            s.gms = ok && w[1] == "gms";
        } else if (op == "expect-line") {
            s.kind = Step::Kind::ExpectLine;
            size_t at = 1;
            if (w.size() > at && w[at] != "=") {
                optionalMs(at);
                ++at;
            }
            const size_t eq = line.find(" = ");
            s.anyLine = eq == std::string::npos;
            ok = ok && (s.anyLine ? w.size() <= at : (w.size() > at && w[at] == "=" && lineText(line.substr(eq + 3), s.line)));
        } else if (op == "send-line") {
            s.kind = Step::Kind::SendLine;
            // One blank ends the command and the rest is sent as written, further blanks included.
            // "send-line" with a blank and nothing more sends an empty line.
            const size_t first = line.find("send-line") + 9;
            ok = first < line.size() && line[first] == ' ' && lineText(line.substr(first + 1), s.line);
        } else if (op == "slow") {
            s.kind = Step::Kind::Slow;
            // Zero is refused because fill takes a chunk of zero as no limit.
            ok = w.size() == 3 && parseNumber(w[1], v) && v > 0;
            s.chunk = size_t(v);
            ok = ok && parseNumber(w[2], v);
            s.ms = uint32_t(v);
        } else if (op == "wait") {
            s.kind = Step::Kind::Wait;
            ok = w.size() == 2 && parseNumber(w[1], v);
            s.ms = uint32_t(v);
        } else if (op == "drop") {
            s.kind = Step::Kind::Drop;
        } else if (op == "expect-close") {
            s.kind = Step::Kind::ExpectClose;
            optionalMs(1);
        } else {
            ok = false;
        }
        if (!ok) {
            error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
        steps.push_back(std::move(s));
    }
    return true;
}

ScriptedShard::ScriptedShard() = default;

// The thread is joined before the sockets it uses are closed, so this blocks until the script
// ends.
ScriptedShard::~ScriptedShard() {
    if (m_thread.joinable()) m_thread.join();
    if (m_peer >= 0) ::close(m_peer);
    if (m_listener >= 0) ::close(m_listener);
}

bool ScriptedShard::listen(uint16_t port, uint32_t address) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0) return false;
    const int one = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The buffer size is set before listening, because accepted sockets take it over from the
    // listener.
    if (m_receiveBuffer > 0)
        setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &m_receiveBuffer, sizeof m_receiveBuffer);
    sockaddr_in at;
    std::memset(&at, 0, sizeof at);
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(address);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(m_listener, 4) != 0)
        return false;
    // Port 0 lets the system choose a free port, so the real one is read back.
    socklen_t size = sizeof at;
    if (getsockname(m_listener, reinterpret_cast<sockaddr*>(&at), &size) != 0) return false;
    m_port = ntohs(at.sin_port);
    return true;
}

// The thread owns its copy of the steps. A second start needs a finish first, since assigning to a
// thread that is still joinable ends the program.
void ScriptedShard::start(std::vector<Step> steps) {
    m_done = false;
    m_thread = std::thread([this, steps = std::move(steps)] {
        m_result = run(steps);
        // Set after the result is stored; the other order could show a finished run without its
        // result.
        m_done = true;
    });
}

bool ScriptedShard::finish() {
    if (m_thread.joinable()) m_thread.join();
    return m_result;
}

bool ScriptedShard::run(const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        std::string why;
        if (!runStep(steps[i], why)) {
            // The number counts steps from 1, not script lines, so it can be lower than the line
            // number.
            m_failure = "step " + std::to_string(i + 1) + " (" + steps[i].text + "): " + why;
            return false;
        }
    }
    return true;
}

// The index must lie within m_in, so callers fill first. Bytes are deciphered in place, in order
// and once each, as the stream's state moves on with them. Before the seed they are only counted.
uint8_t ScriptedShard::plainAt(size_t index) {
    // Client bytes are deciphered only when a step looks at them, so that a mode change
    // between two packets that came in one read takes effect at the right byte.
    while (m_plainCount <= index) {
        uint8_t* b = m_in.data() + m_plainCount;
        if (m_seeded && m_game) m_gameIn->decipher(b, 1);
        else if (m_seeded) m_loginIn->decipher(b, 1);
        ++m_plainCount;
    }
    return m_in[index];
}

// want is the total that m_in must hold, not the number of further bytes, so bytes left from an
// earlier read can satisfy it at once. The deadline covers the whole call, and a read may bring in
// more than was asked for.
bool ScriptedShard::fill(size_t want, uint32_t deadlineMs, std::string& why) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
    while (m_in.size() < want) {
        if (m_peer < 0) {
            why = "no client is connected";
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            why = "timed out with " + std::to_string(m_in.size()) + " of " + std::to_string(want) + " bytes: " +
                  hexOf(m_in.data(), m_in.size());
            return false;
        }
        pollfd p{m_peer, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, where the deadline check decides.
        if (::poll(&p, 1, int(left)) <= 0) continue;
        uint8_t buffer[65536];
        const size_t limit = m_readChunk ? std::min(m_readChunk, sizeof buffer) : sizeof buffer;
        const ssize_t got = ::recv(m_peer, buffer, limit, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) {
            // The expect-close step recognises a close by the opening words of this message, so
            // the two must change together.
            why = "the client closed the connection with " + std::to_string(m_in.size()) + " of " +
                  std::to_string(want) + " bytes: " + hexOf(m_in.data(), m_in.size());
            return false;
        }
        m_in.insert(m_in.end(), buffer, buffer + got);
        m_wireRead += size_t(got);
        if (m_readPauseMs) std::this_thread::sleep_for(std::chrono::milliseconds(m_readPauseMs));
    }
    return true;
}

// In game mode the packet is compressed first and the cipher runs over the compressed bytes; a
// client has to undo them in the reverse order. In the other modes the packet goes out unchanged.
Bytes ScriptedShard::encode(const Bytes& packet) {
    if (!m_game) return packet;
    HuffmanWriter writer;
    writer.packet(packet);
    Bytes wire = writer.bytes();
    if (m_padOut) m_padOut->encipher(wire.data(), wire.size());
    return wire;
}

// Cuts are positions in the wire bytes, after any compression. Those at or beyond the ends are
// dropped, and one that is not past the bytes already sent is skipped: cuts 3,1 in five bytes send
// 3 and then 2.
bool ScriptedShard::sendWire(const Bytes& wire, const std::vector<size_t>& cuts, std::string& why) {
    if (m_peer < 0) {
        why = "no client is connected";
        return false;
    }
    size_t at = 0;
    std::vector<size_t> ends;
    for (size_t c : cuts)
        if (c > 0 && c < wire.size()) ends.push_back(c);
    ends.push_back(wire.size());
    for (size_t end : ends) {
        if (end <= at) continue;
        while (at < end) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error here instead of a
            // signal that would end the process.
            const ssize_t n = ::send(m_peer, wire.data() + at, end - at, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                why = std::string("the send failed: ") + std::strerror(errno);
                return false;
            }
            at += size_t(n);
        }
        // The pause gives the client time to read a piece by itself, as TCP may otherwise join the
        // pieces.
        if (end != wire.size()) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return true;
}

bool ScriptedShard::runStep(const Step& step, std::string& why) {
    switch (step.kind) {
        case Step::Kind::Keys:
            m_keys = step.keys;
            return true;
        case Step::Kind::Accept: {
            pollfd p{m_listener, POLLIN, 0};
            if (m_listener < 0 || ::poll(&p, 1, int(step.ms)) <= 0) {
                why = "no client connected";
                return false;
            }
            if (m_peer >= 0) ::close(m_peer);
            m_peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (m_peer < 0) {
                why = std::string("accept failed: ") + std::strerror(errno);
                return false;
            }
            // A new connection starts without a seed and in login mode, so "mode game" belongs
            // after the accept. The gms mode is kept, as are the limits set by slow.
            m_in.clear();
            m_plainCount = 0;
            m_seeded = false;
            m_game = false;
            return true;
        }
        case Step::Kind::Seed: {
            if (!fill(4, step.ms, why)) return false;
            // The seed is read straight from m_in, as it comes before any ciphered byte.
            m_seed = seedFromBytes(m_in.data());
            if (!step.bytes.empty() && !std::equal(step.bytes.begin(), step.bytes.end(), m_in.begin())) {
                why = "the seed is " + hexOf(m_in.data(), 4);
                return false;
            }
            m_in.erase(m_in.begin(), m_in.begin() + 4);
            m_plainCount = 0;
            // The keys are used at this point, so a keys step must come before the seed. Both
            // incoming streams are made because a later mode step may switch between them.
            m_loginIn = std::make_unique<LoginStream>(m_seed, m_keys);
            m_gameIn = std::make_unique<GameStream>(m_seed);
            m_padOut = std::make_unique<PadStream>(m_seed);
            m_seeded = true;
            return true;
        }
        case Step::Kind::Expect: {
            if (!fill(1, step.ms, why)) return false;
            const unsigned id = plainAt(0);
            const int table = packetLength(id);
            size_t length = size_t(table);
            if (table == 0) {
                why = "got id " + std::to_string(id) + ", past the packet table";
                return false;
            }
            // A negative table entry means a variable length, held high byte first in bytes 1 and
            // 2 and counting the whole packet: 00 0A is 10 bytes with the header. Less than 3
            // could not cover the header itself.
            if (table < 0) {
                if (!fill(3, step.ms, why)) return false;
                length = (size_t(plainAt(1)) << 8) | plainAt(2);
                if (length < 3) {
                    why = "got packet " + std::to_string(id) + " with a length of " + std::to_string(length);
                    return false;
                }
            }
            if (!fill(length, step.ms, why)) return false;
            // Deciphers the rest of this packet and stops there, leaving the next one for whatever
            // mode is set by then.
            plainAt(length - 1);
            Bytes packet(m_in.begin(), m_in.begin() + ptrdiff_t(length));
            m_in.erase(m_in.begin(), m_in.begin() + ptrdiff_t(length));
            m_plainCount -= length;
            char head[64];
            std::snprintf(head, sizeof head, "got packet 0x%02X of %zu bytes: ", id, length);
            if ((step.id >= 0 && int(id) != step.id) || (!step.bytes.empty() && packet != step.bytes)) {
                why = head + hexOf(packet.data(), packet.size());
                return false;
            }
            // Packets that did not match are not recorded, whereas expect-line records its line
            // before comparing it.
            m_received.push_back(std::move(packet));
            return true;
        }
        case Step::Kind::Send:
            return sendWire(encode(step.bytes), {}, why);
        case Step::Kind::Split:
            return sendWire(encode(step.bytes), step.cuts, why);
        case Step::Kind::Raw:
            return sendWire(step.bytes, {}, why);
        case Step::Kind::SplitRaw:
            return sendWire(step.bytes, step.cuts, why);
        case Step::Kind::Mode:
            m_game = step.game;
            m_gms = step.gms;
            return true;
        case Step::Kind::ExpectLine: {
            if (!m_gms) {
                why = "not in gms mode";
                return false;
            }
            size_t end = 0;
            // Moves by whole units, so that the zero high byte of one unit and the zero low byte
            // of the next are not taken for the end: 41 00 00 00 ends at 2, not at 1. Each fill
            // has its own deadline, so the time given applies anew to each unit.
            for (;; end += 2) {
                if (!fill(end + 2, step.ms, why)) return false;
                if (m_in[end] == 0 && m_in[end + 1] == 0) break;
            }
            std::u16string got;
            for (size_t i = 0; i < end; i += 2) got += char16_t(m_in[i] | (m_in[i + 1] << 8));
            m_in.erase(m_in.begin(), m_in.begin() + ptrdiff_t(end + 2));
            m_plainCount = 0;
            m_lines.push_back(got);
            if (!step.anyLine && got != step.line) {
                why = "got the line \"" + printable(got) + "\"";
                return false;
            }
            return true;
        }
        case Step::Kind::SendLine: {
            Bytes wire;
            for (char16_t u : step.line) {
                // Low byte first, the order in which expect-line puts units together.
                wire.push_back(uint8_t(u & 0xFF));
                wire.push_back(uint8_t(u >> 8));
            }
            wire.push_back(0);
            wire.push_back(0);
            return sendWire(wire, {}, why);
        }
        case Step::Kind::Slow:
            m_readChunk = step.chunk;
            m_readPauseMs = step.ms;
            return true;
        case Step::Kind::Wait:
            std::this_thread::sleep_for(std::chrono::milliseconds(step.ms));
            return true;
        case Step::Kind::Drop:
            if (m_peer >= 0) ::close(m_peer);
            // Bytes already received stay in m_in until the next accept clears them.
            m_peer = -1;
            return true;
        case Step::Kind::ExpectClose: {
            if (!m_in.empty()) {
                why = "bytes came instead: " + hexOf(m_in.data(), m_in.size());
                return false;
            }
            const size_t before = m_in.size();
            // Here a successful fill is the failure, as it means another byte came. A timeout
            // fails as well, and its message is passed on.
            if (fill(before + 1, step.ms, why)) {
                why = "bytes came instead: " + hexOf(m_in.data(), m_in.size());
                return false;
            }
            if (why.rfind("the client closed", 0) == 0) {
                why.clear();
                return true;
            }
            return false;
        }
    }
    why = "unknown step";
    return false;
}

}  // namespace shard
