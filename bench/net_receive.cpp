// The receive path of a game connection: the pad XOR, the Huffman decoding and the cutting into
// packets, each alone and together, in MB of received bytes per second; and the send path's
// game keystream against nettle's Twofish encrypting the same number of bytes.
#include <benchmark/benchmark.h>
#include <nettle/twofish.h>

#include <cstring>
#include <random>
#include <vector>

#include "net/Huffman.h"
#include "net/NetCipher.h"
#include "net/PacketCutter.h"
#include "net/ReceivePad.h"
#include "support/ShardCodec.h"

namespace {

// Four benchmarks work on one shared set of streams: the same sample packets in plain,
// Huffman-coded and padded form, so each stage gets exactly the bytes the stage before it would
// give. The full path chains pad, decoder and cutter over two fixed buffers, and whatever a stage
// cannot use yet stays at the front of its buffer for the next round. Pad, decoder and cutter
// carry state from call to call, so a run that starts the stream over also starts with new ones.
// The last two benchmarks leave the streams alone and encrypt a constant block in place.
constexpr uint32_t kSeed = 0x7F000001;
constexpr size_t kBuffer = 65536;

// A mix like the world's traffic: many small movement and status packets, some larger ones.
std::vector<shard::Bytes> samplePackets() {
    std::mt19937 rng(1);
    std::vector<shard::Bytes> packets;
    size_t total = 0;
    while (total < (1u << 20)) {
        shard::Bytes p;
        switch (rng() % 6) {
            case 0: p = shard::PacketWriter(0x22).u8(uint8_t(rng())).u8(0).finish(); break;
            case 1: p = shard::PacketWriter(0x77).u32(0x00001234 + rng() % 64).u16(0x190).u16(uint16_t(rng() % 4096))
                        .u16(uint16_t(rng() % 4096)).u8(0).u8(uint8_t(rng() % 8)).u16(0x83EA).u8(0).u8(1).finish(); break;
            case 2: p = shard::PacketWriter(0xA1).u32(0x00001234).u16(100).u16(uint16_t(rng() % 100)).finish(); break;
            case 3: p = shard::PacketWriter(0x1A).u32(0x40000000 + rng()).u16(0x0EED).u16(uint16_t(rng() % 4096))
                        .u16(uint16_t(rng() % 4096)).u8(0).finish(); break;
            case 4: p = shard::PacketWriter(0x1C).u32(0x1234).u16(0x190).u8(0).u16(0x3B2).u16(3)
                        .ascii("Vendor", 30).ascii("Welcome, traveller! What wouldst thou buy today?", 49).finish(); break;
            default: {
                shard::PacketWriter w(0x3C);
                // The entry count written here has to match the bound of the loop below. Each
                // entry is 4+2+1+2+2+2+4+2 = 19 bytes, so twenty of them add 380 bytes.
                w.u16(20);
                for (int i = 0; i < 20; ++i) {
                    w.u32(0x40000000 + rng() % 1000).u16(0x0EED).u8(0).u16(uint16_t(rng() % 100)).u16(40).u16(60)
                        .u32(0x40000001).u16(0);
                }
                p = w.finish();
            }
        }
        total += p.size();
        packets.push_back(std::move(p));
    }
    return packets;
}

struct Streams {
    shard::Bytes plain;    // the packets one after another (what the cutter sees)
    shard::Bytes coded;    // Huffman-coded (what the pad XOR gives)
    shard::Bytes wire;     // coded and padded (what arrives)
};

// Built on the first call and then shared read-only by the benchmarks. They call it before their
// timing loop, so making the packets and coding them is not measured.
const Streams& streams() {
    static const Streams s = [] {
        Streams out;
        shard::HuffmanWriter writer;
        for (const shard::Bytes& p : samplePackets()) {
            out.plain.insert(out.plain.end(), p.begin(), p.end());
            writer.packet(p);
        }
        out.coded = writer.bytes();
        out.wire = out.coded;
        // Pads a copy in place, so `coded` stays as the decoder needs it. The seed must be the one
        // makePad() uses, or the receive path would decode garbage.
        shard::PadStream(kSeed).encipher(out.wire.data(), out.wire.size());
        return out;
    }();
    return s;
}

// Looks at the first byte of each packet, so that the delivered data is really read. None of the
// sample packets is made with 0xFF. Returning Handled tells the cutter that the packet is done
// with.
struct CountingSink : PacketSink {
    size_t packets = 0;
    Delivery deliver(PacketView& packet) override {
        packets += packet.data()[0] != 0xFF;
        return Delivery::Handled;
    }
};

// Gives a pad that has not been applied to any byte yet, which is what the start of the wire
// stream needs. The cipher must be initialised with the seed before its pad is taken.
ReceivePad makePad() {
    NetCipher cipher;
    cipher.Init(kSeed);
    ReceivePad pad;
    pad.Init(cipher.GetPad(), NetCipher::PAD_SIZE);
    return pad;
}

// One connection's receive path over the whole stream, in receives of up to `chunk` bytes.
void BM_ReceivePath(benchmark::State& state) {
    const Streams& s = streams();
    const size_t chunk = size_t(state.range(0));
    std::vector<uint8_t> raw(kBuffer), decoded(kBuffer);
    size_t packets = 0;
    for (auto _ : state) {
        ReceivePad pad = makePad();
        HuffmanDecoder decoder;
        PacketCutter cutter;
        CountingSink sink;
        size_t rawLength = 0, decodedLength = 0;
        for (size_t at = 0; at < s.wire.size();) {
            // Takes the smallest of the chunk, the rest of the stream and the free room behind the
            // undecoded bytes. With a chunk of 65536 and 10 bytes left over from the last round, n
            // is 65526, so the copy cannot run past the buffer.
            const size_t n = std::min({chunk, s.wire.size() - at, kBuffer - rawLength});
            std::memcpy(raw.data() + rawLength, s.wire.data() + at, n);
            // Only the new bytes go through the pad. The ones before rawLength had their XOR in an
            // earlier round, and a second one would spoil them.
            pad.Apply(raw.data() + rawLength, n);
            rawLength += n;
            at += n;
            const size_t done = decoder.Decode(raw.data(), rawLength, decoded.data(), decodedLength, kBuffer);
            // Moves the undecoded tail to the front so that the next receive lands right behind
            // it: with 1460 bytes held and 1450 decoded, 10 move and the next copy starts at
            // offset 10. The ranges may overlap, hence memmove.
            std::memmove(raw.data(), raw.data() + done, rawLength - done);
            rawLength -= done;
            cutter.Cut(decoded.data(), decodedLength, kBuffer, sink);
        }
        packets = sink.packets;
    }
    benchmark::DoNotOptimize(packets);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.wire.size()));
    // The main rate counts wire bytes; this one counts the plain bytes they decode to, over the
    // same time.
    state.counters["decoded_MBps"] = benchmark::Counter(double(s.plain.size()) * double(state.iterations()),
                                                        benchmark::Counter::kIsRate, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_ReceivePath)->Arg(1460)->Arg(16384)->Arg(65536);

void BM_PadXor(benchmark::State& state) {
    // A copy of its own, since Apply writes in place and the shared streams must not change. After
    // the first pass the contents mean nothing; only the speed matters.
    std::vector<uint8_t> bytes = streams().wire;
    ReceivePad pad = makePad();
    for (auto _ : state) {
        pad.Apply(bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_PadXor);

void BM_HuffmanDecode(benchmark::State& state) {
    const shard::Bytes& coded = streams().coded;
    std::vector<uint8_t> out(kBuffer);
    for (auto _ : state) {
        HuffmanDecoder decoder;
        for (size_t at = 0; at < coded.size();) {
            // Starting at 0 for each call makes every round overwrite the same output buffer. The
            // loop moves on by the coded bytes consumed, while the decoder keeps its state between
            // calls.
            size_t outLength = 0;
            at += decoder.Decode(coded.data() + at, coded.size() - at, out.data(), outLength, kBuffer);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(coded.size()));
}
BENCHMARK(BM_HuffmanDecode);

// Cutting full 64 KB buffers of small packets.
void BM_Cut(benchmark::State& state) {
    const shard::Bytes& plain = streams().plain;
    std::vector<uint8_t> buffer(kBuffer);
    for (auto _ : state) {
        PacketCutter cutter;
        CountingSink sink;
        size_t length = 0;
        for (size_t at = 0; at < plain.size();) {
            // Fills the buffer up behind the packet part left by the last cut. The loop relies on
            // Cut lowering `length`: if it stayed at kBuffer, n would be 0 and the loop would
            // never end.
            const size_t n = std::min(plain.size() - at, kBuffer - length);
            std::memcpy(buffer.data() + length, plain.data() + at, n);
            length += n;
            at += n;
            cutter.Cut(buffer.data(), length, kBuffer, sink);
        }
        benchmark::DoNotOptimize(sink.packets);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
}
BENCHMARK(BM_Cut);

// The game keystream over a send buffer's worth of bytes...
void BM_NetCipherCrypt(benchmark::State& state) {
    std::vector<uint8_t> bytes(size_t(state.range(0)), 0x5A);
    NetCipher cipher;
    // Done once, outside the loop, so the key setup is not part of the measured time.
    cipher.Init(kSeed);
    for (auto _ : state) {
        cipher.Crypt(bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_NetCipherCrypt)->Arg(64)->Arg(65536);

// ...against nettle's Twofish encrypting the same bytes (electronic codebook).
void BM_RawTwofish(benchmark::State& state) {
    std::vector<uint8_t> bytes(size_t(state.range(0)), 0x5A);
    twofish_ctx ctx;
    // The four bytes of kSeed, high byte first, repeated four times. A change to kSeed has to be
    // made here by hand.
    uint8_t key[16] = {0x7F, 0, 0, 1, 0x7F, 0, 0, 1, 0x7F, 0, 0, 1, 0x7F, 0, 0, 1};
    twofish128_set_key(&ctx, key);
    for (auto _ : state) {
        // Nettle takes only whole 16-byte blocks here, so the sizes passed as arguments must be
        // multiples of 16: 64 is 4 blocks, 65536 is 4096.
        twofish_encrypt(&ctx, bytes.size(), bytes.data(), bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_RawTwofish)->Arg(64)->Arg(65536);

}  // namespace
