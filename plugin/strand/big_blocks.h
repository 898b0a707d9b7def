// Memory for the plug-in's largest working arrays: blocks of 2 MiB, aligned to 2 MiB and
// zero-filled. Fresh memory costs a page fault for every 4 KiB page that is touched; a block
// that asks for huge pages costs one for the whole block, so the strands of a million-strand run
// take about a hundred faults instead of some fifty thousand. A block that does not ask takes
// only the pages that are touched, which keeps small runs small.
//
// With ZEL_POOL_DIRECT defined (the sanitizer build), and where huge pages cannot be asked for,
// blocks come from the heap, so that the sanitizers see their bounds.
#pragma once

#include <cstddef>

namespace zel {

inline constexpr size_t big_block_size = size_t(1) << 21;

// A zero-filled block of big_block_size bytes, or nullptr when memory runs out. With
// `huge_pages` the kernel is asked to back it with huge pages; that is advice, and a kernel that
// does not take it still gives the block.
void *take_big_block(bool huge_pages);
// Gives back a block from take_big_block; nullptr does nothing.
void give_back_big_block(void *block);

}  // namespace zel
