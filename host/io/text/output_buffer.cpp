#include "io/text/output_buffer.h"

#include "io/text/direct_write.h"
#include "io/text/number_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zel::host::io {

OutputBuffer::OutputBuffer(int fd, size_t capacity)
    : fd_(fd), storage_capacity_(std::max(capacity, number_text_room)), storage_(new char[storage_capacity_]),
      buffer_(storage_.get()), capacity_(storage_capacity_) {}

OutputBuffer::OutputBuffer(std::string &memory, size_t capacity)
    : memory_(&memory), storage_capacity_(std::max(capacity, number_text_room)), storage_(new char[storage_capacity_]),
      buffer_(storage_.get()), capacity_(storage_capacity_) {}

// At the first drain, which only a full buffer asks for: the file is a large one.
void OutputBuffer::start_direct_writes() {
    direct_wanted_ = false;
    const std::optional<DirectAlignment> align = direct_write_alignment(fd_);
    if (align && align->memory <= (size_t(1) << 20) && set_direct_writes(fd_, true)) {
        try {
            direct_ = std::make_unique<DirectFileWriter>(fd_, *align);
            std::memcpy(direct_->buffer(), buffer_, used_);
            buffer_ = direct_->buffer();
            capacity_ = DirectFileWriter::buffer_size;
            return;
        } catch (const std::exception &) {
            set_direct_writes(fd_, false);  // no memory or thread to be had: through the cache
        }
    }
    write_back_early();
}

// Writes n bytes that follow the total_ bytes written so far; the caller then counts them.
void OutputBuffer::write_out(const char *p, size_t n) {
    if (memory_ != nullptr) {
        memory_->append(p, n);
        return;
    }
    if (error_ != 0) return;  // once a write failed nothing more is written; flush() says so
    size_t left = n;
    while (left > 0) {
        ssize_t done = ::write(fd_, p, left);
        if (done < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return;
        }
        if (done == 0) {
            error_ = EIO;
            return;
        }
        p += done;
        left -= static_cast<size_t>(done);
    }
    if (writeback_ != nullptr) start_writeback(total_ + n);
}

void OutputBuffer::drain() {
    if (used_ == 0) return;
    if (direct_wanted_) {
        start_direct_writes();
        if (direct_ != nullptr) return;  // the larger buffer has room, and its first write is whole
    }
    if (direct_ != nullptr) {
        // Whole blocks go to the disk; the rest starts the next buffer.
        const size_t whole = used_ - used_ % direct_->alignment();
        buffer_ = direct_->send(whole, used_ - whole);
        total_ += whole;
        used_ -= whole;
        if (error_ == 0) error_ = direct_->error();
        return;
    }
    write_out(buffer_, used_);
    total_ += used_;
    used_ = 0;
}

void OutputBuffer::start_writeback(uint64_t written_to) {
    // The disk starts on what is written while the rest is formatted; the final fsync then
    // waits only for the last part.
    constexpr uint64_t step = uint64_t(32) << 20;
    if (written_to < written_back_ + step) return;
    writeback_->start(written_back_, written_to - written_back_);
    written_back_ = written_to;
}

void OutputBuffer::put_block(const TextBlock &block) {
    non_finite_ += block.non_finite_floats();
    const std::string_view text = block.text();
    // A large block goes out as it is, without a copy into the buffer, unless the writes may
    // have to be aligned.
    if (direct_wanted_ || direct_ != nullptr || text.size() < std::min<size_t>(capacity_ / 2, 64 << 10)) {
        put(text);
        return;
    }
    drain();
    write_out(text.data(), text.size());
    total_ += text.size();
}

void OutputBuffer::put_across(std::string_view text) {
    while (!text.empty()) {
        if (used_ == capacity_) drain();
        size_t n = std::min(text.size(), capacity_ - used_);
        std::memcpy(buffer_ + used_, text.data(), n);
        used_ += n;
        text.remove_prefix(n);
    }
}

void OutputBuffer::put_float(float value) {
    reserve(number_text_room);
    used_ = size_t(float_text(buffer_ + used_, value, non_finite_) - buffer_);
}

void OutputBuffer::put_repeating_float(float value) {
    reserve(number_text_room);
    used_ = size_t(float_text(buffer_ + used_, value, non_finite_, &memo_) - buffer_);
}

void OutputBuffer::put_uint(uint64_t value) {
    reserve(number_text_room);
    used_ = size_t(uint_text(buffer_ + used_, value) - buffer_);
}

void OutputBuffer::put_hex(uint32_t value, int min_digits) {
    reserve(number_text_room);
    used_ = size_t(hex_text(buffer_ + used_, value, min_digits) - buffer_);
}

bool OutputBuffer::flush() {
    direct_wanted_ = false;  // a file that never filled the buffer is written as any other
    if (direct_ != nullptr) {
        const int error = direct_->finish(used_);
        if (error_ == 0) error_ = error;
        total_ += used_;
        used_ = 0;
        direct_.reset();
        buffer_ = storage_.get();
        capacity_ = storage_capacity_;
    }
    drain();
    writeback_.reset();  // its requests are done before the file is synced or closed
    return error_ == 0;
}

}  // namespace zel::host::io
