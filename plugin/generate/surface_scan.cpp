// The surface scan and strand scattering.
#include "generate/surface_scan.h"

#include "settings/hair_settings.h"

namespace zel {

ScanOutcome scan_surfaces(HairSettings &settings, HostList *surfaces, Random &random,
                          DuplicateSearch &duplicates) {
    HitTaking taking(settings, random, duplicates);

    // 5. Each surface in list order, each of its triangles in list order, until the strand
    // counter passes the limit. 1. Corners and normal.
    scan_surface_list(settings, surfaces, taking, [&](const ScanTriangle &triangle) {
        // 2.-7. Ray axis, origin, bounds, spacing, snapping and counts.
        TriangleGrid grid;
        if (!plan_triangle_grid(triangle.position, triangle.normal, settings.strands_per_unit,
                                grid))
            return;
        print_grid(settings, grid);

        // 8. Walk the grid: every ray, and for every hit the duplicate search, the strand
        // counter, the placement jitter and growth.
        float positions[9];
        triangle.positions(positions);
        const auto cast = [&](const Vector3 &origin, Vector3 &hit) {
            return intersect_ray_triangle(origin, grid.direction, positions, hit);
        };
        cast_triangle_rays(grid, cast, [&](const Vector3 &origin, const Vector3 &hit) {
            return taking.take(triangle, grid, cast, origin, hit);
        });
    });
    return taking.outcome();
}

}  // namespace zel
