// A block of text formatted in memory, for writers that format parts of a file on worker
// threads and write them out in order (block_writer.h). It formats as OutputBuffer does, so the
// same item formatter, written for either, gives the same bytes.
#pragma once

#include "io/text/float_memo.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace zel::host::io {

// On a cache line of its own: the blocks of write_in_blocks sit side by side, each filled by its
// own thread, and a line shared by two of them would pass between their cores at every put.
class alignas(64) TextBlock {
public:
    TextBlock() = default;
    TextBlock(const TextBlock &) = delete;
    TextBlock &operator=(const TextBlock &) = delete;
    TextBlock(TextBlock &&) = default;
    TextBlock &operator=(TextBlock &&) = default;

    // Empties the block and keeps its memory for the next use.
    void clear() {
        used_ = 0;
        non_finite_ = 0;
    }

    void put(std::string_view text) {
        reserve(text.size());
        std::memcpy(data_.get() + used_, text.data(), text.size());
        used_ += text.size();
    }
    void put(char c) {
        if (used_ == capacity_) grow(1);
        data_[used_++] = c;
    }
    // As OutputBuffer's: the shortest text that reads back to the same float.
    void put_float(float value);
    void put_repeating_float(float value);
    void put_uint(uint64_t value);
    void put_hex(uint32_t value, int min_digits);

    std::string_view text() const { return {data_.get(), used_}; }
    uint64_t non_finite_floats() const { return non_finite_; }

private:
    void reserve(size_t n) {
        if (capacity_ - used_ < n) grow(n);
    }
    void grow(size_t n);  // throws std::bad_alloc

    std::unique_ptr<char[]> data_;
    size_t capacity_ = 0;
    size_t used_ = 0;
    uint64_t non_finite_ = 0;
    FloatMemo memo_;  // for put_repeating_float
};

}  // namespace zel::host::io
