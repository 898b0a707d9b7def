// Memory for the strands of one run: records and polylines are cut from large blocks instead of
// being allocated one by one, and all of it goes back at once with the list. A run of a million
// strands then costs about a hundred blocks, and the allocator is not left with millions of small
// freed pieces to merge at the next large request.
//
// The first blocks come from the heap, 64 KiB doubling to 1 MiB, so that a small run takes little;
// after them come big blocks (memory/big_blocks.h), which a large run fills with one page fault
// each instead of one per 4 KiB.
//
// With ZEL_POOL_DIRECT defined (the sanitizer build) every piece is its own allocation, so the
// sanitizers see each strand's life, as they see the host's pooled items.
#pragma once

#include <cstddef>
#include <vector>

namespace zel {

class StrandStore {
public:
    StrandStore() = default;
    ~StrandStore() { release_all(); }
    StrandStore(const StrandStore &) = delete;
    StrandStore &operator=(const StrandStore &) = delete;

    // `size` bytes aligned to `alignment` (a power of two, at most that of std::max_align_t),
    // or nullptr when memory runs out.
    void *take(size_t size, size_t alignment);
    // take() `count` times into out[0..count); returns how many were taken before memory ran out.
    size_t take_many(size_t size, size_t alignment, size_t count, void **out);
    // Gives every block back. What was taken must no longer be used.
    void release_all();

    // The blocks taken so far, in order, and which of them are big blocks (big_block_size bytes,
    // memory/big_blocks.h): a caller that fills the pieces of many new blocks on several threads
    // can make those blocks resident first, a block per thread, instead of faulting the pages of
    // one block from many threads at once.
    size_t block_count() const { return blocks_.size(); }
    void *big_block(size_t i) const { return blocks_[i].big ? blocks_[i].memory : nullptr; }

private:
    struct Block {
        void *memory;
        bool big;  // from take_big_blocks, else from the heap
    };
    bool add_block(size_t size);

    std::vector<Block> blocks_;
    std::byte *cursor_ = nullptr;
    size_t left_ = 0;
    size_t heap_blocks_ = 0;  // heap blocks taken so far of those that come before big blocks
};

}  // namespace zel
