#include "scene/chunk_memory.h"

#include <cstdint>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace zel::host {

namespace {

bool is_huge(size_t bytes) { return bytes >= huge_page_bytes && bytes % huge_page_bytes == 0; }

}  // namespace

void *allocate_chunk(size_t bytes) {
#ifdef __linux__
    if (is_huge(bytes)) {
        // Map one page more than asked and trim both ends to a 2 MiB boundary: mmap itself
        // only promises 4 KiB alignment, and a huge page needs an aligned 2 MiB range.
        size_t mapped = bytes + huge_page_bytes;
        void *area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED) throw std::bad_alloc();
        uintptr_t start = reinterpret_cast<uintptr_t>(area);
        uintptr_t aligned = (start + huge_page_bytes - 1) & ~uintptr_t(huge_page_bytes - 1);
        if (aligned > start) munmap(area, aligned - start);
        uintptr_t end = start + mapped, chunk_end = aligned + bytes;
        if (end > chunk_end) munmap(reinterpret_cast<void *>(chunk_end), end - chunk_end);
        void *chunk = reinterpret_cast<void *>(aligned);
        madvise(chunk, bytes, MADV_HUGEPAGE);  // only advice: without huge pages it still works
        return chunk;
    }
#endif
    return ::operator new(bytes);
}

void free_chunk(void *chunk, size_t bytes) noexcept {
#ifdef __linux__
    if (is_huge(bytes)) {
        munmap(chunk, bytes);
        return;
    }
#endif
    ::operator delete(chunk);  // unsized: clang has no sized delete without -fsized-deallocation
}

}  // namespace zel::host
