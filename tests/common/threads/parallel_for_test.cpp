// The parallel-for: every index once in ranges of the chunk size, output by index equal to the
// serial loop's for every thread count, the exception of the lowest failing chunk carried back
// with every chunk below it run, nested and concurrent calls served, and the workers really used.
#include "threads/parallel_for.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zel {
namespace {

const int thread_counts[] = {1, 2, 3, 8, 16};

TEST(chunk_count, covers_the_count) {
    EXPECT_EQ(chunk_count(0, 5), 0u);
    EXPECT_EQ(chunk_count(1, 5), 1u);
    EXPECT_EQ(chunk_count(5, 5), 1u);
    EXPECT_EQ(chunk_count(6, 5), 2u);
    EXPECT_EQ(chunk_count(7, 0), 7u);
}

// Each range is one chunk: it starts at a multiple of the chunk size and runs to the next one
// (or to the end), and every index is visited once.
TEST(parallel_for, visits_every_index_once_in_whole_chunks) {
    const std::size_t counts[] = {0, 1, 2, 7, 1000, 100003};
    const std::size_t chunk_sizes[] = {0, 1, 3, 64, 1000, 200000};
    for (const int threads : thread_counts) {
        for (const std::size_t count : counts) {
            for (const std::size_t chunk : chunk_sizes) {
                SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(count) +
                             " indices, chunks of " + std::to_string(chunk));
                const std::size_t size = chunk == 0 ? 1 : chunk;
                std::unique_ptr<std::atomic<int>[]> visits(new std::atomic<int>[count + 1]());
                std::atomic<bool> bad_range{false};
                parallel_for(count, chunk, threads, [&](std::size_t begin, std::size_t end) {
                    if (begin % size != 0 || end != std::min(count, begin + size) || begin >= end)
                        bad_range = true;
                    for (std::size_t i = begin; i < end; ++i) visits[i].fetch_add(1);
                });
                EXPECT_FALSE(bad_range);
                for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(visits[i].load(), 1) << i;
            }
        }
    }
}

// Results written by index are the serial loop's, to the bit, whatever the thread count.
TEST(parallel_for, output_by_index_is_the_serial_output) {
    const std::size_t count = 50000;
    auto compute = [](std::size_t i) {
        float x = float(i) * 0.001f;
        for (int k = 0; k < 20; ++k) x = float(std::sin(double(x)) * 1.5 + double(k) * 1e-3);
        return x;
    };
    std::vector<float> serial(count);
    for (std::size_t i = 0; i < count; ++i) serial[i] = compute(i);
    for (const int threads : thread_counts) {
        for (const std::size_t chunk : {std::size_t(1), std::size_t(97), std::size_t(4096)}) {
            std::vector<float> out(count, -1.0f);
            parallel_for(count, chunk, threads, [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) out[i] = compute(i);
            });
            EXPECT_EQ(std::memcmp(out.data(), serial.data(), count * sizeof(float)), 0)
                << threads << " threads, chunks of " << chunk;
        }
    }
}

// Several chunks throw; the caller gets the lowest one's exception, and every chunk below it has
// run. Repeated so that the threads meet the failures in many orders.
TEST(parallel_for, carries_the_lowest_failing_chunks_exception) {
    const std::size_t chunks = 400;
    for (const int threads : thread_counts) {
        for (int trial = 0; trial < 50; ++trial) {
            const std::size_t lowest = std::size_t(trial * 7 % 300 + 20);
            std::unique_ptr<std::atomic<bool>[]> ran(new std::atomic<bool>[chunks]());
            std::string caught;
            try {
                parallel_for(chunks, 1, threads, [&](std::size_t begin, std::size_t) {
                    ran[begin] = true;
                    if (begin == lowest || begin == lowest + 1 || begin == lowest + 40)
                        throw std::runtime_error("chunk " + std::to_string(begin));
                });
            } catch (const std::runtime_error &e) {
                caught = e.what();
            }
            ASSERT_EQ(caught, "chunk " + std::to_string(lowest)) << threads << " threads";
            for (std::size_t c = 0; c < lowest; ++c) ASSERT_TRUE(ran[c]) << "chunk " << c << " was skipped";
        }
    }
}

TEST(parallel_for, carries_an_allocation_failure_and_keeps_working) {
    for (const int threads : thread_counts) {
        bool caught = false;
        try {
            parallel_for(1000, 10, threads, [&](std::size_t begin, std::size_t) {
                if (begin == 500) throw std::bad_alloc();
            });
        } catch (const std::bad_alloc &) {
            caught = true;
        }
        EXPECT_TRUE(caught) << threads << " threads";

        // The workers serve the next call as before.
        std::vector<int> out(1000, 0);
        parallel_for(out.size(), 10, threads, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) out[i] = int(i) * 2;
        });
        for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], int(i) * 2);
    }
}

// A call from inside a body runs serially on that body's thread.
TEST(parallel_for, nested_calls_run_on_the_calling_thread) {
    const std::size_t outer = 64, inner = 100;
    std::vector<int> out(outer * inner, 0);
    std::atomic<bool> moved{false};
    parallel_for(outer, 1, 8, [&](std::size_t begin, std::size_t) {
        const std::thread::id self = std::this_thread::get_id();
        parallel_for(inner, 7, 8, [&](std::size_t b, std::size_t e) {
            if (std::this_thread::get_id() != self) moved = true;
            for (std::size_t i = b; i < e; ++i) out[begin * inner + i] = int(begin * inner + i);
        });
    });
    EXPECT_FALSE(moved);
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], int(i));
}

// Two threads that call at once both get their whole result (one may run serially).
TEST(parallel_for, concurrent_callers_both_finish) {
    std::vector<long> a(300000, 0), b(300000, 0);
    auto fill = [](std::vector<long> &v, long factor) {
        for (int round = 0; round < 20; ++round) {
            parallel_for(v.size(), 1000, 4, [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) v[i] += long(i) * factor;
            });
        }
    };
    std::thread other([&] { fill(b, 3); });
    fill(a, 2);
    other.join();
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i], 20 * long(i) * 2);
        ASSERT_EQ(b[i], 20 * long(i) * 3);
    }
}

// With several threads the work is shared: the first chunk waits until another thread has
// taken a chunk (it gives up after a minute, which only a pool without workers would need).
TEST(parallel_for, more_than_one_thread_takes_chunks) {
    std::mutex mutex;
    std::set<std::thread::id> seen;
    std::atomic<bool> shared{false};
    parallel_for(64, 1, 4, [&](std::size_t begin, std::size_t) {
        {
            std::lock_guard lock(mutex);
            seen.insert(std::this_thread::get_id());
            if (seen.size() > 1) shared = true;
        }
        if (begin == 0) {
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!shared && std::chrono::steady_clock::now() < give_up)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_TRUE(shared);
}

// One thread is the plain loop: every chunk in order on the caller.
TEST(parallel_for, one_thread_is_a_plain_loop_on_the_caller) {
    std::optional<std::string> saved;
    if (const char *old = getenv("ZEL_THREADS")) saved = old;
    setenv("ZEL_THREADS", "1", 1);
    std::vector<std::size_t> order;
    bool elsewhere = false;
    const std::thread::id self = std::this_thread::get_id();
    parallel_for(100, 9, [&](std::size_t begin, std::size_t) {
        order.push_back(begin);
        if (std::this_thread::get_id() != self) elsewhere = true;
    });
    if (saved) {
        setenv("ZEL_THREADS", saved->c_str(), 1);
    } else {
        unsetenv("ZEL_THREADS");
    }
    EXPECT_FALSE(elsewhere);
    std::vector<std::size_t> expected;
    for (std::size_t b = 0; b < 100; b += 9) expected.push_back(b);
    EXPECT_EQ(order, expected);
}

// A child made by fork() has none of the parent's workers; its calls still finish.
TEST(parallel_for, works_in_a_forked_child) {
    std::vector<int> warm(1000);
    parallel_for(warm.size(), 10, 4, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) warm[i] = 1;
    });
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::vector<int> out(1000, 0);
        parallel_for(out.size(), 10, 4, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) out[i] = int(i);
        });
        for (std::size_t i = 0; i < out.size(); ++i)
            if (out[i] != int(i)) _exit(1);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// ---- parallel_for_ordered ----------------------------------------------------------------

// done() sees the chunks in order on the caller, each after its body, and no body runs more
// than `window` chunks ahead of the last one taken; the output kept in window slots is the
// serial loop's.
TEST(parallel_for_ordered, takes_every_chunk_in_order_within_the_window) {
    const std::size_t count = 1003;
    for (const int threads : thread_counts) {
        for (const std::size_t chunk : {std::size_t(1), std::size_t(7), std::size_t(200)}) {
            for (const std::size_t window : {std::size_t(0), std::size_t(1), std::size_t(3), std::size_t(32)}) {
                SCOPED_TRACE(std::to_string(threads) + " threads, chunks of " + std::to_string(chunk) + ", window " +
                             std::to_string(window));
                const std::size_t slots = std::max<std::size_t>(window, 1);
                const std::size_t chunks = chunk_count(count, chunk);
                std::vector<std::vector<std::size_t>> slot(slots);
                std::unique_ptr<std::atomic<bool>[]> formatted(new std::atomic<bool>[chunks]());
                std::atomic<std::size_t> taken{0};
                std::atomic<bool> too_early{false};
                std::vector<std::size_t> out, order;
                bool elsewhere = false;
                const std::thread::id self = std::this_thread::get_id();
                parallel_for_ordered(
                    count, chunk, threads, window,
                    [&](std::size_t begin, std::size_t end) {
                        const std::size_t c = begin / chunk;
                        if (c >= taken.load() + slots) too_early = true;
                        std::vector<std::size_t> &mine = slot[c % slots];
                        mine.clear();
                        for (std::size_t i = begin; i < end; ++i) mine.push_back(i * i);
                        formatted[c] = true;
                    },
                    [&](std::size_t c) {
                        if (std::this_thread::get_id() != self || !formatted[c]) elsewhere = true;
                        order.push_back(c);
                        out.insert(out.end(), slot[c % slots].begin(), slot[c % slots].end());
                        taken = c + 1;
                    });
                EXPECT_FALSE(too_early);
                EXPECT_FALSE(elsewhere);
                ASSERT_EQ(order.size(), chunks);
                for (std::size_t c = 0; c < chunks; ++c) ASSERT_EQ(order[c], c);
                ASSERT_EQ(out.size(), count);
                for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(out[i], i * i);
            }
        }
    }
}

// A failing body: every chunk below the lowest failing one is taken, none from it on, and its
// exception comes back. A failing done(): its exception comes back and no body starts beyond
// the window.
TEST(parallel_for_ordered, carries_failures_of_bodies_and_of_done) {
    const std::size_t chunks = 120, window = 4;
    for (const int threads : thread_counts) {
        for (int trial = 0; trial < 20; ++trial) {
            const std::size_t lowest = std::size_t(trial * 13 % 100 + 10);
            std::vector<std::size_t> taken;
            std::string caught;
            try {
                parallel_for_ordered(
                    chunks, 1, threads, window,
                    [&](std::size_t begin, std::size_t) {
                        if (begin == lowest || begin == lowest + 2)
                            throw std::runtime_error("chunk " + std::to_string(begin));
                    },
                    [&](std::size_t c) { taken.push_back(c); });
            } catch (const std::runtime_error &e) {
                caught = e.what();
            }
            ASSERT_EQ(caught, "chunk " + std::to_string(lowest)) << threads << " threads";
            ASSERT_EQ(taken.size(), lowest);
            for (std::size_t c = 0; c < lowest; ++c) ASSERT_EQ(taken[c], c);

            std::atomic<std::size_t> highest_started{0};
            caught.clear();
            try {
                parallel_for_ordered(
                    chunks, 1, threads, window,
                    [&](std::size_t begin, std::size_t) {
                        std::size_t seen = highest_started.load();
                        while (begin > seen && !highest_started.compare_exchange_weak(seen, begin)) {
                        }
                        if (begin == lowest + 1) throw std::runtime_error("a later body");
                    },
                    [&](std::size_t c) {
                        if (c == lowest) throw std::runtime_error("done " + std::to_string(c));
                    });
            } catch (const std::runtime_error &e) {
                caught = e.what();
            }
            ASSERT_EQ(caught, "done " + std::to_string(lowest)) << threads << " threads";
            EXPECT_LT(highest_started.load(), lowest + window + 1);
        }
    }
}

// One thread, one chunk or a call from inside a body: body and done alternate on the caller.
TEST(parallel_for_ordered, serial_cases_alternate_body_and_done_on_the_caller) {
    struct Case {
        int threads;
        std::size_t count;
    };
    for (const Case c : {Case{1, 50}, Case{8, 5}}) {
        std::vector<std::string> events;
        const std::thread::id self = std::this_thread::get_id();
        bool elsewhere = false;
        parallel_for_ordered(
            c.count, 5, c.threads, 2,
            [&](std::size_t begin, std::size_t) {
                if (std::this_thread::get_id() != self) elsewhere = true;
                events.push_back("body " + std::to_string(begin / 5));
            },
            [&](std::size_t chunk) { events.push_back("done " + std::to_string(chunk)); });
        EXPECT_FALSE(elsewhere);
        std::vector<std::string> expected;
        for (std::size_t k = 0; k < chunk_count(c.count, 5); ++k) {
            expected.push_back("body " + std::to_string(k));
            expected.push_back("done " + std::to_string(k));
        }
        EXPECT_EQ(events, expected);
    }
    std::atomic<bool> moved{false};
    parallel_for(8, 1, 4, [&](std::size_t, std::size_t) {
        const std::thread::id self = std::this_thread::get_id();
        parallel_for_ordered(
            20, 2, 4, 2,
            [&](std::size_t, std::size_t) {
                if (std::this_thread::get_id() != self) moved = true;
            },
            [&](std::size_t) {
                if (std::this_thread::get_id() != self) moved = true;
            });
    });
    EXPECT_FALSE(moved);
}

}  // namespace
}  // namespace zel
