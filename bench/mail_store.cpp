// The messenger's stores and message list: parsing a header block of 1,999 messages into an
// empty store, and the message list's rebuild over a full store with a 200-message group open
// (the whole table is walked under the mail lock on every draw).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "chat/MailStore.h"
#include "chat/MailViews.h"
#include "gumps/UnicodeFonts.h"
#include "support/GumpFixture.h"

namespace {

std::vector<kvtest::GumpWorld::Art> arts() {
    std::vector<kvtest::GumpWorld::Art> a;
    for (int i = 0; i < 9; ++i) a.push_back({3500 + i, 8, 7});
    for (int art = 250; art <= 256; ++art) a.push_back({art, 12, 10});
    return a;
}

// 1,999 messages: the first 200 to one name, the others to 300 names in turn, with dates
// spread over three years.
std::u16string headerBlock() {
    static const char* MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string s;
    for (int i = 1; i <= 1999; ++i) {
        const std::string to = i <= 200 ? "Aldric" : "Player" + std::to_string(i % 300);
        s += std::to_string(i) + "\r\n";
        s += "To: \"" + to + "\" <" + to + "@kestravel>\r\n";
        s += "From: \"Sender" + std::to_string(i % 17) + "\" <s@kestravel> (friend)\r\n";
        s += "Date: Mon, " + std::string(MONTHS[i % 12]) + " " + std::to_string(1 + i % 28) + " " +
             std::to_string(i % 24) + ":" + std::to_string(i % 60) + ":00 " + std::to_string(1999 + i % 3) + " GMT\r\n";
        s += "Subject: About the meeting at the gate, part " + std::to_string(i) + "\r\n";
        s += "Read: " + std::to_string(i % 2) + "\r\n";
    }
    return std::u16string(s.begin(), s.end());
}

void BM_MailStore_ParseA1999MessageHeaderBlock(benchmark::State& state) {
    const std::u16string block = headerBlock();
    for (auto _ : state) {
        MailStore::Clear();
        MailStore::ParseHeaders(block.c_str());
        benchmark::DoNotOptimize(MailStore::Count());
    }
    MailStore::Clear();
    state.SetLabel("aim: under 20 ms");
}
BENCHMARK(BM_MailStore_ParseA1999MessageHeaderBlock)->Unit(benchmark::kMillisecond);

void BM_MessageListBox_RebuildAFullStoreWithA200MessageGroupOpen(benchmark::State& state) {
    kvtest::GumpWorld gumps{arts()};
    kvtest::WriteSolidUnicodeFonts(gumps.hd(), u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ./,");
    LoadUnicodeFont();
    CGump* window = new kvtest::TestGump(10, 10, 500, 450, 0);
    window->Attach(nullptr);
    const std::u16string block = headerBlock();
    MailStore::Clear();
    MailStore::ParseHeaders(block.c_str());
    MessengerState = MESSENGER_READY;
    auto* view = new MessageListBox(window, nullptr);
    view->SetRect(KVRect{0, 0, 480, 420}, -1, -1, -1);
    // The group to "Aldric" comes first in name order: its 200 messages are indices 0-199.
    view->selectionFirst = view->selectionLast = 0;
    for (auto _ : state) {
        view->Rebuild();
        CGumpManager::FreeRetired();
    }
    state.counters["rows"] = double(view->headingsAbove.size() + view->messageRows.size() + view->headingsBelow.size());
    state.counters["lines"] = double(view->lines);
    MailStore::Clear();
    UnloadUnicodeFonts();
    state.SetLabel("aim: under 2 ms");
}
BENCHMARK(BM_MessageListBox_RebuildAFullStoreWithA200MessageGroupOpen)->Unit(benchmark::kMillisecond);

}  // namespace
