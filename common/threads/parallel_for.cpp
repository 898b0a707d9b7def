// The parallel-for: one pool of worker threads per program (or plug-in), started on first use and
// grown on demand, that takes one call at a time. The caller works too; chunks are taken in
// order from one counter.
#include "threads/parallel_for.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zel::detail {

namespace {

// Set on worker threads for good and on a caller while it runs its chunks: a parallel_for
// called there runs serially. Initial-exec: zel.p is dlopen'ed, and a dynamic TLS block there
// makes LeakSanitizer's exit scan crash (it misreads glibc's dynamic TLS vector); a static TLS
// slot needs no __tls_get_addr and costs one bool of glibc's surplus.
__attribute__((tls_model("initial-exec"))) thread_local bool inside_parallel_for = false;

constexpr std::size_t no_chunk = std::numeric_limits<std::size_t>::max();

// One call: its chunks, the counter that hands them out and the first failure.
struct Job {
    std::size_t count = 0;
    std::size_t chunk_size = 1;
    std::size_t chunks = 0;
    ChunkCall call = nullptr;
    void *body = nullptr;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> failed_chunk{no_chunk};  // lowest chunk that threw so far
    std::mutex error_mutex;
    std::exception_ptr error;

    // An ordered call (parallel_for_ordered): the caller takes finished chunks in order with
    // done_call, and a chunk starts only within `window` of the last one taken.
    enum : unsigned char { running = 0, finished = 1, failed = 2 };
    bool ordered = false;
    std::size_t window = 1;
    DoneCall done_call = nullptr;
    void *done = nullptr;
    std::unique_ptr<unsigned char[]> state;  // per chunk, under order_mutex
    std::mutex order_mutex;
    std::condition_variable finished_cv;  // the caller waits for its next chunk
    // Workers wait for the window to move on, each chunk on the variable of its place in the
    // window: a chunk taken lets just one more start, and waking every waiting worker for it
    // would cost the caller a wake-up of each, at every chunk.
    std::unique_ptr<std::condition_variable[]> window_cvs;
    std::condition_variable &window_cv(std::size_t chunk) { return window_cvs[chunk % window]; }
    void wake_all_waiting() {
        for (std::size_t i = 0; i < window; ++i) window_cvs[i].notify_all();
    }
    std::size_t taken = 0;                // chunks the caller has taken
    bool stopped = false;                 // done() threw: nothing more starts

    // Takes chunks until none is left, or until the next one lies above a failed chunk. Chunks
    // below the lowest failure are never skipped: they were all handed out before it.
    void work() {
        for (;;) {
            const std::size_t chunk = next.fetch_add(1, std::memory_order_relaxed);
            if (chunk >= chunks || chunk > failed_chunk.load(std::memory_order_relaxed)) return;
            if (ordered && !wait_for_window(chunk)) return;
            const std::size_t begin = chunk * chunk_size;
            const std::size_t end = std::min(count, begin + chunk_size);
            bool ok = true;
            try {
                call(body, begin, end);
            } catch (...) {
                ok = false;
                std::lock_guard lock(error_mutex);
                if (chunk < failed_chunk.load(std::memory_order_relaxed)) {
                    failed_chunk.store(chunk, std::memory_order_relaxed);
                    error = std::current_exception();
                }
            }
            if (ordered) {
                {
                    std::lock_guard lock(order_mutex);
                    state[chunk] = ok ? finished : failed;
                }
                finished_cv.notify_one();
                if (!ok) wake_all_waiting();  // those waiting above it give up
            }
        }
    }

    // False when the chunk is not to run after all (done() threw, or a lower chunk failed).
    bool wait_for_window(std::size_t chunk) {
        std::unique_lock lock(order_mutex);
        window_cv(chunk).wait(lock, [&] {
            return stopped || chunk > failed_chunk.load(std::memory_order_relaxed) || chunk < taken + window;
        });
        return !stopped && chunk <= failed_chunk.load(std::memory_order_relaxed);
    }

    // The caller's part of an ordered call: every chunk in order, as each finishes.
    void take_in_order() {
        for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
            {
                std::unique_lock lock(order_mutex);
                finished_cv.wait(lock, [&] { return state[chunk] != running; });
                if (state[chunk] == failed) return;  // the lowest failure: all below it were taken
            }
            try {
                done_call(done, chunk);
            } catch (...) {
                {
                    // As a failure of this chunk: no later body's exception replaces it.
                    std::lock_guard lock(error_mutex);
                    failed_chunk.store(chunk, std::memory_order_relaxed);
                    error = std::current_exception();
                }
                {
                    std::lock_guard lock(order_mutex);
                    stopped = true;
                }
                wake_all_waiting();
                return;
            }
            {
                std::lock_guard lock(order_mutex);
                taken = chunk + 1;
            }
            window_cv(chunk + window).notify_all();  // the one chunk that may start now
        }
    }
};

void run_serially(std::size_t count, std::size_t chunk_size, ChunkCall call, void *body) {
    for (std::size_t begin = 0; begin < count; begin += chunk_size)
        call(body, begin, std::min(count, begin + chunk_size));
}

void run_serially_in_order(std::size_t count, std::size_t chunk_size, ChunkCall call, void *body, DoneCall done_call,
                           void *done) {
    for (std::size_t begin = 0, chunk = 0; begin < count; begin += chunk_size, ++chunk) {
        call(body, begin, std::min(count, begin + chunk_size));
        done_call(done, chunk);
    }
}

class Pool {
public:
    Pool() : owner_(getpid()) {}

    ~Pool() {
        // In a child made by fork() the workers do not exist: leave their records alone.
        if (getpid() != owner_) {
            (void)workers_.release();
            return;
        }
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread &t : *workers_) t.join();
    }

    Pool(const Pool &) = delete;
    Pool &operator=(const Pool &) = delete;

    // Runs the job on up to `threads` threads; false (nothing run) when the pool is taken by
    // another call or cannot serve here, so that the caller runs it serially.
    bool run(Job &job, int threads) {
        if (getpid() != owner_ || workers_ == nullptr) return false;
        std::unique_lock busy(busy_, std::try_to_lock);
        if (!busy.owns_lock()) return false;

        // An ordered call's caller only takes finished chunks, so every chunk may need a worker.
        const std::size_t helpers = std::min<std::size_t>(std::size_t(threads) - 1,
                                                          job.ordered ? job.chunks : job.chunks - 1);
        {
            std::lock_guard lock(mutex_);
            start_workers(helpers);
            if (job.ordered && workers_->empty()) return false;  // nobody would run the bodies
            job_ = &job;
            wanted_ = std::min(helpers, workers_->size());
            pending_ = wanted_;
            ++generation_;
        }
        wake_.notify_all();

        inside_parallel_for = true;
        if (job.ordered)
            job.take_in_order();
        else
            job.work();
        inside_parallel_for = false;

        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return pending_ == 0; });
        job_ = nullptr;
        return true;
    }

private:
    // Starts workers until there are `wanted`; stops early, quietly, when the system refuses
    // a thread or the memory for it. Called with mutex_ held.
    void start_workers(std::size_t wanted) {
        while (workers_->size() < wanted) {
            try {
                workers_->reserve(workers_->size() + 1);
                const std::size_t index = workers_->size();
                workers_->emplace_back([this, index, seen = generation_] { work(index, seen); });
            } catch (...) {
                return;
            }
        }
    }

    void work(std::size_t index, std::uint64_t seen) {
        inside_parallel_for = true;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            if (index >= wanted_) continue;
            Job *job = job_;
            lock.unlock();
            job->work();
            lock.lock();
            if (--pending_ == 0) done_.notify_one();
        }
    }

    const pid_t owner_;
    std::mutex busy_;  // held by the call that has the workers
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::unique_ptr<std::vector<std::thread>> workers_{new (std::nothrow) std::vector<std::thread>};
    Job *job_ = nullptr;
    std::size_t wanted_ = 0;   // workers 0 .. wanted_ - 1 take part in the current job
    std::size_t pending_ = 0;  // of those, the ones not yet done
    std::uint64_t generation_ = 0;
    bool stopping_ = false;
};

// The pool, made on first use. Its workers start with the first call that wants them.
Pool &the_pool() {
    static Pool pool;
    return pool;
}

}  // namespace

void run_chunks(std::size_t count, std::size_t chunk_size, int threads, ChunkCall call, void *body) {
    if (chunk_size == 0) chunk_size = 1;
    const std::size_t chunks = chunk_count(count, chunk_size);
    threads = std::clamp(threads, 1, max_threads);
    if (threads == 1 || chunks <= 1 || inside_parallel_for) {
        run_serially(count, chunk_size, call, body);
        return;
    }
    Job job;
    job.count = count;
    job.chunk_size = chunk_size;
    job.chunks = chunks;
    job.call = call;
    job.body = body;
    if (!the_pool().run(job, threads)) {
        run_serially(count, chunk_size, call, body);
        return;
    }
    if (job.error) std::rethrow_exception(job.error);
}

void run_chunks_in_order(std::size_t count, std::size_t chunk_size, int threads, std::size_t window, ChunkCall call,
                         void *body, DoneCall done_call, void *done) {
    if (chunk_size == 0) chunk_size = 1;
    const std::size_t chunks = chunk_count(count, chunk_size);
    threads = std::clamp(threads, 1, max_threads);
    if (threads == 1 || chunks <= 1 || inside_parallel_for) {
        run_serially_in_order(count, chunk_size, call, body, done_call, done);
        return;
    }
    Job job;
    job.count = count;
    job.chunk_size = chunk_size;
    job.chunks = chunks;
    job.call = call;
    job.body = body;
    job.ordered = true;
    job.window = std::max<std::size_t>(window, 1);
    job.window_cvs.reset(new std::condition_variable[job.window]);
    job.done_call = done_call;
    job.done = done;
    job.state.reset(new unsigned char[chunks]());
    if (!the_pool().run(job, threads)) {
        run_serially_in_order(count, chunk_size, call, body, done_call, done);
        return;
    }
    if (job.error) std::rethrow_exception(job.error);
}

}  // namespace zel::detail
