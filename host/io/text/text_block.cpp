/*
 * Appends formatted numbers to a growing buffer: each put reserves number_text_room bytes before
 * it takes the end pointer, since growing moves the memory, and gets the new length from the
 * pointer the formatter returns.
 */
#include "io/text/text_block.h"

#include "io/text/number_text.h"

#include <algorithm>
#include <cstring>

namespace zel::host::io {

namespace {
constexpr size_t first_capacity = size_t(64) << 10;
}  // namespace

void TextBlock::grow(size_t n) {
    // Doubles until n fits: with 65536 bytes full, n = 100000 passes 131072 (65536 free) and stops
    // at 262144.
    size_t capacity = std::max(capacity_ * 2, first_capacity);
    while (capacity - used_ < n) capacity *= 2;
    std::unique_ptr<char[]> data(new char[capacity]);
    if (used_ != 0) std::memcpy(data.get(), data_.get(), used_);
    // Replaced only once new[] has succeeded, so a throw leaves the block as it was.
    data_ = std::move(data);
    capacity_ = capacity;
}

void TextBlock::put_float(float value) {
    reserve(number_text_room);
    used_ = size_t(float_text(data_.get() + used_, value, non_finite_) - data_.get());
}

void TextBlock::put_repeating_float(float value) {
    reserve(number_text_room);
    used_ = size_t(float_text(data_.get() + used_, value, non_finite_, &memo_) - data_.get());
}

void TextBlock::put_uint(uint64_t value) {
    reserve(number_text_room);
    used_ = size_t(uint_text(data_.get() + used_, value) - data_.get());
}

void TextBlock::put_hex(uint32_t value, int min_digits) {
    reserve(number_text_room);
    used_ = size_t(hex_text(data_.get() + used_, value, min_digits) - data_.get());
}

}  // namespace zel::host::io
