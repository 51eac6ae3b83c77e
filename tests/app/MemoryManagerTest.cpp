/*
 * Exercises the pointer checks on objects derived from KVChecked, the allocation guards, the start
 * and shutdown log, and the monochrome monitor's cursor and scrolling. The fixture starts a
 * headless platform and a fresh report for each of its tests. Objects are then handed over live,
 * deleted, or with a wrong word or address, and the return values are compared. What was refused
 * is read back through log(), which stops the report, reads its file and starts reporting again,
 * so a test can go on logging afterwards. The monitor and exit tests stand outside the fixture and
 * set up what they need themselves.
 */
#include "app/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/KVReport.h"
#include "app/MonochromeMonitor.h"
#include "platform/Platform.h"
#include "support/TempDir.h"

namespace {

struct Gadget : KVChecked {
    int value = 7;
};

// A checked object that is not the first base of its class, so its address differs from the
// object's.
struct Padding {
    virtual ~Padding() = default;
    double pad[3] = {0, 0, 0};
};
// Validating an Offset works only if the pointer is converted to its KVChecked part first; the
// address of the whole object is that of Padding.
struct Offset : Padding, KVChecked {};

class MemoryManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        KVReport::resetForTest();
        KVReport::startup();
    }
    void TearDown() override {
        KVReport::resetForTest();
        kvp::stop();
    }
    std::string log() {
        // The report is stopped before the read so that the file is complete, then reset and
        // started again because the caller may log more, as the loop over the dead patterns does.
        KVReport::stop();
        std::string text = kvtest::readFile(process.file("KVReport0.log"));
        KVReport::resetForTest();
        KVReport::startup();
        return text;
    }
    kvtest::IsolatedProcess process;
};

TEST_F(MemoryManagerTest, ValidateRejectsNullAndDeadPatternWithTheCallersPlace) {
    struct Case {
        uintptr_t raw;
        const char* expected;
    } cases[] = {
        {0, "KVReport::warning: MemoryManager::validateRawPointer: p == 0, from file 'gumps.cpp', line '17'\n"},
        {0xdddddddd,
         "KVReport::warning: MemoryManager::validateRawPointer: p == 0xdddddddd, from file 'gumps.cpp', line '17'\n"},
    };
    for (const Case& c : cases) {
        const Gadget* p = reinterpret_cast<const Gadget*>(c.raw);
        EXPECT_FALSE(KVValidatePointer(p, "gumps.cpp", 17));
        EXPECT_NE(log().find(c.expected), std::string::npos) << c.expected;
    }
}

TEST_F(MemoryManagerTest, LiveObjectPassesSilently) {
    Gadget g;
    Offset o;
    EXPECT_TRUE(KV_VALID_POINTER(&g));
    EXPECT_TRUE(KV_VALID_POINTER(&o));
    EXPECT_TRUE(MemoryManager::validateRawPointer(&g, g.validationCode(), "x.cpp", 1));
    EXPECT_EQ(log().find("validateRawPointer"), std::string::npos);
}

TEST_F(MemoryManagerTest, DeletedObjectIsRejectedWithoutBeingRead) {
    // Under AddressSanitizer a read of the freed object would abort the test.
    Gadget* g = new Gadget;
    Offset* o = new Offset;
    delete g;
    delete o;
    EXPECT_FALSE(KVValidatePointer(g, "objects.cpp", 99));
    EXPECT_FALSE(KVValidatePointer(o, "objects.cpp", 100));
    const std::string text = log();
    EXPECT_NE(text.find("validation_code != MemoryManager::VALID_OBJECT_BIT_PATTERN, from file 'objects.cpp', line "
                        "'99'\n"),
              std::string::npos);
    EXPECT_NE(text.find("line '100'"), std::string::npos);
}

TEST_F(MemoryManagerTest, WrongWordOrUnknownAddressIsRejected) {
    Gadget g;
    EXPECT_FALSE(MemoryManager::validateRawPointer(&g, 0x12345678u, "a.cpp", 3));
    int notAnObject = 0;
    // The word is right here but the address was never registered, while the call before had a
    // live address and a wrong word. Both must hold for a pointer to pass.
    EXPECT_FALSE(MemoryManager::validateRawPointer(&notAnObject, MemoryManager::VALID_OBJECT_BIT_PATTERN, "a.cpp", 4));
    const std::string text = log();
    EXPECT_NE(text.find("line '3'"), std::string::npos);
    EXPECT_NE(text.find("line '4'"), std::string::npos);
}

TEST_F(MemoryManagerTest, CopiesAreLiveObjectsOfTheirOwn) {
    auto* a = new Gadget;
    // The copy is made while the original lives, and must register under its own address; deleting
    // the original must not take it out of the live set.
    Gadget b(*a);
    delete a;
    EXPECT_TRUE(KV_VALID_POINTER(&b));
    EXPECT_FALSE(MemoryManager::isRegisteredLive(a));
}

TEST_F(MemoryManagerTest, ManyObjectsComeAndGo) {
    std::vector<Gadget*> objects;
    for (int i = 0; i < 5000; ++i)
        objects.push_back(new Gadget);
    for (size_t i = 0; i < objects.size(); i += 2) {
        delete objects[i];
        // Cleared so that the last loop deletes null here, which does nothing, instead of freeing
        // the object twice.
        objects[i] = nullptr;
    }
    for (size_t i = 1; i < objects.size(); i += 2)
        EXPECT_TRUE(MemoryManager::isRegisteredLive(objects[i]));
    for (Gadget* p : objects)
        delete p;
}

TEST_F(MemoryManagerTest, IsLivePointerLooksOnlyAtTheValue) {
    int x = 0;
    EXPECT_FALSE(IsLivePointer(nullptr));
    EXPECT_FALSE(IsLivePointer(reinterpret_cast<void*>(uintptr_t{0xdddddddd})));
    EXPECT_TRUE(IsLivePointer(&x));
}

TEST_F(MemoryManagerTest, GetMemRefusesSizesOfZeroOrLess) {
    EXPECT_EQ(MemoryManager::GetMem(0), nullptr);
    EXPECT_EQ(MemoryManager::GetMem(-4), nullptr);
    void* block = MemoryManager::GetMem(16);
    ASSERT_NE(block, nullptr);
    MemoryManager::FreeMem(block);
    MemoryManager::FreeMem(nullptr);
    MemoryManager::FreeMem(reinterpret_cast<void*>(uintptr_t{0xdddddddd}));
    const std::string text = log();
    size_t n = 0;
    const std::string entry = "KVReport::error: MemoryManager::GetMem: size <= 0\n";
    for (size_t at = text.find(entry); at != std::string::npos; at = text.find(entry, at + 1))
        ++n;
    // One entry each for 0 and -4; the 16-byte request and the FreeMem calls must add none.
    EXPECT_EQ(n, 2u);
}

TEST_F(MemoryManagerTest, StartAndShutdownLogTheirSteps) {
    MemoryManager::start();
    MemoryManager::start();
    MemoryManager::shutdown();
    MemoryManager::shutdown();
    const std::string text = log();
    const char* expected =
        "MemoryManager::start\nMemoryManager::started\nMemoryManager::start\n"
        "MemoryManager::shutdown: stopping...\nMemoryManager::report:\n"
        " MemoryManager__OVERLOAD_GLOBAL_NEW_AND_DELETE not defined. nothing to report.\n"
        "MemoryManager::stopped.\nMemoryManager::shutdown: stopping...\n";
    // Searching for one joined string also pins the order: the second start logs only its first
    // line, and the second shutdown only its "stopping..." line.
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST(MonochromeMonitorTest, ScrollsWhenTheFlagIsSetAndWrapsOtherwise) {
    MonochromeMonitor::resetForTest();
    MonochromeMonitor::initialise();
    int line = -1, column = -1;
    MonochromeMonitor::cursor(line, column);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(column, 0);

    MonochromeMonitor::setMode(2);
    for (int i = 0; i < 25; ++i) {
        MonochromeMonitor::putchar(static_cast<char>('a' + i));
        MonochromeMonitor::putchar('\n');
    }
    // 25 lines written with scrolling: the first scrolled off, 'b' is on top.
    EXPECT_EQ(MonochromeMonitor::at(0, 0), 'b');
    EXPECT_EQ(MonochromeMonitor::at(23, 0), 'y');
    MonochromeMonitor::cursor(line, column);
    EXPECT_EQ(line, 24);

    MonochromeMonitor::setMode(1);
    MonochromeMonitor::putchar('\n');
    MonochromeMonitor::cursor(line, column);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(column, 0);
    MonochromeMonitor::resetForTest();
}

// A holder made before the first checked object is destroyed at exit after everything made
// later; the objects it still owns then leave the live set cleanly (clean under ASan).
TEST(MemoryManagerDeathTest, ObjectsOwnedByAnEarlierStaticDieCleanlyAtExit) {
    // The threadsafe style runs the test binary again for the child, so the static holder is
    // really built before that process makes its first Gadget.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::vector<std::unique_ptr<Gadget>> holder;
            holder.push_back(std::make_unique<Gadget>());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
