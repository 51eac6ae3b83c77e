// The data patch handlers with the direct server set, over a scratch installation: any bytes
// as the packet of one of the eleven ids (chosen by the first byte), in a heap copy of exactly
// its length. The installed tile data keeps its size, and the data cache still gives records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/DHDCache.h"
#include "app/config.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "support/IndexedFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/TempDir.h"
#include "support/TileDataWriter.h"

namespace {

constexpr uint8_t kIds[] = {0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x57, 0x92, 0x94};
// The fixed lengths of the ids that have one (0 for a variable length).
constexpr size_t kFixed[] = {37, 0, 201, 0, 0, 553, 713, 5, 110, 0, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kvtest::ObjectWorld* world = [] {
        auto* w = new kvtest::ObjectWorld(kvtest::TileDataWriter{}, kvtest::DataSetWriter{});
        Config.editServerAddress[0] = 127;
        Config.editServerAddress[3] = 1;
        return w;
    }();
    if (size < 2) return 0;
    const size_t which = data[0] % sizeof kIds;
    std::vector<uint8_t> packet(data + 1, data + size);
    packet[0] = kIds[which];
    if (kFixed[which]) {
        packet.resize(kFixed[which], 0);
    } else {
        // A variable packet's bytes 1-2 hold its length, as the cutter leaves them.
        if (packet.size() < 3) packet.resize(3, 0);
        if (packet.size() > 0xFFFF) packet.resize(0xFFFF);
        packet[1] = uint8_t(packet.size() >> 8);
        packet[2] = uint8_t(packet.size());
    }
    std::vector<uint8_t> exact(packet);  // exactly its length on the heap
    PacketView view(exact.data(), exact.size());
    FindPacketHandler(exact[0])(view);
    int32_t length = 0, extra = 0;
    CDHDCache::GetCacheItem(DATAFILE_ARTIDX, DATAFILE_ART, 0x4000, &length, &extra);
    if (length < 0) std::abort();
    if (kvtest::readFile(world->hd() + "/tiledata.mul").size() != kvtest::TileDataWriter::FILE_SIZE) std::abort();
    return 0;
}
