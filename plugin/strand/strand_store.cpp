// The strand store.
#include "strand/strand_store.h"

#include "memory/big_blocks.h"

#include <cstdint>
#include <new>

namespace zel {

namespace {

#ifndef ZEL_POOL_DIRECT
constexpr size_t first_heap_block = size_t(64) << 10;
constexpr size_t heap_block_count = 5;  // 64 KiB to 1 MiB, about 2 MiB in all
#endif

std::byte *heap_block(size_t size) { return new (std::nothrow) std::byte[size]; }

}  // namespace

void *StrandStore::take(size_t size, size_t alignment) {
#ifdef ZEL_POOL_DIRECT
    // Every piece a block of its own.
    (void)alignment;
    left_ = 0;
    if (!add_block(size)) return nullptr;
#else
    const size_t pad = (0 - uintptr_t(cursor_)) & (alignment - 1);  // a power of two
    if (cursor_ == nullptr || pad + size > left_) {
        if (!add_block(size)) return nullptr;
    } else {
        cursor_ += pad;
        left_ -= pad;
    }
#endif
    void *piece = cursor_;
    cursor_ += size;
    left_ -= size;
    return piece;
}

size_t StrandStore::take_many(size_t size, size_t alignment, size_t count, void **out) {
    for (size_t i = 0; i < count; ++i)
        if ((out[i] = take(size, alignment)) == nullptr) return i;
    return count;
}

// A new current block with room for `size` bytes; what is left of the old one stays unused.
bool StrandStore::add_block(size_t size) {
    // Room for the record first, so that the push below cannot fail; doubling, since in the
    // sanitizer build every piece is a block.
    try {
        if (blocks_.size() == blocks_.capacity()) blocks_.reserve(2 * blocks_.size() + 16);
    } catch (const std::bad_alloc &) {
        return false;
    }
    Block block{nullptr, false};
    size_t bytes = size;
#ifndef ZEL_POOL_DIRECT
    const size_t heap_size = first_heap_block << heap_blocks_;
    if (heap_blocks_ < heap_block_count && size <= heap_size) {
        bytes = heap_size;
        ++heap_blocks_;
    } else if (size <= big_block_size) {
        block = {take_big_blocks(big_block_size), true};
        if (block.memory == nullptr) return false;
        bytes = big_block_size;
    }
#endif
    if (block.memory == nullptr) {
        block.memory = heap_block(bytes);
        if (block.memory == nullptr) return false;
    }
    blocks_.push_back(block);
    cursor_ = static_cast<std::byte *>(block.memory);
    left_ = bytes;
    return true;
}

void StrandStore::release_all() {
    for (const Block &block : blocks_) {
        if (block.big)
            give_back_big_blocks(block.memory, big_block_size);
        else
            delete[] static_cast<std::byte *>(block.memory);
    }
    std::vector<Block>().swap(blocks_);
    cursor_ = nullptr;
    left_ = 0;
    heap_blocks_ = 0;
}

}  // namespace zel
