// The strand store.
#include "generate/strand_store.h"

#include <new>

namespace zel {

namespace {
// The strictest alignment of the built-in types, which serves whichever member a piece holds.
constexpr size_t alignment = alignof(std::max_align_t);
// Rounding each size up keeps the cursor aligned for the next piece: with an alignment of 16, 40
// bytes take 48.
size_t rounded(size_t size) { return (size + alignment - 1) / alignment * alignment; }
}  // namespace

void *StrandStore::take(size_t size) {
    size = rounded(size);
#ifdef ZEL_POOL_DIRECT
    left_ = 0;  // every piece a block of its own
#endif
    if (size > left_) {
#ifdef ZEL_POOL_DIRECT
        const size_t bytes = size;
#else
        // A piece larger than block_size gets a block of exactly its size, which it fills
        // completely.
        const size_t bytes = size > block_size ? size : block_size;
#endif
        std::byte *block = new (std::nothrow) std::byte[bytes];
        if (block == nullptr) return nullptr;
        try {
            blocks_.emplace_back(block);
        } catch (const std::bad_alloc &) {
            // The vector does not own the block yet, so it is freed here; cursor_ and left_ still
            // describe the previous block.
            delete[] block;
            return nullptr;
        }
        cursor_ = block;
        left_ = bytes;
    }
    void *piece = cursor_;
    cursor_ += size;
    left_ -= size;
    return piece;
}

void StrandStore::release_all() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    cursor_ = nullptr;
    left_ = 0;
}

}  // namespace zel
