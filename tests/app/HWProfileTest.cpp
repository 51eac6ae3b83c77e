// The hardware profile: what the system information gives, cut and saturated into the
// record's fields; the saved profile's values in the settings store.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/ByteOrder.h"
#include "app/FileManager.h"
#include "app/HWProfile.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/SystemInfo.h"
#include "support/TempDir.h"

namespace {

using kvp::sysinfo::Facts;

constexpr uint64_t MB = uint64_t(1) << 20;

// Feeds made-up system facts to the collector and inspects the record's bytes. The facts are set
// globally, so TearDown clears them; otherwise the test of the headless defaults would see values
// from an earlier test.
class HWProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        kvp::settings::reload();
    }
    void TearDown() override {
        kvp::sysinfo::clearFacts();
        kvp::stop();
    }
    // Sets the facts before collecting, because Collect takes no facts itself and reads the ones
    // in force. Pass a result pointer when the return value matters; it is 1 for success and 0 for
    // failure.
    static HWProfile collect(const Facts& facts, int* result = nullptr) {
        kvp::sysinfo::setFacts(facts);
        HWProfile p;
        const int r = HWProfile::Collect(p);
        if (result) *result = r;
        return p;
    }
    kvtest::IsolatedProcess process;
};

TEST_F(HWProfileTest, TheClockAboveTheLimitIsSentAsZero) {
    struct Case {
        uint32_t mhz;
        uint16_t sent;
    };
    // 750 still goes through and 800 is sent as 0, while GetCpuMHz goes on reporting the full 800.
    // A sent 0 therefore also stands for a clock that is too fast, not just an unknown one.
    for (const Case& c : {Case{800, 0}, Case{733, 733}, Case{750, 750}, Case{0, 0}}) {
        SCOPED_TRACE(c.mhz);
        Facts f;
        f.clockMHz = c.mhz;
        EXPECT_EQ(ByteOrder::readLE16(collect(f).bytes + HWProfile::PROCESSOR_CLOCK), c.sent);
        EXPECT_EQ(GetCpuMHz(), int(c.mhz));
    }
}

TEST_F(HWProfileTest, TheBiasGivesWholeHoursTowardZeroAndAMissingTimeZoneStopsAfterTheProcessors) {
    for (int32_t bias : {-90, 90, -30, 480}) {
        SCOPED_TRACE(bias);
        Facts f;
        f.timeZoneBiasMinutes = bias;
        EXPECT_EQ(int32_t(ByteOrder::readLE32(collect(f).bytes + HWProfile::TIME_ZONE_BIAS)), bias);
        // Integer division cuts toward zero: -90 gives -1, 90 gives 1, -30 gives 0 and 480 gives
        // 8. The record itself keeps the minutes, sign included.
        EXPECT_EQ(HWProfile::timeZoneHours, bias / 60);
    }
    // The hours are a static member, so the value of the last collection, 480 / 60, remains after
    // the loop.
    EXPECT_EQ(HWProfile::timeZoneHours, 8);

    Facts f;
    f.processorCount = 4;
    f.haveTimeZone = false;
    // Set to a value other than zero so that the 0 read below shows Collect stopped before the
    // memory field.
    f.physicalMemoryBytes = 256 * MB;
    int result = -1;
    const HWProfile p = collect(f, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(p.bytes[HWProfile::PROCESSOR_COUNT], 4);
    EXPECT_EQ(ByteOrder::readLE16(p.bytes + HWProfile::MEMORY_MB), 0) << "not filled past the processors";
    Facts ok;
    collect(ok, &result);
    EXPECT_EQ(result, 1);
}

TEST_F(HWProfileTest, MemoryAndTheLargestDiskAreMegabytesThatSaturate) {
    struct Case {
        const char* name;
        uint64_t memory;
        std::vector<uint64_t> disks;
        uint16_t memoryMB;
        uint16_t diskMB;
    };
    // Sizes are cut to whole megabytes, so 512 MB and 123 bytes give 512. The largest disk counts,
    // not the sum: 2000 and 8000 give 8000 in either order. A terabyte is 1048576 MB, more than 16
    // bits hold, and becomes 65535.
    const Case cases[] = {
        {"two disks", 512 * MB + 123, {2000 * MB, 8000 * MB}, 512, 8000},
        {"the larger first", 64 * MB, {8000 * MB, 2000 * MB, 0}, 64, 8000},
        {"a terabyte", 4096 * 1024 * MB, {uint64_t(1) << 40}, 65535, 65535},
        {"no disk", 0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Facts f;
        f.physicalMemoryBytes = c.memory;
        f.fixedDiskBytes = c.disks;
        const HWProfile p = collect(f);
        EXPECT_EQ(ByteOrder::readLE16(p.bytes + HWProfile::MEMORY_MB), c.memoryMB);
        EXPECT_EQ(ByteOrder::readLE16(p.bytes + HWProfile::DISK_MB), c.diskMB);
    }
}

TEST_F(HWProfileTest, ASavedProfileLoadsBackAndOneMissingValueMakesLoadFail) {
    Facts f;
    f.processorClass = kvp::sysinfo::ProcessorClass::I486;
    f.clockMHz = 66;
    f.processorCount = 1;
    f.physicalMemoryBytes = 16 * MB;
    f.fixedDiskBytes = {540 * MB};
    f.timeZoneBiasMinutes = 300;
    HWProfile saved = collect(f);
    std::memcpy(saved.bytes + HWProfile::VIDEO_1, "Adapter", 7);
    ASSERT_EQ(HWProfile::Save(saved), 1);

    // Reads the settings again between Save and Load, so the comparison covers what was really
    // stored.
    kvp::settings::reload();
    HWProfile loaded;
    ASSERT_EQ(HWProfile::Load(loaded), 1);
    EXPECT_EQ(std::memcmp(loaded.bytes, saved.bytes, HWProfile::SIZE), 0);

    const std::string key = std::string(FileManager::INSTALL_KEY) + "\\HWProfile";
    for (const char* value : {"timeZoneBias", "szModemDescrip"}) {
        SCOPED_TRACE(value);
        // The full profile is saved again on each pass, so that only the one value removed next is
        // missing.
        ASSERT_EQ(HWProfile::Save(saved), 1);
        ASSERT_TRUE(kvp::settings::removeValue(key, value));
        HWProfile partial;
        EXPECT_EQ(HWProfile::Load(partial), 0);
    }
    HWProfile none;
    kvp::settings::reload();
    ASSERT_TRUE(kvp::settings::setBytes(key, "processorClock", {1, 2, 3}));
    EXPECT_EQ(HWProfile::Load(none), 0) << "a value of the wrong size counts as missing";
}

TEST_F(HWProfileTest, WithNothingSetTheHeadlessBackEndGivesItsDefaults) {
    // Collects directly instead of through the fixture's helper, which would set facts and hide
    // the back end's own values.
    HWProfile p;
    EXPECT_EQ(HWProfile::Collect(p), 1);
    EXPECT_EQ(p.bytes[HWProfile::PROCESSOR_TYPE], 4);
    EXPECT_EQ(p.bytes[HWProfile::PROCESSOR_COUNT], 1);
    EXPECT_EQ(GetCpuMHz(), 0);
}

}  // namespace
