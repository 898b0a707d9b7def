// Must equal find_duplicate_strand (generate/duplicates.h) for every grid hit of a scan, taken in
// creation order: the searches of many hits at once, on worker threads, without the host.
//
// Every grid hit of the scan gets a number in creation order and is filed, accepted or not, by
// the cell of its root (root_cells.h), a batch at a time. A hit's candidates are the earlier hits
// whose roots match its own, as roots_match tells, less those of earlier batches that did not
// become strands. What find_duplicate_strand answers for a hit depends only on which of its
// candidates became strands and on their surfaces: the main thread decides that in creation order
// (is_duplicate), asking the host for the neighbour list only for a hit that has a candidate
// strand. Only the number of host queries differs from the walk.
//
// Hits are chained by brick, a cube of 8^3 cells: a brick holds the roots of a small patch of
// surface, a few dozen at any density, so that filing and searching a triangle's hits touch the
// few slots of its bricks and the entries just filed instead of a slot per hit all over the
// table. Filing and searching go together: a hit is linked into its brick's chain and then looks
// at the chains of the bricks that the cells around it lie in, while they are in the cache. Of two matching hits
// of one batch filed at the same time on two threads, at least one sees the other (every link
// and every look is sequentially consistent), so each pair is met at least once, whichever hit
// came first; it is reported as (later, earlier).
#pragma once

#include "generate/duplicates.h"
#include "generate_fast/root_cells.h"
#include "zel_host.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel {

class RootTable {
public:
    explicit RootTable(float strands_per_unit = 1);
    ~RootTable();
    RootTable(const RootTable &) = delete;
    RootTable &operator=(const RootTable &) = delete;

    // A new batch of `count` hits, numbered from size() on. Makes room for them and, when the
    // table must grow, refiles the hits so far on up to `threads` threads. Main thread; throws
    // std::bad_alloc when memory runs out.
    void start_batch(size_t count, int threads);

    // Empty again for a new scan at `strands_per_unit`, keeping the memory of a small table
    // (the slots and the first blocks of entries, mapped and resident), so that a run of
    // realtime previews does not map and fault in a fresh table each time.
    void reset(float strands_per_unit);
    // Gives all its memory back; the table is then empty.
    void release();

    // Files hit `number` of the current batch and calls pair(later, earlier) for each hit filed
    // so far whose root matches its own (each pair once or more), less those of earlier batches
    // that are not accepted. Any thread, each number once. Returns false, having filed the hit but
    // looked at nothing, when a root within reach of it might have no cell: every hit must then
    // be looked at, and the batch's pairs are found with candidates() once all of it is filed.
    template <typename Pair>
    bool file(uint32_t number, const Vector3 &root, const HostSurface *surface, Pair &&pair);
    // Calls out(candidate) for every earlier hit whose root matches hit `number`'s (each once or
    // more), less the hits of earlier batches that are not accepted. Any thread, once every hit
    // of the batch is filed.
    template <typename Out>
    void candidates(uint32_t number, Out &&out) const;

    // Main thread, between batches or in creation order within one.
    void accept(uint32_t number) { accepted_[number] = 1; }
    bool accepted(uint32_t number) const { return accepted_[number] != 0; }
    const HostSurface *surface(uint32_t number) const { return entry(number).surface; }
    size_t size() const { return size_; }

private:
    struct Entry {
        Vector3 root;
        uint32_t next;  // the next entry of the brick's chain, plus one; 0 ends the chain
        const HostSurface *surface;
    };
    // A brick's key (0: a free slot) and the head of its chain, plus one.
    struct Slot {
        uint64_t key;
        uint32_t head;
        uint32_t unused;
    };
    static constexpr size_t entries_per_block = (size_t(1) << 21) / sizeof(Entry);
    static constexpr size_t no_slot = ~size_t(0);

    Entry &entry(uint32_t n) { return blocks_[n / entries_per_block][n % entries_per_block]; }
    const Entry &entry(uint32_t n) const {
        return blocks_[n / entries_per_block][n % entries_per_block];
    }
    static RootCell brick_of(const RootCell &cell);
    static uint64_t key_of(const RootCell &brick);
    // The slot of the brick, claimed when it is free.
    size_t claim(const RootCell &brick);
    // The slot of the brick, or no_slot.
    size_t find(const RootCell &brick) const;
    uint32_t head(size_t slot) const {
        return std::atomic_ref<uint32_t>(slots_[slot].head).load(std::memory_order_seq_cst);
    }
    void link(uint32_t number, const Vector3 &root);
    // The cells that a search for `point` looks at; false when it must look at every hit.
    bool search_box(const Vector3 &point, RootCell &first, RootCell &last) const;
    // Calls visit(n) for every hit in the chains of the bricks of the cells from first to last.
    template <typename Visit>
    void visit_box(const RootCell &first, const RootCell &last, Visit &&visit) const;
    // Hit `earlier` matches `point`, and it is in this batch or became a strand.
    bool counts(uint32_t earlier, const Vector3 &point) const;
    void release_slots();

    RootCells cells_;
    std::vector<Entry *> blocks_;
    std::vector<uint8_t> accepted_;  // per hit; written by the main thread only
    size_t size_ = 0;         // hits numbered so far, the current batch's included
    size_t batch_first_ = 0;  // the first hit of the current batch
    // Open addressing over bricks.
    Slot *slots_ = nullptr;
    size_t slot_count_ = 0;  // a power of two, at least twice the bricks that can have hits
    std::atomic<size_t> bricks_{0};  // slots claimed
    size_t slot_bytes_ = 0;
};

// Main thread: whether the hit with corner vertices vertex1..3 is a duplicate, given its
// candidates in `table`: some accepted candidate has a source surface among the triangle's
// neighbour surfaces, which the host is asked for only when some candidate is accepted.
bool is_duplicate(const RootTable &table, const uint32_t *candidates, size_t count,
                  HostVertex *vertex1, HostVertex *vertex2, HostVertex *vertex3);

template <typename Visit>
void RootTable::visit_box(const RootCell &first, const RootCell &last, Visit &&visit) const {
    const RootCell low = brick_of(first), high = brick_of(last);
    for (int64_t x = low.x; x <= high.x; ++x)
        for (int64_t y = low.y; y <= high.y; ++y)
            for (int64_t z = low.z; z <= high.z; ++z) {
                const size_t slot = find({x, y, z});
                if (slot == no_slot) continue;
                for (uint32_t n = head(slot); n != 0; n = entry(n - 1).next) visit(n - 1);
            }
}

template <typename Pair>
bool RootTable::file(uint32_t number, const Vector3 &root, const HostSurface *surface,
                     Pair &&pair) {
    Entry &e = entry(number);
    e.root = root;
    e.surface = surface;
    e.next = 0;
    // A coordinate that is not a number or infinite compares within nothing.
    if (!std::isfinite(root.x) || !std::isfinite(root.y) || !std::isfinite(root.z)) return true;
    link(number, root);
    RootCell first, last;
    if (!search_box(root, first, last)) return false;
    visit_box(first, last, [&](uint32_t n) {
        if (n == number) return;
        if (n < number) {
            if (counts(n, root)) pair(number, n);
        } else if (roots_match(root, entry(n).root)) {
            pair(n, number);  // a later hit of this batch, filed first
        }
    });
    return true;
}

template <typename Out>
void RootTable::candidates(uint32_t number, Out &&out) const {
    const Vector3 point = entry(number).root;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return;
    RootCell first, last;
    if (!search_box(point, first, last)) {
        // As the walk looks at every strand.
        for (uint32_t n = 0; n < number; ++n)
            if (counts(n, point)) out(n);
        return;
    }
    visit_box(first, last, [&](uint32_t n) {
        if (n < number && counts(n, point)) out(n);
    });
}

}  // namespace zel
