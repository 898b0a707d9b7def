// Writing a file's bytes to the disk without the page cache (O_DIRECT), where its file system
// allows it: a large output then needs no memory for its cached copy, and the kernel neither
// copies the bytes nor writes them back later. Such writes take whole blocks at aligned
// addresses and offsets; the file system says which alignment (statx).
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zel::host::io {

struct DirectAlignment {
    size_t memory = 0;  // a buffer's address is a multiple of this
    size_t offset = 0;  // so are a write's offset and length
};

// The alignment the open file `fd` takes direct writes with, when it takes them at all.
std::optional<DirectAlignment> direct_write_alignment(int fd);

// Turns direct writes on or off for `fd`; false when that cannot be done.
bool set_direct_writes(int fd, bool on);

// Makes the buffers of large direct writes ready on a thread of its own, for a run that will
// save a large model: in huge pages, faulted in ahead. On our machines a direct write from huge
// pages is about twice as fast (the disk takes each buffer in one piece instead of 512): 256 MB
// written in 2 MiB writes took 30 ms from huge pages, against 70 to 90 ms in 8 MiB writes from
// small ones. But a fresh huge page can take some 4 ms to fault in there (memory/big_blocks.h),
// far too long for the moment a save starts. A save that begins before they are ready, or
// while another save has them, takes small pages. Once is enough; later calls do nothing.
void prepare_direct_write_buffers();

// Writes a file's bytes from a few aligned buffers on a thread of its own, directly to the disk,
// while the caller fills the next buffer; what follows the last whole block goes through the
// page cache. A direct write that the file system refuses after all is made through the
// cache, and so is everything after it.
class DirectFileWriter {
public:
    static constexpr size_t buffer_size = size_t(2) << 20;
    static constexpr size_t buffer_count = 4;  // one filled, three on their way

    // `fd` is open for writing at offset 0 with direct writes on (set_direct_writes), and is
    // neither written nor closed by anybody else until finish() returns. Throws when no memory
    // or thread is to be had.
    DirectFileWriter(int fd, DirectAlignment align);
    ~DirectFileWriter();  // finishes, when finish() was not called; allocates nothing
    DirectFileWriter(const DirectFileWriter &) = delete;
    DirectFileWriter &operator=(const DirectFileWriter &) = delete;

    // The buffer to fill, buffer_size bytes at an aligned address.
    char *buffer() const { return current_; }
    // Whether the buffers are the ones made ready ahead (for tests).
    bool uses_prepared_buffers() const { return prepared_; }
    size_t alignment() const { return align_.offset; }

    // Sends the buffer's first `whole` bytes (a multiple of alignment()) to the disk and moves
    // the `rest` bytes after them to the front of the next buffer, which it returns. Waits while
    // every buffer is on its way.
    char *send(size_t whole, size_t rest);
    // Writes the buffer's first `count` bytes as the file's last part, waits for every write and
    // turns direct writes off again; returns 0, or the errno of the first write that failed.
    // A part after a failed write is not written.
    int finish(size_t count);
    // The errno of the first write that failed so far, or 0.
    int error() const;

private:
    struct Part {
        char *data;
        size_t size;
        bool last;
    };
    void give_back_storage();
    void queue(const Part &part);
    void run();
    void write_part(const Part &part);
    bool write_all(const char *p, size_t count);

    const int fd_;
    const DirectAlignment align_;
    char *storage_ = nullptr;  // the buffers, one after another
    bool prepared_ = false;    // storage_ is the one made ready ahead (prepare_direct_write_buffers)
    char *current_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable wake_writer_, wake_filler_;
    // Under mutex_, and of fixed size, so that finishing never needs memory: the parts to write
    // in file order (a ring), and the buffers not in use.
    std::array<Part, buffer_count> queue_{};
    size_t queue_head_ = 0, queue_size_ = 0;
    std::array<char *, buffer_count> free_{};
    size_t free_count_ = 0;
    int error_ = 0;               // under mutex_
    bool direct_ = true;          // the writer's: direct writes are still on
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace zel::host::io
