#pragma once
// Files far larger than any the program reads whole, made sparse so that they cost no disk, and
// the peak memory of the test, to show such a file was refused rather than read.

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vn::test {

// Past 2 GiB (a negative 32-bit size) and past 4 GiB (its low 32 bits read as 1 KiB).
inline constexpr uint64_t SPARSE_2_5_GIB = (5ull << 30) / 2;
inline constexpr uint64_t SPARSE_4_GIB_1_KIB = (4ull << 30) + 1024;

// A file of head followed by a hole up to size bytes. False when it cannot be made.
inline bool Write_Sparse_File(const std::string& path, const std::string& head, uint64_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const bool written = write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size());
    const bool grown = ftruncate(fd, static_cast<off_t>(size)) == 0;
    return close(fd) == 0 && written && grown;
}

// The size of a file, or -1.
inline int64_t File_Size(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

// The most memory the process has held so far, in bytes.
inline uint64_t Peak_Memory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<uint64_t>(usage.ru_maxrss) * 1024;
}

// Fails the test when the peak memory grew by more than a file refused unread could cost.
class PeakMemoryCheck {
public:
    ~PeakMemoryCheck() { EXPECT_LT(Peak_Memory() - start_, 64ull << 20); }

private:
    uint64_t start_ = Peak_Memory();
};

} // namespace vn::test
