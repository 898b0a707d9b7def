// The surface scan and strand scattering.
#include "generate/surface_scan.h"

#include "generate/growth.h"
#include "settings/hair_settings.h"

#include <cstdio>

namespace zel {

namespace {

Vector3 vec(const HostPoint3 &p) { return {p.x, p.y, p.z}; }

}  // namespace

// Walks the corner list in step with the three array slots. On false, out is only partly filled
// and must not be used; run then skips the triangle and goes on with the next.
bool read_scan_triangle(HostSurface *surface, bool smooth, const HostTriangle &triangle,
                        ScanTriangle &out) {
    out.surface = surface;
    out.smooth = smooth;
    HostList *cell = triangle.corners;
    for (int i = 0; i < 3; ++i) {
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

ScanOutcome scan_surfaces(HairSettings &settings, HostList *surfaces, Random &random,
                          DuplicateSearch &duplicates) {
    // The scan object lives for this one call, so the strand counter and the out-of-memory flag
    // start afresh for each run.
    return SurfaceScan(settings, random, duplicates).run(surfaces);
}

ScanOutcome SurfaceScan::run(HostList *surfaces) {
    int surface_number = 0;
    for (HostList *cell = surfaces; cell != nullptr; cell = cell->next) {
        HostSurface *surface = static_cast<HostSurface *>(cell->data);
        const bool smooth = surface_get_shading(surface) != 0;
        HostList *triangles = surface_get_triangulations(surface);
        // The surface number advances inside the trace call, so it counts only while tracing and
        // must not be relied on for anything else.
        if (settings_.verbosity > 0)
            std::printf("zel : surface %d, %d triangles\n", ++surface_number,
                        list_count(triangles));
        for (HostList *t = triangles; t != nullptr; t = t->next) {
            // 1. Corners and normal.
            ScanTriangle triangle;
            if (read_scan_triangle(surface, smooth, *static_cast<HostTriangle *>(t->data),
                                   triangle))
                scatter_triangle(triangle);
            // Leaves the loop rather than the function, because the triangle list must still be
            // freed below before the outcome is returned.
            if (stopped()) break;
        }
        list_free(&triangles);
        // The two outcomes cannot both hold: take_hit asks for memory only after the limit test
        // has let the strand through.
        if (out_of_memory_) return ScanOutcome::out_of_memory;
        if (limit_passed()) return ScanOutcome::limit_exceeded;
    }
    return ScanOutcome::complete;
}

void SurfaceScan::scatter_triangle(const ScanTriangle &triangle) {
    // 2.-7. Ray axis, origin, bounds, spacing, snapping and counts.
    TriangleGrid grid;
    // A triangle without a usable grid is dropped alone; the scan continues with the next one.
    if (!plan_triangle_grid(triangle.position, triangle.normal, settings_.strands_per_unit, grid))
        return;
    print_grid(grid);

    // 8. Walk the grid: every ray, and a strand for every hit.
    const Vector3 *p = triangle.position;
    // The corners laid out flat, x y z for each in turn, as the ray test takes them. They are
    // built once per triangle and shared by the grid rays and the jittered rays.
    const float positions[9] = {p[0].x, p[0].y, p[0].z, p[1].x, p[1].y,
                                p[1].z, p[2].x, p[2].y, p[2].z};
    // Captures the grid and the positions by reference, both locals of this call, so the ray test
    // must not be kept after it returns.
    const auto cast = [&](const Vector3 &origin, Vector3 &hit) {
        return intersect_ray_triangle(origin, grid.direction, positions, hit);
    };
    cast_triangle_rays(grid, cast, [&](const Vector3 &origin, const Vector3 &hit) {
        return take_hit(triangle, grid, cast, origin, hit);
    });
}

// Order matters here: a duplicate leaves before it is counted or draws a random number, and the
// limit is tested before memory is taken. The hit comes by value, so the stored root is unaffected
// by the later placement.
bool SurfaceScan::take_hit(const ScanTriangle &triangle, const TriangleGrid &grid, RayCast cast,
                           const Vector3 &origin, Vector3 hit) {
    // A root already made from a neighbouring surface.
    if (settings_.remove_duplicates &&
        duplicates_.find(triangle.vertex[0], triangle.vertex[1], triangle.vertex[2], hit) !=
            nullptr)
        return true;

    // Counts accepted hits, including the one that ends the scan. With a maximum of 1000, the
    // 1001st raises the counter to 1001 and returns false, leaving 1000 strands made.
    ++strand_count_;
    if (limit_passed()) return false;

    Strand *strand = settings_.strand_list.make(static_cast<uint16_t>(settings_.segments));
    if (strand == nullptr) {
        out_of_memory_ = true;
        return false;
    }
    strand->source_surface = triangle.surface;
    strand->root = hit;
    place_and_grow_strand(settings_, triangle, grid, cast, origin, hit, *strand, random_);
    // The strand joins the list only once it is fully grown, and the duplicate search hears of it
    // after that, with its root already set.
    settings_.strand_list.append(strand);
    duplicates_.added(strand);
    return true;
}

void place_and_grow_strand(const HairSettings &settings, const ScanTriangle &triangle,
                           const TriangleGrid &grid, RayCast cast, const Vector3 &origin,
                           Vector3 hit, Strand &strand, Random &random) {
    // Placement jitter: move the origin, cast again, and take the meeting point with the
    // triangle's plane whatever the result; root keeps the grid hit.
    if (settings.random_placement > near_zero) {
        const float s = grid.spacing;
        Vector3 jittered = origin;
        // References into the copy, so the writes below move jittered while the caller's origin
        // stays as it was.
        float &row = grid_coordinate(jittered, grid.row_axis);
        float &column = grid_coordinate(jittered, grid.column_axis);
        // Two draws, row first and then column; swapping them would give different strands for the
        // same seed. A remainder of 0 gives -50, which with random_placement 1 and spacing 0.2
        // moves the ray by -0.1, half a spacing.
        int jitter = random.next() % 100 - 50;
        row = store(double(jitter) * settings.random_placement * s * double(0.01f) + row);
        jitter = random.next() % 100 - 50;
        column = store(double(jitter) * settings.random_placement * s * double(0.01f) + column);
        cast(jittered, hit);
    }

    // Growth from the surface normal at the placed point.
    Vector3 surface_normal = triangle.normal;
    // Blending uses the placed hit, so it has to follow the jitter. A flat surface keeps the face
    // normal.
    if (triangle.smooth) {
        const Vector3 *p = triangle.position;
        const Vector3 *n = triangle.corner_normal;
        interpolate_normal(hit, p[0], n[0], p[1], n[1], p[2], n[2], surface_normal);
    }
    // Growth draws from the same generator after the placement draws, so switching placement
    // jitter on or off also shifts the numbers that growth receives.
    grow_strand(settings, strand, hit, surface_normal, random);
}

// Strictly greater, so reaching the maximum exactly does not end the scan; only one more accepted
// hit does.
bool SurfaceScan::limit_passed() const { return strand_count_ > settings_.maximum_strands; }

void SurfaceScan::print_grid(const TriangleGrid &grid) const {
    if (settings_.verbosity > 12)
        std::printf("zel : triangle axis %d, %d rows, %d columns\n", int(grid.axis), grid.rows,
                    grid.columns);
}

}  // namespace zel
