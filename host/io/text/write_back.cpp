/*
 * Passes written ranges through a queue from the writer to a worker thread, which asks the kernel
 * to begin writing them out. start queues and wakes, run takes the ranges in order, and the
 * destructor lets it empty the queue before joining. Once a request fails, refused_ turns later
 * ones away.
 */
#include "io/text/write_back.h"

#include <exception>
#include <fcntl.h>

namespace zel::host::io {

bool WriteBack::ask(int fd, uint64_t offset, uint64_t length) {
#ifdef __linux__
    // Starts the writing without waiting for it to finish, so it does not stand in for a sync.
    return sync_file_range(fd, off64_t(offset), off64_t(length), SYNC_FILE_RANGE_WRITE) == 0;
#else
    (void)fd, (void)offset, (void)length;
    return false;
#endif
}

void WriteBack::start(uint64_t offset, uint64_t length) {
    if (refused_) return;
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::exception &) {
            if (!ask(fd_, offset, length)) refused_ = true;  // no thread to be had: here, then
            return;
        }
    }
    {
        std::lock_guard lock(mutex_);
        ranges_.emplace_back(offset, length);
    }
    wake_.notify_one();
}

void WriteBack::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !ranges_.empty(); });
        if (ranges_.empty()) return;  // stopping, and nothing left
        const auto [offset, length] = ranges_.front();
        ranges_.pop_front();
        // Unlocked during the request, which can block, so that start can still queue.
        lock.unlock();
        const bool taken = ask(fd_, offset, length);
        lock.lock();
        if (!taken) {  // a file that cannot is simply not asked again
            refused_ = true;
            ranges_.clear();
        }
    }
}

WriteBack::~WriteBack() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

}  // namespace zel::host::io
