// The mail store and the address book: header blocks (order, address notices and their
// commands, line ends, cut blocks, the table's limit, the shown date), bodies, address lines,
// the unread count and the clearing at log-out.
#include "chat/MailStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/KVReport.h"
#include "net/GMSSock.h"
#include "support/EnvScope.h"
#include "support/GMSLink.h"
#include "support/TempDir.h"

namespace {

using Commands = std::vector<std::u16string>;

// Goes through unsigned char so that a byte such as 0xE9 becomes the unit 0x00E9. Where char is
// signed, a direct conversion would give 0xFFE9, and the swap in ShownDates would not find it.
std::u16string wide(const std::string& s) {
    std::u16string out;
    for (char c : s) out.push_back(char16_t(static_cast<unsigned char>(c)));
    return out;
}

// A heap copy of exactly the text and its terminator, so that a read past the end is caught.
std::unique_ptr<char16_t[]> exact(const std::u16string& text) {
    std::unique_ptr<char16_t[]> copy(new char16_t[text.size() + 1]);
    std::copy(text.begin(), text.end(), copy.get());
    copy[text.size()] = 0;
    return copy;
}

// Reads up to the terminator, so the pointer must not be null. A unit of 128 or above turns into
// '?', which makes an unexpected wide character show up as a mismatch.
std::string narrow(const char16_t* s) {
    std::string out;
    for (; *s; ++s) out.push_back(*s < 128 ? char(*s) : '?');
    return out;
}

// One message's lines: its number, then To, From, Date and Subject (and Read when given).
std::string message(int number, const std::string& to, const std::string& from, const std::string& date,
                    const std::string& subject, const std::string& read = "") {
    // Each name doubles as the local part of its address, so "Ann Lee" gives "Ann Lee@kv". An
    // empty read argument leaves the Read line out altogether.
    std::string s = std::to_string(number) + "\n";
    s += "To: \"" + to + "\" <" + to + "@kv> (friend)\n";
    s += "From: \"" + from + "\" <" + from + "@kv> (sender)\n";
    s += "Date: " + date + "\n";
    s += "Subject: " + subject + "\n";
    if (!read.empty()) s += "Read: " + read + "\n";
    return s;
}

// The sender "0"<0@0>(0) and the subject NEW_ADDRESS are needed together: the HeaderBlocks table
// has the same sender with the subject "hello", and that one is stored as ordinary mail.
std::string notice(int number) {
    return std::to_string(number) + "\nTo: \"me\" <me@kv>\nFrom: \"0\"<0@0>(0)\nDate: Mon, Jan 3 10:00:00 2000\n"
                                    "Subject: NEW_ADDRESS\n";
}

// Expects bare \n in the input; text that already holds \r\n would come out as \r\r\n.
std::string withEnds(std::string s, const std::string& end) {
    std::string out;
    for (char c : s) out += c == '\n' ? end : std::string(1, c);
    return out;
}

// The two dates are exactly one day apart at the same time of day, so with equal names the date
// alone decides the order.
const char* D1 = "Fri, Mar 2 09:15:00 2001 GMT";
const char* D0 = "Thu, Mar 1 09:15:00 2001 GMT";

// The store, the book, the queued lines and MessengerState outlive a single test, so each test
// starts by emptying or setting them.
class MailStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Pins the zone so that expected days and time keys do not depend on the machine;
        // ShownDates has a time that crosses midnight when converted.
        env.set("TZ", "UTC0");
        MailStore::Clear();
        AddressBook::Clear();
        // Drains the queue, since a line left over from setup or an earlier test would appear in
        // the first comparison of commands.
        kvtest::TakeQueuedLines();
        MessengerState = MESSENGER_NOT_AVAILABLE;
    }
    void TearDown() override {
        MailStore::Clear();
        AddressBook::Clear();
        // The link logs as it is made: the next test's log starts in its own folder.
        KVReport::resetForTest();
    }
    // Lists message numbers in table order, so one comparison checks the count and the sorting
    // together.
    static std::vector<int32_t> numbers() {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < MailStore::Count(); ++i) out.push_back(MailStore::At(i)->number);
        return out;
    }
    std::string log() const { return kvtest::readFile(process.file(KVReport::currentFileName())); }

    // Declared first, so it is built before the link, which logs while it is being made, and is
    // destroyed after it.
    kvtest::IsolatedProcess process;
    kvtest::EnvScope env;
    kvtest::GMSLinkScope gms;
};

TEST_F(MailStoreTest, HeaderBlocks) {
    struct Case {
        const char* what;
        std::string block;
        std::vector<int32_t> order;
        Commands commands;
    };
    const std::string sameTwice = message(1, "Ann", "Bo", D1, "a") + message(2, "Ann", "Cy", D1, "b");
    // The order is by to name, then date, then arrival. For example, 1 and 2 share Ann and D1, and
    // 3 has Ann and D0, which gives 3, 1, 2. Notices queue one /o line each in block order,
    // followed by a single /b.
    const Case cases[] = {
        {"equal names and dates keep their arrival", sameTwice, {1, 2}, {}},
        {"an earlier date goes first", sameTwice + message(3, "Ann", "Di", D0, "c"), {3, 1, 2}, {}},
        {"by to name first", message(1, "Zed", "Bo", D0, "a") + message(2, "Ann", "Bo", D1, "b"), {2, 1}, {}},
        {"years in date order across the 32-bit limit",
         message(4, "Ann", "B", "Sat, Jan 1 00:00:00 2040 GMT", "x") +
             message(5, "Ann", "B", "Fri, Jan 1 00:00:00 1999 GMT", "x") +
             message(6, "Ann", "B", "Mon, Jan 1 00:00:00 2001 GMT", "x") +
             message(7, "Ann", "B", "Sun, Jan 1 00:00:00 1950 GMT", "x"),
         {7, 5, 6, 4},
         {}},
        {"an address notice stores nothing and names itself",
         message(1, "Ann", "Bo", D1, "a") + notice(9),
         {1},
         {u"/o 9\r\n", u"/b \r\n"}},
        {"several notices ask for the list once",
         notice(5) + message(1, "Ann", "Bo", D1, "a") + notice(6),
         {1},
         {u"/o 5\r\n", u"/o 6\r\n", u"/b \r\n"}},
        {"a notice's sender alone is a message",
         "3\nTo: \"me\"\nFrom: \"0\"<0@0>(0)\nSubject: hello\n", {3}, {}},
        {"the number 0 starts no message", "0\nTo: \"Ann\"\n" + message(2, "Bo", "Cy", D1, "s"), {2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MailStore::Clear();
        MessengerState = MESSENGER_PROCESSING;
        const std::u16string text = wide(c.block);
        MailStore::ParseHeaders(text.c_str());
        EXPECT_EQ(numbers(), c.order);
        EXPECT_EQ(kvtest::TakeQueuedLines(), c.commands);
        // The flag must be up exactly when a notice was seen. The cases after the notice ones
        // expect it down, so this also relies on Clear lowering it.
        EXPECT_EQ(MailStore::NewAddressFlag(), !c.commands.empty());
    }
}

TEST_F(MailStoreTest, TheFieldsOfAMessageUnderEachLineEnd) {
    // Both messages go to the same name, so the date decides their order. The X-Other line checks
    // that an unknown header neither starts a message nor disturbs the fields around it.
    const std::string block = message(12, "Ann Lee", "Bo", D1, "Meet at noon", "1") + "X-Other: 5\n" +
                              message(13, "Ann Lee", "Cy", "not a date", "second");
    for (const char* end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        MailStore::Clear();
        // The temporary buffer is freed once this statement ends, so the checks below also show
        // that the records hold their own copies of the text.
        MailStore::ParseHeaders(exact(wide(withEnds(block, end))).get());
        ASSERT_EQ(MailStore::Count(), 2);
        // The record whose date did not parse has key 0 and goes first.
        const MailRecord& bad = *MailStore::At(0);
        const MailRecord& m = *MailStore::At(1);
        EXPECT_EQ(m.number, 12);
        EXPECT_EQ(narrow(m.toName), "Ann Lee");
        EXPECT_EQ(narrow(m.toAddress), "Ann Lee@kv");
        EXPECT_EQ(narrow(m.fromName), "Bo");
        EXPECT_EQ(narrow(m.fromAddress), "Bo@kv");
        EXPECT_EQ(narrow(m.subject), "Meet at noon");
        EXPECT_EQ(narrow(m.dateText), "3/2/01");
        // Seconds into the day, plus 60 full days since New Year (31 + 28 + 1), plus 101 years of
        // 365 days since 1900: 33300 + 5184000 + 3185136000 = 3190353300. That is beyond a signed
        // 32-bit integer, hence the LL.
        EXPECT_EQ(m.timeKey, 9 * 3600 + 15 * 60 + 86400 * 60 + 31536000LL * 101);
        EXPECT_EQ(m.read, 1);
        EXPECT_EQ(m.bodyLoaded, 0);
        EXPECT_EQ(m.body, nullptr);
        EXPECT_EQ(bad.number, 13);
        EXPECT_EQ(narrow(bad.dateText), "");
        EXPECT_EQ(bad.timeKey, 0);
        EXPECT_EQ(bad.read, 0);
        EXPECT_EQ(narrow(bad.subject), "second");
    }
}

TEST_F(MailStoreTest, ShownDates) {
    // Month and day have no leading zero, while the year keeps two digits, as in 1/1/00. The time
    // 23:30 at -0100 is 00:30 UTC on the next day, so March 2 is shown as 3/3/01.
    const struct {
        const char* date;
        const char* shown;
    } cases[] = {{"Fri, Mar 2 09:15:00 2001 GMT", "3/2/01"},
                 {"Thu, Dec 30 23:59:59 1999 GMT", "12/30/99"},
                 {"Sat, Jan 1 00:00:00 2000 GMT", "1/1/00"},
                 {"Fri, Mar 2 23:30:00 2001 -0100", "3/3/01"},
                 {"Fri, Mar 2 \xe9 09:15:00 2001 GMT", "3/2/01"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        MailStore::Clear();
        std::u16string text = wide(message(1, "A", "B", c.date, "s"));
        // A char string cannot carry the unit 0x4E00, so the byte 0xE9 holds its place until the
        // text is wide.
        for (char16_t& u : text)
            if (u == 0xE9) u = 0x4E00;  // a unit of 128 or above is dropped before parsing
        MailStore::ParseHeaders(text.c_str());
        ASSERT_EQ(MailStore::Count(), 1);
        EXPECT_EQ(narrow(MailStore::At(0)->dateText), c.shown);
    }
}

TEST_F(MailStoreTest, ABlockThatBreaksOffKeepsWhatParsedAndIsReportedOnce) {
    const std::string cut = message(1, "Ann", "Bo", D1, "first") + "2\nTo: \"Cy\" <cy@kv>\nFrom: \"Di\" <di";
    MailStore::ParseHeaders(exact(wide(cut)).get());
    // The cut message has no Date or Subject line yet is still stored. It comes second because Cy
    // sorts after Ann; the missing date does not matter once the names differ.
    ASSERT_EQ(MailStore::Count(), 2);
    EXPECT_EQ(narrow(MailStore::At(1)->toName), "Cy");
    EXPECT_EQ(narrow(MailStore::At(1)->fromName), "Di");
    // The open address runs to the end of the text.
    EXPECT_EQ(narrow(MailStore::At(1)->fromAddress), "di");
    EXPECT_EQ(narrow(MailStore::At(1)->subject), "");
    const std::string report = log();
    const std::string line = "the header block ends inside a line";
    ASSERT_NE(report.find(line), std::string::npos);
    // The first and last occurrence being the same position means the line was logged exactly
    // once.
    EXPECT_EQ(report.find(line), report.rfind(line));
    // A field longer than a record holds is cut at 255 units; a lone CR ends the text.
    MailStore::Clear();
    MailStore::ParseHeaders(exact(wide("7\nSubject: " + std::string(400, 's') + "\r")).get());
    ASSERT_EQ(MailStore::Count(), 1);
    // Building the string reads up to the terminator, so a length of 255 also shows that the cut
    // field is still terminated.
    EXPECT_EQ(std::u16string(MailStore::At(0)->subject).size(), 255u);
    // An address list cut inside its last line keeps the entries, the cut one with them.
    AddressBook::ParseList(exact(u"<a@kv> \"Ann\" ()\n<b@kv> \"Bo").get());
    ASSERT_EQ(AddressBook::Count(), 2);
    EXPECT_EQ(narrow(AddressBook::At(1)->name), "Bo");
    const std::string after = log();
    const std::string cutList = "the address list ends inside a line";
    ASSERT_NE(after.find(cutList), std::string::npos);
    EXPECT_EQ(after.find(cutList), after.rfind(cutList));
    AddressBook::ParseList(exact(u"<c@kv> \"Cy\" ()\n\n").get());
    // A second report would move the last occurrence further down the log, so an unchanged
    // position means nothing was added.
    EXPECT_EQ(log().rfind(cutList), after.rfind(cutList)) << "a whole list is not reported";
}

// The table takes 1999 records. Message 2000 ends the parsing, so the notice behind it queues
// nothing. Names and dates are all equal, so arrival order puts number 1999 at index 1998.
TEST_F(MailStoreTest, AFullTableStopsAtTheTwoThousandth) {
    std::string block;
    for (int i = 1; i <= 2000; ++i) block += message(i, "Ann", "Bo", D1, "s");
    block += notice(3000);
    const std::u16string text = wide(block);
    MailStore::ParseHeaders(text.c_str());
    ASSERT_EQ(MailStore::Count(), 1999);
    EXPECT_EQ(MailStore::At(1998)->number, 1999);
    EXPECT_EQ(MailStore::At(1999), nullptr);
    EXPECT_TRUE(kvtest::TakeQueuedLines().empty()) << "the notice after the cut is not read";
}

TEST_F(MailStoreTest, Bodies) {
    struct Case {
        const char* what;
        std::u16string block;
        int index;
        std::u16string body;
        Commands commands;
    };
    // SetBody returns the index in the sorted table, or -1 when no record gets a body. A block
    // without a blank line still marks its message as loaded, with an empty body, and the closing
    // dot line is cut just at the very end.
    const Case cases[] = {
        {"a body after its blank line, the tail cut", u"7\r\nX: 1\r\n\r\nHello\r\nthere\r\n.\r\n", 1,
         u"Hello\r\nthere", {}},
        {"a message that is gone", u"7\r\nDEAD\r\n", -1, u"", {u"/s \r\n"}},
        {"no blank line", u"8\r\nX: 1\r\nHello", 0, u"", {}},
        {"no line break at all", u"8", 0, u"", {}},
        {"a tail only at the very end", u"8\r\n\r\na\r\n.\r\nb", 0, u"a\r\n.\r\nb", {}},
        {"an unknown number", u"99\r\n\r\nbody", -1, u"", {}},
    };
    // Ann sorts before Zed, so message 8 is at index 0 and message 7 at index 1, the reverse of
    // their arrival.
    const std::u16string headers = wide(message(7, "Zed", "B", D1, "s") + message(8, "Ann", "B", D1, "t"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MailStore::Clear();
        MailStore::ParseHeaders(headers.c_str());
        EXPECT_EQ(MailStore::SetBody(c.block.c_str()), c.index);
        EXPECT_EQ(kvtest::TakeQueuedLines(), c.commands);
        // Walks the whole table to show that no other record was touched; with an index of -1
        // nothing matches, so every record must still be without a body.
        for (int i = 0; i < MailStore::Count(); ++i) {
            const MailRecord& m = *MailStore::At(i);
            if (i != c.index) {
                EXPECT_EQ(m.bodyLoaded, 0);
                EXPECT_EQ(m.body, nullptr);
                continue;
            }
            EXPECT_EQ(m.bodyLoaded, 1);
            ASSERT_NE(m.body, nullptr);
            EXPECT_EQ(*m.body, c.body);
        }
    }
    // A second body replaces the first.
    ASSERT_EQ(MailStore::SetBody(u"8\r\n\r\nfirst"), 0);
    // Works on the table left by the last case above, where message 8 is still at index 0.
    ASSERT_EQ(MailStore::SetBody(u"8\r\n\r\nsecond"), 0);
    EXPECT_EQ(*MailStore::At(0)->body, u"second");
}

TEST_F(MailStoreTest, RemovalCountsAndResets) {
    const std::u16string text =
        wide(message(1, "A", "B", D1, "s", "1") + message(2, "B", "B", D1, "s") + message(3, "C", "B", D1, "s"));
    MailStore::ParseHeaders(text.c_str());
    EXPECT_EQ(MailStore::CountUnread(), 2) << "the message read once is not counted";
    // With three records, these are one below the range, the first index past its end and a very
    // large one; none may change the table.
    for (int32_t bad : {-1, 3, 1 << 30}) MailStore::Remove(bad);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 2, 3}));
    // The argument is an index, not a message number: index 1 holds message 2, and message 3 then
    // moves down into its place.
    MailStore::Remove(1);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(MailStore::At(2), nullptr);
    EXPECT_EQ(MailStore::CountUnread(), 1);
    // Set to another state first, so that the change made by Reset can be seen.
    MessengerState = MESSENGER_READY;
    MailStore::Reset();
    EXPECT_EQ(MessengerState, MESSENGER_PROCESSING);
    EXPECT_EQ(MailStore::Count(), 0);
    EXPECT_EQ(MailStore::CountUnread(), 0);
}

TEST_F(MailStoreTest, AddressLines) {
    // Entries marked special go first, then the rest by name. The line with a lone dot ends the
    // list, so Late is never added. The two Ann entries swap places: the one described as home
    // goes ahead of work although it arrived later.
    const std::u16string list = u"<zed@kv> \"Zed\" (\u0003staff)\n"
                                u"<bo@kv> \"Bo\" (3)\r\n"
                                u"<ann2@kv> \"Ann\" (work)\n"
                                u"<ann@kv> \"Ann\" (home)\r"
                                u"<gm@kv> \"Gm\" (\u0001)\n"
                                u"<six@kv> \"Six\" (\u0006x)\n"
                                u".\n"
                                u"<late@kv> \"Late\" ()\n";
    AddressBook::ParseList(exact(list).get());
    const struct {
        const char* name;
        const char* address;
        int special;
    } expected[] = {{"Gm", "gm@kv", 1},   {"Zed", "zed@kv", 1},  {"Ann", "ann@kv", 0},
                    {"Ann", "ann2@kv", 0}, {"Bo", "bo@kv", 0}, {"Six", "six@kv", 0}};
    ASSERT_EQ(AddressBook::Count(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(narrow(AddressBook::At(i)->name), expected[i].name);
        EXPECT_EQ(narrow(AddressBook::At(i)->address), expected[i].address);
        EXPECT_EQ(AddressBook::At(i)->special, expected[i].special);
    }
    EXPECT_EQ(narrow(AddressBook::At(4)->description), "3");
    // Index 7 lies past the six entries and changes nothing; index 0 then takes out Gm, leaving
    // five.
    AddressBook::Remove(7);
    AddressBook::Remove(0);
    EXPECT_EQ(narrow(AddressBook::At(0)->name), "Zed");
    EXPECT_EQ(AddressBook::Count(), 5);
    // A full book ignores further lines.
    AddressBook::Clear();
    // The same line is added each time, so this also shows that duplicates are kept as separate
    // entries until the book is full at 1999.
    for (int i = 0; i < 2001; ++i) AddressBook::AddEntry(u"<a@kv> \"A\" ()");
    EXPECT_EQ(AddressBook::Count(), 1999);
    MessengerState = MESSENGER_READY;
    AddressBook::Reset();
    EXPECT_EQ(AddressBook::Count(), 0);
    EXPECT_EQ(MessengerState, MESSENGER_READY) << "the book's reset leaves the state alone";
}

}  // namespace
