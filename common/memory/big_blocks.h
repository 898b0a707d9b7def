// Memory for the largest working arrays of both sides: big blocks, whole multiples of 2 MiB,
// aligned to 2 MiB and zero-filled, that take only the pages that are touched and go back to
// the system when given back.
//
// They do not ask for huge pages. On the virtual machines we run on, the host takes back the
// guest's free memory (free page reporting), and a huge page made of memory given back costs the
// host a fault for each of its 4 KiB pages, one after another on the faulting thread; the kernel
// takes 4 KiB pages from memory that is still backed. Measured there, 1 GB of fresh memory
// faulted in on 15 threads: 4 KiB pages 23 GB/s, huge pages 4.5 GB/s (0.45 GB/s on one thread).
// Only huge pages that a run has just freed come back quicker (78 GB/s), which helps a run
// started right after the same run and no other. 83k six-sided tubes grown and saved as OBJ took
// 0.27 s instead of 0.31, and a million lines saved as .ac 0.35 s instead of 0.40.
//
// On Linux blocks are anonymous mappings. With ZEL_POOL_DIRECT defined (the sanitizer build), and
// elsewhere, they come from the heap, so that the sanitizers see their bounds.
#pragma once

#include <cstddef>

namespace zel {

inline constexpr size_t big_block_size = size_t(1) << 21;

// `bytes` of memory, rounded up to a whole multiple of big_block_size, aligned to it and
// zero-filled; nullptr when memory runs out or `bytes` is 0.
void *take_big_blocks(size_t bytes);
// Gives back what take_big_blocks gave for the same `bytes`; nullptr does nothing.
void give_back_big_blocks(void *blocks, size_t bytes);

}  // namespace zel
