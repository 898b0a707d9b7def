// The surface scan: a square grid of rays over every triangle of the selected surfaces.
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

// Scatters and grows strands over every surface of `surfaces` (items are HostSurface *), in list
// order, appending them to the settings' list. Draws from `random`, already seeded. Stops as soon
// as the strand counter passes maximum_strands. Every triangle's bounds are snapped step by step
// and every ray of its grid is cast with intersect_ray_triangle.
ScanOutcome scan_surfaces(HairSettings &settings, HostList *surfaces, Random &random,
                          DuplicateSearch &duplicates);

// One triangle of a selected surface, as the scan reads it: values copied from the host's
// triangle, so that nothing of it is read again once the triangle list is freed.
struct ScanTriangle {
    HostSurface *surface;
    bool smooth;  // the surface is smooth shaded: strands grow from blended corner normals
    HostVertex *vertex[3];
    Vector3 position[3];
    Vector3 corner_normal[3];
    Vector3 normal;  // the face normal
};

// The corners of a host triangle of `surface`, in corner order; false when one is missing (the
// triangle then gives no strands).
bool read_scan_triangle(HostSurface *surface, bool smooth, const HostTriangle &triangle,
                        ScanTriangle &out);

// What becomes of an accepted root: its placement jitter (the ray from `origin` moved and cast
// again with `cast`, whose meeting point with the plane is taken whatever the result) and its
// growth from the surface normal at the placed point. `hit` is the grid hit; the strand's root
// and source surface are set by the caller. Draws from `random`.
void place_and_grow_strand(const HairSettings &settings, const ScanTriangle &triangle,
                           const TriangleGrid &grid, RayCast cast, const Vector3 &origin,
                           Vector3 hit, Strand &strand, Random &random);

// The scan of one run: scan_surfaces is SurfaceScan(...).run(surfaces). A faster scan overrides
// scatter_triangle to find a triangle's grid hits another way, and makes its strands with
// take_hit, so that only the finding differs.
class SurfaceScan {
public:
    SurfaceScan(HairSettings &settings, Random &random, DuplicateSearch &duplicates)
        : settings_(settings), random_(random), duplicates_(duplicates) {}
    virtual ~SurfaceScan() = default;
    SurfaceScan(const SurfaceScan &) = delete;
    SurfaceScan &operator=(const SurfaceScan &) = delete;

    ScanOutcome run(HostList *surfaces);

protected:
    // Lays the triangle's grid, walks it and makes a strand for every accepted hit.
    virtual void scatter_triangle(const ScanTriangle &triangle);

    // Makes the strand for the grid hit `hit` of the ray from `origin`, unless it is a
    // duplicate; `cast` is the triangle's ray test, for the jittered ray. False when the scan
    // must end: the strand limit is passed or memory ran out.
    bool take_hit(const ScanTriangle &triangle, const TriangleGrid &grid, RayCast cast,
                  const Vector3 &origin, Vector3 hit);

    // The strand limit is passed or memory ran out: the scan ends.
    bool stopped() const { return limit_passed() || out_of_memory_; }
    // The grid in the trace.
    void print_grid(const TriangleGrid &grid) const;

    HairSettings &settings_;

private:
    bool limit_passed() const;

    Random &random_;
    DuplicateSearch &duplicates_;
    uint32_t strand_count_ = 0;
    bool out_of_memory_ = false;
};

}  // namespace zel
