// Fresh memory made resident, a piece per thread.
#include "generate_fast/resident_memory.h"

#include "memory/big_blocks.h"
#include "memory/prefault.h"
#include "threads/parallel_for.h"

#include <algorithm>
#include <cstdint>

namespace zel {

namespace {

constexpr uintptr_t page = 4096;
constexpr size_t serial_pieces = 2;

}  // namespace

void make_resident(const std::vector<std::pair<void *, void *>> &ranges, int threads) {
    std::vector<std::pair<std::byte *, std::byte *>> pieces;
    for (const auto &[first, second] : ranges)
        for (std::byte *p = static_cast<std::byte *>(first); p < second; p += big_block_size)
            pieces.emplace_back(p, std::min(p + big_block_size, static_cast<std::byte *>(second)));
    // A few pieces are quicker on the calling thread than on woken workers.
    if (pieces.size() <= serial_pieces) threads = 1;
    parallel_for(pieces.size(), 1, threads, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            auto [from, to] = pieces[i];
            if (populate_pages(from, to)) continue;
            // Without the kernel's help: a write of each page's first byte, as it is.
            std::byte *p = reinterpret_cast<std::byte *>(uintptr_t(from) & ~(page - 1));
            if (p < from) p += page;
            for (; p < to; p += page) *static_cast<volatile std::byte *>(p) = *p;
        }
    });
}

}  // namespace zel
