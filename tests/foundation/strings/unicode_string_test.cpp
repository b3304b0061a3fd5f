/*
 * Tests UnicodeStringClass, a char16_t string whose temporary instances borrow one of four
 * 256-character buffers from a shared pool, counted by Get_Pool_In_Use_Count, and otherwise use
 * the heap or a shared empty terminator. The fixture requires the count to be zero before and
 * after each test. The tests cover which buffer each size and flag selects, pool exhaustion and
 * reuse, the 511-character formatting limit, conversion from narrow bytes, growth, and edits whose
 * source lies inside the string itself.
 */
#include "foundation/strings/unicode_string.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class UnicodeStringTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(UnicodeStringClass::Get_Pool_In_Use_Count(), 0); }
    void TearDown() override { EXPECT_EQ(UnicodeStringClass::Get_Pool_In_Use_Count(), 0); }
};

// Copies up to the terminator, so the tests compare text with std::u16string.
std::u16string Text(const UnicodeStringClass& s) {
    return std::u16string(s.Peek_Buffer());
}

TEST_F(UnicodeStringTest, BufferSourceFollowsSizeAndTemporaryFlag) {
    struct Case {
        int n;
        bool temporary;
        bool pool;
        bool shared_empty;
        int capacity;
    };
    // Capacities count characters. Unlike the narrow string, a plain string asked for 1 or 0
    // shares the empty terminator, and only 2 and above get their own buffer.
    const Case cases[] = {
        {255, true, true, false, 256},  // below 256: a pool buffer of 256 characters
        {256, true, false, false, 256}, // 255 characters and the terminator: the heap
        {0, true, true, false, 256},    // the 2D text code builds these
        {1, false, false, true, 0},     {0, false, false, true, 0},
        {2, false, false, false, 2},    {100, false, false, false, 100},
    };
    for (const Case& c : cases) {
        UnicodeStringClass s(c.n, c.temporary);
        EXPECT_EQ(s.Get_Pool_Buffer() >= 0, c.pool) << c.n << " " << c.temporary;
        EXPECT_EQ(s.Is_Shared_Empty(), c.shared_empty) << c.n << " " << c.temporary;
        EXPECT_EQ(s.Get_Capacity(), c.capacity) << c.n << " " << c.temporary;
        EXPECT_EQ(Text(s), u"");
    }
}

TEST_F(UnicodeStringTest, FifthTemporaryGoesToHeapAndFreedBufferIsReused) {
    std::vector<std::unique_ptr<UnicodeStringClass>> lent;
    for (int i = 0; i < 4; ++i) {
        lent.push_back(std::make_unique<UnicodeStringClass>(10, true));
        EXPECT_EQ(lent.back()->Get_Pool_Buffer(), i);
        // Leaves text in each buffer, so the reuse check below shows that the text is cleared.
        lent.back()->Assign_Multibyte("used");
    }
    EXPECT_EQ(UnicodeStringClass::Get_Pool_In_Use_Count(), 4);
    {
        UnicodeStringClass fifth(10, true);
        // The four pool buffers are taken, so the fifth temporary gets a heap buffer of exactly
        // 10.
        EXPECT_EQ(fifth.Get_Pool_Buffer(), -1);
        EXPECT_EQ(fifth.Get_Capacity(), 10);
        // Built empty with the pool taken: still a buffer that holds its terminator.
        UnicodeStringClass empty(0, true);
        EXPECT_EQ(empty.Get_Pool_Buffer(), -1);
        // Even with the pool taken, an empty temporary still gets a buffer with room for its
        // terminator.
        EXPECT_GE(empty.Get_Capacity(), 1);
        EXPECT_EQ(Text(empty), u"");
    }
    lent[2].reset();
    UnicodeStringClass again(10, true);
    // Buffer 2 is the only free one and comes back empty although "used" was left in it.
    EXPECT_EQ(again.Get_Pool_Buffer(), 2);
    EXPECT_EQ(Text(again), u"");
}

TEST_F(UnicodeStringTest, FormattingIsCutTo511Characters) {
    UnicodeStringClass s;
    std::u16string long_text(600, u'w');
    // As with the narrow string, longer output is stored cut to 511 characters and the call
    // returns a negative value.
    EXPECT_LT(s.Set_Formatted(u"%s", long_text.c_str()), 0);
    EXPECT_EQ(s.Get_Text_Length(), 511);
    EXPECT_EQ(Text(s), long_text.substr(0, 511));

    // Here %s takes wide text and %S narrow text; "x=5 (narrow)" is 12 characters.
    EXPECT_EQ(s.Set_Formatted(u"%s=%d (%S)", u"x", 5, "narrow"), 12);
    EXPECT_EQ(Text(s), u"x=5 (narrow)");

    UnicodeStringClass kept(u"kept");
    // A null format returns 0 and keeps the old text.
    EXPECT_EQ(kept.Set_Formatted(nullptr), 0);
    EXPECT_EQ(Text(kept), u"kept");
}

TEST_F(UnicodeStringTest, AssignMultibyteAndIsNarrow) {
    UnicodeStringClass s;
    // Null fails and leaves the string sharing the empty terminator.
    EXPECT_FALSE(s.Assign_Multibyte(nullptr));
    EXPECT_TRUE(s.Is_Shared_Empty());
    EXPECT_TRUE(s.Assign_Multibyte("caf\xE9 \x80"));
    // Byte 0xE9 becomes U+00E9 and byte 0x80 becomes the euro sign U+20AC.
    EXPECT_EQ(Text(s), u"caf\u00E9 \u20AC");
    EXPECT_EQ(s.Get_Text_Length(), 6);
    EXPECT_FALSE(s.Is_Narrow()); // the euro sign is above 255
    EXPECT_TRUE(s.Assign_Multibyte("caf\xE9"));
    EXPECT_TRUE(s.Is_Narrow());
    // An empty string counts as narrow.
    EXPECT_TRUE(UnicodeStringClass().Is_Narrow());
}

TEST_F(UnicodeStringTest, GrowKeepAndDiscard) {
    UnicodeStringClass s(u"hello");
    s.Grow_Keep_Text(64);
    // Growing keeps the text and sets the capacity to exactly 64.
    EXPECT_EQ(s.Get_Capacity(), 64);
    EXPECT_EQ(Text(s), u"hello");
    s.Grow_Discard_Text(4);
    s.Peek_Buffer()[3] = 0;
    // The discarding call with enough room clears the cache, so the length is counted afresh up to
    // the new terminator.
    EXPECT_EQ(s.Get_Text_Length(), 3);
}

TEST_F(UnicodeStringTest, SelfAppendAndSelfAssign) {
    UnicodeStringClass s(u"ab");
    s.Append(s);
    EXPECT_EQ(Text(s), u"abab");
    // The source starts inside the buffer: "abab" from index 1 is "bab", giving "ababbab".
    s.Append_Text(s.Peek_Buffer() + 1);
    EXPECT_EQ(Text(s), u"abab"
                       u"bab");
    const UnicodeStringClass& same = s;
    s = same;
    EXPECT_EQ(Text(s), u"ababbab");
    // The source overlaps the destination from index 2, leaving "abbab".
    s = s.Peek_Buffer() + 2;
    EXPECT_EQ(Text(s), u"abbab");
    EXPECT_EQ(s.Get_Text_Length(), 5);
    EXPECT_TRUE(s == u"abbab");
    EXPECT_TRUE(s != UnicodeStringClass(u"abba"));
}

} // namespace
