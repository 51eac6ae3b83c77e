/*
 * Checks the functions that turn configuration text into colours, integers, addresses and folder
 * names. Several tests run a table of inputs and stream the input into the failure message, so a
 * broken row can be found. Tests that reach a fatal error or name resolution hold a ConfigScratch,
 * and host lookups are answered by a local resolver with fixed addresses.
 */
#include "app/ConfigValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/NameLookup.h"
#include "support/ConfigScratch.h"

namespace {

// Colours pack to five bits per channel: #FF0000 keeps 255 >> 3 = 31 of red, and 31 << 10 is
// 0x7C00. Decimal 16711680 is the same 0xFF0000. Negative numbers pass through unpacked, and
// missing hex digits count as zero, so #F means red 0xF0 and gives 0x7800.
TEST(ParseConfigColor, FormsOfTheValue) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    const Case cases[] = {
        {"#FF0000", 0x7C00},  {"#ff0000", 0x7C00}, {"16711680", 0x7C00}, {"-5", -5},
        {"#00FF00", 0x03E0},  {"#0000ff", 0x001F}, {"#F8F8F8", 0x7FFF},  {"#0G0000", 0x0000},
        {"#F", 0x7800},       {"#F0", 0x7800},     {"#", 0},             {"", 0},
        {"65280", 0x03E0},    {"255", 0x001F},     {"garbage", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseConfigColor(c.text), c.expected) << c.text;
    EXPECT_EQ(ParseConfigColor(nullptr), 0);
}

TEST(ParseConfigColor, EveryFifteenBitColourSurvivesTheWriterForm) {
    for (int32_t value = 0; value < 0x8000; ++value) {
        char text[16];
        // Each five-bit channel moves to the top of its hex byte: 0x7C00 becomes #f80000, which
        // must read back as 0x7C00.
        std::snprintf(text, sizeof text, "#%02x%02x%02x", (value >> 7) & 0xF8, (value >> 2) & 0xF8, (value & 0x1F) << 3);
        ASSERT_EQ(ParseConfigColor(text), value) << text;
    }
}

TEST(ParseConfigInt, StandardDecimalReading) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    // Overflow clamps to the int32_t limits. The lower one is written as a subtraction because
    // 2147483648 does not fit a 32-bit int.
    const Case cases[] = {
        {"42", 42}, {"  -17x", -17}, {"+8", 8}, {"abc", 0}, {"", 0},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {"12 34", 12},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseConfigInt(c.text), c.expected) << c.text;
}

TEST(IsNumericAddress, PartsAndPortAreChecked) {
    struct Case {
        const char* text;
        bool numeric;
    };
    const Case cases[] = {
        {"10.0.0.1,2593", true},    {"255.255.255.255,65535", true}, {"1.2.3.4,1000", true},
        {"10.0.0.1,80", false},     {"999.1.1.1,2593", false},       {"1.2.3.256,2593", false},
        {"1.2.3.4,99999", false},   {"1.2.3.4,65536", false},        {"1.2.3.4,0000", false},
        {"1.2.3,2593", false},      {"1.2.3.4.5,2593", false},       {"1.2.3.4,2593x", false},
        {"1234.1.1.1,2593", false}, {"a.b.c.d,2593", false},         {"1.2.3.4", false},
        {"", false},                {"login.example.net,2593", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsNumericAddress(c.text), c.numeric) << c.text;

    // Nonzero starting values show that success overwrites all four bytes and the port.
    uint8_t address[4] = {9, 9, 9, 9};
    uint16_t port = 9;
    ASSERT_TRUE(ParseNumericAddress("192.168.4.20,2593", address, port));
    EXPECT_EQ(address[0], 192);
    EXPECT_EQ(address[1], 168);
    EXPECT_EQ(address[2], 4);
    EXPECT_EQ(address[3], 20);
    EXPECT_EQ(port, 2593);
}

TEST(IsNumericAddress, NoTextIsFatal) {
    kvtest::ConfigScratch scratch;
    EXPECT_FALSE(IsNumericAddress(nullptr));
    EXPECT_EQ(kvtest::ConfigScratch::fatalCount(), 1);
    EXPECT_NE(kvtest::ConfigScratch::lastFatal().find("Function: IsNumericAddress: val == 0."), std::string::npos);
}

// Addresses carry their first part in the high byte, so 0xC0A80001 is 192.168.0.1. An unknown host
// adds nothing, so the result relies on out arriving empty.
bool fakeResolver(const std::string& host, std::vector<uint32_t>& out) {
    if (host == "multi") out = {0x0A000001, 0x0A000002, 0x0A000003};
    else if (host == "single") out = {0xC0A80001};
    return !out.empty();
}

TEST(ResolveHostPort, SplitsResolvesAndTurnsThroughAddresses) {
    kvtest::ConfigScratch scratch;
    kvp::names::setResolver(&fakeResolver);
    uint8_t a[4];
    uint16_t port;

    ASSERT_TRUE(ResolveHostPort("single,2593", a, port));
    EXPECT_EQ(a[0], 192);
    EXPECT_EQ(a[3], 1);
    EXPECT_EQ(port, 2593);

    // The shared counter now points past the first address: it keeps turning and wraps.
    std::vector<int> last;
    // The lookup of "single" used the counter's first turn, so counts 1, 2, 3 and 4 modulo 3 pick
    // the addresses ending in 2, 3, 1 and 2.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(ResolveHostPort("multi,7775", a, port));
        EXPECT_EQ(a[0], 10);
        last.push_back(a[3]);
    }
    EXPECT_EQ(last, (std::vector<int>{2, 3, 1, 2}));

    ASSERT_TRUE(ResolveHostPort("single", a, port));
    EXPECT_EQ(port, 0);

    // The sevens show that a failed lookup clears its outputs instead of leaving old values.
    a[0] = 7;
    port = 7;
    EXPECT_FALSE(ResolveHostPort("nowhere,2593", a, port));
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(port, 0);
}

TEST(SanitizeFolderName, Cases) {
    struct Case {
        std::string in, out;
    };
    // A run of forbidden characters becomes one underscore, a leading run vanishes, and a name
    // that was split also ends in an underscore. The result is cut to 29 characters, with a
    // closing underscore counted in.
    const Case cases[] = {
        {"Mr.Bob", "Mr_Bob_"},
        {"Bob ", "Bob_"},
        {"Bob", "Bob"},
        {"Mr..Bob", "Mr_Bob_"},
        {".Bob", "Bob_"},
        {"a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j_"},
        {"...", ""},
        {"..", ""},
        {"Sir Bob .", "Sir Bob _"},
        {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz012"},
        {"abcdefghijklmnopqrstuvwxyz01.", "abcdefghijklmnopqrstuvwxyz01_"},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        SanitizeFolderName(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(SafeFolderComponent, HostileNamesStayOneFolder) {
    const char* hostile[] = {"", ".", "..", "../..", "/", "\\..\\..", "a/../../b", "~", " ", "..\\x"};
    for (const char* name : hostile) {
        const std::string folder = SafeFolderComponent(name);
        EXPECT_FALSE(folder.empty()) << name;
        EXPECT_NE(folder, ".") << name;
        EXPECT_NE(folder, "..") << name;
        EXPECT_EQ(folder.find_first_of("/\\"), std::string::npos) << name;
    }
    // Sanitizing ".." alone leaves an empty string, so a fallback name is needed here.
    EXPECT_EQ(SafeFolderComponent(".."), "_");
    EXPECT_EQ(SafeFolderComponent("a/../../b"), "a_b_");
}

}  // namespace
