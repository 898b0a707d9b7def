// One hair: where it was found, its polyline and, for tubes, its tube vertices.
#pragma once

#include "geometry/vector.h"
#include "strand/strand_store.h"
#include "zel_host.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel {

struct Strand {
    uint16_t segment_count = 0;      // points and directions hold segment_count + 1 entries
    uint16_t tube_vertex_count = 0;  // entries of tube_vertices; 0 until extruded
    Strand *next = nullptr;
    Vector3 root;                    // the grid hit, before placement jitter and root depth
    HostSurface *source_surface = nullptr;  // borrowed from the host
    Vector3 root_direction;
    Vector3 *points = nullptr;
    Vector3 *directions = nullptr;
    Vector3 *tube_vertices = nullptr;
    int32_t verbosity = 0;
    bool stored = false;  // record and polyline live in a StrandStore, not on the heap

    explicit Strand(uint16_t segments);  // allocates points and directions, contents unset
    // Points and directions in `polyline` (2 x (segments + 1) entries, points first), which
    // the strand then does not free.
    Strand(uint16_t segments, Vector3 *polyline);
    ~Strand();
    Strand(const Strand &) = delete;
    Strand &operator=(const Strand &) = delete;

    bool valid() const { return points != nullptr && directions != nullptr; }  // allocation worked
    void release_polyline();
    void release_tube();
};

// The run's strands in creation order. Owns them: those appended from the heap (new Strand) and
// those made from its store.
struct StrandList {
    // Every mark_spacing-th strand of the list is marked (the head, the mark_spacing-th, ...):
    // a pass over a long list on several threads starts each thread's part at a mark instead of
    // walking the list up to it first.
    static constexpr size_t mark_spacing = 1024;
    // Passes over shorter lists stay on one thread: waking the workers would cost more than
    // they share out.
    static constexpr size_t threaded_pass_strands = 65536;

    Strand *head = nullptr;
    Strand *tail = nullptr;
    size_t count = 0;  // strands in the list
    StrandStore store;

    StrandList() = default;
    StrandList(const StrandList &) = delete;
    StrandList &operator=(const StrandList &) = delete;

    // A strand for `segments` segments with its record and polyline in the store, not yet in
    // the list; nullptr when memory runs out.
    Strand *make(uint16_t segments);
    // make() in two steps, for strands constructed on other threads: the memory of a record and
    // its polyline from the store (nullptr when memory runs out), untouched, and the strand made
    // in it. The first keeps the store's order; the second may run anywhere, once per record.
    void *take_record(uint16_t segments);
    // take_record() `n` times into out[0..n); how many were taken before memory ran out.
    size_t take_records(uint16_t segments, size_t n, void **out);
    static Strand *make_in(void *record, uint16_t segments);
    void append(Strand *strand);
    // Appends the strands made in records[0..n), already linked through `next` in that order,
    // the last one's next nullptr.
    void append_linked(void *const *records, size_t n);

    // Whether every mark is there (memory for them may have run out): only then may a pass
    // start at marks.
    bool marked() const { return !marks_lost_; }
    // Whether a pass over the list on `threads` threads is worth starting at its marks.
    bool threaded_pass(int threads) const {
        return threads > 1 && marked() && count >= threaded_pass_strands;
    }
    // The strand of mark `m`, the (m * mark_spacing)-th of the list; m below mark_count().
    Strand *mark(size_t m) const { return marks_[m]; }
    size_t mark_count() const { return marks_.size(); }

    // Destroys and frees every strand, then the store; on up to `threads` threads for a
    // threaded pass (each destroys the strands from its marks on), else head first.
    void free_all(int threads = 1);

private:
    void add_mark(Strand *strand);

    std::vector<Strand *> marks_;
    bool marks_lost_ = false;
};

}  // namespace zel
