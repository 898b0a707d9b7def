// One hair: where it was found, its polyline and, for tubes, its tube vertices.
#pragma once

#include "geometry/vector.h"
#include "strand/strand_store.h"
#include "zel_host.h"

#include <cstdint>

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
    Strand *head = nullptr;
    Strand *tail = nullptr;
    StrandStore store;

    // A strand for `segments` segments with its record and polyline in the store, not yet in
    // the list; nullptr when memory runs out.
    Strand *make(uint16_t segments);
    // make() in two steps, for strands constructed on other threads: the memory of a record and
    // its polyline from the store (nullptr when memory runs out), untouched, and the strand made
    // in it. The first keeps the store's order; the second may run anywhere, once per record.
    void *take_record(uint16_t segments);
    // take_record() `count` times into out[0..count); how many were taken before memory ran out.
    size_t take_records(uint16_t segments, size_t count, void **out);
    static Strand *make_in(void *record, uint16_t segments);
    void append(Strand *strand);
    // Appends first..last, already linked through `next` in that order, last->next nullptr.
    void append_linked(Strand *first, Strand *last);
    void free_all();  // destroys and frees every strand, head first, then the store
};

}  // namespace zel
