/*
 * Serves small requests from per-size free lists carved out of 8192-byte pages and hands larger
 * ones to malloc. A 4-byte header before each returned address records size + 4, so Free can route
 * the block back. Each size class has its own spin lock and the large path another, so the
 * statistics functions lock one at a time and their totals are not a single snapshot.
 */
#include "foundation/diagnostics/small_block_allocator.h"

#include "bytes/byte_order.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Page layout: the link to the previous page in the first 8 bytes, the first block's 4-byte
// header at bytes 12-15, then the blocks back to back from byte 16 (8176 bytes). A block's header
// sits in the 4 bytes before its 16-aligned address, which are the last 4 bytes of the block
// before it: a request of size bytes uses class (size + 4) / 16, whose blocks hold at least
// size + 5 bytes, so those 4 bytes are never the caller's.
//
// A large block is size + 16 bytes from the system allocator: the header at bytes 12-15, the
// caller's bytes from byte 16.

namespace {

constexpr size_t ALIGNMENT = 16;
constexpr size_t PAGE_DATA_OFFSET = 16;
constexpr size_t PAGE_DATA_BYTES = 8176;
constexpr size_t PAGE_ALLOCATION = PAGE_DATA_OFFSET + PAGE_DATA_BYTES;
// The header holds size + 4 in 32 bits.
constexpr size_t LARGEST_REQUEST = 0xFFFFFFFFu - 4 - ALIGNMENT;

void Write_Header(void* address, uint32_t value) {
    ByteOrder::Put_U32(static_cast<uint8_t*>(address) - 4, value);
}

uint32_t Read_Header(const void* address) {
    return ByteOrder::Get_U32(static_cast<const uint8_t*>(address) - 4);
}

void* Next_Of(void* block) {
    void* next;
    std::memcpy(&next, block, sizeof(next));
    return next;
}

void Set_Next(void* block, void* next) {
    std::memcpy(block, &next, sizeof(next));
}

} // namespace

SmallBlockAllocatorClass* SmallBlockAllocatorClass::Get_Instance() {
    // Built on the first call with nothrow new; callers get null if that allocation fails.
    static SmallBlockAllocatorClass* instance = new (std::nothrow) SmallBlockAllocatorClass();
    return instance;
}

SmallBlockAllocatorClass::SmallBlockAllocatorClass() : LargeBytesInUse(0), LargeBlockCount(0) {
    for (int index = 0; index < CLASS_COUNT; ++index) {
        // Class i holds blocks of 16 * (i + 1) bytes: class 0 is 16 bytes, class 2 is 48.
        Classes[index] =
            SizeClass{nullptr, static_cast<uint32_t>(16 * (index + 1)), 0, 0, 0, nullptr};
    }
}

int SmallBlockAllocatorClass::Get_Size_Class(size_t size) {
    // Mirrors Allocate: a size + 4 at or above LARGE_THRESHOLD goes to the large path, reported as
    // -1.
    if (size >= LARGE_THRESHOLD - 4) {
        return -1;
    }
    return static_cast<int>((size + 4) / 16);
}

bool SmallBlockAllocatorClass::Add_Page(SizeClass& size_class) {
    auto* page = static_cast<unsigned char*>(std::aligned_alloc(ALIGNMENT, PAGE_ALLOCATION));
    if (page == nullptr) {
        return false;
    }
    // The link in the page's first 8 bytes chains the class's pages, which Get_Class_Info walks to
    // count them.
    Set_Next(page, size_class.Pages);
    size_class.Pages = page;
    size_class.PageBytes += PAGE_BYTES;
    // Example: 48-byte blocks give 8176 / 48 = 170 blocks, leaving 16 bytes unused. The data
    // starts at byte 16 of a 16-aligned page and sizes are multiples of 16, so every block is
    // 16-aligned.
    size_t count = PAGE_DATA_BYTES / size_class.BlockSize;
    unsigned char* first = page + PAGE_DATA_OFFSET;
    for (size_t index = 0; index < count; ++index) {
        unsigned char* block = first + index * size_class.BlockSize;
        Set_Next(block, index + 1 < count ? block + size_class.BlockSize : nullptr);
    }
    // Add_Page is called only when FreeList is null, so overwriting it loses no free block.
    size_class.FreeList = first;
    return true;
}

void* SmallBlockAllocatorClass::Allocate(size_t size) {
    if (size > LARGEST_REQUEST) {
        return nullptr;
    }
    // Example: size 28 gives n = 32 and class 32 / 16 = 2, whose 48-byte blocks leave room for the
    // 28 bytes and the next block's header.
    uint32_t n = static_cast<uint32_t>(size + 4);
    if (n >= LARGE_THRESHOLD) {
        auto* block = static_cast<unsigned char*>(std::malloc(size + ALIGNMENT));
        if (block == nullptr) {
            return nullptr;
        }
        {
            SpinLockerClass lock(LargeLock);
            // Large statistics count n, not the size + 16 bytes taken from malloc.
            LargeBytesInUse += n;
            ++LargeBlockCount;
        }
        // The header lands at bytes 12-15 of the malloc block; Free subtracts the same ALIGNMENT
        // to get the pointer back.
        void* address = block + ALIGNMENT;
        Write_Header(address, n);
        return address;
    }
    int index = static_cast<int>(n / 16);
    SizeClass& size_class = Classes[index];
    void* address;
    {
        SpinLockerClass lock(ClassLocks[index]);
        if (size_class.FreeList == nullptr && !Add_Page(size_class)) {
            return nullptr;
        }
        address = size_class.FreeList;
        size_class.FreeList = Next_Of(address);
        ++size_class.LiveBlocks;
        size_class.BytesInUse += size_class.BlockSize;
    }
    // Written after the lock is released, since the block now belongs to this caller alone.
    Write_Header(address, n);
    return address;
}

void SmallBlockAllocatorClass::Free(void* address) {
    if (address == nullptr) {
        return;
    }
    // The header alone decides the path and the class, so address must be one returned by
    // Allocate.
    uint32_t n = Read_Header(address);
    if (n >= LARGE_THRESHOLD) {
        {
            SpinLockerClass lock(LargeLock);
            --LargeBlockCount;
            LargeBytesInUse -= n;
        }
        std::free(static_cast<unsigned char*>(address) - ALIGNMENT);
        return;
    }
    int index = static_cast<int>(n / 16);
    SizeClass& size_class = Classes[index];
    SpinLockerClass lock(ClassLocks[index]);
    --size_class.LiveBlocks;
    size_class.BytesInUse -= size_class.BlockSize;
    // A freed block goes to the head of the list, so the next allocation of this class reuses it
    // first.
    Set_Next(address, size_class.FreeList);
    size_class.FreeList = address;
}

// Held bytes count whole pages for small classes but only n for each large block.
uint32_t SmallBlockAllocatorClass::Get_Held_Bytes() {
    uint32_t total;
    {
        SpinLockerClass lock(LargeLock);
        total = LargeBytesInUse;
    }
    for (int index = 0; index < CLASS_COUNT; ++index) {
        SpinLockerClass lock(ClassLocks[index]);
        total += Classes[index].PageBytes;
    }
    return total;
}

uint32_t SmallBlockAllocatorClass::Get_Bytes_In_Use() {
    uint32_t total;
    {
        SpinLockerClass lock(LargeLock);
        total = LargeBytesInUse;
    }
    for (int index = 0; index < CLASS_COUNT; ++index) {
        SpinLockerClass lock(ClassLocks[index]);
        total += Classes[index].BytesInUse;
    }
    return total;
}

int32_t SmallBlockAllocatorClass::Get_Live_Block_Count() {
    int32_t total;
    {
        SpinLockerClass lock(LargeLock);
        total = LargeBlockCount;
    }
    for (int index = 0; index < CLASS_COUNT; ++index) {
        SpinLockerClass lock(ClassLocks[index]);
        total += Classes[index].LiveBlocks;
    }
    return total;
}

bool SmallBlockAllocatorClass::Get_Class_Info(int size_class, SizeClassInfo* info) {
    if (size_class < 0 || size_class >= CLASS_COUNT || info == nullptr) {
        return false;
    }
    SpinLockerClass lock(ClassLocks[size_class]);
    const SizeClass& entry = Classes[size_class];
    int32_t pages = 0;
    for (void* page = entry.Pages; page != nullptr; page = Next_Of(page)) {
        ++pages;
    }
    *info =
        SizeClassInfo{entry.BlockSize, entry.PageBytes, entry.BytesInUse, entry.LiveBlocks, pages};
    return true;
}
