// The data patches of a server reached through "EditServer": tile data groups, art images,
// multis and skill entries land in the installed files and in memory; without the direct
// address, and for the ids that only read, nothing changes on disk or in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "net/NetTestSupport.h"
#include "net/PacketHandlers.h"
#include "app/DHDCache.h"
#include "app/config.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "support/IndexedFileWriter.h"
#include "support/TileDataWriter.h"
#include "world/TileData.h"
#include "world/objects.h"

namespace {

using namespace nettest;
using kvtest::appendBE16;
using kvtest::appendBE32;

kvtest::ItemTile itemRow(uint32_t flags, const std::string& name) {
    kvtest::ItemTile t;
    t.flags = flags;
    t.weight = 3;
    t.quality = 4;
    t.value = 0x0A0B0C0D;
    t.animation = 0x1122;
    t.value2 = 0x3344;
    t.value3 = 0x5566;
    t.height = 9;
    t.name = name;
    return t;
}

void appendName(std::vector<uint8_t>& out, const std::string& name) {
    for (size_t i = 0; i < 20; ++i) out.push_back(i < name.size() ? uint8_t(name[i]) : 0);
}

// A variable-length packet: the id, its total length, the payload.
std::vector<uint8_t> variable(uint8_t id, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> p{id};
    appendBE16(p, uint16_t(payload.size() + 3));
    p.insert(p.end(), payload.begin(), payload.end());
    return p;
}

// The 0x41 of a group as the server sends it: every field big-endian. The rows not given are
// empty; a land group carries land rows, an item group item rows.
std::vector<uint8_t> tileGroupPacket(uint32_t group, uint32_t header, int row, const kvtest::LandTile* land,
                                     const kvtest::ItemTile* item) {
    std::vector<uint8_t> payload;
    appendBE32(payload, group);
    appendBE32(payload, header);
    for (int r = 0; r < 32; ++r) {
        if (group < 512) {
            const kvtest::LandTile t = r == row && land ? *land : kvtest::LandTile{};
            appendBE32(payload, t.flags);
            appendBE16(payload, t.texture);
            appendName(payload, t.name);
        } else {
            const kvtest::ItemTile t = r == row && item ? *item : kvtest::ItemTile{};
            appendBE32(payload, t.flags);
            payload.push_back(t.weight);
            payload.push_back(t.quality);
            appendBE32(payload, t.value);
            appendBE16(payload, t.animation);
            appendBE16(payload, t.value2);
            appendBE16(payload, t.value3);
            payload.push_back(t.height);
            appendName(payload, t.name);
        }
    }
    return variable(0x41, payload);
}

// An item image in the art file's own layout: the 32-bit value at 0 plus twice the 16-bit one
// at 6, plus 8, is its size.
std::vector<uint8_t> itemImage(uint32_t first, uint16_t height, size_t size) {
    std::vector<uint8_t> image(size, 0x5A);
    image[0] = uint8_t(first);
    image[1] = uint8_t(first >> 8);
    image[2] = image[3] = 0;
    image[6] = uint8_t(height);
    image[7] = uint8_t(height >> 8);
    return image;
}

std::vector<uint8_t> artPacket(uint32_t index, uint32_t extra, uint32_t marker, const std::vector<uint8_t>& image) {
    std::vector<uint8_t> payload;
    appendBE32(payload, index);
    appendBE32(payload, extra);
    appendBE32(payload, marker);
    payload.insert(payload.end(), image.begin(), image.end());
    return variable(0x42, payload);
}

std::vector<uint8_t> multiPacket(uint32_t index, uint32_t extra, const std::vector<uint8_t>& records) {
    std::vector<uint8_t> payload;
    appendBE32(payload, index);
    appendBE32(payload, extra);
    payload.insert(payload.end(), records.begin(), records.end());
    return variable(0x92, payload);
}

std::vector<uint8_t> skillPacket(uint8_t index, uint32_t extra, const std::string& entry) {
    std::vector<uint8_t> payload{index};
    appendBE32(payload, extra);
    payload.insert(payload.end(), entry.begin(), entry.end());
    return variable(0x94, payload);
}

// Where two files first differ (their shorter length when one is the other's start), or
// npos when they are the same.
size_t firstDifference(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return i;
    return a.size() == b.size() ? std::string::npos : n;
}

void handle(void (*handler)(PacketView&), const std::vector<uint8_t>& bytes) {
    PacketView view(bytes.data(), bytes.size());
    handler(view);
}

class PatchPacketsTest : public ConnectionTest {
protected:
    static constexpr int LAND_ID = 511 * 32 + 3;  // the last land group's fourth row
    static constexpr int ITEM_ID = 5;             // item group 0

    void SetUp() override {
        ConnectionTest::SetUp();
        tiles.setLand(LAND_ID, kvtest::LandTile{0x11, 22, "old land"});
        tiles.setItem(ITEM_ID, itemRow(0x40, "old item"));
        data.pair("artidx.mul").add(0x4000, "old item art", 1);
        data.pair("artidx.mul").add(7, std::string(2048, 'L'), 2);
        data.pair("multi.idx").add(40, "old multi record", 3);
        data.pair("skills.idx").add(12, "old skill", 4);
        ASSERT_TRUE(data.write(install->hd()));
        ASSERT_TRUE(tiles.write(install->hd() + "/tiledata.mul"));
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(true);
        CDHDCache::Init();
        ASSERT_TRUE(CDHDCache::isInitialised());
        CObjectManager::ReadTileData();
    }
    void TearDown() override {
        CDHDCache::shutdown();
        for (uint8_t& part : Config.editServerAddress) part = 0;
        ConnectionTest::TearDown();
    }
    static void setEditServer() {
        Config.editServerAddress[0] = 127;
        Config.editServerAddress[3] = 1;
        Config.editServerPort = 2593;
    }
    std::string tileFile() const { return kvtest::readFile(install->hd() + "/tiledata.mul"); }
    std::string installed(const std::string& name) const { return kvtest::readFile(install->hd() + "/" + name); }
    // The record of a pair as the cache gives it now ("<none>" when it has no data).
    static std::string record(int idx, int dataFile, int index, int32_t* extra = nullptr) {
        int32_t length = 0, ignored = 0;
        const uint8_t* p = CDHDCache::GetCacheItem(idx, dataFile, index, &length, extra ? extra : &ignored);
        return p ? std::string(reinterpret_cast<const char*>(p), size_t(length)) : std::string("<none>");
    }

    kvtest::TileDataWriter tiles;
    kvtest::DataSetWriter data;
};

TEST_F(PatchPacketsTest, TileDataGroupsRewriteTheirPlaceInTheFileAndInMemory) {
    setEditServer();
    const kvtest::LandTile land{0x0102, 0x0304, "new land"};
    const kvtest::ItemTile item = itemRow(0x00000201, "new item");
    struct Case {
        uint32_t group;
        std::vector<uint8_t> packet;
    };
    const Case cases[] = {{511, tileGroupPacket(511, 0xCAFE0001, 3, &land, nullptr)},
                          {512, tileGroupPacket(512, 0xCAFE0002, ITEM_ID, nullptr, &item)}};
    kvtest::TileDataWriter expected = tiles;
    expected.setLand(LAND_ID, land);
    expected.setGroupHeader(511, 0xCAFE0001);
    expected.setItem(ITEM_ID, item);
    expected.setGroupHeader(512, 0xCAFE0002);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        handle(PacketManager::HandlePatchTileData, c.packet);
        const std::string file = tileFile();
        const size_t at = kvtest::TileDataWriter::groupOffset(int(c.group));
        const std::string group = expected.groupBytes(int(c.group));
        EXPECT_EQ(firstDifference(file.substr(at, group.size()), group), std::string::npos)
            << "the group in the file's own order";
    }
    EXPECT_EQ(firstDifference(tileFile(), expected.bytes()), std::string::npos) << "nothing else changed";
    EXPECT_EQ(TileData::Land(LAND_ID).flags, 0x0102u);
    EXPECT_EQ(TileData::Land(LAND_ID).texture, 0x0304);
    EXPECT_STREQ(TileData::Land(LAND_ID).name, "new land");
    EXPECT_EQ(TileData::Item(ITEM_ID).flags, 0x201u);
    EXPECT_EQ(TileData::Item(ITEM_ID).value, 0x0A0B0C0Du);
    EXPECT_EQ(TileData::Item(ITEM_ID).value3, 0x5566);
    EXPECT_STREQ(TileData::Item(ITEM_ID).name, "new item");

    // A group number outside 0-1023, or a packet of another length than its group's, is dropped.
    const std::string before = tileFile();
    std::vector<uint8_t> far = tileGroupPacket(512, 0, ITEM_ID, nullptr, &item);
    far[3] = 0x10;  // group 0x10000200
    std::vector<uint8_t> shortLand = tileGroupPacket(3, 0, 0, &land, nullptr);
    shortLand.pop_back();
    shortLand[2] = uint8_t(shortLand.size());
    shortLand[1] = uint8_t(shortLand.size() >> 8);
    std::vector<uint8_t> landAsItem = tileGroupPacket(600, 0, 0, nullptr, &item);
    landAsItem[5] = 0;
    landAsItem[6] = 3;  // an item group's bytes under land group 3
    for (const auto& p : {far, shortLand, landAsItem}) handle(PacketManager::HandlePatchTileData, p);
    EXPECT_EQ(firstDifference(tileFile(), before), std::string::npos);
}

TEST_F(PatchPacketsTest, ArtImagesAreStoredOrRemovedAndAShortImageChangesNothing) {
    setEditServer();
    // Index 0x4000 is item art 0: an image of 8 + 10 + 2 * 3 = 24 bytes, 4 more sent after it.
    const std::vector<uint8_t> image = itemImage(10, 3, 28);
    handle(PacketManager::HandlePatchArt, artPacket(0x4000, 77, 0, image));
    int32_t extra = 0;
    EXPECT_EQ(record(DATAFILE_ARTIDX, DATAFILE_ART, 0x4000, &extra), std::string(image.begin(), image.begin() + 24));
    EXPECT_EQ(extra, 77);

    // Marker -1 removes the entry, whatever follows it.
    handle(PacketManager::HandlePatchArt, artPacket(7, 0, 0xFFFFFFFFu, std::vector<uint8_t>(30, 1)));
    EXPECT_EQ(record(DATAFILE_ARTIDX, DATAFILE_ART, 7), "<none>");

    // An item header claiming more bytes than came, and a land image under 2048 bytes.
    const std::string index = installed("artidx.mul"), art = installed("art.mul");
    handle(PacketManager::HandlePatchArt, artPacket(0x4001, 0, 0, itemImage(100, 3, 40)));
    handle(PacketManager::HandlePatchArt, artPacket(8, 0, 0, std::vector<uint8_t>(2047, 2)));
    EXPECT_EQ(installed("artidx.mul"), index);
    EXPECT_EQ(installed("art.mul"), art);
    EXPECT_EQ(record(DATAFILE_ARTIDX, DATAFILE_ART, 0x4001), "<none>");
}

TEST_F(PatchPacketsTest, MultisAreStoredInTheFilesOrderAndSkillEntriesAsSent) {
    setEditServer();
    // One component record: four 16-bit values and a 32-bit one, big-endian on the wire.
    const std::vector<uint8_t> wire = {0x01, 0x02, 0x00, 0x03, 0xFF, 0xFE, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01};
    handle(PacketManager::HandlePatchMulti, multiPacket(40, 9, wire));
    int32_t extra = 0;
    const std::string stored = record(DATAFILE_MULTIIDX, DATAFILE_MULTI, 40, &extra);
    const std::string little = {'\x02', '\x01', '\x03', '\x00', '\xFE', '\xFF', '\x05', '\x00',
                                '\x01', '\x00', '\x00', '\x00'};
    EXPECT_EQ(stored, little);
    EXPECT_EQ(extra, 9);

    // L = 11: an empty multi; an area that is not whole records is dropped.
    handle(PacketManager::HandlePatchMulti, multiPacket(41, 0, {}));
    EXPECT_EQ(record(DATAFILE_MULTIIDX, DATAFILE_MULTI, 41), "<none>");
    const std::string multiIndex = installed("multi.idx");
    handle(PacketManager::HandlePatchMulti, multiPacket(40, 0, std::vector<uint8_t>(13, 7)));
    EXPECT_EQ(installed("multi.idx"), multiIndex);
    EXPECT_EQ(record(DATAFILE_MULTIIDX, DATAFILE_MULTI, 40), little);

    handle(PacketManager::HandlePatchSkill, skillPacket(12, 5, std::string("\x01Tailoring\0", 11)));
    EXPECT_EQ(record(DATAFILE_SKILLSIDX, DATAFILE_SKILLS, 12, &extra), std::string("\x01Tailoring\0", 11));
    EXPECT_EQ(extra, 5);
}

TEST_F(PatchPacketsTest, WithoutTheDirectServerAndForTheReadOnlyIdsNothingChanges) {
    const kvtest::ItemTile item = itemRow(0x201, "new item");
    std::vector<std::vector<uint8_t>> packets = {
        tileGroupPacket(512, 1, ITEM_ID, nullptr, &item), artPacket(0x4000, 0, 0, itemImage(10, 3, 24)),
        artPacket(7, 0, 0xFFFFFFFFu, {}), multiPacket(40, 0, {}), skillPacket(12, 0, "new skill")};
    // The read-only ids at their fixed lengths (0x3F variable), whatever the direct address.
    for (auto [id, size] : {std::pair{0x3E, 37}, std::pair{0x40, 201}, std::pair{0x43, 553}, std::pair{0x44, 713},
                            std::pair{0x45, 5}, std::pair{0x57, 110}}) {
        std::vector<uint8_t> p(size_t(size), 0x33);
        p[0] = uint8_t(id);
        packets.push_back(p);
    }
    packets.push_back(variable(0x3F, {0, 0, 0, 1, 0, 0, 0, 200, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7}));
    const char* files[] = {"tiledata.mul", "artidx.mul", "art.mul", "multi.idx", "multi.mul", "skills.idx",
                           "skills.mul"};
    std::vector<std::string> before;
    for (const char* f : files) before.push_back(installed(f));
    for (bool direct : {false, true}) {
        for (const auto& p : packets) {
            if (direct && p[0] != 0x3E && p[0] != 0x3F && p[0] != 0x40 && p[0] != 0x43 && p[0] != 0x44 &&
                p[0] != 0x45 && p[0] != 0x57)
                continue;
            if (direct) setEditServer();
            handle(FindPacketHandler(p[0]), p);
        }
    }
    for (size_t i = 0; i < std::size(files); ++i)
        EXPECT_EQ(firstDifference(installed(files[i]), before[i]), std::string::npos) << files[i];
    EXPECT_EQ(record(DATAFILE_ARTIDX, DATAFILE_ART, 0x4000), "old item art");
    EXPECT_EQ(record(DATAFILE_ARTIDX, DATAFILE_ART, 7), std::string(2048, 'L'));
    EXPECT_EQ(record(DATAFILE_MULTIIDX, DATAFILE_MULTI, 40), "old multi record");
    EXPECT_EQ(record(DATAFILE_SKILLSIDX, DATAFILE_SKILLS, 12), "old skill");
    EXPECT_STREQ(TileData::Item(ITEM_ID).name, "old item");
}

// Over loopback: a shard reached as the direct server (no seed, no ciphers) sends a tile data
// group and an art image; both land in the files.
TEST_F(PatchPacketsTest, AScriptedDirectShardRewritesTheFilesOverTheConnection) {
    const kvtest::ItemTile item = itemRow(0x201, "sent item");
    const std::vector<uint8_t> image = itemImage(10, 3, 24);
    shard::ScriptedShard server;
    ASSERT_TRUE(server.listen());
    server.start(script("accept\nsend " + hex(tileGroupPacket(512, 5, ITEM_ID, nullptr, &item)) + "\nsend " +
                        hex(artPacket(0x4000, 3, 0, image)) + "\nwait 300\n"));
    Config.editServerAddress[0] = 127;
    Config.editServerAddress[3] = 1;
    Config.editServerPort = server.port();
    CClientSock* connection = addConnection("", true);
    ASSERT_TRUE(connection->Connect(kLoopback, server.port()));
    EXPECT_TRUE(pollUntil([&] { return record(DATAFILE_ARTIDX, DATAFILE_ART, 0x4000).size() == 24; }));
    EXPECT_TRUE(server.finish()) << server.failure();
    EXPECT_STREQ(TileData::Item(ITEM_ID).name, "sent item");
    kvtest::TileDataWriter expected = tiles;
    expected.setItem(ITEM_ID, item);
    expected.setGroupHeader(512, 5);
    EXPECT_EQ(firstDifference(tileFile(), expected.bytes()), std::string::npos);
    ServerConnections::clear();
    CApp::gameConnection = nullptr;
}

}  // namespace
