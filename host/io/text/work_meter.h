// How far a read or a write has got, for a progress display on another thread: the reader or
// writer sets the total and moves `done` on now and then (per block, or every few thousand
// items), never per item.
#pragma once

#include <atomic>
#include <cstdint>

namespace zel::host::io {

struct WorkMeter {
    std::atomic<const char *> stage{""};  // what the work is doing now: a text that lives on
    std::atomic<uint64_t> done{0};
    std::atomic<uint64_t> total{0};  // 0: the share is not known

    void start(const char *what, uint64_t work) {
        done.store(0, std::memory_order_relaxed);
        total.store(work, std::memory_order_relaxed);
        stage.store(what, std::memory_order_relaxed);
    }
    void add(uint64_t n) { done.fetch_add(n, std::memory_order_relaxed); }
    void reach(uint64_t n) { done.store(n, std::memory_order_relaxed); }
};

// Steps of a meter that may be absent.
inline void meter_start(WorkMeter *m, const char *what, uint64_t work) {
    if (m != nullptr) m->start(what, work);
}
inline void meter_add(WorkMeter *m, uint64_t n) {
    if (m != nullptr) m->add(n);
}
inline void meter_reach(WorkMeter *m, uint64_t n) {
    if (m != nullptr) m->reach(n);
}

// Calls f(item) for every item of `items`, moving the meter on every few thousand.
template <class Items, class F> void for_each_metered(Items &items, WorkMeter *meter, F &&f) {
    constexpr uint32_t step = 65536;
    uint32_t n = 0;
    for (auto &item : items) {
        f(item);
        if (++n == step) {
            meter_add(meter, n);
            n = 0;
        }
    }
    meter_add(meter, n);
}

}  // namespace zel::host::io
