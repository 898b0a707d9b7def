// Files written directly to the disk (OutputBuffer::write_large_file_directly): whatever their
// size and however they end, on a file system that takes direct writes and on one that may not
// (tmpfs), every byte arrives in order; a file that fits the buffer is written as any other;
// and a write that fails on the disk's thread is reported, not lost, and leaves the descriptor's
// flags as they were.
#include "../io_test_files.h"

#include "io/text/direct_write.h"
#include "io/text/output_buffer.h"
#include "io/text/text_block.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace zel::host::io {
namespace {

constexpr size_t mib = size_t(1) << 20;

// Numbers, short texts and large formatted blocks, as the writers put them, to `bytes` or a
// little more; returns what was put.
std::string fill(OutputBuffer &out, size_t bytes) {
    std::string expected;
    TextBlock block;
    for (uint64_t i = 0; expected.size() < bytes; ++i) {
        if (i % 1000 == 999) {  // a block larger than the buffer's half, put whole
            block.clear();
            for (uint64_t k = 0; k < 40000; ++k) {
                block.put_uint(k * i);
                block.put('\n');
            }
            out.put_block(block);
            expected += block.text();
            continue;
        }
        out.put_uint(i * 2654435761u);
        out.put(i % 7 == 0 ? std::string_view(" seven\n") : std::string_view("\n"));
        expected += std::to_string(i * 2654435761u) + (i % 7 == 0 ? " seven\n" : "\n");
    }
    return expected;
}

TEST(DirectWrite, files_of_every_size_hold_every_byte_on_every_file_system) {
    test::TempDir disk;
    const std::string shm = std::string("/dev/shm/zel-direct-") + std::to_string(getpid());
    const bool have_shm = access("/dev/shm", W_OK) == 0;
    const struct {
        const char *name;
        size_t bytes;
    } sizes[] = {
        {"empty", 0},
        {"fits the buffer", 1000},
        {"just past the buffer", OutputBuffer::default_capacity + 1},
        {"twice round the disk buffers", 2 * DirectFileWriter::buffer_count * DirectFileWriter::buffer_size + 12345},
        {"forty megabytes", 40 * mib},
    };
    for (const auto &size : sizes) {
        for (const std::string &path : {disk.file("out.txt"), shm}) {
            if (path == shm && !have_shm) continue;
            SCOPED_TRACE(std::string(size.name) + " in " + path);
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            std::string expected;
            bool direct = false;
            {
                OutputBuffer out(fd);
                out.write_large_file_directly();
                expected = fill(out, size.bytes);
                direct = out.writes_directly();
                ASSERT_TRUE(out.flush());
                EXPECT_EQ(out.bytes_written(), expected.size());
            }
            // Where the file system takes direct writes, a large file took them.
            if (path != shm && size.bytes > OutputBuffer::default_capacity && direct_write_alignment(fd)) {
                EXPECT_TRUE(direct);
            }
            if (size.bytes < OutputBuffer::default_capacity) {
                EXPECT_FALSE(direct);
            }
            ASSERT_EQ(close(fd), 0);
            EXPECT_TRUE(test::read_file(path) == expected);
            unlink(path.c_str());
        }
    }
}

TEST(DirectWrite, a_write_that_fails_on_the_disk_thread_is_reported) {
    test::TempDir disk;
    const std::string path = disk.file("read-only.txt");
    test::write_file(path, "");
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);  // every write fails
    ASSERT_GE(fd, 0);
    {
        OutputBuffer out(fd);
        out.write_large_file_directly();
        fill(out, 20 * mib);
        EXPECT_FALSE(out.flush());
        EXPECT_EQ(out.error_number(), EBADF);
    }
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_DIRECT, 0);  // the descriptor is left as it was
    close(fd);
}

// The buffers made ready ahead go to one writer at a time and come back for the next; every
// writer, with them or with its own, writes every byte.
TEST(DirectWrite, buffers_made_ready_ahead_serve_one_writer_at_a_time) {
    test::TempDir disk;
    const std::string first_path = disk.file("first.txt"), second_path = disk.file("second.txt");
    const int probe = open(first_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(probe, 0);
    const std::optional<DirectAlignment> align = direct_write_alignment(probe);
    close(probe);
    if (!align) GTEST_SKIP() << "the test folder's file system takes no direct writes";

    prepare_direct_write_buffers();
    prepare_direct_write_buffers();  // once is enough
    auto writes = [&](const std::string &path, const std::string &text, bool &prepared) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(set_direct_writes(fd, true));
        {
            DirectFileWriter writer(fd, *align);
            prepared = writer.uses_prepared_buffers();
            const size_t whole = text.size() - text.size() % align->offset;
            std::memcpy(writer.buffer(), text.data(), whole);
            char *next = writer.send(whole, 0);
            std::memcpy(next, text.data() + whole, text.size() - whole);
            EXPECT_EQ(writer.finish(text.size() - whole), 0);
        }
        close(fd);
    };
    // Waits (untimed) until a writer gets them: they are made on a thread of their own.
    const std::string text(DirectFileWriter::buffer_size - 1000, 'z');
    bool prepared = false;
    for (int tries = 0; tries < 500 && !prepared; ++tries) {
        writes(first_path, text, prepared);
        if (!prepared) usleep(10000);
    }
    ASSERT_TRUE(prepared) << "the buffers made ready ahead never came";

    // A writer that holds them leaves the next one its own; afterwards they serve again.
    const int fd = open(second_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(set_direct_writes(fd, true));
    {
        DirectFileWriter holder(fd, *align);
        EXPECT_TRUE(holder.uses_prepared_buffers());
        bool second_prepared = true;
        writes(first_path, text, second_prepared);
        EXPECT_FALSE(second_prepared);
        EXPECT_TRUE(test::read_file(first_path) == text);
        EXPECT_EQ(holder.finish(0), 0);
    }
    close(fd);
    writes(first_path, text, prepared);
    EXPECT_TRUE(prepared);
    EXPECT_TRUE(test::read_file(first_path) == text);
}

}  // namespace
}  // namespace zel::host::io
