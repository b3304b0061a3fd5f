/*
 * Tests PooledStringClass, a narrow string whose temporary instances borrow one of eight fixed
 * 248-byte slots from a pool shared by all threads and tracked as a bit mask, and otherwise use
 * the heap or a shared empty terminator. The fixture requires the mask to be zero before and after
 * each test, so every slot taken must be given back, usually by letting its string go out of
 * scope. The tests cover which buffer each size and flag selects, slot reuse order, growth that
 * leaves a slot, the shared empty terminator, the cached length, the formatting limit, conversion
 * from wide text, edits whose source lies in the string itself, and concurrent slot use.
 */
#include "foundation/strings/pooled_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every test starts and ends with the whole slot pool free.
class PooledStringTest : public ::testing::Test {
protected:
    // An ASSERT here stops the test at once if an earlier test left a slot taken.
    void SetUp() override { ASSERT_EQ(PooledStringClass::Get_Pool_Mask(), 0u); }
    void TearDown() override { EXPECT_EQ(PooledStringClass::Get_Pool_Mask(), 0u); }
};

TEST_F(PooledStringTest, BufferSourceFollowsSizeAndTemporaryFlag) {
    struct Case {
        int n;
        bool temporary;
        bool slot;
        bool shared_empty;
        int capacity;
    };
    // Here n counts bytes with the terminator. A temporary string of n up to 248 takes a slot,
    // including zero and negative n, while a plain string never does; a plain one with n of zero
    // or less shares the empty terminator.
    const Case cases[] = {
        {248, true, true, false, 248},  // 247 characters and the terminator fit a slot
        {249, true, false, false, 249}, // one more goes to the heap, exactly sized
        {1, true, true, false, 248},
        {0, true, true, false, 248}, // a temporary string built empty takes a slot
        {-5, true, true, false, 248},
        {0, false, false, true, 0}, // a plain empty string owns nothing
        {-1, false, false, true, 0},
        {1, false, false, false, 1},
        {248, false, false, false, 248}, // slots are for temporary strings only
    };
    for (const Case& c : cases) {
        PooledStringClass s(c.n, c.temporary);
        EXPECT_EQ(s.Get_Pool_Slot() >= 0, c.slot) << c.n << " " << c.temporary;
        EXPECT_EQ(s.Is_Shared_Empty(), c.shared_empty) << c.n << " " << c.temporary;
        EXPECT_EQ(s.Get_Capacity(), c.capacity) << c.n << " " << c.temporary;
        // Whatever the buffer's source, a new string holds no text.
        EXPECT_STREQ(s, "");
        EXPECT_EQ(s.Get_Text_Length(), 0);
    }
}

// 247 characters plus the terminator fill a 248-byte slot exactly; 248 characters need 249 bytes,
// so that string goes to a heap buffer of exactly that size.
TEST_F(PooledStringTest, TextOf247CharactersFitsASlotAnd248DoNot) {
    std::string text247(247, 'a');
    std::string text248(248, 'b');
    PooledStringClass in_slot(text247.c_str(), true);
    PooledStringClass on_heap(text248.c_str(), true);
    EXPECT_GE(in_slot.Get_Pool_Slot(), 0);
    EXPECT_EQ(in_slot.Get_Capacity(), 248);
    EXPECT_EQ(on_heap.Get_Pool_Slot(), -1);
    EXPECT_EQ(on_heap.Get_Capacity(), 249);
    EXPECT_EQ(std::string(in_slot), text247);
    EXPECT_EQ(std::string(on_heap), text248);
}

TEST_F(PooledStringTest, NinthTemporaryGoesToHeapAndLowestFreeSlotIsReused) {
    std::vector<std::unique_ptr<PooledStringClass>> lent;
    // Slots are handed out lowest first, so the eight strings get slots 0 to 7 and set mask bits 0
    // to 7, giving 0xFF.
    for (int i = 0; i < 8; ++i) {
        lent.push_back(std::make_unique<PooledStringClass>(10, true));
        EXPECT_EQ(lent.back()->Get_Pool_Slot(), i);
    }
    EXPECT_EQ(PooledStringClass::Get_Pool_Mask(), 0xFFu);
    {
        // With all eight slots taken, a temporary string gets a heap buffer of exactly the
        // requested 10 bytes.
        PooledStringClass ninth(10, true);
        EXPECT_EQ(ninth.Get_Pool_Slot(), -1);
        EXPECT_EQ(ninth.Get_Capacity(), 10);
    }
    lent[5].reset();
    lent[3].reset();
    // Each freed slot clears only its own bit.
    EXPECT_EQ(PooledStringClass::Get_Pool_Mask(), 0xFFu & ~(1u << 3) & ~(1u << 5));
    PooledStringClass next(10, true);
    // Slot 3 is the lowest free one, so it comes back first, then slot 5.
    EXPECT_EQ(next.Get_Pool_Slot(), 3);
    PooledStringClass after(10, true);
    EXPECT_EQ(after.Get_Pool_Slot(), 5);
}

TEST_F(PooledStringTest, SlotGivenBackComesBackEmpty) {
    int slot;
    {
        PooledStringClass s("left behind", true);
        slot = s.Get_Pool_Slot();
        ASSERT_GE(slot, 0);
    }
    PooledStringClass again(20, true);
    EXPECT_EQ(again.Get_Pool_Slot(), slot);
    // The slot still held "left behind" when it was given back, yet the new owner sees empty text.
    EXPECT_STREQ(again, "");
    EXPECT_EQ(again.Get_Text_Length(), 0);
}

TEST_F(PooledStringTest, OutgrowingASlotReturnsIt) {
    PooledStringClass s("abc", true);
    // Slot 0 is certain because the fixture guarantees a free pool.
    ASSERT_EQ(s.Get_Pool_Slot(), 0);
    s.Append_Text(std::string(245, 'x').c_str()); // 248 characters need 249 bytes
    EXPECT_EQ(s.Get_Pool_Slot(), -1);
    EXPECT_EQ(s.Get_Capacity(), 249);
    EXPECT_EQ(s.Get_Text_Length(), 248);
    // Moving to the heap gives the slot back at once, not at destruction.
    EXPECT_EQ(PooledStringClass::Get_Pool_Mask(), 0u);
    EXPECT_EQ(std::string(s), "abc" + std::string(245, 'x'));
}

TEST_F(PooledStringTest, AssignmentReusesABufferThatIsBigEnough) {
    PooledStringClass s("a longer text");
    const char* buffer = s.Peek_Buffer();
    s = "short";
    EXPECT_EQ(s.Peek_Buffer(), buffer);
    // "a longer text" is 13 characters, so its buffer is 14 bytes, and the shorter text keeps that
    // buffer and capacity.
    EXPECT_EQ(s.Get_Capacity(), 14);
    s = "this one is longer still";
    EXPECT_NE(s.Peek_Buffer(), buffer);
    // 24 characters do not fit in 14 bytes, so a new buffer of exactly 25 bytes is allocated.
    EXPECT_EQ(s.Get_Capacity(), 25);
    EXPECT_EQ(s.Get_Text_Length(), 24);
}

TEST_F(PooledStringTest, EmptyTextsAndTheSharedTerminator) {
    // Construction from "" or null, and copying such a string, share the empty terminator instead
    // of allocating.
    PooledStringClass constructed("");
    EXPECT_TRUE(constructed.Is_Shared_Empty());
    PooledStringClass from_null(static_cast<const char*>(nullptr));
    EXPECT_TRUE(from_null.Is_Shared_Empty());
    PooledStringClass copy_of_empty(constructed);
    EXPECT_TRUE(copy_of_empty.Is_Shared_Empty());

    PooledStringClass assigned;
    // Assigning "" differs: the string gets its own one-byte buffer.
    assigned = "";
    EXPECT_FALSE(assigned.Is_Shared_Empty());
    EXPECT_EQ(assigned.Get_Capacity(), 1);

    PooledStringClass unchanged("keep");
    // Assigning null leaves the old text in place.
    unchanged = static_cast<const char*>(nullptr);
    EXPECT_STREQ(unchanged, "keep");

    PooledStringClass appended;
    appended.Append(constructed);
    appended.Append_Text("");
    appended.Append_Text(nullptr);
    // Appending empty or null text leaves a shared-empty string untouched.
    EXPECT_TRUE(appended.Is_Shared_Empty());
}

TEST_F(PooledStringTest, LengthIsCountedWhileTheCacheIsZero) {
    PooledStringClass s(32);
    EXPECT_EQ(s.Get_Text_Length(), 0);
    std::strcpy(s.Peek_Buffer(), "abc");
    // A cached length of zero means the length has not been counted, so this call counts "abc" and
    // stores 3.
    EXPECT_EQ(s.Get_Text_Length(), 3); // counted again, now cached
    s.Peek_Buffer()[1] = '\0';
    // Direct writes to the buffer do not reach the cache.
    EXPECT_EQ(s.Get_Text_Length(), 3); // stale until the owner resets it
    s.Set_Cached_Length(0);
    // Resetting the cache to zero makes the next call count again, finding "a".
    EXPECT_EQ(s.Get_Text_Length(), 1);
}

TEST_F(PooledStringTest, GrowKeepAndGrowDiscard) {
    PooledStringClass s("hello");
    // "hello" has a 6-byte buffer, so a request for 3 leaves buffer, text and cached 5 as they
    // were.
    s.Grow_Keep_Text(3); // big enough already: nothing changes, the cache included
    s.Peek_Buffer()[2] = '\0';
    EXPECT_EQ(s.Get_Text_Length(), 5);
    s.Grow_Discard_Text(3);
    // With enough room the discarding call keeps the buffer but clears the cache, so the recount
    // stops at the terminator written at index 2.
    EXPECT_EQ(s.Get_Text_Length(), 2);

    PooledStringClass t("keep me");
    t.Grow_Keep_Text(100);
    // Growing sets the capacity to exactly the requested size and copies the text across.
    EXPECT_EQ(t.Get_Capacity(), 100);
    EXPECT_STREQ(t, "keep me");
    EXPECT_EQ(t.Get_Text_Length(), 7);
    t.Grow_Discard_Text(200);
    EXPECT_EQ(t.Get_Capacity(), 200);
    // Growing with discard leaves no text.
    EXPECT_EQ(t.Get_Text_Length(), 0);

    PooledStringClass empty;
    empty.Set_Cached_Length(9);
    empty.Set_Capacity(9);
    // On the shared empty terminator both setters have no effect.
    EXPECT_EQ(empty.Get_Capacity(), 0);
    EXPECT_EQ(empty.Get_Text_Length(), 0);
}

TEST_F(PooledStringTest, FormattingIsCutTo511Characters) {
    struct Case {
        int length;
        int stored;
        bool negative;
    };
    // Up to 511 characters the formatted length is returned; a longer result is stored cut to 511
    // characters and the call returns a negative value.
    const Case cases[] = {{10, 10, false}, {511, 511, false}, {512, 511, true}, {600, 511, true}};
    for (const Case& c : cases) {
        PooledStringClass s;
        std::string text(static_cast<size_t>(c.length), 'f');
        int result = s.Set_Formatted("%s", text.c_str());
        EXPECT_EQ(result < 0, c.negative) << c.length;
        if (!c.negative) {
            EXPECT_EQ(result, c.length);
        }
        EXPECT_EQ(s.Get_Text_Length(), c.stored);
        EXPECT_EQ(std::string(s), text.substr(0, static_cast<size_t>(c.stored)));
    }
    PooledStringClass numbers;
    // "x -3 0.13" is 9 characters; %.2f rounds 0.126 to 0.13.
    EXPECT_EQ(numbers.Set_Formatted("%s %d %.2f", "x", -3, 0.126), 9);
    EXPECT_STREQ(numbers, "x -3 0.13");
}

TEST_F(PooledStringTest, FormattingIntoASlotStaysThereWhileItFits) {
    PooledStringClass s(0, true);
    s.Set_Formatted("%d-%d", 12, 34);
    // Slot 0 is taken at construction, and the 5-character result fits there, so the string keeps
    // it.
    EXPECT_EQ(s.Get_Pool_Slot(), 0);
    EXPECT_STREQ(s, "12-34");
}

TEST_F(PooledStringTest, SetFromWide) {
    PooledStringClass s("old");
    // Null fails and keeps "old".
    EXPECT_FALSE(s.Set_From_Wide(nullptr));
    EXPECT_STREQ(s, "old");
    EXPECT_TRUE(s.Set_From_Wide(u"caf\u00E9 \u20AC"));
    // Each wide character becomes one byte: U+00E9 becomes 0xE9 and the euro sign becomes 0x80.
    EXPECT_STREQ(s, "caf\xE9 \x80");
    EXPECT_EQ(s.Get_Text_Length(), 6);
    EXPECT_FALSE(s.Set_From_Wide(u"a\u0100b"));
    // U+0100 has no byte, so it becomes '?', the rest is still stored, and the call reports
    // failure.
    EXPECT_STREQ(s, "a?b");
    EXPECT_EQ(s.Get_Text_Length(), 3);
}

TEST_F(PooledStringTest, SelfAppendAndSelfAssign) {
    PooledStringClass s("abc");
    s.Append(s);
    EXPECT_STREQ(s, "abcabc");
    // The source lies inside the buffer, so it must be read before the buffer is moved: "abcabc"
    // from index 4 is "bc", giving 8 characters.
    s += s.Peek_Buffer() + 4; // text from inside the buffer, which has to move
    EXPECT_STREQ(s, "abcabcbc");
    EXPECT_EQ(s.Get_Text_Length(), 8);

    const PooledStringClass& same = s;
    s = same;
    EXPECT_STREQ(s, "abcabcbc");
    // The source starts inside the same buffer at index 3, so "abcbc" is copied onto overlapping
    // bytes.
    s = s.Peek_Buffer() + 3; // overlapping copy inside the buffer
    EXPECT_STREQ(s, "abcbc");
    EXPECT_EQ(s.Get_Text_Length(), 5);

    PooledStringClass empty;
    // Self-assignment and self-append of a shared empty string leave it empty.
    empty = empty;
    empty.Append(empty);
    EXPECT_STREQ(empty, "");

    // A slot string that outgrows its slot by appending itself.
    PooledStringClass temp(std::string(200, 'q').c_str(), true);
    ASSERT_GE(temp.Get_Pool_Slot(), 0);
    // 400 characters need 401 bytes, so the string leaves its slot while its own text is the
    // source.
    temp.Append(temp);
    EXPECT_EQ(temp.Get_Pool_Slot(), -1);
    EXPECT_EQ(std::string(temp), std::string(400, 'q'));
}

TEST_F(PooledStringTest, CopiesAreIndependent) {
    PooledStringClass a("first");
    PooledStringClass b(a);
    // The second argument makes a temporary copy, so it takes a slot while the other two strings
    // use the heap.
    PooledStringClass t(a, true);
    EXPECT_GE(t.Get_Pool_Slot(), 0);
    b.Append_Text("!");
    EXPECT_STREQ(a, "first");
    EXPECT_STREQ(b, "first!");
    EXPECT_STREQ(t, "first");
    EXPECT_TRUE(a == "first");
    // Comparison is by text, whatever buffer each side uses.
    EXPECT_TRUE(a == t);
    EXPECT_TRUE(a != b);
    // Comparing with null gives false, even against non-empty text.
    EXPECT_FALSE(a == static_cast<const char*>(nullptr));
}

TEST_F(PooledStringTest, ThreadsShareTheSlotPool) {
    // Eight threads each hold two temporary strings, so up to 16 ask for the 8 slots at once and
    // some must fall back to the heap.
    constexpr int Threads = 8;
    constexpr int Rounds = 2000;
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so the counts need no lock.
    std::vector<int> failures(Threads, 0);
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([t, &failures] {
            for (int round = 0; round < Rounds; ++round) {
                PooledStringClass a(0, true);
                PooledStringClass b(0, true);
                a.Set_Formatted("thread %d round %d", t, round);
                // Copying into b and appending to it must not disturb a, whichever slot or heap
                // buffer each one holds.
                b = a;
                b.Append_Text("+");
                std::string expected =
                    "thread " + std::to_string(t) + " round " + std::to_string(round);
                if (std::string(a) != expected || std::string(b) != expected + "+") {
                    ++failures[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < Threads; ++t) {
        EXPECT_EQ(failures[t], 0) << "thread " << t;
    }
}

} // namespace
