// The thread count of a run, from the CPU affinity mask and ZEL_THREADS.
#include "threads/thread_count.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace zel {

int affinity_core_count() {
    // The mask may be larger than the default cpu_set_t on machines with many CPUs: grow it
    // until the kernel accepts its size.
    for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t *set = CPU_ALLOC(cpus);
        if (set == nullptr) break;
        const size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        const bool ok = sched_getaffinity(0, size, set) == 0;
        const int count = ok ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (ok) return std::clamp(count, 1, max_threads);
    }
    // No mask to be had: what the library knows, or one core.
    return std::clamp(int(std::min(std::thread::hardware_concurrency(), unsigned(max_threads))), 1,
                      max_threads);
}

int parse_thread_count(const char *text) {
    if (text == nullptr || *text == '\0') return 0;
    long value = 0;
    for (const char *c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return 0;
        value = std::min(value * 10 + (*c - '0'), long(max_threads) + 1);
    }
    if (value == 0) return 0;
    return int(std::min(value, long(max_threads)));
}

int run_thread_count() {
    const int asked = parse_thread_count(std::getenv("ZEL_THREADS"));
    return asked > 0 ? asked : affinity_core_count();
}

}  // namespace zel
