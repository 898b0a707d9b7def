// Memory for the pools' chunks.
//
// A big chunk is made of whole 2 MiB pages of its own, aligned to 2 MiB and advised as
// transparent huge pages: a pool of millions of items is then faulted in 2 MiB at a time,
// not 4 KiB at a time, and the kernel spends a fraction of the time setting up its pages.
// Smaller chunks come from the ordinary heap, so a scene of a few items stays small.
#pragma once

#include <cstddef>

namespace zel::host {

constexpr size_t huge_page_bytes = size_t(2) << 20;

// `bytes` of memory aligned for any item type; throws std::bad_alloc when there is none.
// Chunks of at least huge_page_bytes should be whole multiples of it.
void *allocate_chunk(size_t bytes);
// Gives back a chunk from allocate_chunk, with the same size.
void free_chunk(void *chunk, size_t bytes) noexcept;

}  // namespace zel::host
