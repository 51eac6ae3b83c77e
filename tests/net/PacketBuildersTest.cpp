// Every request builder against the bytes its packet must hold, written out field by field;
// each fixed packet as long as its table entry and each variable packet's length field equal
// to its bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/multcli.h"
#include "frontend/LoginRecords.h"
#include "net/ClientSock.h"
#include "net/LanguageTranslationServer.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "net/NetTestSupport.h"
#include "net/PacketSizeTable.h"
#include "platform/Platform.h"
#include "platform/Sockets.h"
#include "platform/SystemInfo.h"
#include "src/LanguageManager.h"

namespace {

using Bytes = std::vector<uint8_t>;

using nettest::hexBytes;

// The pieces of an expected packet.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// The spaces merely set fields apart and the digits stand in the order sent, so "12 0009 24" gives
// the four bytes 12 00 09 24.
Bytes h(const std::string& text) { return hexBytes(text); }
// Text in a field of n bytes, zero-filled.
Bytes field(const std::string& text, size_t n) {
    Bytes out(n, 0);
    // A text longer than the field is cut to it and leaves no closing 0: forty letters in a field
    // of 30 give thirty letters. A shorter text keeps the zeros put in above.
    std::memcpy(out.data(), text.data(), std::min(n, text.size()));
    return out;
}
// Text and its 0 byte.
Bytes z(const std::string& text) {
    Bytes out(text.begin(), text.end());
    out.push_back(0);
    return out;
}
Bytes repeat(uint8_t v, size_t n) { return Bytes(n, v); }

// Sent high byte first it reads C0 A8 01 07, which is how the rows for the create, play and delete
// packets spell it.
constexpr uint32_t kOwn = 0xC0A80107;  // the own address the tests set

// One case of the table. The name marks a failure, build writes one packet into the buffer it is
// given, and expected is worked out while the table is made, before a builder has run.
struct Row {
    const char* name;
    std::function<void(PacketBuffer&)> build;
    Bytes expected;
};

// The builders read process-wide state besides their arguments: the connection pointer, the own
// address and the language code. The fixture sets these to known values before each test, so that
// the result does not hang on the order in which tests run.
class PacketBuildersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed start ends SetUp here and the test body is then not run, though TearDown still
        // is.
        ASSERT_TRUE(kvp::start("headless"));
        // Without a connection the builders send the address set on the next line, which is what
        // the expected bytes count on.
        CApp::gameConnection = nullptr;
        kvp::sockets::setOwnIPv4(kOwn);
        LanguageTranslationServer::setUserLanguageCode("deu");
    }
    // The facts set by the hardware test would otherwise reach later tests. The language code is
    // left as it is, because SetUp sets it afresh.
    void TearDown() override {
        kvp::sockets::setOwnIPv4(0);
        kvp::sysinfo::clearFacts();
        kvp::stop();
    }
};

// The 30-byte login block: the map-file mask in bytes 5-6 (low first), the count in 10-13.
Bytes loginBlock() {
    Bytes b(30, 0);
    b[5] = 0x0F;
    b[6] = 0x00;
    // The count runs high byte first, so 3 sits in the last of its four bytes; the mask 0x000F
    // runs low byte first and so begins with 0F at byte 5.
    b[13] = 3;
    return b;
}

// Runs each row's builder on a buffer of its own and compares the result byte by byte, then checks
// its length by the packet's kind. To add a builder, add a row; the loop needs no change.
TEST_F(PacketBuildersTest, EveryBuilderWritesItsFieldsInOrderAndItsWholeLength) {
    const Bytes block = loginBlock();
    // These values come back in the first row high byte first: 60 as 3C, 50 as 32, 45 as 2D, and
    // the hues and hair styles as two bytes each.
    NewCharacterInfo info;
    info.Female = 1;
    info.Strength = 60;
    info.Dexterity = 10;
    info.Intelligence = 10;
    info.Skill1 = 1;
    info.Skill1Value = 50;
    info.Skill2 = 2;
    info.Skill2Value = 45;
    info.Skill3 = 3;
    info.Skill3Value = 5;
    info.SkinHue = 0x83EA;
    info.HairStyle = 0x203B;
    info.HairHue = 0x044E;
    info.FacialHairStyle = 0x2040;
    info.FacialHairHue = 0x0455;
    info.ShardIndex = 0x102;  // only the low byte goes out
    info.StartCity = 4;
    info.SelectedSlot = 2;
    info.PantsHue = 0x0101;
    info.ShirtHue = 0x0202;
    // The empty middle line must still go out as a lone 0 byte. The lines then take 6 + 1 + 6 = 13
    // bytes behind a head of 13, which gives the 26 (001A) in the length field.
    const char* lines[] = {"first", "", "third"};
    const PacketManager::BookPageLines page{0x40000101, 7, lines, 3};
    // A line takes 1 + 4 + 2 = 7 bytes, so two of them behind the 8-byte head make 22, the 0016 of
    // the row.
    const PacketManager::BuyLine buy[] = {{0x1A, 0x40000010, 5}, {0x1B, 0x40000011, 1}};
    // A line takes 4 + 2 = 6 bytes, so two behind a 9-byte head make 21 (0015). The amount 0x100
    // shows that the high byte goes first.
    const PacketManager::SellLine sell[] = {{0x40000020, 3}, {0x40000021, 0x100}};
    const uint8_t warBytes[3] = {0, 0x32, 0};
    // The text goes out low byte first, the last letter as E9 00, while the number fields of the
    // same packet go high byte first. No closing 0 is sent: 19 + 3 * 2 = 25, or 0019.
    const char16_t promptText[] = u"ab\u00e9";
    Bytes mapBlock(196);
    // Each byte holds its own index, and 196 values fit in a byte without repeating, so a shifted
    // copy cannot match.
    for (size_t i = 0; i < mapBlock.size(); ++i) mapBlock[i] = uint8_t(i);
    // Longer than the 30-byte fields of the play and login packets, to show that the builders cut
    // it.
    const std::string longName(40, 'n');

    // The capturing lambdas hold the locals above by reference, so those must live until the loop
    // below is done. In the 0x56 row 124 and 131 both turn into 0x64 (100): the builder takes 24
    // off the first coordinate and 31 off the second.
    const std::vector<Row> rows = {
        {"0x00 create character",
         [&](PacketBuffer& b) { PacketManager::BuildCreateCharacter(b, "Ann", block.data(), info); },
         cat({h("00 EDEDEDED FFFF FFFF 00"), field("Ann", 30), block, h("01 3C 0A 0A 01 32 02 2D 03 05"),
              h("83EA 203B 044E 2040 0455 02 04 00000002 C0A80107 0101 0202")})},
        {"0x01 disconnect", [](PacketBuffer& b) { PacketManager::BuildDisconnectNotice(b); }, h("01 FFFFFFFF")},
        {"0x02 move", [](PacketBuffer& b) { PacketManager::BuildMoveRequest(b, 0x82, 9, 0xA1B2C3D4); },
         h("02 82 09 A1B2C3D4")},
        {"0x05 attack", [](PacketBuffer& b) { PacketManager::BuildAttackRequest(b, 0x00001234); }, h("05 00001234")},
        {"0x06 use", [](PacketBuffer& b) { PacketManager::BuildUseObject(b, 0x80000005); }, h("06 80000005")},
        {"0x07 pick up", [](PacketBuffer& b) { PacketManager::BuildPickUpItem(b, 0x40000001, 250); },
         h("07 40000001 00FA")},
        {"0x08 drop", [](PacketBuffer& b) { PacketManager::BuildDropItem(b, 0x40000001, 1000, 2000, 0xF6, 0xFFFFFFFF); },
         h("08 40000001 03E8 07D0 F6 FFFFFFFF")},
        {"0x09 click", [](PacketBuffer& b) { PacketManager::BuildClickObject(b, 0x40000002); }, h("09 40000002")},
        {"0x12 text command", [](PacketBuffer& b) { PacketManager::BuildTextCommand(b, 0x24, "Hide"); },
         cat({h("12 0009 24"), z("Hide")})},
        {"0x12 empty text command", [](PacketBuffer& b) { PacketManager::BuildTextCommand(b, 0x56, ""); },
         h("12 0005 56 00")},
        {"0x13 equip", [](PacketBuffer& b) { PacketManager::BuildEquipItem(b, 0x40000003, 0x0B, 0x00000005); },
         h("13 40000003 0B 00000005")},
        {"0x22 resync", [](PacketBuffer& b) { PacketManager::BuildWalkResync(b); }, h("22 00 00")},
        {"0x2C death reply", [](PacketBuffer& b) { PacketManager::BuildDeathScreenReply(b, 2); }, h("2C 02")},
        {"0x34 status", [](PacketBuffer& b) { PacketManager::BuildStatusRequest(b, 4, 0x00000005); },
         h("34 EDEDEDED 04 00000005")},
        {"0x3A skill", [](PacketBuffer& b) { PacketManager::BuildSkillRequest(b, 0x0021, 1); }, h("3A 0006 0021 01")},
        {"0x3B buy", [&](PacketBuffer& b) { PacketManager::BuildBuyReply(b, 0x00000077, 2, buy, 2); },
         h("3B 0016 00000077 02 1A 40000010 0005 1B 40000011 0001")},
        {"0x56 map plot", [](PacketBuffer& b) { PacketManager::BuildMapPlotCommand(b, 0x40000030, 1, 0, 124, 131); },
         h("56 40000030 01 00 0064 0064")},
        {"0x5D play", [&](PacketBuffer& b) { PacketManager::BuildPlayCharacter(b, longName.c_str(), block.data(), 4); },
         cat({h("5D EDEDEDED"), field(longName, 30), block, h("00000004 C0A80107")})},
        {"0x66 page request", [](PacketBuffer& b) { PacketManager::BuildBookPageRequest(b, 0x40000101, 3); },
         h("66 000D 40000101 0001 0003 FFFF")},
        {"0x66 pages", [&](PacketBuffer& b) { PacketManager::BuildBookPages(b, &page); },
         cat({h("66 001A 40000101 0001 0007 0003"), z("first"), z(""), z("third")})},
        {"0x66 pages without a book", [](PacketBuffer& b) { PacketManager::BuildBookPages(b, nullptr); },
         h("66 0003")},
        {"0x6C target",
         [](PacketBuffer& b) { PacketManager::BuildTargetReply(b, 1, 0x00ABCDEF, 3, 0, 0x0102, 0x0304, 0xFFF6, 0x0E75); },
         h("6C 01 00ABCDEF 03 00000000 0102 0304 FFF6 0E75")},
        {"0x6F trade", [](PacketBuffer& b) { PacketManager::BuildSecureTrade(b, 2, 0x40000050, 1, 0); },
         h("6F 0011 02 40000050 00000001 00000000 00")},
        {"0x71 board request",
         [](PacketBuffer& b) { PacketManager::BuildBulletinBoardRequest(b, 3, 0x40000060, 0x40000061); },
         h("71 000C 03 40000060 40000061")},
        {"0x71 post",
         [](PacketBuffer& b) {
             // The count byte before each text includes its closing 0: 06 for "Sales", 03 for
             // "Hi", 06 for "there". With the 12-byte head and the line count that makes 12 + 7 +
             // 1 + 4 + 7 = 31, or 001F.
             const char* post[] = {"Hi", "there"};
             PacketManager::BuildBulletinPost(b, 5, 0, 0x40000061, "Sales", post, 2);
         },
         cat({h("71 001F 05 00000000 40000061 06"), z("Sales"), h("02 03"), z("Hi"), h("06"), z("there")})},
        {"0x72 war mode", [&](PacketBuffer& b) { PacketManager::BuildWarMode(b, 1, warBytes); }, h("72 01 00 32 00")},
        {"0x73 ping", [](PacketBuffer& b) { PacketManager::BuildPing(b, 0); }, h("73 00")},
        {"0x75 rename", [](PacketBuffer& b) { PacketManager::BuildRenameRequest(b, 0x00001234, "Rex"); },
         cat({h("75 00001234"), field("Rex", 30)})},
        {"0x7D menu", [](PacketBuffer& b) { PacketManager::BuildMenuResponse(b, 0x40000070, 0x0102, 3, 0x0E75, 0); },
         h("7D 40000070 0102 0003 0E75 0000")},
        {"0x80 login",
         [&](PacketBuffer& b) { PacketManager::BuildLoginRequest(b, "traveller", longName.c_str(), 0x5A); },
         cat({h("80"), field("traveller", 30), field(longName, 30), h("5A")})},
        {"0x83 delete", [&](PacketBuffer& b) { PacketManager::BuildDeleteCharacter(b, block.data(), 1); },
         cat({h("83"), block, h("00000001 C0A80107")})},
        {"0x93 book header",
         [](PacketBuffer& b) { PacketManager::BuildBookHeader(b, 0x40000101, "A Tale", "Someone"); },
         cat({h("93 40000101 00 00 0000"), field("A Tale", 60), field("Someone", 30)})},
        {"0x95 dye", [](PacketBuffer& b) { PacketManager::BuildDyeReply(b, 0x40000080, 0x0FAB, 0x0481); },
         h("95 40000080 0FAB 0481")},
        {"0x98 name request", [](PacketBuffer& b) { PacketManager::BuildNameRequest(b, 0x00001234); },
         h("98 0007 00001234")},
        {"0x9A prompt", [](PacketBuffer& b) { PacketManager::BuildPromptReply(b, 0x00000005, 0x11, 1, "yes"); },
         cat({h("9A 0013 00000005 00000011 00000001"), z("yes")})},
        {"0x9B help", [](PacketBuffer& b) { PacketManager::BuildStaffHelpRequest(b, 0, ""); },
         cat({h("9B 00"), repeat(0, 256)})},
        {"0x9F sell", [&](PacketBuffer& b) { PacketManager::BuildSellReply(b, 0x00000077, sell, 2); },
         h("9F 0015 00000077 0002 40000020 0003 40000021 0100")},
        {"0xA0 server", [](PacketBuffer& b) { PacketManager::BuildSelectServer(b, 0x0102); }, h("A0 0102")},
        {"0xA7 tip", [](PacketBuffer& b) { PacketManager::BuildTipRequest(b, 12, 1); }, h("A7 000C 01")},
        {"0xAC text entry", [](PacketBuffer& b) { PacketManager::BuildTextEntryReply(b, 0x40000090, 7, 1, "42"); },
         cat({h("AC 000F 40000090 0007 01 0003"), z("42")})},
        {"0xB6 object help", [](PacketBuffer& b) { PacketManager::BuildObjectHelpRequest(b, 0x40000091, 1); },
         cat({h("B6 40000091 01"), field(LanguageManager::getUserLanguageCodeString(), 3)})},
        {"0xBB", [](PacketBuffer& b) { PacketManager::BuildPacketBB(b, 0x00001234); }, h("BB 00001234 00001234")},
        {"0xC2 unicode prompt",
         [&](PacketBuffer& b) { PacketManager::BuildUnicodePromptReply(b, 0x00000005, 0x12, 1, promptText, 3); },
         cat({h("C2 0019 00000005 00000012 00000001"), field("deu", 4), h("6100 6200 E900")})},
        {"0xC5 record", [&](PacketBuffer& b) { PacketManager::BuildRecordReport(b, 0x00012345, 0, mapBlock.data()); },
         cat({h("C5 00012345 0000"), mapBlock})},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        uint8_t storage[1024];
        // A byte that a builder skips stays 0xCC and fails the comparison. Zeroed storage would
        // hide it wherever 0 is expected, as in the 256 zeros of the help packet.
        std::memset(storage, 0xCC, sizeof storage);
        PacketBuffer buffer(storage);
        row.build(buffer);
        // After an overflow there is no whole packet to compare. A failure here leaves the test,
        // so the rows after it are not run.
        ASSERT_FALSE(buffer.overflowed());
        const size_t written = Packet_GetLength(buffer);
        EXPECT_EQ(Bytes(storage, storage + written), row.expected);
        const unsigned id = storage[0];
        // A variable packet carries its length, id and length bytes included, in bytes 1 and 2
        // with the high byte first: 00 09 for the "Hide" command. A fixed packet has no such field
        // and is held against the table.
        if (PacketSizes::isVariable(id)) EXPECT_EQ(size_t(storage[1] << 8 | storage[2]), written) << "length field";
        else EXPECT_EQ(written, PacketSizes::tableLength(id)) << "table length";
    }
}

TEST_F(PacketBuildersTest, TheMainConnectionsOwnAddressGoesIntoTheLoginPackets) {
    // With a main connection, its address (found when it was made) is the one sent.
    const Bytes block(30, 0);
    uint8_t storage[128];
    PacketBuffer buffer(storage);
    kvp::sockets::setOwnIPv4(0x01020304);
    CApp::gameConnection = new CClientSock;
    // Changed after the connection is made, so that a builder asking for the current own address
    // would write 05060708 and fail.
    kvp::sockets::setOwnIPv4(0x05060708);
    PacketManager::BuildPlayCharacter(buffer, "Ann", block.data(), 0);
    // The test owns the connection. The global pointer is cleared with it, so that nothing reaches
    // the deleted object.
    delete CApp::gameConnection;
    CApp::gameConnection = nullptr;
    // The address follows the id, four marker bytes, the name, the login block and the slot: 1 + 4
    // + 30 + 30 + 4 = 69. It ends the 73-byte packet.
    EXPECT_EQ(Bytes(storage + 69, storage + 73), h("01020304"));
}

TEST_F(PacketBuildersTest, TheHardwareProfileIsCollectedAtTheCall) {
    kvp::sysinfo::Facts facts;
    facts.processorClass = kvp::sysinfo::ProcessorClass::I586;
    facts.clockMHz = 733;
    facts.processorCount = 2;
    facts.physicalMemoryBytes = uint64_t(512) << 20;
    // The shift turns megabytes into bytes and the packet carries megabytes again. The expected
    // 8000 is neither the first disk nor the sum of both, 10000.
    facts.fixedDiskBytes = {uint64_t(2000) << 20, uint64_t(8000) << 20};
    facts.timeZoneBiasMinutes = -90;
    kvp::sysinfo::setFacts(facts);
    uint8_t storage[200];
    PacketBuffer buffer(storage);
    PacketManager::BuildHardwareProfile(buffer);
    ASSERT_EQ(Packet_GetLength(buffer), 149);
    // Bytes not set below must be 0. The storage was not cleared, so the builder has to write
    // those zeros itself.
    Bytes expected(149, 0);
    expected[0] = 0xA4;
    expected[1] = 3;
    expected[2] = 0xDD;  // 733, low byte first
    expected[3] = 0x02;
    expected[4] = 2;
    expected[134] = 0x00;  // 512
    expected[135] = 0x02;
    expected[136] = 0x40;  // 8000 = 0x1F40
    expected[137] = 0x1F;
    // The bias is a signed 32-bit number, low byte first: -90 is FFFFFFA6, so the sign fills the
    // three upper bytes.
    expected[140] = 0xA6;  // -90
    expected[141] = 0xFF;
    expected[142] = 0xFF;
    expected[143] = 0xFF;
    EXPECT_EQ(Bytes(storage, storage + 149), expected);
}

}  // namespace
