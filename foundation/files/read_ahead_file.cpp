#include "foundation/files/read_ahead_file.h"

#include <cstring>
#include <new>

ReadAheadFileClass::~ReadAheadFileClass() {
    Drop_Buffer();
    ReadAheadFileClass::Close();
}

void ReadAheadFileClass::Forget_Position() {
    BytesLeft = 0;
    ReadPosition = 0;
    PositionKnown = false;
}

void ReadAheadFileClass::Drop_Buffer() {
    delete[] Buffer;
    Buffer = nullptr;
    BufferSize = 0;
    Forget_Position();
}

void ReadAheadFileClass::Advance_Handle(int32_t count) {
    if (PositionKnown && count > 0) {
        HandlePosition += count;
    }
}

void ReadAheadFileClass::Grow_Buffer() {
    if (BufferSize >= READ_AHEAD_LARGEST_SIZE) {
        return;
    }
    char* larger = new (std::nothrow) char[static_cast<size_t>(BufferSize) * 2];
    if (larger != nullptr) {
        delete[] Buffer;
        Buffer = larger;
        BufferSize *= 2;
    }
}

int32_t ReadAheadFileClass::Seek_Handle(int32_t offset, int32_t origin) {
    Forget_Position();
    const int32_t position = Win32FileClass::Seek(offset, origin);
    HandlePosition = position;
    PositionKnown = position >= 0 && Is_Open();
    return position;
}

int32_t ReadAheadFileClass::Open(int32_t rights) {
    const int32_t opened = Win32FileClass::Open(rights);
    if (Is_Open() && !PositionKnown) {
        // A new handle starts at the file's start (a window's open seeks, and that is known).
        HandlePosition = 0;
        PositionKnown = true;
    }
    return opened;
}

int32_t ReadAheadFileClass::Read(void* buffer, int32_t count) {
    if (count <= 0) {
        return 0;
    }
    if (Read_Buffered(buffer, count)) {
        return count; // the common case: all of it in the block (which only an open file has)
    }
    if (!Is_Open()) {
        // Opened and closed again for this read alone (and the open drops the buffer): no
        // block to keep, so read straight into the caller's buffer.
        Drop_Buffer();
        return Win32FileClass::Read(buffer, count);
    }
    auto* out = static_cast<char*>(buffer);
    int32_t total = 0;
    if (BytesLeft > 0) {
        total = count < BytesLeft ? count : BytesLeft;
        memcpy(out, Buffer + ReadPosition, static_cast<size_t>(total));
        ReadPosition += total;
        BytesLeft -= total;
    }
    if (total == count) {
        return total;
    }
    const int32_t rest = count - total;
    const int32_t block = (Buffer != nullptr) ? BufferSize : READ_AHEAD_DEFAULT_SIZE;
    if (Buffer == nullptr && rest <= block) {
        Buffer = new (std::nothrow) char[READ_AHEAD_DEFAULT_SIZE];
        BufferSize = Buffer != nullptr ? READ_AHEAD_DEFAULT_SIZE : 0;
    }
    if (rest > block || Buffer == nullptr) {
        // Too large for the block (or no memory for one): straight into the caller's buffer,
        // and the block no longer ends where the handle is.
        const int32_t got = Win32FileClass::Read(out + total, rest);
        ReadPosition = 0;
        Advance_Handle(got);
        return total + got;
    }
    if (ReadPosition == BufferSize) {
        Grow_Buffer(); // the whole block was read: the reader goes straight on
    }
    const int32_t got = Win32FileClass::Read(Buffer, BufferSize);
    ReadPosition = 0;
    BytesLeft = got > 0 ? got : 0;
    Advance_Handle(BytesLeft);
    const int32_t now = rest < BytesLeft ? rest : BytesLeft;
    memcpy(out + total, Buffer, static_cast<size_t>(now));
    ReadPosition = now;
    BytesLeft -= now;
    return total + now;
}

int32_t ReadAheadFileClass::Seek(int32_t offset, int32_t origin) {
    if (origin == SEEK_FROM_CURRENT && !PositionKnown && Is_Open()) {
        // Learn where the handle is once; the block ends there.
        const int32_t handle = Win32FileClass::Seek(0, SEEK_FROM_CURRENT);
        HandlePosition = handle;
        PositionKnown = handle >= 0;
    }
    if (!PositionKnown || origin == SEEK_FROM_END) {
        return Seek_Handle(offset, origin);
    }
    const int64_t reader = int64_t(HandlePosition) - BytesLeft;
    const int64_t target = origin == SEEK_FROM_START ? int64_t(offset) : reader + offset;
    const int64_t block_start = reader - ReadPosition;
    if (target >= block_start && target <= HandlePosition) {
        ReadPosition = static_cast<int32_t>(target - block_start);
        BytesLeft = static_cast<int32_t>(HandlePosition - target);
        return static_cast<int32_t>(target);
    }
    if (origin == SEEK_FROM_CURRENT) {
        // Count from where the reader is, not from the end of the buffered block.
        const int64_t from_handle = target - HandlePosition;
        offset = from_handle < INT32_MIN   ? INT32_MIN
                 : from_handle > INT32_MAX ? INT32_MAX
                                           : static_cast<int32_t>(from_handle);
    }
    return Seek_Handle(offset, origin);
}

int32_t ReadAheadFileClass::Write(const void* buffer, int32_t count) {
    if (BytesLeft > 0) {
        // Put the handle where the reader is before writing.
        Win32FileClass::Seek(-BytesLeft, SEEK_FROM_CURRENT);
    }
    Drop_Buffer();
    return Win32FileClass::Write(buffer, count);
}

void ReadAheadFileClass::Close() {
    Win32FileClass::Close();
    Drop_Buffer();
}

void ReadAheadFileClass::Set_Sub_Range(int32_t start, int32_t length) {
    Forget_Position(); // positions count from the window's start
    Win32FileClass::Set_Sub_Range(start, length);
}

void ReadAheadFileClass::Attach(HANDLE handle, int32_t rights) {
    Forget_Position();
    Win32FileClass::Attach(handle, rights);
}

void ReadAheadFileClass::Detach() {
    Forget_Position();
    Win32FileClass::Detach();
}
