// Random UTF-16 blocks through the three mail parsers (header block, body block, address list),
// each given an exact-size copy so that a read past the terminator is caught; afterwards both
// tables stay sorted, hold at most 1999 records and have no record past their count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/UnicodeString.h"
#include "app/multcli.h"
#include "chat/MailStore.h"
#include "net/GMSSock.h"

namespace {

std::unique_ptr<char16_t[]> exactCopy(const std::u16string& text) {
    std::unique_ptr<char16_t[]> copy(new char16_t[text.size() + 1]);
    std::copy(text.begin(), text.end(), copy.get());
    copy[text.size()] = 0;
    return copy;
}

void checkTables() {
    const int32_t mail = MailStore::Count();
    if (mail < 0 || mail > MailStore::TABLE_SIZE - 1) std::abort();
    if (MailStore::At(mail) != nullptr) std::abort();
    for (int32_t i = 1; i < mail; ++i) {
        const MailRecord* a = MailStore::At(i - 1);
        const MailRecord* b = MailStore::At(i);
        if (!a || !b) std::abort();
        const int c = UnicodeStrCmp(a->toName, b->toName);
        if (c > 0 || (c == 0 && a->timeKey > b->timeKey)) std::abort();
        if (UnicodeStrLen(b->subject) > 255 || UnicodeStrLen(b->dateText) > 255) std::abort();
    }
    const int32_t book = AddressBook::Count();
    if (book < 0 || book > AddressBook::TABLE_SIZE - 1) std::abort();
    if (AddressBook::At(book) != nullptr) std::abort();
    for (int32_t i = 1; i < book; ++i) {
        const AddressRecord* a = AddressBook::At(i - 1);
        const AddressRecord* b = AddressBook::At(i);
        if (!a || !b) std::abort();
        if (a->special < b->special) std::abort();
        if (a->special != b->special) continue;
        const int c = UnicodeStrCmp(a->name, b->name);
        if (c > 0 || (c == 0 && UnicodeStrCmp(a->description, b->description) > 0)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte: bit 7 empties the stores first (else they fill up across inputs towards
    // their limit); bits 0-2 choose which parsers run.
    const uint8_t control = data[0];
    if (control & 0x80) {
        MailStore::Clear();
        AddressBook::Clear();
    }
    std::u16string text;
    for (size_t i = 1; i + 1 < size; i += 2) text.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    text = text.substr(0, text.find(u'\0'));
    // A short input repeated stands for a long block, so that the limit is reached.
    if (control & 0x40)
        while (!text.empty() && text.size() < 40000) text += text;

    if (control & 1) {
        auto copy = exactCopy(text);
        MailStore::ParseHeaders(copy.get());
    }
    if (control & 2) {
        auto copy = exactCopy(text);
        MailStore::SetBody(copy.get());
    }
    if (control & 4) {
        auto copy = exactCopy(text);
        AddressBook::ParseList(copy.get());
        AddressBook::AddEntry(copy.get());
    }
    MailStore::CountUnread();
    checkTables();
    // The commands the parsers queued are dropped, so the send buffer does not fill across inputs.
    if (CApp::gmsConnection) CApp::gmsConnection->sendBuffer.clear();
    return 0;
}
