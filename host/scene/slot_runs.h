// Slots of a pool taken many at once (Pool::take_runs, take_slots) as runs of neighbouring
// slots, and a cursor that walks them from any position, so that threads can fill their own
// parts of one batch.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace zel::host {

template <class T> using Runs = std::vector<std::pair<T *, size_t>>;

// The position of each run's first slot in the batch.
template <class T> std::vector<size_t> run_starts(const Runs<T> &runs) {
    std::vector<size_t> starts;
    starts.reserve(runs.size());
    size_t at = 0;
    for (const auto &r : runs) {
        starts.push_back(at);
        at += r.second;
    }
    return starts;
}

// Walks the slots of runs from a position on.
template <class T> class RunCursor {
public:
    RunCursor(const Runs<T> &runs, const std::vector<size_t> &starts, size_t at) : runs_(runs) {
        if (starts.empty()) return;  // no slots: next() is never called
        run_ = size_t(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
        offset_ = at - starts[run_];
    }
    T *next() {
        while (offset_ == runs_[run_].second) {
            ++run_;
            offset_ = 0;
        }
        return runs_[run_].first + offset_++;
    }

private:
    const Runs<T> &runs_;
    size_t run_ = 0, offset_ = 0;
};

}  // namespace zel::host
