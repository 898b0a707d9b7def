// Page residency: the pages of fresh memory made resident ahead of their first use, so that the
// thread that fills them does not wait for the kernel to find and zero them page by page; on a
// background thread (PrefaultAhead), or at once on several threads (make_resident).
//
//     PrefaultAhead ahead;           // one per array that grows into big blocks
//     ahead.ask(next, next + bytes); // soon to be written: make it resident in the background
//     ...
//     ahead.forget();                // before the blocks are given back
//
// The pages are made resident with madvise(MADV_POPULATE_WRITE), which never changes what they
// hold, so the owner may write the same bytes at any time. Where that is not available (older
// kernels, blocks from the heap in the sanitizer build) asking does nothing. One background
// thread serves every owner of the program (or of the plug-in, which has its own), started on
// the first request; a thread that cannot be started leaves the faults to the owner.
//
// Only memory that is about to be written should be asked for: what is faulted in is resident
// as if it had been written.
#pragma once

#include "memory/big_blocks.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace zel {

class PrefaultAhead {
public:
    PrefaultAhead() = default;
    ~PrefaultAhead() { forget(); }
    PrefaultAhead(const PrefaultAhead &) = delete;
    PrefaultAhead &operator=(const PrefaultAhead &) = delete;

    // Asks for the pages of [begin, end) inside a big block (memory/big_blocks.h) to be made
    // resident; returns at once.
    void ask(void *begin, void *end);
    // Drops what this owner asked for and has not been served, and waits for a request of its
    // that is being served. Call it before giving back the blocks that were asked about.
    void forget();

private:
    bool asked_ = false;  // there may be requests of this owner queued or running
};

// Whether the pages of a big block can be faulted in without writing them (asked once).
bool prefault_supported();

// Makes the pages of [begin, end) resident without changing them, on the calling thread;
// false when that is not supported. For the background thread and for tests.
bool populate_pages(void *begin, void *end);

// Makes the pages of every [first, second) resident, splitting them into pieces of at most
// 2 MiB, on up to `threads` threads; where the kernel cannot, each page's first byte is written
// as it is. Changes no byte. Many threads faulting the pages of one fresh region at once queue
// on the lock of its page table; one thread per piece makes them resident without that, and the
// workers then write into memory that is there.
void make_resident(const std::vector<std::pair<void *, void *>> &ranges, int threads);

// Room for `count` items of a trivial type in `items`, its fresh memory made resident on
// `threads` threads when it is large, so that the thread filling it does not fault its pages
// one by one.
template <typename T>
void reserve_resident(std::vector<T> &items, size_t count, int threads) {
    if (items.capacity() >= count) return;
    items.reserve(count);
    if (count * sizeof(T) >= big_block_size)
        make_resident({{items.data(), items.data() + items.capacity()}}, threads);
}

}  // namespace zel
