#pragma once
// A file held in memory: reads, seeks and writes over a byte vector that grows as it is written.
// Serves loaders and savers that work through FileClass on data that never touches a disk.

#include "foundation/files/file.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class MemoryFileClass : public FileClass {
public:
    MemoryFileClass() = default;
    explicit MemoryFileClass(std::vector<uint8_t> bytes) : Bytes(std::move(bytes)) {}
    MemoryFileClass(const uint8_t* data, size_t size)
        : Bytes(data, data + (data != nullptr ? size : 0)) {}

    const std::vector<uint8_t>& Get_Bytes() const { return Bytes; }

    const char* Get_Name() const override { return "memory"; }
    const char* Set_Name(const char*) override { return "memory"; }
    int32_t Create() override { return 1; }
    int32_t Delete() override { return 1; }
    bool Exists(int32_t) override { return true; }
    bool Is_Open() const override { return true; }
    int32_t Open(int32_t) override { return 1; }
    int32_t Open(const char*, int32_t) override { return 1; }
    int32_t Read(void* buffer, int32_t count) override;
    // Any position from 0 to INT32_MAX; -1 for one outside.
    int32_t Seek(int32_t offset, int32_t origin) override;
    int32_t Get_Size() override { return static_cast<int32_t>(Bytes.size()); }
    int32_t Write(const void* buffer, int32_t count) override;
    void Close() override {}
    void On_Error(int32_t, int32_t, const char*) override {}
    void Set_Sub_Range(int32_t, int32_t) override {}

private:
    std::vector<uint8_t> Bytes;
    int32_t Position = 0;
};
