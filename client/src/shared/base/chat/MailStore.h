// The messenger's two process-wide stores: the headers of the player's messages (each body once
// it has been fetched) and the player's address list. Both live in memory for the whole process
// and are filled from the blocks the GM-service link delivers; nothing is written to a file.
// One recursive lock guards both tables and their counts; every operation takes it around its
// table work and the list views hold it while they rebuild their rows. All text is UTF-16.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// One message header (and its body once fetched).
struct MailRecord {
    static constexpr int FIELD = 256;  // units per text field, the terminator included
    char16_t toName[FIELD] = {};
    char16_t toAddress[FIELD] = {};
    char16_t fromName[FIELD] = {};
    char16_t fromAddress[FIELD] = {};
    char16_t subject[FIELD] = {};
    // The date as shown: month/day/two-digit year (3/2/01); empty for a date that did not parse.
    char16_t dateText[FIELD] = {};
    // The sort key of the date: seconds + 60 x minutes + 3600 x hours + 86400 x day of year +
    // 31536000 x years since 1900. 64-bit, as the year term passes 32 bits from 1968 on; 0 for
    // a date that did not parse.
    int64_t timeKey = 0;
    int32_t number = 0;
    uint8_t bodyLoaded = 0;
    std::unique_ptr<std::u16string> body;  // null until fetched
    int32_t read = 0;                      // 0 = unread
};

// One address book entry.
struct AddressRecord {
    char16_t address[MailRecord::FIELD] = {};
    char16_t name[MailRecord::FIELD] = {};
    char16_t description[MailRecord::FIELD] = {};
    // 1 when the description's first unit is a value 1 to 5 (a control value, not a digit).
    uint8_t special = 0;
};

// What the message list view shows: the service is not available, waiting for messages, the
// list is ready, processing.
enum MessengerStates : int32_t {
    MESSENGER_NOT_AVAILABLE = 0,
    MESSENGER_WAITING = 1,
    MESSENGER_READY = 2,
    MESSENGER_PROCESSING = 3
};
extern int32_t MessengerState;

// The lock of both stores (recursive: a view may rebuild from inside a store operation).
std::recursive_mutex& MailLock();

namespace MailStore {

constexpr int32_t TABLE_SIZE = 2000;  // at most TABLE_SIZE - 1 records are kept

// A header block: lines of message numbers, each followed by that message's header lines.
// Afterwards the open message list views are redrawn. When the block held an address notice,
// command 2 (the address list) is sent once.
void ParseHeaders(const char16_t* text);
// One message's header lines from text on (the number line already read); returns where
// parsing stopped: the next number line or the end of the text (also when the table is full).
// Text is read up to its terminator, never past it.
const char16_t* AddMessage(const char16_t* text, int32_t number);
// A body block: the message number, the body's own header lines, a blank line, the body.
// Returns the message's table index, or -1 (unknown number, or the message is gone at the
// service: then the header list is asked for again).
int SetBody(const char16_t* text);
// Frees the record at index; an index outside the table is ignored.
void Remove(int32_t index);
void Clear();
// Sets the state to processing, then empties the table (before each new header block).
void Reset();
int CountUnread();

// Under MailLock: the count and the record at index (null at and beyond the count).
int32_t Count();
const MailRecord* At(int32_t index);
// Set while parsing a header block when an address notice was found.
bool NewAddressFlag();

}  // namespace MailStore

namespace AddressBook {

constexpr int32_t TABLE_SIZE = 2000;

// Address lines up to an empty line or one that begins with "."; then the open address list
// views are redrawn.
void ParseList(const char16_t* text);
// One address line (address between < and >, name between double quotes, description between
// parentheses); ignored when the book is full.
void AddEntry(const char16_t* line);
void Remove(int32_t index);
void Clear();
void Reset();

int32_t Count();
const AddressRecord* At(int32_t index);

}  // namespace AddressBook

namespace CGumpManager {
// Every paperdoll's unread-mail display may have changed: each one is invalidated.
void RefreshMessengerGumps();
}  // namespace CGumpManager
