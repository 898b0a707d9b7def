// Pools for the scene's small items (vertices, surfaces, corners, list cells).
//
// Items come from chunks that are never moved, so an item keeps its address for its whole life,
// and a freed item goes on a free list for the next request: a hair object of millions of items
// costs a few large allocations, not millions of small ones. Freeing an item writes only its
// first pointer-sized word (the free-list link). Chunks double in size as a pool grows; once
// they reach 2 MiB they are big blocks of whole huge pages (memory/big_blocks.h), smaller ones
// come from the heap.
//
// With ZEL_POOL_DIRECT defined (the sanitizer build) every item is its own new/delete, so the
// sanitizers see each item's life: a use after free or a leak is reported at the item.
//
// Items must be trivially destructible: dropping a pool releases its chunks without visiting
// the items.
#pragma once

#include "memory/big_blocks.h"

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
        for (const Chunk &c : chunks_) free_chunk(c.slots, c.bytes);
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
        void *chunk = take_big_blocks(bytes, true);
        if (chunk == nullptr) throw std::bad_alloc();
        return chunk;
    }
    static void free_chunk(void *chunk, size_t bytes) noexcept {
        if (bytes < big_block_size)
            ::operator delete(chunk);  // unsized: clang has no sized delete without -fsized-deallocation
        else
            give_back_big_blocks(chunk, bytes);
    }

    void *take_slot() {
        if (free_ != nullptr) {
            Slot *slot = free_;
            free_ = slot->next;
            return slot;
        }
        if (cursor_ == end_) grow();
        return cursor_++;
    }
    void grow() {
        size_t bytes = chunks_.empty() ? first_chunk * sizeof(Slot) : std::min(chunks_.back().bytes * 2, largest_chunk_bytes);
        if (bytes >= big_block_size) bytes = (bytes + big_block_size - 1) / big_block_size * big_block_size;
        Chunk chunk{static_cast<Slot *>(allocate_chunk(bytes)), bytes / sizeof(Slot), bytes};
        try {
            chunks_.push_back(chunk);
        } catch (...) {
            free_chunk(chunk.slots, bytes);
            throw;
        }
        cursor_ = chunk.slots;
        end_ = cursor_ + chunk.count;
    }

    struct Chunk {
        Slot *slots;
        size_t count;  // items
        size_t bytes;  // as allocated: whole huge pages may hold a part of an item more
    };
    std::vector<Chunk> chunks_;
    Slot *free_ = nullptr;
    Slot *cursor_ = nullptr;
    Slot *end_ = nullptr;
#endif
};

}  // namespace zel::host
