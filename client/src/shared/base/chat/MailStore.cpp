#include "chat/MailStore.h"

#include <algorithm>
#include <cstdio>

#include "app/KVReport.h"
#include "app/UnicodeString.h"
#include "chat/MailViews.h"
#include "gumps/HTMLDocument.h"
#include "gumps/gumps.h"
#include "chat/Messenger.h"
#include "net/GMSSock.h"
#include "windows/PlayWindows.h"

int32_t MessengerState = MESSENGER_NOT_AVAILABLE;

std::recursive_mutex& MailLock() {
    static std::recursive_mutex lock;
    return lock;
}

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

std::unique_ptr<MailRecord> g_mail[MailStore::TABLE_SIZE];
int32_t g_mailCount = 0;
std::unique_ptr<AddressRecord> g_addresses[AddressBook::TABLE_SIZE];
int32_t g_addressCount = 0;
bool g_newAddress = false;

bool lineEnd(char16_t u) { return u == u'\r' || u == u'\n'; }

// The end of the line that starts at p: its first CR, LF or terminator.
const char16_t* endOfLine(const char16_t* p) {
    while (*p != 0 && !lineEnd(*p)) ++p;
    return p;
}

// Past the line end at p: one line-end unit, and one more when the next is a CR or LF; never
// past the terminator.
const char16_t* stepLineEnd(const char16_t* p) {
    if (*p == 0) return p;
    ++p;
    if (lineEnd(*p)) ++p;
    return p;
}

// Past the line end at p, a CR LF pair counting as one end; never past the terminator.
const char16_t* stepOneLineEnd(const char16_t* p) {
    if (*p == 0) return p;
    if (*p == u'\r' && p[1] == u'\n') return p + 2;
    return p + 1;
}

// The rest of the line from p, at most 255 units, into field.
void copyRest(char16_t* field, const char16_t* p) {
    int n = 0;
    while (n < MailRecord::FIELD - 1 && *p != 0 && !lineEnd(*p)) field[n++] = *p++;
    field[n] = 0;
}

bool startsWith(const char16_t* p, const char16_t* key, int n) { return UnicodeStrNICmp(p, key, n) == 0; }

// The three delimited parts of an address value: <address>, "name", (description).
void copyParts(const char16_t* value, char16_t* address, char16_t* name, char16_t* description) {
    UnicodeCopyUntilChar(address, value, u'<', MailRecord::FIELD);
    UnicodeCopyUntilChar(name, value, u'"', MailRecord::FIELD);
    UnicodeCopyUntilChar(description, value, u'(', MailRecord::FIELD);
}

// Whether a sorts before b in the message table: by to name, then by time key.
bool mailBefore(const MailRecord& a, const MailRecord& b) {
    const int c = UnicodeStrCmp(a.toName, b.toName);
    return c < 0 || (c == 0 && a.timeKey < b.timeKey);
}

// Whether a sorts before b in the address book: special entries first, then by name, then by
// description.
bool addressBefore(const AddressRecord& a, const AddressRecord& b) {
    if (a.special != b.special) return a.special > b.special;
    const int c = UnicodeStrCmp(a.name, b.name);
    return c < 0 || (c == 0 && UnicodeStrCmp(a.description, b.description) < 0);
}

// Inserts after every record that does not sort after it, so an equal record goes after the old.
template <typename Record, typename Before>
void insertSorted(std::unique_ptr<Record>* table, int32_t& count, std::unique_ptr<Record> record, Before before) {
    std::unique_ptr<Record>* at = std::upper_bound(
        table, table + count, record,
        [&](const std::unique_ptr<Record>& a, const std::unique_ptr<Record>& b) { return before(*a, *b); });
    std::move_backward(at, table + count, table + count + 1);
    *at = std::move(record);
    ++count;
}

template <typename Record>
void removeAt(std::unique_ptr<Record>* table, int32_t& count, int32_t index) {
    if (index < 0 || index >= count) return;
    table[index].reset();
    std::move(table + index + 1, table + count, table + index);
    --count;
}

template <typename Record>
void clearTable(std::unique_ptr<Record>* table, int32_t& count, int32_t size) {
    for (int32_t i = 0; i < size; ++i) table[i].reset();
    count = 0;
}

// The shown date and the time key from the parsed calendar fields.
void setDate(MailRecord& record, const char16_t* dateLine) {
    char narrow[MailRecord::FIELD];
    UnicodeToAscii(narrow, dateLine, MailRecord::FIELD);
    char16_t ascii[MailRecord::FIELD];
    UnicodeFromAnsi(ascii, narrow, MailRecord::FIELD);
    int32_t f[9] = {};
    if (ParseMailDate(f, ascii) != 0) {
        record.dateText[0] = 0;
        record.timeKey = 0;
        return;
    }
    const int32_t yy = ((f[5] % 100) + 100) % 100;
    char shown[48];
    std::snprintf(shown, sizeof shown, "%d/%d/%02d", f[4] + 1, f[3], yy);
    UnicodeFromAnsi(record.dateText, shown, MailRecord::FIELD);
    record.timeKey = int64_t(f[0]) + 60 * int64_t(f[1]) + 3600 * int64_t(f[2]) + 86400 * int64_t(f[7]) +
                     31536000 * int64_t(f[5]);
}

}  // namespace

// ---- Messages ----

namespace MailStore {

int32_t Count() {
    Lock lock(MailLock());
    return g_mailCount;
}

const MailRecord* At(int32_t index) {
    Lock lock(MailLock());
    return index >= 0 && index < g_mailCount ? g_mail[index].get() : nullptr;
}

bool NewAddressFlag() { return g_newAddress; }

void ParseHeaders(const char16_t* text) {
    g_newAddress = false;
    if (text == nullptr) return;
    const char16_t* p = text;
    while (*p != 0) {
        const int32_t number = UnicodeAtoi(p);
        p = endOfLine(p);
        if (*p == 0) break;
        p = stepOneLineEnd(p);
        if (number > 0) p = AddMessage(p, number);
    }
    // A block whose last line has no line end was cut off: what parsed before is kept.
    if (p > text && !lineEnd(p[-1]))
        KVReport::warning("MailStore::ParseHeaders(): the header block ends inside a line.\n");
    if (g_newAddress) CGMSSock::SendCommand(2, u"");
    RedrawMessageViews();
}

const char16_t* AddMessage(const char16_t* text, int32_t number) {
    if (text == nullptr) return text;
    const char16_t* p = text;
    {
        Lock lock(MailLock());
        if (g_mailCount + 1 >= TABLE_SIZE) return p + UnicodeStrLen(p);
    }
    auto record = std::make_unique<MailRecord>();
    record->number = number;
    char16_t scratch[MailRecord::FIELD];
    char16_t dateLine[MailRecord::FIELD] = {};
    bool notice = false;
    while (*p != 0) {
        const char16_t* end = endOfLine(p);
        if (startsWith(p, u"To: ", 4)) {
            copyParts(p + 4, record->toAddress, record->toName, scratch);
        } else if (startsWith(p, u"From: ", 6)) {
            copyParts(p + 6, record->fromAddress, record->fromName, scratch);
            if (startsWith(p + 6, u"\"0\"<0@0>(0)", 11)) notice = true;
        } else if (startsWith(p, u"Date: ", 6)) {
            copyRest(dateLine, p + 6);
        } else if (startsWith(p, u"Subject: ", 9)) {
            copyRest(record->subject, p + 9);
        } else if (startsWith(p, u"Read: ", 6)) {
            record->read = int32_t(p[6]) - int32_t(u'0');
        } else if (UnicodeAtoi(p) > 0) {
            break;  // the next message's number line
        }
        p = stepLineEnd(end);
    }
    if (notice && startsWith(record->subject, u"NEW_ADDRESS", 11)) {
        g_newAddress = true;
        char16_t digits[16];
        CGMSSock::SendCommand(8, UnicodeItoa(number, digits, 10));
        return p;
    }
    setDate(*record, dateLine);
    Lock lock(MailLock());
    if (g_mailCount + 1 >= TABLE_SIZE) return p + UnicodeStrLen(p);
    insertSorted(g_mail, g_mailCount, std::move(record), mailBefore);
    return p;
}

int SetBody(const char16_t* text) {
    if (text == nullptr) return -1;
    Lock lock(MailLock());
    const int32_t number = UnicodeAtoi(text);
    int32_t index = -1;
    for (int32_t i = 0; i < g_mailCount; ++i)
        if (g_mail[i]->number == number) {
            index = i;
            break;
        }
    if (index < 0) return -1;
    const std::u16string block(text);
    const size_t lineBreak = block.find(u"\r\n");
    if (lineBreak != std::u16string::npos && block.compare(lineBreak, 8, u"\r\nDEAD\r\n") == 0) {
        // The message no longer exists at the service.
        CGMSSock::SendCommand(9, u"");
        return -1;
    }
    std::u16string body;
    const size_t blank = lineBreak == std::u16string::npos ? lineBreak : block.find(u"\r\n\r\n");
    if (blank != std::u16string::npos) body = block.substr(blank + 4);
    const std::u16string tail = u"\r\n.\r\n";
    if (body.size() >= tail.size() && body.compare(body.size() - tail.size(), tail.size(), tail) == 0)
        body.resize(body.size() - tail.size());
    MailRecord& record = *g_mail[index];
    record.bodyLoaded = 1;
    record.body = std::make_unique<std::u16string>(std::move(body));
    return index;
}

void Remove(int32_t index) {
    Lock lock(MailLock());
    removeAt(g_mail, g_mailCount, index);
}

void Clear() {
    Lock lock(MailLock());
    clearTable(g_mail, g_mailCount, TABLE_SIZE);
}

void Reset() {
    MessengerState = MESSENGER_PROCESSING;
    Clear();
}

int CountUnread() {
    Lock lock(MailLock());
    int n = 0;
    for (int32_t i = 0; i < g_mailCount; ++i)
        if (g_mail[i]->read == 0) ++n;
    return n;
}

}  // namespace MailStore

// ---- Addresses ----

namespace AddressBook {

int32_t Count() {
    Lock lock(MailLock());
    return g_addressCount;
}

const AddressRecord* At(int32_t index) {
    Lock lock(MailLock());
    return index >= 0 && index < g_addressCount ? g_addresses[index].get() : nullptr;
}

void ParseList(const char16_t* text) {
    if (text == nullptr) return;
    const char16_t* p = text;
    while (*p != 0 && !lineEnd(*p) && *p != u'.') {
        AddEntry(p);
        p = stepOneLineEnd(endOfLine(p));
    }
    // A list whose last line has no line end was cut off: the entries before it are kept.
    if (*p == 0 && p > text && !lineEnd(p[-1]))
        KVReport::warning("AddressBook::ParseList(): the address list ends inside a line.\n");
    RedrawAddressViews();
}

void AddEntry(const char16_t* line) {
    if (line == nullptr) return;
    {
        Lock lock(MailLock());
        if (g_addressCount + 1 >= TABLE_SIZE) return;
    }
    auto record = std::make_unique<AddressRecord>();
    copyParts(line, record->address, record->name, record->description);
    const char16_t first = record->description[0];
    record->special = first >= 1 && first <= 5 ? 1 : 0;
    Lock lock(MailLock());
    if (g_addressCount + 1 >= TABLE_SIZE) return;
    insertSorted(g_addresses, g_addressCount, std::move(record), addressBefore);
}

void Remove(int32_t index) {
    Lock lock(MailLock());
    removeAt(g_addresses, g_addressCount, index);
}

void Clear() {
    Lock lock(MailLock());
    clearTable(g_addresses, g_addressCount, TABLE_SIZE);
}

void Reset() { Clear(); }

}  // namespace AddressBook

// ---- The windows that show the stores ----

void CGumpManager::RefreshMessengerGumps() {
    // The paperdolls' unread counts, and the messenger windows laid out again at their own size.
    for (CGump* g = CGumpManager::Front(); g; g = g->next) {
        if (g->IsPaperdollGump())
            if (auto* paperdoll = dynamic_cast<CPaperdollGump*>(g)) paperdoll->Invalidate();
        if (HTMLGump* window = AsMessengerGump(g)) window->Resize(window->width, window->height);
    }
}
