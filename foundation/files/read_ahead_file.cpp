#include "foundation/files/read_ahead_file.h"

#include <cstring>
#include <new>

ReadAheadFileClass::~ReadAheadFileClass() {
    Drop_Buffer();
    ReadAheadFileClass::Close();
}

void ReadAheadFileClass::Drop_Buffer() {
    delete[] Buffer;
    Buffer = nullptr;
    BufferSize = 0;
    BytesLeft = 0;
    ReadPosition = 0;
}

int32_t ReadAheadFileClass::Read(void* buffer, int32_t count) {
    if (count <= 0) {
        return 0;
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
    int32_t rest = count - total;
    int32_t block = (Buffer != nullptr) ? BufferSize : READ_AHEAD_DEFAULT_SIZE;
    if (rest > block) {
        return total + Win32FileClass::Read(out + total, rest);
    }
    if (Buffer == nullptr) {
        Buffer = new (std::nothrow) char[READ_AHEAD_DEFAULT_SIZE];
        if (Buffer == nullptr) {
            // No memory for the block: read unbuffered.
            return total + Win32FileClass::Read(out + total, rest);
        }
        BufferSize = READ_AHEAD_DEFAULT_SIZE;
    }
    int32_t got = Win32FileClass::Read(Buffer, BufferSize);
    ReadPosition = 0;
    BytesLeft = got > 0 ? got : 0;
    int32_t now = rest < BytesLeft ? rest : BytesLeft;
    memcpy(out + total, Buffer, static_cast<size_t>(now));
    ReadPosition = now;
    BytesLeft -= now;
    return total + now;
}

int32_t ReadAheadFileClass::Seek(int32_t offset, int32_t origin) {
    if (origin == SEEK_FROM_CURRENT && offset >= 0) {
        int32_t consumed = offset < BytesLeft ? offset : BytesLeft;
        ReadPosition += consumed;
        BytesLeft -= consumed;
        return Win32FileClass::Seek(offset - consumed, SEEK_FROM_CURRENT) - BytesLeft;
    }
    if (origin == SEEK_FROM_CURRENT && Buffer != nullptr && -int64_t(offset) <= ReadPosition) {
        // A short step back inside the buffer: the same position, without reading again.
        ReadPosition += offset;
        BytesLeft -= offset;
        return Win32FileClass::Seek(0, SEEK_FROM_CURRENT) - BytesLeft;
    }
    if (origin == SEEK_FROM_CURRENT) {
        // Count from where the reader is, not from the end of the buffered block.
        int64_t from_reader = int64_t(offset) - BytesLeft;
        offset = from_reader < INT32_MIN ? INT32_MIN : static_cast<int32_t>(from_reader);
    }
    Drop_Buffer();
    return Win32FileClass::Seek(offset, origin);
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
