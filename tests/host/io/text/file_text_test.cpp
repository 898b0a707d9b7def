// A model file's bytes in memory: a large file read in parts on several threads holds the same
// bytes as one read from start to end, and pipes, folders and missing files are met as before.
#include "host/io/io_test_files.h"

#include "io/text/file_text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <thread>

namespace zel::host::test {
namespace {

TEST(FileText, a_large_file_read_in_parts_holds_every_byte) {
    TempDir dir;
    std::mt19937 random(3);
    std::string bytes(io::FileText::parts_from * 2 + 12345, '\0');
    for (char &c : bytes) c = char(random());
    const std::string path = dir.file("big.ac");
    write_file(path, bytes);
    for (const int threads : {1, 2, 3, 8}) {
        io::FileText file;
        std::string error;
        ASSERT_TRUE(file.read(path, error, threads)) << error;
        EXPECT_TRUE(file.text() == bytes) << threads << " threads";
    }
}

TEST(FileText, pipes_folders_and_missing_files) {
    TempDir dir;
    const std::string fifo = dir.file("pipe.ac");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string sent(100000, 'x');
    std::thread writer([&] { write_file(fifo, sent); });
    io::FileText piped;
    std::string error;
    EXPECT_TRUE(piped.read(fifo, error, 8)) << error;
    writer.join();
    EXPECT_TRUE(piped.text() == sent);

    io::FileText folder;
    EXPECT_FALSE(folder.read(dir.path(), error, 8));
    EXPECT_EQ(error, dir.path() + ": is a folder, not a model file");
    io::FileText missing;
    EXPECT_FALSE(missing.read(dir.file("none.ac"), error, 8));
    EXPECT_EQ(error, dir.file("none.ac") + ": cannot open: No such file or directory");
}

}  // namespace
}  // namespace zel::host::test
