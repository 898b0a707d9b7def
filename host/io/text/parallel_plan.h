// How the writers and readers share out the work of a large model.
#pragma once

#include "io/text/work_meter.h"
#include "threads/thread_count.h"

#include <cstddef>

namespace zel::host::io {

// How a writer or reader shares out its work. One thread is the serial path; the block sizes
// are what a block holds (tests make them small, so that a small model crosses many blocks).
struct ParallelPlan {
    int threads = 1;
    size_t vertices_per_block = 16384;
    size_t surfaces_per_block = 4096;
    size_t bytes_per_block = size_t(1) << 20;  // readers: text per block
    WorkMeter *meter = nullptr;                // where the work reports how far it got; none when null

    // The run's thread count (threads/thread_count.h) with the usual blocks.
    static ParallelPlan for_run() { return ParallelPlan{.threads = run_thread_count()}; }
    // Whether `count` items are worth splitting into blocks of `per_block`.
    bool splits(size_t count, size_t per_block) const { return threads > 1 && count > per_block; }
};

}  // namespace zel::host::io
