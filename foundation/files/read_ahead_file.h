#pragma once
// A file that reads ahead in blocks, so that many small reads cost one system call. Forward
// relative seeks keep the buffer; Tell is the position the reader has reached.

#include "foundation/files/win32_file.h"

// Size of the read-ahead block.
constexpr int32_t READ_AHEAD_DEFAULT_SIZE = 16384;

class ReadAheadFileClass : public Win32FileClass {
public:
    ReadAheadFileClass() = default;
    explicit ReadAheadFileClass(const char* name) : Win32FileClass(name) {}
    ~ReadAheadFileClass() override;

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Seek(int32_t offset, int32_t origin) override;
    int32_t Write(const void* buffer, int32_t count) override;
    void Close() override;

    int32_t Get_Buffered_Bytes() const { return BytesLeft; }

private:
    void Drop_Buffer();

    char* Buffer = nullptr;
    int32_t BufferSize = 0;
    int32_t BytesLeft = 0;
    int32_t ReadPosition = 0;
};
