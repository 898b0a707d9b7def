// A file written through the output buffer with early write-back: the disk is asked to start on
// each 32 MiB from a thread of its own while the writing goes on, and every byte arrives.
#include "../io_test_files.h"

#include "io/text/output_buffer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace zel::host::io {
namespace {

TEST(OutputBuffer, a_file_written_back_early_holds_every_byte) {
    test::TempDir dir;
    const std::string path = dir.file("big.txt");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    std::string expected;
    {
        OutputBuffer out(fd);
        out.write_back_early();
        std::string line;
        for (uint64_t i = 0; expected.size() < (uint64_t(100) << 20); ++i) {  // past three requests
            line = std::to_string(i * 2654435761u) + '\n';
            out.put(line);
            expected += line;
        }
        ASSERT_TRUE(out.flush());
    }
    ASSERT_EQ(close(fd), 0);
    EXPECT_TRUE(test::read_file(path) == expected);
}

}  // namespace
}  // namespace zel::host::io
