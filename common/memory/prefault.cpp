// The background thread that faults in pages, and the owners' requests to it.
#include "memory/prefault.h"

#include "memory/big_blocks.h"
#include "threads/parallel_for.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#if defined(__linux__) && !defined(ZEL_POOL_DIRECT)
#include <sys/mman.h>
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
#define ZEL_PREFAULT_POPULATE 1
#endif

namespace zel {

namespace {

constexpr uintptr_t page_size = 4096;

// Set when the thread's record is destroyed at exit: owners that end after it (static objects
// made before it) find nothing to ask or forget. Constant-initialised, so never destroyed.
std::atomic<bool> thread_gone{false};

struct Request {
    const PrefaultAhead *owner;
    uintptr_t begin, end;  // whole pages
};

class PrefaultThread {
public:
    PrefaultThread() : owner_pid_(getpid()) {}

    ~PrefaultThread() {
        thread_gone.store(true);
        // In a child made by fork() the thread does not exist: leave its record alone.
        if (getpid() != owner_pid_) {
            if (thread_ != nullptr) (void)thread_.release();
            return;
        }
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_ != nullptr && thread_->joinable()) thread_->join();
    }

    PrefaultThread(const PrefaultThread &) = delete;
    PrefaultThread &operator=(const PrefaultThread &) = delete;

    // False when the request cannot be queued (no thread, no memory): the owner faults itself.
    bool ask(const PrefaultAhead *owner, uintptr_t begin, uintptr_t end) {
        if (getpid() != owner_pid_) return false;
        std::lock_guard lock(mutex_);
        if (stopping_ || !start()) return false;
        // A request that continues the owner's last one joins it.
        if (!queue_.empty() && queue_.back().owner == owner && queue_.back().end >= begin &&
            queue_.back().begin <= begin) {
            if (end > queue_.back().end) queue_.back().end = end;
        } else {
            try {
                queue_.push_back({owner, begin, end});
            } catch (...) {
                return false;
            }
        }
        wake_.notify_one();
        return true;
    }

    void forget(const PrefaultAhead *owner) {
        std::unique_lock lock(mutex_);
        std::erase_if(queue_, [owner](const Request &r) { return r.owner == owner; });
        served_.wait(lock, [&] { return serving_ != owner; });
    }

private:
    // Called with mutex_ held.
    bool start() {
        if (thread_ != nullptr) return true;
        if (failed_) return false;
        try {
            thread_ = std::make_unique<std::thread>([this] { serve(); });
        } catch (...) {
            thread_.reset();
            failed_ = true;
            return false;
        }
        return true;
    }

    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            Request r = queue_.front();
            queue_.pop_front();
            serving_ = r.owner;
            lock.unlock();
            populate_pages(reinterpret_cast<void *>(r.begin), reinterpret_cast<void *>(r.end));
            lock.lock();
            serving_ = nullptr;
            served_.notify_all();
        }
    }

    const pid_t owner_pid_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable served_;
    std::deque<Request> queue_;
    const PrefaultAhead *serving_ = nullptr;
    std::unique_ptr<std::thread> thread_;
    bool failed_ = false;
    bool stopping_ = false;
};

PrefaultThread &the_thread() {
    static PrefaultThread thread;
    return thread;
}

}  // namespace

bool populate_pages(void *begin, void *end) {
#ifdef ZEL_PREFAULT_POPULATE
    const uintptr_t from = uintptr_t(begin) & ~(page_size - 1);
    const uintptr_t to = (uintptr_t(end) + page_size - 1) & ~(page_size - 1);
    if (to <= from) return true;
    return madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE) == 0;
#else
    (void)begin;
    (void)end;
    return false;
#endif
}

bool prefault_supported() {
    // One block of our own, asked about once: a kernel without MADV_POPULATE_WRITE says EINVAL.
    static const bool supported = [] {
        void *block = take_big_blocks(big_block_size);
        if (block == nullptr) return false;
        const bool ok = populate_pages(block, static_cast<std::byte *>(block) + page_size);
        give_back_big_blocks(block, big_block_size);
        return ok;
    }();
    return supported;
}

void PrefaultAhead::ask(void *begin, void *end) {
    if (uintptr_t(end) <= uintptr_t(begin) || thread_gone.load() || !prefault_supported()) return;
    const uintptr_t from = uintptr_t(begin) & ~(page_size - 1);
    const uintptr_t to = (uintptr_t(end) + page_size - 1) & ~(page_size - 1);
    if (the_thread().ask(this, from, to)) asked_ = true;
}

void PrefaultAhead::forget() {
    if (!asked_ || thread_gone.load()) return;
    the_thread().forget(this);
    asked_ = false;
}

}  // namespace zel

namespace zel {

namespace {

// A few pieces are quicker on the calling thread than on woken workers.
constexpr size_t serial_pieces = 2;

}  // namespace

void make_resident(const std::vector<std::pair<void *, void *>> &ranges, int threads) {
    std::vector<std::pair<std::byte *, std::byte *>> pieces;
    for (const auto &[first, second] : ranges)
        for (std::byte *p = static_cast<std::byte *>(first); p < second; p += big_block_size)
            pieces.emplace_back(p, std::min(p + big_block_size, static_cast<std::byte *>(second)));
    if (pieces.size() <= serial_pieces) threads = 1;
    parallel_for(pieces.size(), 1, threads, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            auto [from, to] = pieces[i];
            if (populate_pages(from, to)) continue;
            // Without the kernel's help: a write of each page's first byte, as it is.
            std::byte *p = reinterpret_cast<std::byte *>(uintptr_t(from) & ~(page_size - 1));
            if (p < from) p += page_size;
            for (; p < to; p += page_size) *static_cast<volatile std::byte *>(p) = *p;
        }
    });
}

}  // namespace zel
