/*
 * Tests SmallBlockAllocatorClass, a single shared allocator that sorts each request plus a 4-byte
 * header into one of 128 size classes in 16-byte steps and serves larger requests outside the
 * classes. Blocks are 16-aligned and carry the requested size plus 4 in the header just before
 * them, which Header_Of reads. The tests check the counters for live blocks, bytes in use and held
 * bytes, per-class page statistics, and the order in which freed blocks are reused. Each test
 * frees what it takes, so later tests start from the same counts.
 */
#include "foundation/diagnostics/small_block_allocator.h"

#include "bytes/byte_order.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

uint32_t Header_Of(const void* address) {
    return ByteOrder::Get_U32(static_cast<const uint8_t*>(address) - 4);
}

SmallBlockAllocatorClass& Allocator() {
    SmallBlockAllocatorClass* allocator = SmallBlockAllocatorClass::Get_Instance();
    EXPECT_NE(allocator, nullptr);
    return *allocator;
}

TEST(SmallBlockAllocator, RequestsFallInTheirSizeClasses) {
    struct Case {
        size_t size;
        int size_class;
    };
    // The class is (size + 4) / 16: 12 + 4 = 16 gives 1, 1000 + 4 = 1004 gives 62, and 2044 + 4 =
    // 2048 would give 128, past the last class, so the result is -1.
    const Case cases[] = {{0, 0},     {11, 0},    {12, 1},     {13, 1},    {28, 2},
                          {1000, 62}, {1004, 63}, {2043, 127}, {2044, -1}, {100000, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(SmallBlockAllocatorClass::Get_Size_Class(c.size), c.size_class) << c.size;
    }
    // Get_Instance always returns the same object.
    EXPECT_EQ(SmallBlockAllocatorClass::Get_Instance(), SmallBlockAllocatorClass::Get_Instance());
}

TEST(SmallBlockAllocator, HeadersHoldTheSizePlusFourAndAddressesAre16Aligned) {
    SmallBlockAllocatorClass& allocator = Allocator();
    for (size_t size : {size_t(0), size_t(1), size_t(8), size_t(11), size_t(12), size_t(13),
                        size_t(100), size_t(2043), size_t(2044), size_t(5000)}) {
        void* block = allocator.Allocate(size);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
        // The header holds the request plus 4 for class and large blocks alike.
        EXPECT_EQ(Header_Of(block), size + 4) << size;
        allocator.Free(block);
    }
    // Freeing null is accepted.
    allocator.Free(nullptr);
}

TEST(SmallBlockAllocator, CountersFollowSmallAndLargeBlocks) {
    SmallBlockAllocatorClass& allocator = Allocator();
    uint32_t held = allocator.Get_Held_Bytes();
    uint32_t in_use = allocator.Get_Bytes_In_Use();
    int32_t live = allocator.Get_Live_Block_Count();

    void* small = allocator.Allocate(100); // class 6: 112-byte blocks
    void* large = allocator.Allocate(2044);
    EXPECT_EQ(allocator.Get_Live_Block_Count(), live + 2);
    // A class block counts its full size, 112 bytes for a 100-byte request, and the large request
    // counts 2048, its size plus the header; held bytes only need to grow by at least that much,
    // since pages may also be added.
    EXPECT_EQ(allocator.Get_Bytes_In_Use(), in_use + 112 + 2048);
    EXPECT_GE(allocator.Get_Held_Bytes(), held + 2048);
    allocator.Free(large);
    allocator.Free(small);
    EXPECT_EQ(allocator.Get_Live_Block_Count(), live);
    EXPECT_EQ(allocator.Get_Bytes_In_Use(), in_use);
}

TEST(SmallBlockAllocator, FreedBlockIsTheNextOneHandedOut) {
    SmallBlockAllocatorClass& allocator = Allocator();
    void* first = allocator.Allocate(40);
    void* second = allocator.Allocate(40);
    allocator.Free(first);
    allocator.Free(second);
    // Freed blocks are reused last in, first out.
    EXPECT_EQ(allocator.Allocate(40), second);
    EXPECT_EQ(allocator.Allocate(40), first);
    allocator.Free(first);
    allocator.Free(second);
}

TEST(SmallBlockAllocator, PagesGrowByWholePagesAndAreKept) {
    SmallBlockAllocatorClass& allocator = Allocator();
    // A class no other test touches: 13 x 16 = 208-byte blocks, 39 a page.
    const int size_class = 12;
    SmallBlockAllocatorClass::SizeClassInfo before{};
    // Class 12 blocks are (12 + 1) x 16 = 208 bytes and 39 fit a page, so 40 blocks need a second
    // page.
    ASSERT_TRUE(allocator.Get_Class_Info(size_class, &before));
    EXPECT_EQ(before.BlockSize, 208u);
    EXPECT_EQ(before.PageCount, 0);

    std::vector<void*> blocks;
    for (int i = 0; i < 40; ++i) {
        blocks.push_back(allocator.Allocate(200));
    }
    SmallBlockAllocatorClass::SizeClassInfo during{};
    allocator.Get_Class_Info(size_class, &during);
    EXPECT_EQ(during.PageCount, 2);
    EXPECT_EQ(during.PageBytes, 2 * SmallBlockAllocatorClass::PAGE_BYTES);
    EXPECT_EQ(during.LiveBlocks, 40);
    EXPECT_EQ(during.BytesInUse, 40u * 208u);
    for (void* block : blocks) {
        allocator.Free(block);
    }
    SmallBlockAllocatorClass::SizeClassInfo after{};
    allocator.Get_Class_Info(size_class, &after);
    // Pages stay after all their blocks are freed.
    EXPECT_EQ(after.PageCount, 2);
    EXPECT_EQ(after.LiveBlocks, 0);
    EXPECT_EQ(after.BytesInUse, 0u);
}

TEST(SmallBlockAllocator, FiveHundredTwelveSmallBlocksTakeTwoPages) {
    SmallBlockAllocatorClass& allocator = Allocator();
    SmallBlockAllocatorClass::SizeClassInfo before{};
    allocator.Get_Class_Info(0, &before);
    // Class 0 must have no live blocks, and at most two existing pages, which can serve 512 blocks
    // without a third.
    ASSERT_EQ(before.LiveBlocks, 0);
    ASSERT_LE(before.PageCount, 2);
    std::vector<void*> blocks;
    for (int i = 0; i < 512; ++i) {
        blocks.push_back(allocator.Allocate(8));
    }
    // 511 blocks of 16 bytes fit one page, so 512 live blocks need exactly two.
    SmallBlockAllocatorClass::SizeClassInfo during{};
    allocator.Get_Class_Info(0, &during);
    EXPECT_EQ(during.PageCount, 2);
    // Two pages of 8180 bytes each; 511 blocks of 16 take 8176 bytes of a page, so the 512th does
    // not fit.
    EXPECT_EQ(during.PageBytes, 16360u);
    EXPECT_EQ(during.LiveBlocks, 512);
    EXPECT_EQ(during.BytesInUse, 512u * 16u);
    // All 512 addresses are distinct.
    std::set<void*> distinct(blocks.begin(), blocks.end());
    EXPECT_EQ(distinct.size(), 512u);
    for (void* block : blocks) {
        allocator.Free(block);
    }
}

TEST(SmallBlockAllocator, FilledBlocksLeaveTheirNeighboursIntact) {
    SmallBlockAllocatorClass& allocator = Allocator();
    std::vector<std::pair<void*, size_t>> blocks;
    // Sizes from 0 to 2099 in steps of 7 span every class and the large path; filling each block
    // completely and then rereading every header shows that no block overlaps another's header.
    for (size_t size = 0; size < 2100; size += 7) {
        void* block = allocator.Allocate(size);
        ASSERT_NE(block, nullptr);
        std::memset(block, 0xA5, size);
        blocks.emplace_back(block, size);
    }
    for (const auto& [block, size] : blocks) {
        EXPECT_EQ(Header_Of(block), size + 4) << size;
    }
    int32_t live = allocator.Get_Live_Block_Count();
    for (const auto& entry : blocks) {
        allocator.Free(entry.first);
    }
    EXPECT_EQ(allocator.Get_Live_Block_Count(), live - static_cast<int32_t>(blocks.size()));
}

TEST(SmallBlockAllocator, ThreadsShareItSafely) {
    SmallBlockAllocatorClass& allocator = Allocator();
    int32_t live = allocator.Get_Live_Block_Count();
    uint32_t in_use = allocator.Get_Bytes_In_Use();
    std::atomic<int> corrupted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            std::vector<void*> mine;
            for (int round = 0; round < 3000; ++round) {
                // Sizes stay below 300, so a header is at most 303; a value above 304 means
                // another thread wrote over it.
                size_t size = static_cast<size_t>((round * 37 + t * 11) % 300);
                void* block = allocator.Allocate(size);
                std::memset(block, t, size);
                mine.push_back(block);
                // Once the batch passes 50 blocks the thread frees it all, mixing allocation and
                // release across threads.
                if (mine.size() > 50) {
                    for (void* old : mine) {
                        if (Header_Of(old) > 304) {
                            ++corrupted;
                        }
                        allocator.Free(old);
                    }
                    mine.clear();
                }
            }
            for (void* old : mine) {
                allocator.Free(old);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(corrupted, 0);
    // Both counters return to their starting values once every thread has freed its blocks.
    EXPECT_EQ(allocator.Get_Live_Block_Count(), live);
    EXPECT_EQ(allocator.Get_Bytes_In_Use(), in_use);
}

} // namespace
