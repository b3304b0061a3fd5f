#pragma once

#include <string>

namespace vn::test {

// A fresh folder below $TMPDIR (each test program has its own), removed with its contents
// when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // Path of a name inside the folder.
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Writes bytes to a file inside the folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // Whole contents of a file, or an empty string when it cannot be read.
    static std::string Read(const std::string& path);

private:
    std::string path_;
};

} // namespace vn::test
