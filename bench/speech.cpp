// The speech paths per line: the keyword matching of an outgoing line against the sample
// keyword table (a line that matches and one that does not, the sent packet included), and an
// incoming 16-bit speech packet read, converted and shown as a system line.
#include <benchmark/benchmark.h>

#include <string>

#include "app/multcli.h"
#include "gumps/Journal.h"
#include "net/ClientSock.h"
#include "net/LanguageTranslationServer.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "net/SpeechPackets.h"
#include "platform/Platform.h"
#include "support/ShardCodec.h"
#include "support/SpeechFileWriter.h"
#include "windows/BarkGump.h"

namespace {

struct Setup {
    Setup() {
        kvp::start("headless");
        LanguageTranslationServer::setUserLanguageCode("enu");
        CApp::speechKeywords.clear();
        for (const kvtest::KeywordRecord& r : kvtest::SampleSpeechKeywords()) CApp::speechKeywords.push_back({r.text, r.id});
        CApp::gameConnection = new CClientSock;
    }
};

void KeywordSpeech(benchmark::State& state, const char16_t* line) {
    static Setup setup;
    const std::u16string text = line;
    for (auto _ : state) {
        std::u16string buffer = text;
        SendUnicodeSpeech(buffer.data(), 0, 0);
        CApp::gameConnection->sendBuffer.clear();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(KeywordSpeech, matching, u"Could you open my bank box and show the balance, please?");
BENCHMARK_CAPTURE(KeywordSpeech, plain, u"A fine day for a long walk along the river and back again.");

void IncomingUnicodeSpeech(benchmark::State& state) {
    static Setup setup;
    const shard::Bytes packet = shard::PacketWriter(0xAE).u32(0x4444).u16(0x190).u8(0).u16(0x3B2).u16(3)
                                    .ascii("deu", 4).ascii("Traveller", 30)
                                    .utf16be(u"Well met, friend! Have you seen the guards near the gate?").u16(0)
                                    .finish();
    for (auto _ : state) {
        PacketView view(packet.data(), packet.size());
        PacketManager::HandleUnicodeSpeech(view);
        ReleaseSystemBarks();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(IncomingUnicodeSpeech);

}  // namespace
