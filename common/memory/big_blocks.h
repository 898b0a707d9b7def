// Memory for the largest working arrays of both sides: big blocks, whole multiples of 2 MiB,
// aligned to 2 MiB and zero-filled. Fresh memory costs a page fault for every 4 KiB page that is
// touched; a block that asks for huge pages costs one for every 2 MiB, so the items of a
// million-strand run take about a hundred faults instead of some fifty thousand. A block that
// does not ask takes only the pages that are touched, which keeps small runs small.
//
// On Linux blocks are anonymous mappings. With ZEL_POOL_DIRECT defined (the sanitizer build), and
// elsewhere, they come from the heap, so that the sanitizers see their bounds.
#pragma once

#include <cstddef>

namespace zel {

inline constexpr size_t big_block_size = size_t(1) << 21;

// `bytes` of memory, rounded up to a whole multiple of big_block_size, aligned to it and
// zero-filled; nullptr when memory runs out or `bytes` is 0. With `huge_pages` the kernel is
// asked to back it with huge pages; that is advice, and a kernel that does not take it still
// gives the memory.
void *take_big_blocks(size_t bytes, bool huge_pages);
// Gives back what take_big_blocks gave for the same `bytes`; nullptr does nothing.
void give_back_big_blocks(void *blocks, size_t bytes);

}  // namespace zel
