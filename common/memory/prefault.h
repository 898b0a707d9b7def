// Faulting in the pages of big blocks ahead of their first use, on a background thread, so that
// the thread that fills a block does not wait for the kernel to find and zero its pages.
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

#include <cstddef>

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

}  // namespace zel
