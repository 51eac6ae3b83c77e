/*
 * Checks when a growable text buffer allocates, how large it becomes and when it stays where it
 * is. Comparing GetBuffer() before and after an operation tells reuse from a new allocation. New
 * buffers get the text length plus 64, and that capacity includes the terminating zero.
 */
#include "app/CStr.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// Keeps a buffer that was never allocated apart from an empty text, and avoids building a
// std::string from null.
std::string Text(const CStr& s) { return s.GetBuffer() == nullptr ? std::string("<null>") : std::string(s.GetBuffer()); }

TEST(CStrTest, ConstructionAndCapacity) {
    CStr empty;
    EXPECT_EQ(empty.GetBuffer(), nullptr);
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_EQ(empty.GetCapacity(), 0);

    CStr fromNull(nullptr);
    EXPECT_EQ(fromNull.GetBuffer(), nullptr);
    EXPECT_EQ(fromNull.GetLength(), 0);

    CStr abc("abc");
    EXPECT_EQ(Text(abc), "abc");
    EXPECT_EQ(abc.GetLength(), 3);
    EXPECT_EQ(abc.GetCapacity(), 3 + 64);

    CStr copy(abc);
    EXPECT_EQ(Text(copy), "abc");
    EXPECT_NE(copy.GetBuffer(), abc.GetBuffer());
}

TEST(CStrTest, AssigningNullKeepsTheBuffer) {
    CStr s("abc");
    char* before = s.GetBuffer();
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(s.GetBuffer(), before);
    EXPECT_EQ(Text(s), "");
    EXPECT_EQ(s.GetLength(), 0);

    CStr never;
    never = static_cast<const char*>(nullptr);
    EXPECT_EQ(never.GetBuffer(), nullptr);
}

TEST(CStrTest, AssignmentGrowsOnlyWhenNeeded) {
    CStr s("abc");  // capacity 67
    char* before = s.GetBuffer();
    // 66 characters and the terminator need 67 bytes, which just fits. With 67 characters 68 are
    // needed, so the buffer is replaced by one of 67 + 64 = 131.
    const std::string fits(66, 'x');
    s = fits.c_str();
    EXPECT_EQ(s.GetBuffer(), before);
    EXPECT_EQ(Text(s), fits);

    const std::string longer(67, 'y');
    s = longer.c_str();
    EXPECT_EQ(Text(s), longer);
    EXPECT_EQ(s.GetCapacity(), 67 + 64);

    // A tail of its own text.
    s = "hello world";
    // Source and target overlap in one buffer, so the text must survive being moved onto itself.
    s = s.GetBuffer() + 6;
    EXPECT_EQ(Text(s), "world");
}

TEST(CStrTest, AppendRules) {
    CStr s;
    EXPECT_EQ(s.Append(nullptr), nullptr);
    EXPECT_EQ(s.Append(""), nullptr);
    EXPECT_EQ(s.GetCapacity(), 0);

    s.Append("ab");
    EXPECT_EQ(Text(s), "ab");
    EXPECT_EQ(s.GetCapacity(), 2 + 64);
    char* before = s.GetBuffer();
    (s += "cd") += "ef";
    EXPECT_EQ(Text(s), "abcdef");
    EXPECT_EQ(s.GetBuffer(), before);
    EXPECT_EQ(s.GetLength(), 6);

    const std::string big(100, 'z');
    s.Append(big.c_str());
    EXPECT_EQ(Text(s), "abcdef" + big);
    // 6 + 100 characters and the terminator do not fit in 66, so the buffer grows.
    EXPECT_EQ(s.GetCapacity(), 6 + 100 + 64);
}

TEST(CStrTest, AppendOwnText) {
    CStr small("abc");  // room for it in place
    // The first copied character overwrites the terminator that ends the source, so a copy that
    // runs until it meets a zero would not stop.
    small.Append(small.GetBuffer());
    EXPECT_EQ(Text(small), "abcabc");

    const std::string half(70, 'q');  // 70 + 70 + 1 > 134: grows while reading itself
    CStr grows(half.c_str());
    grows.Append(grows.GetBuffer());
    EXPECT_EQ(Text(grows), half + half);
}

TEST(CStrTest, AppendInt) {
    const struct {
        // INT_MIN has no positive counterpart in int, so it cannot be handled by negating it.
        int value;
        const char* text;
    } cases[] = {{0, "n0"}, {-12, "n-12"}, {INT_MAX, "n2147483647"}, {INT_MIN, "n-2147483648"}};
    for (const auto& c : cases) {
        CStr s("n");
        s.AppendInt(c.value);
        EXPECT_EQ(Text(s), c.text);
    }
}

}  // namespace
