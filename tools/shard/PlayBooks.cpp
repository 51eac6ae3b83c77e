/*
 * Serves two books kept in memory for the whole process, shared by all sessions under one lock.
 * HandlePlayBookRequest() checks the packet's size, finds the book by serial, and then opens it,
 * passes a 0x66 to pages(), or stores a new title and author. What a client writes goes into Book,
 * while page count, serial and the writable flag are always read from the sample. The lock is held
 * during replies, so a reply callback must not make another book request on the same thread.
 */
#include "PlayBooks.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/ByteOrder.h"
#include "support/SampleBooks.h"

namespace shard {

namespace {

constexpr size_t MAX_LINES = 20;
constexpr size_t MAX_LINE = 79;
constexpr uint16_t PAGE_REQUEST = 0xFFFF;

using Lines = std::vector<std::string>;

// A book as the shard's run keeps it.
struct Book {
    // Only the address is kept, so the sample must outlive the book.
    const kvtest::SampleBook* sample;
    std::string title, author;
    std::map<uint16_t, Lines> pages;
};

struct Library {
    std::mutex lock;
    std::vector<Book> books;
};

Book fromSample(const kvtest::SampleBook& s) {
    Book b{&s, s.title, s.author, {}};
    // Pages are numbered from 1: the sample's element 0 becomes page 1.
    for (size_t i = 0; i < s.pages.size(); ++i) b.pages[uint16_t(i + 1)] = s.pages[i];
    return b;
}

Library& library() {
    static Library l;
    static std::once_flag filled;
    // Runs once per process, so a later call does not overwrite what clients have written. The
    // books themselves are guarded by the lock, which callers take after this returns.
    std::call_once(filled, [] {
        l.books = {fromSample(kvtest::SampleHistoryBook()), fromSample(kvtest::SampleJournal())};
    });
    return l;
}

Book* find(Library& l, uint32_t serial) {
    for (Book& b : l.books)
        if (b.sample->serial == serial) return &b;
    return nullptr;
}

PacketWriter& putPage(PacketWriter& w, uint16_t number, const Lines& lines) {
    w.u16(number).u16(uint16_t(lines.size()));
    for (const std::string& l : lines) w.raw(l.data(), l.size()).u8(0);
    return w;
}

// 0x06 on a book: its header, and a writable book's written pages.
bool open(const Book& b, const PlayReply& reply) {
    const kvtest::SampleBook& s = *b.sample;
    reply.log(std::string("the book \"") + s.title + "\" opens");
    PacketWriter header(0x93);
    header.u32(s.serial).u8(s.writable ? 1 : 0).u8(s.writable ? 1 : 0).u16(s.pageCount);
    header.ascii(b.title, 60).ascii(b.author, 30);
    if (!reply.send(header.finish())) return true;
    // A book that is not writable sends its header alone; its pages go out when they are asked
    // for.
    if (s.writable && !b.pages.empty()) {
        PacketWriter pages(0x66);
        pages.u32(s.serial).u16(uint16_t(b.pages.size()));
        for (const auto& [number, lines] : b.pages) putPage(pages, number, lines);
        reply.send(pages.finish());
    }
    return true;
}

// A text ended by a 0 byte from at; false when the packet ends first.
bool takeLine(const Bytes& p, size_t& at, std::string& out) {
    out.clear();
    while (at < p.size() && p[at] != 0) {
        // Characters beyond 79 are dropped but still stepped over, so the next line starts in the
        // right place: a line of 100 keeps its first 79.
        if (out.size() < MAX_LINE) out += char(p[at]);
        ++at;
    }
    if (at >= p.size()) return false;
    ++at;
    return true;
}

// 0x66 from the client: serial, page count, then per page its number and line count (0xFFFF
// asks for the page), and the lines.
void pages(Book& b, const Bytes& p, const PlayReply& reply) {
    // The caller has checked for at least 9 bytes, which covers this count at 7 and 8.
    const uint16_t count = ByteOrder::readBE16(p.data() + 7);
    size_t at = 9;
    for (uint16_t i = 0; i < count && at + 4 <= p.size(); ++i) {
        const uint16_t number = ByteOrder::readBE16(p.data() + at), lineCount = ByteOrder::readBE16(p.data() + at + 2);
        at += 4;
        // Stops the whole packet, but pages handled earlier in it stay written or answered.
        if (number < 1 || number > b.sample->pageCount) {
            reply.log("page " + std::to_string(number) + " is outside the book");
            return;
        }
        // Tested before the writable flag, so that read-only books can be read. A request has no
        // lines after it, so the next page entry follows directly; a page never written is
        // answered with 0 lines.
        if (lineCount == PAGE_REQUEST) {
            auto it = b.pages.find(number);
            PacketWriter w(0x66);
            w.u32(b.sample->serial).u16(1);
            putPage(w, number, it == b.pages.end() ? Lines{} : it->second);
            reply.send(w.finish());
            continue;
        }
        if (!b.sample->writable) {
            reply.log("page " + std::to_string(number) + " of a book that is not writable is not kept");
            return;
        }
        Lines lines;
        std::string line;
        for (uint16_t l = 0; l < lineCount; ++l) {
            if (!takeLine(p, at, line)) {
                reply.log("the written page " + std::to_string(number) + " is cut short");
                return;
            }
            // Lines past 20 are read but not kept, so that at reaches the next page's number. A
            // page of 25 lines keeps its first 20.
            if (lines.size() < MAX_LINES) lines.push_back(line);
        }
        // Reached only when every stated line was there, so a page cut short leaves the old text
        // in place.
        b.pages[number] = lines;
        reply.log("page " + std::to_string(number) + " written, " + std::to_string(lines.size()) + " lines");
    }
}

// A field may fill all n bytes without a 0, hence the bounded length. The caller must make sure
// that at + n lies within the packet.
std::string field(const Bytes& p, size_t at, size_t n) {
    const char* text = reinterpret_cast<const char*>(p.data() + at);
    return std::string(text, strnlen(text, n));
}

}  // namespace

bool HandlePlayBookRequest(const Bytes& p, const PlayReply& reply) {
    if (p.empty()) return false;
    const uint8_t id = p[0];
    if ((id == 0x06 && p.size() < 5) || (id == 0x66 && p.size() < 9) || (id == 0x93 && p.size() < 99)) return false;
    if (id != 0x06 && id != 0x66 && id != 0x93) return false;
    // In 0x66 a two-byte length comes before the serial; the other two have the serial right after
    // the id.
    const uint32_t offset = id == 0x06 ? 1 : id == 0x66 ? 3 : 1;
    const uint32_t serial = ByteOrder::readBE32(p.data() + offset) & 0x7FFFFFFFu;
    Library& l = library();
    std::lock_guard<std::mutex> hold(l.lock);
    Book* b = find(l, serial);
    // An unknown serial leaves the packet unclaimed, since a use request may concern something
    // other than a book.
    if (!b) return false;
    if (id == 0x06) return open(*b, reply);
    if (id == 0x66) {
        pages(*b, p, reply);
        return true;
    }
    if (!b->sample->writable) {
        reply.log("the header of a book that is not writable is not kept");
        return true;
    }
    // The title starts after the id, the serial, two flag bytes and the page count: 1 + 4 + 2 + 2
    // = 9. The author follows at 69 and ends at 99, the size required above.
    b->title = field(p, 9, 60);
    b->author = field(p, 69, 30);
    reply.log("the journal is now \"" + b->title + "\" by \"" + b->author + "\"");
    return true;
}

void ResetPlayBooks() {
    Library& l = library();
    std::lock_guard<std::mutex> hold(l.lock);
    l.books = {fromSample(kvtest::SampleHistoryBook()), fromSample(kvtest::SampleJournal())};
}

}  // namespace shard
