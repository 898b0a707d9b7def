// Part of scan_surfaces_parallel: fresh memory made resident before worker threads fill it. Many
// threads faulting the pages of one fresh region at once queue on the lock of its page table;
// one thread per region of 2 MiB makes the pages resident without that, and the workers then
// write into memory that is there.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace zel {

// Makes the pages of every [first, second) resident, splitting them into pieces of at most
// 2 MiB, on up to `threads` threads. Changes no byte.
void make_resident(const std::vector<std::pair<void *, void *>> &ranges, int threads);

}  // namespace zel
