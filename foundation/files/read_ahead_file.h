#pragma once
// A file that reads ahead in blocks, so that many small reads cost one system call. It keeps the
// handle's position once known, so Tell and any seek that lands inside the buffered block cost
// no system call; Tell is the position the reader has reached.

#include "foundation/files/win32_file.h"

#include <cstring>

// Size of the read-ahead block; a file read on straight through doubles it at each refill up to
// the largest size, so a large file costs few system calls.
constexpr int32_t READ_AHEAD_DEFAULT_SIZE = 16384;
constexpr int32_t READ_AHEAD_LARGEST_SIZE = 262144;

class ReadAheadFileClass : public Win32FileClass {
public:
    ReadAheadFileClass() = default;
    explicit ReadAheadFileClass(const char* name) : Win32FileClass(name) {}
    ~ReadAheadFileClass() override;

    using Win32FileClass::Open;
    int32_t Open(int32_t rights = READ) override;
    int32_t Read(void* buffer, int32_t count) override;
    int32_t Seek(int32_t offset, int32_t origin) override;
    int32_t Write(const void* buffer, int32_t count) override;
    void Close() override;
    void Set_Sub_Range(int32_t start, int32_t length) override;
    void Attach(HANDLE handle, int32_t rights) override;
    void Detach() override;

    int32_t Get_Buffered_Bytes() const { return BytesLeft; }
    // The next `count` bytes where they lie in the block, the reader moved past them; null
    // (nothing moved) when the block holds fewer. Valid until the next call on the file.
    const char* Take_Buffered(int32_t count) {
        if (count <= 0 || count > BytesLeft) {
            return nullptr;
        }
        const char* bytes = Buffer + ReadPosition;
        ReadPosition += count;
        BytesLeft -= count;
        return bytes;
    }
    // The next `count` (> 0) bytes where they lie in the block, the reader not moved; null when
    // the block holds fewer. Skip_Buffered(count) then moves past them.
    const char* Peek_Buffered(int32_t count) const {
        return count <= BytesLeft ? Buffer + ReadPosition : nullptr;
    }
    void Skip_Buffered(int32_t count) {
        ReadPosition += count;
        BytesLeft -= count;
    }
    // Read's common case without a call through the file's table: all `count` bytes from the
    // block, or nothing (false) when the block holds fewer.
    bool Read_Buffered(void* buffer, int32_t count) {
        const char* bytes = Take_Buffered(count);
        if (bytes == nullptr) {
            return false;
        }
        memcpy(buffer, bytes, static_cast<size_t>(count));
        return true;
    }

private:
    // Empties the block (keeping its memory) and forgets the handle's position.
    void Forget_Position();
    void Drop_Buffer();
    // The handle moved on by `count` bytes read.
    void Advance_Handle(int32_t count);
    // Doubles the block, read through to its end (the old one stays without memory for more).
    void Grow_Buffer();
    // Seeks the handle and remembers where it landed.
    int32_t Seek_Handle(int32_t offset, int32_t origin);

    char* Buffer = nullptr;
    int32_t BufferSize = 0;
    // The block holds the ReadPosition + BytesLeft bytes just before HandlePosition (in the
    // window's terms) when PositionKnown; the reader is BytesLeft bytes before the handle.
    int32_t BytesLeft = 0;
    int32_t ReadPosition = 0;
    int32_t HandlePosition = 0;
    bool PositionKnown = false;
};
