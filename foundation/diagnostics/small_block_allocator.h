#pragma once
// The small-block allocator: requests up to 2043 bytes come from per-size free lists carved out
// of fixed pages that are never given back; larger ones from the system allocator. Every block
// carries its requested size + 4 in a 4-byte header just before the caller's address, and every
// address handed out is 16-byte aligned.

#include "foundation/strings/spin_lock.h"

#include <cstddef>
#include <cstdint>

class SmallBlockAllocatorClass {
public:
    static constexpr int CLASS_COUNT = 128;
    static constexpr uint32_t PAGE_BYTES = 8180;
    static constexpr uint32_t LARGE_THRESHOLD = 2048;

    struct SizeClassInfo {
        uint32_t BlockSize;
        uint32_t PageBytes;
        uint32_t BytesInUse;
        int32_t LiveBlocks;
        int32_t PageCount;
    };

    // The allocator, made on the first call; null when it cannot be made.
    static SmallBlockAllocatorClass* Get_Instance();

    // Null when the system allocator fails or the size does not fit the 32-bit header.
    void* Allocate(size_t size);
    // Null is ignored.
    void Free(void* address);

    uint32_t Get_Held_Bytes();
    uint32_t Get_Bytes_In_Use();
    int32_t Get_Live_Block_Count();

    // Inspection: the class a request falls in (-1 for a large block), and a class's figures.
    static int Get_Size_Class(size_t size);
    bool Get_Class_Info(int size_class, SizeClassInfo* info);

private:
    struct SizeClass {
        void* Pages;         // newest page; each page's first word links to the previous one
        uint32_t BlockSize;  // 16 x (class + 1)
        uint32_t PageBytes;  // 8180 per page obtained
        uint32_t BytesInUse; // block size x live blocks
        int32_t LiveBlocks;
        void* FreeList; // free blocks are chained through their first word
    };

    SmallBlockAllocatorClass();
    bool Add_Page(SizeClass& size_class);

    SizeClass Classes[CLASS_COUNT];
    SpinLockClass ClassLocks[CLASS_COUNT];
    SpinLockClass LargeLock;
    uint32_t LargeBytesInUse;
    int32_t LargeBlockCount;
};
