/*
 * Tests byte buffers and the pull and push stream chains. A pull chain is read from its last
 * consumer, and each link reads from its Source; a push chain is written at its feeder, and each
 * link passes data to its Target. Links keep the Source/Consumer and Feeder/Target pointers mutual
 * and splice themselves out when destroyed. The Base64 links convert data as it passes.
 * RecordingPush and TricklePull sit at the chain ends to record what arrives and how reads are
 * split.
 */
#include "foundation/streams/byte_buffer.h"
#include "foundation/streams/pull_stream.h"
#include "foundation/streams/push_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Records what reaches the end of a push chain.
class RecordingPush : public PushStreamClass {
public:
    // Returns size even for null or non-positive input, so it never reports a short write.
    int32_t Write(const void* data, int32_t size) override {
        if (data != nullptr && size > 0) {
            bytes.append(static_cast<const char*>(data), static_cast<size_t>(size));
        }
        return size;
    }
    // Counts flushes so tests can check when a link flushes its target.
    int32_t Flush() override {
        ++flushes;
        return 0;
    }
    std::string bytes;
    int flushes = 0;
};

// Delivers its text a few bytes per read.
class TricklePull : public PullStreamClass {
public:
    TricklePull(std::string text, int32_t step) : text_(std::move(text)), step_(step) {}
    // Returns at most step_ bytes per call and 0 once the text is used up; reads counts only the
    // calls that delivered data.
    int32_t Read(void* destination, int32_t size) override {
        const int32_t left = static_cast<int32_t>(text_.size()) - pos_;
        const int32_t n = std::min({size, step_, left});
        if (n <= 0) {
            return 0;
        }
        std::memcpy(destination, text_.data() + pos_, static_cast<size_t>(n));
        pos_ += n;
        ++reads;
        return n;
    }
    int reads = 0;

private:
    std::string text_;
    int32_t step_;
    int32_t pos_ = 0;
};

// Reads chunk-sized pieces until the stream returns 0 or less, so streams that give short reads
// are fully drained.
std::string Read_All(PullStreamClass& stream, int32_t chunk = 5) {
    std::string out;
    std::vector<char> buffer(static_cast<size_t>(chunk));
    for (;;) {
        const int32_t n = stream.Read(buffer.data(), chunk);
        if (n <= 0) {
            return out;
        }
        out.append(buffer.data(), static_cast<size_t>(n));
    }
}

// A buffer over caller memory, or copied from another, does not own its block; null with a size
// makes it allocate and own one.
TEST(ByteBufferTest, OwnershipRules) {
    char block[4];
    ByteBufferClass shared(block, 4);
    EXPECT_EQ(shared.Get_Buffer(), reinterpret_cast<unsigned char*>(block));
    EXPECT_FALSE(shared.Is_Owned());

    ByteBufferClass allocated(nullptr, 16);
    ASSERT_NE(allocated.Get_Buffer(), nullptr);
    EXPECT_TRUE(allocated.Is_Owned());
    EXPECT_EQ(allocated.Get_Size(), 16);

    ByteBufferClass copy(allocated);
    EXPECT_EQ(copy.Get_Buffer(), allocated.Get_Buffer());
    EXPECT_FALSE(copy.Is_Owned());

    // Size 0 allocates nothing.
    ByteBufferClass empty(0);
    EXPECT_EQ(empty.Get_Buffer(), nullptr);
    allocated = allocated; // self-assignment keeps the block
    EXPECT_TRUE(allocated.Is_Owned());
    // Assigning from shared drops the owned block for a view of the caller's memory.
    allocated = shared;
    EXPECT_FALSE(allocated.Is_Owned());
    EXPECT_EQ(allocated.Get_Buffer(), reinterpret_cast<unsigned char*>(block));
}

// Reads and writes stop at the given size: the second Read returns the 6 bytes left, the push
// keeps 2 of "defg", and block[5] is untouched.
TEST(MemoryStreamTest, PullAndPushStayInsideTheirBlocks) {
    const char text[] = "0123456789";
    MemoryPullStreamClass pull(text, 10);
    char out[16] = {};
    EXPECT_EQ(pull.Read(out, 4), 4);
    EXPECT_EQ(pull.Read(out + 4, 16), 6);
    EXPECT_EQ(pull.Read(out, 1), 0);
    EXPECT_EQ(std::string(out, 10), "0123456789");
    EXPECT_EQ(pull.Read(nullptr, 4), 0);

    char block[6] = {};
    MemoryPushStreamClass push(block, 5);
    EXPECT_EQ(push.Write("abc", 3), 3);
    EXPECT_EQ(push.Write("defg", 4), 2);
    EXPECT_EQ(push.Write("h", 1), 0);
    EXPECT_EQ(push.Write(nullptr, 1), 0);
    EXPECT_EQ(std::string(block, 5), "abcde");
    EXPECT_EQ(block[5], 0);
}

// Size 0 means no bound, so only the requested size limits the read.
TEST(MemoryStreamTest, ZeroSizeBlockReadsWithoutBound) {
    const char text[] = "abcdefgh";
    MemoryPullStreamClass pull(text, 0);
    char out[8];
    EXPECT_EQ(pull.Read(out, 8), 8);
    EXPECT_EQ(std::string(out, 8), "abcdefgh");
}

// The buffer refills with reads of its full 8 bytes whatever the consumer asks for, so 20 bytes
// take 3 source reads.
TEST(BufferedPullTest, RefillsWithFullReadsFromItsSource) {
    TricklePull source("hello buffered world", 100);
    BufferedPullStreamClass buffered(8);
    buffered.Set_Source(&source);
    EXPECT_EQ(Read_All(buffered, 3), "hello buffered world");
    EXPECT_EQ(source.reads, 3); // 8 + 8 + 4 bytes
}

// Set_Source also sets the source's consumer and returns the previous source, here null both
// times.
TEST(PullChainTest, SetSourceKeepsPointersMutual) {
    MemoryPullStreamClass a("x", 1);
    PullStreamClass b;
    PullStreamClass c;
    EXPECT_EQ(b.Set_Source(&a), nullptr);
    EXPECT_EQ(a.Get_Consumer(), &b);
    EXPECT_EQ(b.Set_Source(&a), nullptr); // unchanged
    // c takes a: b is detached first.
    EXPECT_EQ(c.Set_Source(&a), nullptr);
    EXPECT_EQ(b.Get_Source(), nullptr);
    EXPECT_EQ(a.Get_Consumer(), &c);
    EXPECT_EQ(c.Set_Source(nullptr), &a);
    EXPECT_EQ(a.Get_Consumer(), nullptr);
}

// On destruction, second links first directly to third.
TEST(PullChainTest, DestroyingTheMiddleLinkSplicesItOut) {
    MemoryPullStreamClass third("spliced", 7);
    PullStreamClass first;
    {
        PullStreamClass second;
        second.Set_Source(&third);
        first.Set_Source(&second);
    }
    EXPECT_EQ(first.Get_Source(), &third);
    EXPECT_EQ(third.Get_Consumer(), &first);
    EXPECT_EQ(Read_All(first), "spliced");
}

// The middle link flushes its target exactly once as it goes; the feeder then writes straight to
// the target.
TEST(PushChainTest, DestroyingTheMiddleLinkSplicesAndFlushesOnce) {
    RecordingPush target;
    PushStreamClass feeder;
    {
        PushStreamClass middle;
        middle.Set_Target(&target);
        feeder.Set_Target(&middle);
    }
    EXPECT_EQ(feeder.Get_Target(), &target);
    EXPECT_EQ(target.Get_Feeder(), &feeder);
    EXPECT_EQ(target.flushes, 1);
    EXPECT_EQ(feeder.Write("ab", 2), 2);
    EXPECT_EQ(target.bytes, "ab");
}

// Set_Target flushes and detaches the old target; Finish flushes the current one.
TEST(PushChainTest, RetargetingFlushesThePreviousTarget) {
    RecordingPush one;
    RecordingPush two;
    PushStreamClass link;
    EXPECT_EQ(link.Set_Target(&one), 0);
    link.Set_Target(&two);
    EXPECT_EQ(one.flushes, 1);
    EXPECT_EQ(one.Get_Feeder(), nullptr);
    EXPECT_EQ(link.Finish(), 0);
    EXPECT_EQ(two.flushes, 1);
    // A link without a target still reports full writes and a 0 flush.
    PushStreamClass alone;
    EXPECT_EQ(alone.Write("abc", 3), 3);
    EXPECT_EQ(alone.Flush(), 0);
}

// Feeding the text in two writes at every split point must match one write, so partial
// four-character units are held between writes.
TEST(Base64StreamTest, PushDecodeSplitInsideAUnitMatchesOneWrite) {
    const std::string text = "Zm9vYmFyIQ==";
    RecordingPush whole_target;
    {
        Base64PushStreamClass whole(Base64PushStreamClass::DECODE);
        whole.Set_Target(&whole_target);
        whole.Write(text.data(), static_cast<int32_t>(text.size()));
        whole.Finish();
    }
    for (size_t split = 1; split < text.size(); ++split) {
        RecordingPush target;
        Base64PushStreamClass link(Base64PushStreamClass::DECODE);
        link.Set_Target(&target);
        link.Write(text.data(), static_cast<int32_t>(split));
        link.Write(text.data() + split, static_cast<int32_t>(text.size() - split));
        link.Flush();
        EXPECT_EQ(target.bytes, whole_target.bytes) << "split " << split;
    }
    EXPECT_EQ(whole_target.bytes, "foobar!");
}

// Encoding holds bytes until a full three-byte unit is ready. Flush pads what remains, while
// destruction without Flush discards it.
TEST(Base64StreamTest, PushEncodePadsOnFlushAndDropsPendingOnDestruction) {
    RecordingPush target;
    {
        Base64PushStreamClass link(Base64PushStreamClass::ENCODE);
        link.Set_Target(&target);
        link.Write("ab", 2);
        EXPECT_EQ(target.bytes, "");
        link.Write("cd", 2);
        EXPECT_EQ(target.bytes, "YWJj");
        link.Flush();
        EXPECT_EQ(target.bytes, "YWJjZA==");
    }
    RecordingPush dropped;
    {
        Base64PushStreamClass link(Base64PushStreamClass::ENCODE);
        link.Set_Target(&dropped);
        link.Write("ab", 2);
    }
    EXPECT_EQ(dropped.bytes, "");
}

// Pull links convert whatever read size the consumer uses: one byte at a time when decoding, 70 or
// 3 when encoding.
TEST(Base64StreamTest, PullConvertsInBothDirections) {
    MemoryPullStreamClass coded("YQ==", 4);
    Base64PullStreamClass decoder(Base64PullStreamClass::DECODE);
    decoder.Set_Source(&coded);
    EXPECT_EQ(Read_All(decoder, 1), "a");

    MemoryPullStreamClass plain("foobar!", 7);
    Base64PullStreamClass encoder(Base64PullStreamClass::ENCODE);
    encoder.Set_Source(&plain);
    EXPECT_EQ(Read_All(encoder, 70), "Zm9vYmFyIQ==");

    MemoryPullStreamClass plain2("foobar!", 7);
    Base64PullStreamClass encoder2(Base64PullStreamClass::ENCODE);
    encoder2.Set_Source(&plain2);
    EXPECT_EQ(Read_All(encoder2, 3), "Zm9vYmFyIQ==");
}

} // namespace
