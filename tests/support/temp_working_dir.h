#pragma once
// A fresh temporary folder (temp_dir.h) made the working folder while the object lives, for tests
// whose files are found by name there (textures, INI files); the previous working folder comes
// back, and the folder goes with its contents, when the object goes.

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>

namespace vn::test {

class TempWorkingDir : public TempDir {
public:
    TempWorkingDir() {
        EXPECT_NE(getcwd(previous_, sizeof(previous_)), nullptr);
        EXPECT_EQ(chdir(Path().c_str()), 0) << Path();
    }
    ~TempWorkingDir() {
        if (previous_[0] != '\0') {
            EXPECT_EQ(chdir(previous_), 0) << previous_;
        }
    }

private:
    char previous_[PATH_MAX] = {};
};

} // namespace vn::test
