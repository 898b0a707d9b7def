// Pools for the scene's small items (vertices, surfaces, corners, list cells).
//
// Items come from chunks that are never moved, so an item keeps its address for its whole life,
// and a freed item goes on a free list for the next request: a hair object of millions of items
// costs a few large allocations, not millions of small ones. Freeing an item writes only its
// first pointer-sized word (the free-list link). Chunks double in size as a pool grows; once
// they reach 2 MiB they are big blocks (memory/big_blocks.h), smaller ones come from the heap.
//
// When a run has more than one thread (threads/thread_count.h), the pages of big chunks are
// faulted in ahead of the cursor on a background thread (memory/prefault.h), a few MiB at a
// time, and the next chunk is mapped and its first pages faulted in before the current one is
// full: a pool that grows by millions of items never waits for the kernel to zero a page. At
// most prefault_distance bytes past the cursor are made resident ahead of their use. With one
// thread nothing runs in the background.
//
// With ZEL_POOL_DIRECT defined (the sanitizer build) every item is its own new/delete, so the
// sanitizers see each item's life: a use after free or a leak is reported at the item.
//
// Items must be trivially destructible: dropping a pool releases its chunks without visiting
// the items.
#pragma once

#include "memory/big_blocks.h"
#include "memory/prefault.h"
#include "threads/thread_count.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#ifdef ZEL_POOL_DIRECT
#include <unordered_set>
#endif

namespace zel::host {

// With `leaks_reported` set, items still out when the pool ends are left to the leak checker
// in the direct build instead of being deleted: lists that a caller never freed then show up
// as leaks, with the stack that obtained them.
template <class T, bool leaks_reported = false> class Pool {
    static_assert(std::is_trivially_destructible_v<T>, "pool items are dropped without a destructor");

public:
    Pool() = default;
    Pool(const Pool &) = delete;
    Pool &operator=(const Pool &) = delete;
    ~Pool() {
#ifdef ZEL_POOL_DIRECT
        if (!leaks_reported)
            for (T *item : items_) delete item;
#else
        ahead_.forget();
        for (const Chunk &c : chunks_) free_chunk(c.slots, c.bytes);
        if (spare_.slots != nullptr) free_chunk(spare_.slots, spare_.bytes);
#endif
    }

    template <class... Args> T *make(Args &&...args) {
        ++live_;
#ifdef ZEL_POOL_DIRECT
        T *item = new T{std::forward<Args>(args)...};
        items_.insert(item);
        return item;
#else
        return new (take_slot()) T{std::forward<Args>(args)...};
#endif
    }

    void release(T *item) {
        if (item == nullptr) return;
        --live_;
#ifdef ZEL_POOL_DIRECT
        items_.erase(item);
        delete item;
#else
        Slot *slot = reinterpret_cast<Slot *>(item);
        slot->next = free_;
        free_ = slot;
#endif
    }

    size_t live() const { return live_; }

    // Whether freed items wait to be taken again (make() takes them first).
    bool has_freed() const {
#ifdef ZEL_POOL_DIRECT
        return false;
#else
        return free_ != nullptr;
#endif
    }

    // For building many items at once: the next `n` slots that make() would hand out (none may
    // be waiting freed: has_freed() false), as runs of neighbouring slots, appended to `runs`.
    // They count as live; each must be constructed in place (new (slot) T{...}) before use.
    // When memory runs out part way the slots taken are given back before std::bad_alloc goes on.
    void take_runs(size_t n, std::vector<std::pair<T *, size_t>> &runs) {
#ifdef ZEL_POOL_DIRECT
        const size_t first = runs.size();
        try {
            for (size_t i = 0; i < n; ++i) {
                runs.emplace_back(nullptr, 1);
                runs.back().first = make();
            }
        } catch (...) {
            if (runs.size() > first && runs.back().first == nullptr) runs.pop_back();
            for (size_t r = first; r < runs.size(); ++r) release(runs[r].first);
            runs.resize(first);
            throw;
        }
#else
        static_assert(sizeof(Slot) == sizeof(T), "a run steps from item to item");
        const size_t first = runs.size();
        try {
            while (n > 0) {
                // The taker writes the slots on several threads, faulting in their pages side
                // by side: nothing is asked of the background thread, which would do it alone.
                if (cursor_ == limit_) advance(false);
                const size_t k = std::min(n, size_t(limit_ - cursor_));
                T *start = reinterpret_cast<T *>(cursor_);
                if (runs.size() > first && reinterpret_cast<Slot *>(runs.back().first) + runs.back().second == cursor_)
                    runs.back().second += k;
                else
                    runs.emplace_back(start, k);
                cursor_ += k;
                live_ += k;
                n -= k;
            }
        } catch (...) {
            give_back(runs, first);
            throw;
        }
#endif
    }

    // Releases the slots of runs[first...] (taken by take_runs or take_slots) and drops those
    // runs: what a batch that cannot be used gives back.
    void give_back(std::vector<std::pair<T *, size_t>> &runs, size_t first = 0) {
        for (size_t r = first; r < runs.size(); ++r)
            for (size_t i = 0; i < runs[r].second; ++i) release(runs[r].first + i);
        runs.resize(first);
    }

    // The next `n` slots that make() would hand out, freed ones first (in the order make()
    // takes them), then new ones as take_runs gives them; appended to `runs` and counted live
    // alike. When memory runs out part way every slot taken is given back before std::bad_alloc
    // goes on.
    void take_slots(size_t n, std::vector<std::pair<T *, size_t>> &runs) {
#ifdef ZEL_POOL_DIRECT
        take_runs(n, runs);
#else
        const size_t first = runs.size();
        try {
            while (n > 0 && free_ != nullptr) {
                T *item = reinterpret_cast<T *>(free_);
                if (runs.size() == first || runs.back().first + runs.back().second != item)
                    runs.emplace_back(item, 0);
                free_ = free_->next;
                ++runs.back().second;
                ++live_;
                --n;
            }
            take_runs(n, runs);
        } catch (...) {
            give_back(runs, first);
            throw;
        }
#endif
    }

    // How far past the cursor pages are faulted in ahead.
    static constexpr size_t prefault_distance = 2 * big_block_size;

    // Visits every item that may be live. In chunk mode this includes freed items, whose
    // memory past the first word still holds what was there when they were freed; callers
    // clear what they test for before releasing an item.
    template <class F> void for_each_slot(F &&f) {
#ifdef ZEL_POOL_DIRECT
        for (T *item : items_) f(item);
#else
        for (size_t c = 0; c < chunks_.size(); ++c) {
            Slot *slots = chunks_[c].slots;
            size_t used = (c + 1 == chunks_.size()) ? size_t(cursor_ - slots) : chunks_[c].count;
            for (size_t i = 0; i < used; ++i) f(reinterpret_cast<T *>(&slots[i]));
        }
#endif
    }

private:
    size_t live_ = 0;
#ifdef ZEL_POOL_DIRECT
    std::unordered_set<T *> items_;
#else
    union Slot {
        Slot *next;
        alignas(T) unsigned char bytes[sizeof(T)];
    };
    static_assert(alignof(Slot) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "chunks are aligned as operator new aligns");
    static constexpr size_t first_chunk = 256;                        // items
    static constexpr size_t largest_chunk_bytes = 32 * big_block_size;  // 64 MiB

    // `bytes` for a chunk: big blocks from 2 MiB, the heap below; throws std::bad_alloc when
    // there is no memory.
    static void *allocate_chunk(size_t bytes) {
        if (bytes < big_block_size) return ::operator new(bytes);
        void *chunk = take_big_blocks(bytes);
        if (chunk == nullptr) throw std::bad_alloc();
        return chunk;
    }
    static void free_chunk(void *chunk, size_t bytes) noexcept {
        if (bytes < big_block_size)
            ::operator delete(chunk);  // unsized: clang has no sized delete without -fsized-deallocation
        else
            give_back_big_blocks(chunk, bytes);
    }

    struct Chunk {
        Slot *slots = nullptr;
        size_t count = 0;  // items
        size_t bytes = 0;  // as allocated: whole big blocks may hold a part of an item more
    };

    void *take_slot() {
        if (free_ != nullptr) {
            Slot *slot = free_;
            free_ = slot->next;
            return slot;
        }
        if (cursor_ == limit_) advance();
        return cursor_++;
    }

    static size_t whole_blocks(size_t bytes) {
        return bytes >= big_block_size ? (bytes + big_block_size - 1) / big_block_size * big_block_size : bytes;
    }
    size_t next_chunk_bytes() const {
        if (chunks_.empty()) return first_chunk * sizeof(Slot);
        return whole_blocks(std::min(chunks_.back().bytes * 2, largest_chunk_bytes));
    }
    Chunk new_chunk() {
        const size_t bytes = next_chunk_bytes();
        return Chunk{static_cast<Slot *>(allocate_chunk(bytes)), bytes / sizeof(Slot), bytes};
    }

    // The cursor reached limit_: the end of the chunk, or the point to look ahead again.
    void advance(bool look = true) {
        if (cursor_ == end_) {
            Chunk chunk = spare_.slots != nullptr ? spare_ : new_chunk();
            try {
                chunks_.push_back(chunk);
            } catch (...) {
                if (spare_.slots == nullptr) free_chunk(chunk.slots, chunk.bytes);
                throw;
            }
            asked_to_ = spare_.slots != nullptr ? spare_asked_to_ : chunk.slots;
            spare_ = Chunk{};
            cursor_ = chunk.slots;
            end_ = cursor_ + chunk.count;
            // Whether to look ahead is decided per chunk: the run's thread count may change.
            prefault_ = next_chunk_bytes() >= big_block_size && run_thread_count() > 1 && prefault_supported();
        }
        limit_ = end_;
        if (prefault_ && look) look_ahead();
    }

    // Asks for the pages up to prefault_distance past the cursor, in this chunk and the next
    // (mapped now when needed), and sets where to ask again: a quarter of the way on.
    void look_ahead() {
        const size_t ahead_items = prefault_distance / sizeof(Slot);
        const bool big = chunks_.back().bytes >= big_block_size;
        const size_t left = size_t(end_ - cursor_);
        if (big && asked_to_ < end_) {
            Slot *to = left > ahead_items ? cursor_ + ahead_items : end_;
            if (to > asked_to_) {
                ahead_.ask(asked_to_, to);
                asked_to_ = to;
            }
        }
        if (left < ahead_items) {
            if (spare_.slots == nullptr) {
                // Mapping costs no faults; memory that runs out here is the next grow's to report.
                try {
                    spare_ = new_chunk();
                } catch (const std::bad_alloc &) {
                    spare_ = Chunk{};
                }
                spare_asked_to_ = spare_.slots;
            }
            if (spare_.slots != nullptr && spare_.bytes >= big_block_size) {
                Slot *to = spare_.slots + std::min(spare_.count, ahead_items - left);
                if (to > spare_asked_to_) {
                    ahead_.ask(spare_asked_to_, to);
                    spare_asked_to_ = to;
                }
            }
        }
        const size_t step = std::max<size_t>(ahead_items / 4, 1);
        if (left > step) limit_ = cursor_ + step;
    }

    std::vector<Chunk> chunks_;
    Slot *free_ = nullptr;
    Slot *cursor_ = nullptr;
    Slot *end_ = nullptr;
    Slot *limit_ = nullptr;  // end_, or before it where look_ahead runs next
    // Looking ahead: the next chunk once mapped, and how far each chunk's pages were asked for.
    bool prefault_ = false;
    Chunk spare_{};
    Slot *asked_to_ = nullptr;
    Slot *spare_asked_to_ = nullptr;
    PrefaultAhead ahead_;
#endif
};

}  // namespace zel::host
