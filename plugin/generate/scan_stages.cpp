// The stages of the surface scan.
#include "generate/scan_stages.h"

#include "generate/growth.h"
#include "settings/hair_settings.h"

#include <cstdio>

namespace zel {

namespace {

Vector3 vec(const HostPoint3 &p) { return {p.x, p.y, p.z}; }

}  // namespace

// Corner i fills slots 3i to 3i + 2, so the second corner's y lands in out[4]; scan_surfaces hands
// this array to the ray test.
void ScanTriangle::positions(float out[9]) const {
    for (int i = 0; i < 3; ++i) {
        out[3 * i] = position[i].x;
        out[3 * i + 1] = position[i].y;
        out[3 * i + 2] = position[i].z;
    }
}

// Any nonzero shading value counts as smooth. The triangulation list belongs to this object and is
// freed by its destructor.
SurfaceTriangles::SurfaceTriangles(HostSurface *surface)
    : surface_(surface), smooth_(surface_get_shading(surface) != 0),
      triangles_(surface_get_triangulations(surface)) {}

// The corners of a host triangle in corner order; false when one is missing.
bool SurfaceTriangles::read_triangle(const HostTriangle &triangle, ScanTriangle &out) const {
    out.surface = surface_;
    out.smooth = smooth_;
    HostList *cell = triangle.corners;
    for (int i = 0; i < 3; ++i) {
        // On false `out` is only partly filled; read() then skips this triangle and goes on to the
        // next. Corners after the third are ignored.
        if (cell == nullptr || cell->data == nullptr) return false;
        const HostCorner *corner = static_cast<const HostCorner *>(cell->data);
        out.vertex[i] = corner->vertex;
        out.position[i] = vec(corner->vertex->position);
        out.corner_normal[i] = vec(corner->normal);
        cell = cell->next;
    }
    out.normal = vec(triangle.normal);
    return true;
}

void place_and_grow_strand(const HairSettings &settings, const ScanTriangle &triangle,
                           const TriangleGrid &grid, RayCast cast, const Vector3 &origin,
                           Vector3 hit, Strand &strand, Random &random) {
    strand.source_surface = triangle.surface;
    // Stored before the jitter because the second cast overwrites `hit`, while roots_match must
    // compare later grid hits with the unjittered point.
    strand.root = hit;

    // Placement jitter: move the origin, cast again, and take the meeting point with the
    // triangle's plane whatever the result; root keeps the grid hit.
    if (settings.random_placement > near_zero) {
        const float s = grid.spacing;
        Vector3 jittered = origin;
        float &row = axis_component(jittered, grid.row_axis);
        float &column = axis_component(jittered, grid.column_axis);
        // The draw is -50 to 49, so a ray moves by at most about half a spacing: with
        // random_placement 1 and spacing 0.1, a draw of 49 adds 0.049. The row is drawn before the
        // column; swapping them would change the hair a given seed produces.
        int jitter = random.next() % 100 - 50;
        row = store(double(jitter) * settings.random_placement * s * double(0.01f) + row);
        jitter = random.next() % 100 - 50;
        column = store(double(jitter) * settings.random_placement * s * double(0.01f) + column);
        cast(jittered, hit);
    }

    // Growth from the surface normal at the placed point.
    Vector3 surface_normal = triangle.normal;
    if (triangle.smooth) {
        const Vector3 *p = triangle.position;
        const Vector3 *n = triangle.corner_normal;
        interpolate_normal(hit, p[0], n[0], p[1], n[1], p[2], n[2], surface_normal);
    }
    grow_strand(settings, strand, hit, surface_normal, random);
}

HitTaking::HitTaking(HairSettings &settings, Random &random, DuplicateSearch &duplicates)
    : settings_(settings), random_(random), duplicates_(duplicates),
      counter_(settings.maximum_strands) {}

bool HitTaking::take(const ScanTriangle &triangle, const TriangleGrid &grid, RayCast cast,
                     const Vector3 &origin, Vector3 hit) {
    // A root already made from a neighbouring surface, then the strand counter and its limit.
    const HitVerdict verdict = decide_hit(settings_.remove_duplicates, counter_, [&] {
        // Runs only when remove_duplicates is set, so otherwise no neighbour lists are built.
        return duplicates_.find(triangle.vertex[0], triangle.vertex[1], triangle.vertex[2], hit) !=
               nullptr;
    });
    // A duplicate uses up none of the strand limit, and true keeps the walk going.
    if (verdict == HitVerdict::duplicate) return true;
    // With maximum_strands 2, the third accepted root takes the count to 3 and ends the scan; the
    // two strands already made stay in the list.
    if (verdict == HitVerdict::limit_passed) return false;

    Strand *strand = settings_.strand_list.make(static_cast<uint16_t>(settings_.segments));
    if (strand == nullptr) {
        out_of_memory_ = true;
        return false;
    }
    place_and_grow_strand(settings_, triangle, grid, cast, origin, hit, *strand, random_);
    // Appended only once fully grown, then reported, so that added() sees strands in list order
    // with root and source surface set.
    settings_.strand_list.append(strand);
    duplicates_.added(strand);
    return true;
}

// Memory exhaustion takes precedence if the count has passed the limit too.
ScanOutcome scan_outcome(bool out_of_memory, const StrandCounter &counter) {
    if (out_of_memory) return ScanOutcome::out_of_memory;
    if (counter.passed()) return ScanOutcome::limit_exceeded;
    return ScanOutcome::complete;
}

ScanOutcome HitTaking::outcome() const { return scan_outcome(out_of_memory_, counter_); }

void print_surface(const HairSettings &settings, int number, const SurfaceTriangles &triangles) {
    // The triangle list is counted only when the line is printed.
    if (settings.verbosity > 0)
        std::printf("zel : surface %d, %d triangles\n", number, triangles.count());
}

void print_grid(const HairSettings &settings, const TriangleGrid &grid) {
    // The walk includes both end indexes, so a printed 4 rows means five rows of rays.
    if (settings.verbosity > 12)
        std::printf("zel : triangle axis %d, %d rows, %d columns\n", int(grid.axis), grid.rows,
                    grid.columns);
}

}  // namespace zel
