/*
 * Holds a single bulletin board for the whole process and answers requests to open, read, post and
 * remove. HandlePlayBoardRequest() checks that the packet concerns this board, then picks a
 * handler by the sub-command. Each handler takes the board's lock, gets the list through
 * messages(), which fills it when needed, and keeps the lock while it replies. A reply callback
 * must therefore not call back into the board on the same thread, as the mutex is not recursive.
 */
#include "PlayBoard.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "app/ByteOrder.h"
#include "support/SampleBoard.h"

namespace shard {

namespace {

using kvtest::SampleBoardMessage;
namespace SB = kvtest::SampleBoard;

constexpr size_t MAX_LINES = 80;
constexpr size_t AUTHOR_CHARS = 29, SUBJECT_CHARS = 79, TIME_CHARS = 39, LINE_CHARS = 80;

// A message as the shard's run keeps it.
struct Message {
    uint32_t serial = 0, parent = 0;
    std::string author, subject, time;
    std::vector<std::string> body;
};

// The lock guards the other three fields. Clearing filled is enough to have the sample loaded
// again at the next use.
struct Board {
    std::mutex lock;
    std::vector<Message> messages;
    uint32_t nextSerial = 0;
    bool filled = false;
};

Board& board() {
    static Board b;
    return b;
}

// The board's messages; filled from the sample on first use. Called with the lock held.
std::vector<Message>& messages(Board& b) {
    if (!b.filled) {
        b.messages.clear();
        for (const SampleBoardMessage& m : kvtest::SampleBoardMessages())
            b.messages.push_back(Message{m.serial, m.parent, m.author, m.subject, m.time, m.body});
        // The first post gets 0x40000190, the next 0x40000191. Refilling starts the count again,
        // along with the list.
        b.nextSerial = 0x40000190;
        b.filled = true;
    }
    return b.messages;
}

// The pointer leads into the vector, so it must not be used after a message is added or erased.
const Message* find(const std::vector<Message>& all, uint32_t serial) {
    for (const Message& m : all)
        if (m.serial == serial) return &m;
    return nullptr;
}

// A one-byte length (the 0 included) and the text with its 0.
PacketWriter& text(PacketWriter& w, const std::string& t, size_t cap) {
    // The length byte counts the closing 0: "abc" is written as 4, the three letters, 0. A cap
    // must stay at 254 or below for the length to fit; the largest used here is 80.
    const std::string cut = t.substr(0, cap);
    return w.u8(uint8_t(cut.size() + 1)).raw(cut.data(), cut.size()).u8(0);
}

// One 0x25 or 0x3C record of a message in the board.
PacketWriter& record(PacketWriter& w, const Message& m) {
    return w.u32(m.serial).u16(SB::MESSAGE_GRAPHIC).u8(0).u16(1).u16(0).u16(0).u32(SB::BOARD_SERIAL).u16(0);
}

// A text of one-byte length from at (its bytes cut at the first 0); false when the packet ends.
bool takeText(const Bytes& p, size_t& at, std::string& out) {
    if (at >= p.size()) return false;
    const size_t n = p[at++];
    if (at + n > p.size()) return false;
    const char* start = reinterpret_cast<const char*>(p.data() + at);
    out.assign(start, strnlen(start, n));
    // Moves past the full stated length even if the text ended sooner. With length 4 and the bytes
    // 'a', 'b', 0, 'c', out is "ab" and the next field starts after the 'c'.
    at += n;
    return true;
}

bool openBoard(const PlayReply& reply) {
    std::lock_guard<std::mutex> hold(board().lock);
    const std::vector<Message>& all = messages(board());
    reply.log(std::string("the board \"") + SB::BOARD_NAME + "\" opens with " + std::to_string(all.size()) +
              " messages");
    PacketWriter open(0x71);
    open.u8(0).u32(SB::BOARD_SERIAL).raw(SB::BOARD_NAME, std::strlen(SB::BOARD_NAME)).u8(0);
    // The request counts as handled even when the send fails; only the list of messages is left
    // out.
    if (!reply.send(open.finish())) return true;
    PacketWriter contents(0x3C);
    contents.u16(uint16_t(all.size()));
    for (const Message& m : all) record(contents, m);
    reply.send(contents.finish());
    return true;
}

void header(uint32_t serial, const PlayReply& reply) {
    std::lock_guard<std::mutex> hold(board().lock);
    const Message* m = find(messages(board()), serial);
    // An unknown serial gets neither an answer nor a log line here, unlike in body().
    if (!m) return;
    PacketWriter w(0x71);
    w.u8(1).u32(SB::BOARD_SERIAL).u32(m->serial).u32(m->parent);
    text(w, m->author, AUTHOR_CHARS);
    text(w, m->subject, SUBJECT_CHARS);
    text(w, m->time, TIME_CHARS);
    reply.send(w.finish());
}

void body(uint32_t serial, const PlayReply& reply) {
    std::lock_guard<std::mutex> hold(board().lock);
    const Message* m = find(messages(board()), serial);
    if (!m) {
        reply.log("a message that is not on the board is asked for");
        return;
    }
    reply.log(std::string("the message \"") + m->subject + "\" is read");
    PacketWriter w(0x71);
    w.u8(2).u32(SB::BOARD_SERIAL).u32(m->serial);
    text(w, m->author, AUTHOR_CHARS);
    text(w, m->subject, SUBJECT_CHARS);
    text(w, m->time, TIME_CHARS);
    // The poster's appearance: a body and no worn items.
    w.u16(0x0190).u16(0).u8(0);
    // The cap also keeps the count within the single byte that carries it.
    const size_t n = std::min(m->body.size(), MAX_LINES);
    w.u8(uint8_t(n));
    for (size_t i = 0; i < n; ++i) text(w, m->body[i], LINE_CHARS);
    reply.send(w.finish());
}

void post(const Bytes& p, const std::string& character, const PlayReply& reply) {
    // 0x71 5: board, reply-to, subject, line count, lines.
    size_t at = 12;
    if (p.size() < at) return;
    const uint32_t replyTo = ByteOrder::readBE32(p.data() + 8);
    Message m;
    m.time = "Day 8";
    std::string subject;
    // The second test makes sure that the line count byte read next exists.
    if (!takeText(p, at, subject) || at >= p.size()) {
        reply.log("a post is refused: it is cut short");
        return;
    }
    const size_t count = p[at++];
    for (size_t i = 0; i < count && i < MAX_LINES; ++i) {
        std::string line;
        // A post with fewer lines than it states is still accepted with the lines read so far.
        if (!takeText(p, at, line)) break;
        m.body.push_back(line.substr(0, LINE_CHARS));
    }
    // Taken only now, because the parsing above touches nothing shared.
    std::lock_guard<std::mutex> hold(board().lock);
    Board& b = board();
    std::vector<Message>& all = messages(b);
    // A reply to a reply answers its thread's message.
    const Message* parent = find(all, replyTo);
    // Example: if B answers A, a reply to B is stored with A as its parent. If no message has the
    // serial replied to, the post becomes a thread of its own with parent 0.
    if (parent && parent->parent) parent = find(all, parent->parent);
    m.author = character.substr(0, AUTHOR_CHARS);
    m.subject = subject.substr(0, SUBJECT_CHARS);
    m.serial = b.nextSerial++;
    m.parent = parent ? parent->serial : 0;
    char line[200];
    std::snprintf(line, sizeof line, "a post \"%s\" by %s is added to the board, %zu lines%s", m.subject.c_str(),
                  m.author.c_str(),
                  m.body.size(), m.parent ? ", a reply" : "");
    reply.log(line);
    // May move the vector's storage, after which parent no longer points to a message; its serial
    // has already been copied into m.
    all.push_back(m);
    PacketWriter add(0x25);
    record(add, m);
    reply.send(add.finish());
}

void removeMessage(uint32_t serial, const std::string& character, const PlayReply& reply) {
    std::lock_guard<std::mutex> hold(board().lock);
    std::vector<Message>& all = messages(board());
    const Message* m = find(all, serial);
    if (!m) return;
    // A message with replies stays, even for its author, so that no reply is left with a missing
    // parent.
    bool answered = false;
    for (const Message& other : all) answered = answered || other.parent == serial;
    if (character != m->author || answered) {
        reply.log(std::string("the removal of \"") + m->subject + "\" is refused");
        return;
    }
    // Logged before the erase, because m points into the vector.
    reply.log(std::string("the message \"") + m->subject + "\" is removed");
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].serial == serial) all.erase(all.begin() + long(i));
    reply.send(PacketWriter(0x1D).u32(serial).finish());
}

}  // namespace

bool HandlePlayBoardRequest(const Bytes& p, const std::string& character, const PlayReply& reply) {
    // The top bit is masked off before comparing, so the board is recognised with or without it. A
    // use request on another object falls through to the next test and returns false.
    if (p.size() >= 5 && p[0] == 0x06 && (ByteOrder::readBE32(p.data() + 1) & 0x7FFFFFFF) == SB::BOARD_SERIAL)
        return openBoard(reply);
    if (p.empty() || p[0] != 0x71) return false;
    // Twelve bytes cover the board serial at 4 and the message serial at 8. A shorter 0x71 is
    // logged and claimed in the same way.
    if (p.size() < 12 || ByteOrder::readBE32(p.data() + 4) != SB::BOARD_SERIAL) {
        reply.log("a bulletin request for another board is not handled");
        return true;
    }
    const uint8_t sub = p[3];
    const uint32_t message = ByteOrder::readBE32(p.data() + 8);
    switch (sub) {
    case 3: body(message, reply); break;
    case 4: header(message, reply); break;
    case 5: post(p, character, reply); break;
    case 6: removeMessage(message, character, reply); break;
    default: reply.log("bulletin sub-command " + std::to_string(sub) + " is not handled"); break;
    }
    return true;
}

// Posts and removals are dropped at once, but the sample is read again only when messages() next
// runs.
void ResetPlayBoard() {
    std::lock_guard<std::mutex> hold(board().lock);
    board().filled = false;
    board().messages.clear();
}

}  // namespace shard
