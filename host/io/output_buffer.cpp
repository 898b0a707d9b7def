/*
 * Collects text and numbers in a block of memory and passes it on, when full or on flush(), to a
 * file descriptor or a string. Text may be split between two passes, while a number reserves room
 * first and is formatted in place. After a failed write further output is dropped, so a caller
 * must end with flush() to send the remainder and learn the outcome.
 */
#include "io/output_buffer.h"

#include "io/float_text.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace zel::host::io {

namespace {
// Room for any float or 64-bit integer as text.
constexpr size_t number_room = 64;
// The capacity is never below number_room, so an emptied buffer has room for either kind of
// number.
static_assert(number_room >= float_text_room);
}  // namespace

OutputBuffer::OutputBuffer(int fd, size_t capacity)
    : fd_(fd), buffer_(new char[capacity < number_room ? number_room : capacity]),
      capacity_(capacity < number_room ? number_room : capacity) {}

OutputBuffer::OutputBuffer(std::string &memory, size_t capacity)
    : memory_(&memory), buffer_(new char[capacity < number_room ? number_room : capacity]),
      capacity_(capacity < number_room ? number_room : capacity) {}

void OutputBuffer::drain() {
    if (used_ == 0) return;
    if (memory_ != nullptr) {
        memory_->append(buffer_.get(), used_);
    } else if (error_ == 0) {
        // Once a write failed nothing more is written; the caller learns it from flush().
        const char *p = buffer_.get();
        size_t left = used_;
        // write() may take only part of the data, so the loop goes on from where it stopped.
        while (left > 0) {
            ssize_t n = ::write(fd_, p, left);
            if (n < 0) {
                if (errno == EINTR) continue;
                error_ = errno;
                break;
            }
            // Taken as an error, since repeating a write that makes no progress might never end.
            if (n == 0) {
                error_ = EIO;
                break;
            }
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    // Counts dropped bytes as well once a write has failed.
    total_ += used_;
    used_ = 0;
}

void OutputBuffer::put(std::string_view text) {
    while (!text.empty()) {
        if (used_ == capacity_) drain();
        // With 4 bytes free, a text of 10 puts in 4, drains, then puts in 6.
        size_t n = std::min(text.size(), capacity_ - used_);
        std::memcpy(buffer_.get() + used_, text.data(), n);
        used_ += n;
        text.remove_prefix(n);
    }
}

void OutputBuffer::put_float(float value) {
    // Compares bits because -0 equals 0 as a float; it goes to write_float() instead.
    if (std::bit_cast<uint32_t>(value) == 0) {  // +0: most texture coordinates of line strands
        put('0');
        return;
    }
    if (!std::isfinite(value)) ++non_finite_;
    reserve(float_text_room);
    char *at = buffer_.get() + used_;
    used_ += static_cast<size_t>(write_float(at, value) - at);
}

void OutputBuffer::put_uint(uint64_t value) {
    reserve(number_room);
    char *at = buffer_.get() + used_;
    auto [end, ec] = std::to_chars(at, at + number_room, value);
    (void)ec;
    used_ += static_cast<size_t>(end - at);
}

void OutputBuffer::put_hex(uint32_t value, int min_digits) {
    reserve(number_room);
    // 32 bits make at most 8 digits, and min_digits must not exceed that. They come lowest first
    // and are copied backwards: 0x1f with 4 digits gives "001f".
    char digits[8];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (n < min_digits) digits[n++] = '0';
    while (n > 0) buffer_[used_++] = digits[--n];
}

bool OutputBuffer::flush() {
    drain();
    return error_ == 0;
}

}  // namespace zel::host::io
