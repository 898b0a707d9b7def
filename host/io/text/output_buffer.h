// A large output buffer for the writers: text goes into memory and out in big writes, numbers
// are formatted without streams (floats by write_float, the text std::to_chars would give).
#pragma once

#include "io/text/direct_write.h"
#include "io/text/float_memo.h"
#include "io/text/text_block.h"
#include "io/text/write_back.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace zel::host::io {

class OutputBuffer {
public:
    static constexpr size_t default_capacity = size_t(1) << 20;

    // Writes to an open file descriptor (not closed here).
    explicit OutputBuffer(int fd, size_t capacity = default_capacity);
    // Collects everything in `memory` (for tests and in-memory round trips).
    explicit OutputBuffer(std::string &memory, size_t capacity = default_capacity);
    OutputBuffer(const OutputBuffer &) = delete;
    OutputBuffer &operator=(const OutputBuffer &) = delete;

    void put(std::string_view text) {
        if (capacity_ - used_ < text.size()) return put_across(text);
        std::memcpy(buffer_ + used_, text.data(), text.size());
        used_ += text.size();
    }
    void put(char c) {
        if (used_ == capacity_) drain();
        buffer_[used_++] = c;
    }
    // The shortest text that reads back to the same float ("-0" for negative zero).
    void put_float(float value);
    // The same text for a value that likely came shortly before (a texture coordinate): looked
    // up among the texts of recent ones first (float_memo.h), which costs a little for others.
    void put_repeating_float(float value);
    void put_uint(uint64_t value);
    // Lower-case hexadecimal digits, at least min_digits of them (min_digits <= 8).
    void put_hex(uint32_t value, int min_digits);
    // A block formatted elsewhere (its NaN and infinities counted here too).
    void put_block(const TextBlock &block);

    // For a regular file that will be synced when complete: the disk is asked to start on
    // every 32 MiB as it is written (sync_file_range, from a thread of its own: write_back.h),
    // so that the final fsync waits for less. flush() waits for those requests.
    void write_back_early() {
        if (fd_ >= 0 && writeback_ == nullptr) writeback_ = std::make_unique<WriteBack>(fd_);
    }
    // For a regular file that will be synced when complete, and may be large: once its text
    // passes the buffer, it goes to the disk without the page cache from a thread of its own
    // (DirectFileWriter), and only what follows its last whole block through the cache. Where
    // the file system takes no direct writes, the disk is asked to start early instead
    // (write_back_early). A file that fits the buffer is written as any other.
    void write_large_file_directly() {
        if (fd_ >= 0 && total_ == 0 && storage_capacity_ <= DirectFileWriter::buffer_size) direct_wanted_ = true;
    }

    // Writes out what is buffered. False once any write has failed; error_number() says why.
    bool flush();
    bool failed() const { return error_ != 0; }
    // The writes go to the disk directly (write_large_file_directly) just now.
    bool writes_directly() const { return direct_ != nullptr; }
    int error_number() const { return error_; }
    uint64_t bytes_written() const { return total_ + used_; }
    // How many NaN or infinite values went through put_float.
    uint64_t non_finite_floats() const { return non_finite_; }

private:
    void drain();
    void put_across(std::string_view text);  // a text that fills the buffer
    void write_out(const char *p, size_t n);
    void start_direct_writes();
    void start_writeback(uint64_t written_to);
    void reserve(size_t n) {
        if (capacity_ - used_ < n) drain();
    }

    int fd_ = -1;
    std::string *memory_ = nullptr;
    const size_t storage_capacity_;
    std::unique_ptr<char[]> storage_;
    char *buffer_;  // storage_, or while the writes go to the disk directly, direct_'s buffer
    size_t capacity_;
    bool direct_wanted_ = false;  // write_large_file_directly was called, and the buffer not yet full
    std::unique_ptr<DirectFileWriter> direct_;
    size_t used_ = 0;
    uint64_t total_ = 0;
    int error_ = 0;
    uint64_t non_finite_ = 0;
    std::unique_ptr<WriteBack> writeback_;  // for write_back_early
    uint64_t written_back_ = 0;             // the file's bytes that the disk was asked to start on
    FloatMemo memo_;  // for put_repeating_float
};

}  // namespace zel::host::io
