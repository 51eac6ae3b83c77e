// Feeds arbitrary server bytes through the receive path: the Huffman decoder (game mode) or
// the plain stream (login mode), then the packet cutter with its groups, in receives of
// varying size, with a dispatcher that reads every field of every packet it is handed.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/Huffman.h"
#include "net/Packet.h"
#include "net/PacketCutter.h"
#include "net/PacketSizeTable.h"

namespace {

constexpr size_t kBufferSize = 65536;
uint8_t g_raw[kBufferSize];
uint8_t g_decoded[kBufferSize];

struct ReadingSink : PacketSink {
    const uint8_t* begin;
    const uint8_t* end;
    unsigned calls = 0;
    unsigned stopEvery = 0;

    Delivery deliver(PacketView& packet) override {
        // The packet must lie inside the working buffer and be as long as the table says.
        if (packet.data() < begin || packet.length() == 0 || packet.data() + packet.length() > end) {
            std::abort();
        }
        const unsigned id = packet.id();
        if (!PacketSizes::isKnown(id)) {
            std::abort();
        }
        if (!PacketSizes::isVariable(id) && packet.length() != PacketSizes::tableLength(id)) {
            std::abort();
        }
        size_t offset = 0;
        uint8_t b;
        uint16_t s;
        uint32_t l;
        while (Packet_GetByte(packet, offset, b)) {
        }
        offset = 0;
        while (Packet_GetShort(packet, offset, s) && Packet_GetLong(packet, offset, l)) {
        }
        offset = 1;
        const uint8_t* bytes = Packet_GetBytes(packet, offset, packet.length());
        volatile uint8_t sum = bytes ? bytes[0] : 0;
        (void)sum;
        ++calls;
        if (stopEvery != 0 && calls % stopEvery == 0) {
            return Delivery::Stop;
        }
        return (id == 0x33 && (calls & 1)) ? Delivery::Dropped : Delivery::Handled;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const bool gameMode = data[0] & 0x80;
    const size_t capacity = (data[0] & 0x40) ? 64 : kBufferSize;  // small buffers reach the group limits
    const size_t chunk = (data[1] & 0x3F) + 1;
    data += 2;
    size -= 2;

    HuffmanDecoder decoder;
    PacketCutter cutter;
    ReadingSink sink;
    sink.stopEvery = data[-1] >> 6;
    size_t rawLength = 0, decodedLength = 0;

    while (size > 0) {
        size_t n = chunk < size ? chunk : size;
        if (n > capacity - rawLength) {
            n = capacity - rawLength;
        }
        std::memcpy(g_raw + rawLength, data, n);
        rawLength += n;
        data += n;
        size -= n;

        const size_t rawBefore = rawLength, decodedBefore = decodedLength;
        const unsigned bitBefore = decoder.bitPosition();
        PacketCutter::Result result;
        if (gameMode) {
            const size_t done = decoder.Decode(g_raw, rawLength, g_decoded, decodedLength, capacity);
            if (done > rawLength || decodedLength > capacity || decoder.bitPosition() > 7) {
                std::abort();
            }
            std::memmove(g_raw, g_raw + done, rawLength - done);
            rawLength -= done;
            sink.begin = g_decoded;
            sink.end = g_decoded + decodedLength;
            result = cutter.Cut(g_decoded, decodedLength, capacity, sink);
        } else {
            sink.begin = g_raw;
            sink.end = g_raw + rawLength;
            result = cutter.Cut(g_raw, rawLength, capacity, sink);
        }
        if (cutter.groups().heldBytes() > capacity) {
            std::abort();
        }
        if (result == PacketCutter::Result::BadStream) {
            break;  // the connection would be closed here
        }
        const bool moved =
            rawLength != rawBefore || decodedLength != decodedBefore || decoder.bitPosition() != bitBefore;
        if (n == 0 && !moved && result == PacketCutter::Result::NeedMore) {
            std::abort();  // a full buffer that cannot move: the stream would stall
        }
    }
    return 0;
}
