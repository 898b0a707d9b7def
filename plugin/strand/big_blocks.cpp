// Big blocks: anonymous mappings on Linux, the heap elsewhere and in the sanitizer build.
#include "strand/big_blocks.h"

#include <cstdint>
#include <new>

#if defined(__linux__) && !defined(ZEL_POOL_DIRECT)
#define ZEL_BIG_BLOCKS_MAPPED 1
#include <sys/mman.h>
#endif

namespace zel {

#ifdef ZEL_BIG_BLOCKS_MAPPED

namespace {

void *map(size_t bytes) {
    void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

bool aligned(const void *p) { return (uintptr_t(p) & (big_block_size - 1)) == 0; }

}  // namespace

void *take_big_block(bool huge_pages) {
    // The kernel usually places a mapping next to the last one, so after the first block an
    // exact request tends to come back aligned; otherwise twice the size is mapped and the
    // misaligned ends are cut off.
    void *block = map(big_block_size);
    if (block == nullptr) return nullptr;
    if (!aligned(block)) {
        munmap(block, big_block_size);
        std::byte *span = static_cast<std::byte *>(map(2 * big_block_size));
        if (span == nullptr) return nullptr;
        const uintptr_t start = uintptr_t(span);
        const size_t head = ((start + big_block_size - 1) & ~(big_block_size - 1)) - start;
        if (head != 0) munmap(span, head);
        if (head != big_block_size) munmap(span + head + big_block_size, big_block_size - head);
        block = span + head;
    }
    if (huge_pages) madvise(block, big_block_size, MADV_HUGEPAGE);
    return block;
}

void give_back_big_block(void *block) {
    if (block != nullptr) munmap(block, big_block_size);
}

#else

// The throwing form, caught: a failed block is its caller's to handle, and the nothrow
// allocations of a run are the ones whose failure a run reports.
void *take_big_block(bool) {
    try {
        return new (std::align_val_t(big_block_size)) std::byte[big_block_size]();
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

void give_back_big_block(void *block) {
    if (block != nullptr) ::operator delete[](block, std::align_val_t(big_block_size));
}

#endif

}  // namespace zel
