// A game connection's whole receive side with dispatch: the pad, the Huffman decoding, the
// cutting and the handler of every packet, over 4, 16 and 64 KB of small game-mode packets
// handed over at once. Reported per packet and in MB of packets per second; the time per
// packet should hardly grow with the amount (no work per packet that grows with the buffer).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "app/ServerConnection.h"
#include "app/multcli.h"
#include "net/ClientSock.h"
#include "platform/Platform.h"
#include "support/ShardCodec.h"

namespace {

struct Stream {
    shard::Bytes wire;
    size_t plainBytes = 0;
    size_t packets = 0;
};

// Walk acknowledgements, status bars and pings, up to `bytes` bytes of packets.
Stream smallPackets(size_t bytes) {
    std::mt19937 rng(7);
    shard::HuffmanWriter writer;
    Stream s;
    for (;;) {
        shard::Bytes p;
        switch (rng() % 3) {
            case 0: p = shard::PacketWriter(0x22).u8(uint8_t(rng())).u8(0).finish(); break;
            case 1: p = shard::PacketWriter(0xA1).u32(0x1234).u16(100).u16(uint16_t(rng() % 100)).finish(); break;
            default: p = shard::PacketWriter(0x73).u8(0).finish(); break;
        }
        if (s.plainBytes + p.size() > bytes) break;
        writer.packet(p);
        s.plainBytes += p.size();
        ++s.packets;
    }
    s.wire = writer.bytes();
    return s;
}

void BM_ProcessInput(benchmark::State& state) {
    kvp::start("headless");
    const Stream s = smallPackets(size_t(state.range(0)) * 1024 - 16);
    auto entry = std::make_unique<ServerConnection>();
    entry->connection = std::make_unique<CClientSock>();
    CClientSock* connection = entry->connection.get();
    ServerConnections::add(std::move(entry));
    CApp::gameConnection = connection;
    connection->EnterGameMode();
    for (auto _ : state) {
        if (connection->AcceptReceived(s.wire.data(), s.wire.size()) != s.wire.size()) {
            state.SkipWithError("the stream does not fit the receive buffer");
            break;
        }
        connection->ProcessInput();
        if (connection->rawLength() != 0 || connection->decodedLength() != 0) {
            state.SkipWithError("not every packet was handled");
            break;
        }
    }
    state.counters["packets"] = double(s.packets);
    state.counters["ns_per_packet"] = benchmark::Counter(double(s.packets) * 1e-9,
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
    state.counters["MBps"] = benchmark::Counter(double(s.plainBytes), benchmark::Counter::kIsIterationInvariantRate,
                                                benchmark::Counter::kIs1000);
    CApp::gameConnection = nullptr;
    ServerConnections::clear();
}
BENCHMARK(BM_ProcessInput)->Arg(4)->Arg(16)->Arg(64);

}  // namespace
