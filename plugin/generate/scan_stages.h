// The stages of the surface scan, each a function of its own: read a surface's triangles, plan a
// triangle's grid (triangle_grid.h), walk its rows (grid_walk.h), decide a hit, place and grow
// its strand. scan_surfaces (surface_scan.h) calls them in the order the algorithm reads; the
// faster scans beside it (generate_fast/) schedule the same stages in windows, blocks and
// threads, so that the steps are written once.
#pragma once

#include "generate/duplicates.h"
#include "generate/grid_walk.h"
#include "generate/triangle_grid.h"
#include "strand/random.h"
#include "zel_host.h"

#include <cstdint>

namespace zel {

struct HairSettings;

enum class ScanOutcome { complete, limit_exceeded, out_of_memory };

// One triangle of a selected surface, as the scan reads it: values copied from the host's
// triangle, so that nothing of it is read again once the triangle list is freed.
struct ScanTriangle {
    HostSurface *surface;
    bool smooth;  // the surface is smooth shaded: strands grow from blended corner normals
    HostVertex *vertex[3];
    Vector3 position[3];
    Vector3 corner_normal[3];
    Vector3 normal;  // the face normal

    // P1, P2 and P3 as the ray test takes them: nine floats.
    void positions(float out[9]) const;
};

// Reading a surface's triangles: its shading and its triangulation, asked of the host once, and
// the triangulation freed when the reading is done (or left by an exception).
class SurfaceTriangles {
public:
    explicit SurfaceTriangles(HostSurface *surface);
    ~SurfaceTriangles() { list_free(&triangles_); }
    SurfaceTriangles(const SurfaceTriangles &) = delete;
    SurfaceTriangles &operator=(const SurfaceTriangles &) = delete;

    int count() const { return list_count(triangles_); }

    // Calls on_triangle(triangle) for each triangle of the list in list order whose corners are
    // all there (the others give no strands), until it returns false.
    template <typename OnTriangle> void read(OnTriangle &&on_triangle) const {
        for (HostList *t = triangles_; t != nullptr; t = t->next) {
            ScanTriangle triangle;
            if (read_triangle(*static_cast<const HostTriangle *>(t->data), triangle) &&
                !on_triangle(static_cast<const ScanTriangle &>(triangle)))
                return;
        }
    }

private:
    bool read_triangle(const HostTriangle &triangle, ScanTriangle &out) const;

    HostSurface *surface_;
    bool smooth_;
    HostList *triangles_;
};

// The strand counter of one run, 0 at its start, against maximum_strands.
class StrandCounter {
public:
    explicit StrandCounter(uint32_t maximum) : maximum_(maximum) {}
    // Counts one accepted root; false once the count has passed the limit: the scan ends.
    bool count_root() { return ++count_ <= maximum_; }
    bool passed() const { return count_ > maximum_; }
    // Roots that can still be counted before the limit is passed, plus one.
    uint64_t left() const { return uint64_t(maximum_) - count_ + 1; }

private:
    uint32_t maximum_;
    uint32_t count_ = 0;
};

// How a scan that has stopped taking hits, or has met them all, ended.
ScanOutcome scan_outcome(bool out_of_memory, const StrandCounter &counter);

// What becomes of a grid hit, taken in creation order.
enum class HitVerdict { duplicate, strand, limit_passed };

// Decides a grid hit: when duplicates are removed and is_duplicate() says that a strand with an
// equal root exists on a neighbouring surface, nothing; otherwise the root is counted, and either
// passes the strand limit or becomes a strand.
template <typename IsDuplicate>
HitVerdict decide_hit(bool remove_duplicates, StrandCounter &counter, IsDuplicate &&is_duplicate) {
    if (remove_duplicates && is_duplicate()) return HitVerdict::duplicate;
    return counter.count_root() ? HitVerdict::strand : HitVerdict::limit_passed;
}

// Places and grows the strand of an accepted root, whose record is new: its source surface and
// its root (the grid hit `hit`, as the duplicate search compares roots), then the placement
// jitter (the ray from `origin` moved and cast again with `cast`, whose meeting point with the
// plane is taken whatever the result) and growth from the surface normal at the placed point.
// Draws from `random`.
void place_and_grow_strand(const HairSettings &settings, const ScanTriangle &triangle,
                           const TriangleGrid &grid, RayCast cast, const Vector3 &origin,
                           Vector3 hit, Strand &strand, Random &random);

// The hits of a scan taken one by one in creation order on the calling thread: each decided,
// and an accepted one given its strand's memory, placed, grown and appended to the settings'
// list.
class HitTaking {
public:
    HitTaking(HairSettings &settings, Random &random, DuplicateSearch &duplicates);

    // Takes the grid hit `hit` of the ray from `origin` of the triangle's grid; `cast` is the
    // triangle's ray test, for the jittered ray. False when the scan must end: the strand limit
    // is passed or memory ran out.
    bool take(const ScanTriangle &triangle, const TriangleGrid &grid, RayCast cast,
              const Vector3 &origin, Vector3 hit);

    bool stopped() const { return counter_.passed() || out_of_memory_; }
    ScanOutcome outcome() const;

private:
    HairSettings &settings_;
    Random &random_;
    DuplicateSearch &duplicates_;
    StrandCounter counter_;
    bool out_of_memory_ = false;
};

// The surfaces of a run in list order, each read with SurfaceTriangles (with its progress line
// when verbosity asks), calling scatter(triangle) for each of their triangles until `taking`
// stops.
template <typename Scatter> void scan_surface_list(const HairSettings &settings, HostList *surfaces,
                                                   const HitTaking &taking, Scatter &&scatter);

// The progress lines of the scan, printed when verbosity asks for them.
void print_surface(const HairSettings &settings, int number, const SurfaceTriangles &triangles);
void print_grid(const HairSettings &settings, const TriangleGrid &grid);

template <typename Scatter> void scan_surface_list(const HairSettings &settings, HostList *surfaces,
                                                   const HitTaking &taking, Scatter &&scatter) {
    int number = 0;
    for (HostList *cell = surfaces; cell != nullptr && !taking.stopped(); cell = cell->next) {
        const SurfaceTriangles triangles(static_cast<HostSurface *>(cell->data));
        print_surface(settings, ++number, triangles);
        triangles.read([&](const ScanTriangle &triangle) {
            scatter(triangle);
            return !taking.stopped();
        });
    }
}

}  // namespace zel
