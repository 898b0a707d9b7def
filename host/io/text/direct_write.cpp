#include "io/text/direct_write.h"

#include "memory/big_blocks.h"
#include "memory/prefault.h"

#include <atomic>
#include <cerrno>
#include <exception>
#include <new>
#include <sys/mman.h>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::host::io {

std::optional<DirectAlignment> direct_write_alignment(int fd) {
#if defined(__linux__) && defined(STATX_DIOALIGN)
    struct statx info {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_DIOALIGN, &info) != 0) return std::nullopt;
    if ((info.stx_mask & STATX_DIOALIGN) == 0 || info.stx_dio_mem_align == 0 || info.stx_dio_offset_align == 0)
        return std::nullopt;
    const size_t memory = info.stx_dio_mem_align, offset = info.stx_dio_offset_align;
    // Powers of two, as every file system gives; anything else is not trusted.
    if ((memory & (memory - 1)) != 0 || (offset & (offset - 1)) != 0 || offset > (size_t(1) << 20))
        return std::nullopt;
    return DirectAlignment{memory, offset};
#else
    (void)fd;
    return std::nullopt;
#endif
}

bool set_direct_writes(int fd, bool on) {
#ifdef O_DIRECT
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    const int wanted = on ? (flags | O_DIRECT) : (flags & ~O_DIRECT);
    return wanted == flags || fcntl(fd, F_SETFL, wanted) == 0;
#else
    (void)fd;
    return !on;
#endif
}

namespace {

constexpr size_t region_bytes = DirectFileWriter::buffer_count * DirectFileWriter::buffer_size;

// The buffers made ready ahead, lent to one writer at a time. Never destroyed: the thread that
// makes them may still be at work when the program ends.
struct PreparedBuffers {
    enum : int { none, preparing, ready, lent };
    std::atomic<int> state{none};
    char *region = nullptr;  // set before state turns ready
};

PreparedBuffers &prepared() {
    static PreparedBuffers *buffers = new PreparedBuffers;
    return *buffers;
}

void make_ready(PreparedBuffers &buffers) {
    auto *region = static_cast<char *>(take_big_blocks(region_bytes));
    if (region == nullptr) return;  // left in preparing: no writer waits for it
#ifdef MADV_HUGEPAGE
    madvise(region, region_bytes, MADV_HUGEPAGE);
#endif
    make_resident({{region, region + region_bytes}}, 1);
    buffers.region = region;
    buffers.state.store(PreparedBuffers::ready, std::memory_order_release);
}

char *borrow_prepared() {
    int expected = PreparedBuffers::ready;
    PreparedBuffers &buffers = prepared();
    if (!buffers.state.compare_exchange_strong(expected, PreparedBuffers::lent, std::memory_order_acquire))
        return nullptr;
    return buffers.region;
}

}  // namespace

void prepare_direct_write_buffers() {
    PreparedBuffers &buffers = prepared();
    int expected = PreparedBuffers::none;
    if (!buffers.state.compare_exchange_strong(expected, PreparedBuffers::preparing)) return;
    try {
        std::thread([&buffers] { make_ready(buffers); }).detach();
    } catch (const std::exception &) {
        // No thread to be had: the writes take small pages.
    }
}

DirectFileWriter::DirectFileWriter(int fd, DirectAlignment align) : fd_(fd), align_(align) {
    storage_ = borrow_prepared();
    prepared_ = storage_ != nullptr;
    if (!prepared_) storage_ = static_cast<char *>(take_big_blocks(region_bytes));
    if (storage_ == nullptr) throw std::bad_alloc();
    for (size_t i = 0; i < buffer_count; ++i) free_[free_count_++] = storage_ + i * buffer_size;
    current_ = free_[--free_count_];
    try {
        thread_ = std::thread([this] { run(); });
    } catch (...) {
        give_back_storage();
        throw;
    }
}

void DirectFileWriter::give_back_storage() {
    if (prepared_)
        prepared().state.store(PreparedBuffers::ready, std::memory_order_release);
    else
        give_back_big_blocks(storage_, region_bytes);
}

DirectFileWriter::~DirectFileWriter() {
    if (!finished_) finish(0);
    give_back_storage();
}

int DirectFileWriter::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

char *DirectFileWriter::send(size_t whole, size_t rest) {
    std::unique_lock lock(mutex_);
    queue(Part{current_, whole, false});
    wake_filler_.wait(lock, [&] { return free_count_ != 0; });
    char *next = free_[--free_count_];
    lock.unlock();
    std::memcpy(next, current_ + whole, rest);
    current_ = next;
    return current_;
}

int DirectFileWriter::finish(size_t count) {
    std::unique_lock lock(mutex_);
    queue(Part{current_, count, true});
    lock.unlock();
    thread_.join();
    finished_ = true;
    return error_;
}

// Called with mutex_ held. The current buffer is the filler's until now, so the ring has room:
// every other part queued holds one of the other buffers.
void DirectFileWriter::queue(const Part &part) {
    queue_[(queue_head_ + queue_size_++) % buffer_count] = part;
    wake_writer_.notify_one();
}

void DirectFileWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_writer_.wait(lock, [&] { return queue_size_ != 0; });
        const Part part = queue_[queue_head_];
        queue_head_ = (queue_head_ + 1) % buffer_count;
        --queue_size_;
        const bool failed = error_ != 0;
        lock.unlock();
        if (!failed) write_part(part);
        // A failed file is given up, but its descriptor is left as it was found.
        if (part.last && direct_) direct_ = !set_direct_writes(fd_, false);
        lock.lock();
        free_[free_count_++] = part.data;
        wake_filler_.notify_one();
        if (part.last) return;
    }
}

// Writes one part at the file's offset; sets error_ on a failure. The last part's whole blocks
// go directly too, and only what follows them through the cache.
void DirectFileWriter::write_part(const Part &part) {
    const size_t whole = part.last ? part.size - part.size % align_.offset : part.size;
    if (!write_all(part.data, whole)) return;
    if (part.last && direct_) direct_ = !set_direct_writes(fd_, false);
    write_all(part.data + whole, part.size - whole);
}

bool DirectFileWriter::write_all(const char *p, size_t left) {
    while (left > 0) {
        const ssize_t done = ::write(fd_, p, left);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0 && errno == EINVAL && direct_ && set_direct_writes(fd_, false)) {
            direct_ = false;  // the file system refuses the direct write: through the cache, then
            continue;
        }
        if (done <= 0) {
            const int error = done < 0 ? errno : EIO;
            std::lock_guard lock(mutex_);
            error_ = error;
            return false;
        }
        p += done;
        left -= size_t(done);
    }
    return true;
}

}  // namespace zel::host::io
