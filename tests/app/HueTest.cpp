/*
 * Builds hue files in memory, loads them through HueManager::LoadFromBytes and checks the table
 * that GetHue and Table give access to. The tests cover how hue numbers map to entries, where the
 * fields lie in the file, which colour values are replaced on load, and what a file cut short
 * leaves in the table. The loaded table lives on between calls, so the fixture shuts the manager
 * down after each test, and one test loads several times in a row to look for old values.
 */
#include "app/hue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/HueFileWriter.h"

namespace {

// The pointer leads into the string's own storage, so the string must outlive the load.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

class HueTableTest : public ::testing::Test {
protected:
    void TearDown() override { HueManager::shutdown(); }
};

TEST_F(HueTableTest, HueNumberHIsEntryHMinusOne) {
    std::vector<kvtest::HueRecord> hues;
    for (int h = 1; h <= HueManager::HUE_COUNT; ++h) {
        // The first colour runs from 10 for hue 1 to 24002 for hue 3000, so the counted colours
        // stay between 1 and 0x7FFF, the range a load leaves unchanged.
        hues.push_back(kvtest::MakeCountingHue(static_cast<uint16_t>(h * 8 % 0x7000 + 2), "hue" + std::to_string(h)));
    }
    hues[8].name = "ABCDEFGHIJKLMNOPQRSTUVW";  // longer than the field: 20 bytes, unterminated
    const std::string file = kvtest::MakeHueFile(hues, 0xDEADBEEF);
    ASSERT_EQ(file.size(), HueManager::FILE_SIZE);
    EXPECT_EQ(HueManager::LoadFromBytes(Bytes(file), file.size()), HueManager::HUE_COUNT);

    // Groups hold eight hues, so 8 and 9, and 16 and 17, lie on either side of a group border,
    // where a header has to be skipped.
    for (int h : {1, 8, 9, 16, 17, 2999, 3000}) {
        const HueEntry* e = HueManager::GetHue(h);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e, &HueManager::Table()[h - 1]);
        const kvtest::HueRecord& want = hues[static_cast<size_t>(h - 1)];
        for (int c = 0; c < 32; ++c) {
            EXPECT_EQ(e->colors[c], want.colors[c]) << h << " " << c;
        }
        EXPECT_EQ(e->rangeStart, want.rangeStart);
        EXPECT_EQ(e->rangeEnd, want.rangeEnd);
    }
    EXPECT_EQ(std::string(HueManager::GetHue(1)->name, 4), "hue1");
    // The stored name has no terminator, so the length of 20 is given; reading it as a C string
    // would run past the field.
    EXPECT_EQ(std::string(HueManager::GetHue(9)->name, 20), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(HueManager::GetHue(0), nullptr);
    EXPECT_EQ(HueManager::GetHue(3001), nullptr);
    EXPECT_EQ(HueManager::GetHue(-1), nullptr);
}

// Hue 9 is the first entry of the second group: 4 + 8 x 88 + 4 = 712 bytes into the file.
TEST_F(HueTableTest, SecondGroupStartsAt712) {
    // The filler makes every untouched colour 0x1111, which loads unchanged, so a read that is off
    // by a few bytes shows up in the neighbouring values checked below.
    std::string file(HueManager::FILE_SIZE, '\x11');
    // Colours are stored low byte first: 0x34, 0x12 loads as 0x1234.
    file[712] = '\x34';
    file[713] = '\x12';
    file[712 + 64] = '\x07';  // range start
    file[712 + 65] = '\x00';
    file[712 + 68] = 'N';  // name
    ASSERT_EQ(HueManager::LoadFromBytes(Bytes(file), file.size()), HueManager::HUE_COUNT);
    EXPECT_EQ(HueManager::GetHue(9)->colors[0], 0x1234);
    EXPECT_EQ(HueManager::GetHue(9)->colors[1], 0x1111);
    EXPECT_EQ(HueManager::GetHue(9)->rangeStart, 7);
    EXPECT_EQ(HueManager::GetHue(9)->name[0], 'N');
    EXPECT_EQ(HueManager::GetHue(8)->colors[31], 0x1111);
}

// A stored 0 or a value with its top bit set loads as 1. That 0xFFFF gives 1 and not 0x7FFF shows
// that the top bit is not just masked off.
TEST_F(HueTableTest, ColourRules) {
    const struct {
        uint16_t stored;
        uint16_t loaded;
    } cases[] = {{0x0000, 0x0001}, {0x8000, 0x0001}, {0xFFFF, 0x0001}, {0x8001, 0x0001},
                 {0x7FFF, 0x7FFF}, {0x0001, 0x0001}, {0x1234, 0x1234}};
    kvtest::HueRecord hue;
    for (size_t i = 0; i < std::size(cases); ++i) {
        hue.colors[i] = cases[i].stored;
    }
    const std::string file = kvtest::MakeHueFile({hue, hue});
    HueManager::LoadFromBytes(Bytes(file), file.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(HueManager::GetHue(2)->colors[i], cases[i].loaded) << std::hex << cases[i].stored;
    }
    // Hues the list leaves zero have colour 1 throughout.
    for (uint16_t c : HueManager::GetHue(3000)->colors) {
        EXPECT_EQ(c, 1);
    }
}

// A short file fills the entries it holds in full; no other entry keeps an older value.
TEST_F(HueTableTest, ShortFileLeavesNoEntryBehind) {
    std::vector<kvtest::HueRecord> hues;
    for (int h = 1; h <= 20; ++h) {
        hues.push_back(kvtest::MakeCountingHue(static_cast<uint16_t>(100 * h), "h"));
    }
    const std::string full = kvtest::MakeHueFile(hues);
    HueManager::LoadFromBytes(Bytes(full), full.size());
    // Hue 12 must hold a value first, or the check after the short load would prove nothing.
    ASSERT_EQ(HueManager::GetHue(12)->colors[0], 1200);

    // 10 whole hues (one group, the second group's header, two hues) and half of the 11th.
    const size_t cut = 4 + 8 * 88 + 4 + 2 * 88 + 44;
    // Only whole hues count. The 44 bytes of hue 11 hold its first 22 colours, yet it must read as
    // an empty entry.
    EXPECT_EQ(HueManager::LoadFromBytes(Bytes(full), cut), 10);
    EXPECT_EQ(HueManager::GetHue(10)->colors[31], 1000 + 31);
    for (int h : {11, 12, 3000}) {
        const HueEntry* e = HueManager::GetHue(h);
        for (uint16_t c : e->colors) {
            EXPECT_EQ(c, 1) << h;
        }
        EXPECT_EQ(e->rangeStart, 0);
        EXPECT_EQ(e->name[0], '\0');
    }
    // No data at all still resets the table: hue 1 goes from 100 to 1.
    EXPECT_EQ(HueManager::LoadFromBytes(nullptr, 0), 0);
    EXPECT_EQ(HueManager::GetHue(1)->colors[0], 1);
}

}  // namespace
