// Asks the disk to start on the written parts of a file that will be synced when complete, from a
// thread of its own: the request can wait while the disk is busy, and the writer goes on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace zel::host::io {

class WriteBack {
public:
    explicit WriteBack(int fd) : fd_(fd) {}
    // Waits for the requests made so far: call before the file is synced or closed.
    ~WriteBack();
    WriteBack(const WriteBack &) = delete;
    WriteBack &operator=(const WriteBack &) = delete;

    // The bytes [offset, offset + length) are written: the disk may start on them.
    void start(uint64_t offset, uint64_t length);

private:
    void run();
    static bool ask(int fd, uint64_t offset, uint64_t length);  // false: the file cannot

    const int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<uint64_t, uint64_t>> ranges_;  // under mutex_
    bool stopping_ = false;                            // under mutex_
    std::atomic<bool> refused_{false};                 // the file does not take requests
    std::thread thread_;                               // started with the first request
};

}  // namespace zel::host::io
