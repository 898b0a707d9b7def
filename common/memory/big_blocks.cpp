// Big blocks: anonymous mappings on Linux, the heap elsewhere and in the sanitizer build.
#include "memory/big_blocks.h"

#include <cstdint>
#include <new>

#if defined(__linux__) && !defined(ZEL_POOL_DIRECT)
#define ZEL_BIG_BLOCKS_MAPPED 1
#include <sys/mman.h>
#endif

namespace zel {

namespace {

size_t whole_blocks(size_t bytes) { return (bytes + big_block_size - 1) & ~(big_block_size - 1); }

}  // namespace

#ifdef ZEL_BIG_BLOCKS_MAPPED

namespace {

void *map(size_t bytes) {
    void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

bool aligned(const void *p) { return (uintptr_t(p) & (big_block_size - 1)) == 0; }

}  // namespace

void *take_big_blocks(size_t bytes) {
    if (bytes == 0 || bytes > SIZE_MAX - 2 * big_block_size) return nullptr;
    bytes = whole_blocks(bytes);
    // The kernel usually places a mapping next to the last one, so after the first block an
    // exact request tends to come back aligned; otherwise one block more is mapped and the
    // misaligned ends are cut off.
    void *blocks = map(bytes);
    if (blocks == nullptr) return nullptr;
    if (!aligned(blocks)) {
        munmap(blocks, bytes);
        std::byte *span = static_cast<std::byte *>(map(bytes + big_block_size));
        if (span == nullptr) return nullptr;
        const uintptr_t start = uintptr_t(span);
        const size_t head = ((start + big_block_size - 1) & ~(big_block_size - 1)) - start;
        if (head != 0) munmap(span, head);
        munmap(span + head + bytes, big_block_size - head);
        blocks = span + head;
    }
    return blocks;
}

void give_back_big_blocks(void *blocks, size_t bytes) {
    if (blocks != nullptr) munmap(blocks, whole_blocks(bytes));
}

#else

// The throwing form, caught: a failed block is its caller's to handle.
void *take_big_blocks(size_t bytes) {
    if (bytes == 0 || bytes > SIZE_MAX - 2 * big_block_size) return nullptr;
    try {
        return new (std::align_val_t(big_block_size)) std::byte[whole_blocks(bytes)]();
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

void give_back_big_blocks(void *blocks, size_t) {
    if (blocks != nullptr) ::operator delete[](blocks, std::align_val_t(big_block_size));
}

#endif

}  // namespace zel
