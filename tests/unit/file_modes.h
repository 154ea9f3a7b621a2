// The permission bits of files, as tests read them.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace varn_test {

// All the mode bits but the file's type (links followed).
inline mode_t ModeOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// The bits a new file made with 0644 has.
inline mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0644 & ~mask;
}

}  // namespace varn_test
