// The surface scan and strand scattering.
#include "generate/surface_scan.h"

#include "generate/growth.h"
#include "generate/triangle_rays.h"
#include "settings/hair_settings.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace zel {

namespace {

float &component(Vector3 &v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

struct TriangleCorners {
    HostCorner *corner[3];
    Vector3 position[3];
};

bool read_corners(const HostTriangle &triangle, TriangleCorners &out) {
    HostList *cell = triangle.corners;
    for (int i = 0; i < 3; ++i) {
        if (cell == nullptr || cell->data == nullptr) return false;
        out.corner[i] = static_cast<HostCorner *>(cell->data);
        const HostPoint3 &p = out.corner[i]->vertex->position;
        out.position[i] = {p.x, p.y, p.z};
        cell = cell->next;
    }
    return true;
}

Vector3 vec(const HostPoint3 &p) { return {p.x, p.y, p.z}; }

struct ScanState {
    HairSettings &settings;
    Random &random;
    DuplicateSearch &duplicates;
    ScanPath path;
    uint32_t strand_count = 0;
    bool out_of_memory = false;

    bool limit_passed() const { return strand_count > settings.maximum_strands; }
};

// Casts the grid of rays over one triangle and makes a strand for every accepted hit.
void scatter_triangle(ScanState &state, HostSurface *surface, bool smooth,
                      const HostTriangle &triangle) {
    HairSettings &settings = state.settings;

    // 1. Corners and normal.
    TriangleCorners corners;
    if (!read_corners(triangle, corners)) return;
    const Vector3 normal = vec(triangle.normal);
    const float positions[9] = {corners.position[0].x, corners.position[0].y, corners.position[0].z,
                                corners.position[1].x, corners.position[1].y, corners.position[1].z,
                                corners.position[2].x, corners.position[2].y, corners.position[2].z};

    // 2.-7. Ray axis, origin, bounds, spacing, snapping and counts.
    TriangleGrid grid;
    if (!plan_triangle_grid(corners.position, normal, settings.strands_per_unit, grid, state.path))
        return;
    if (settings.verbosity > 12)
        std::printf("zel : triangle axis %d, %d rows, %d columns\n", int(grid.axis), grid.rows,
                    grid.columns);

    HostVertex *vertex1 = corners.corner[0]->vertex;
    HostVertex *vertex2 = corners.corner[1]->vertex;
    HostVertex *vertex3 = corners.corner[2]->vertex;
    TriangleRays rays;
    prepare_triangle_rays(positions, grid.direction, rays);
    const float s = grid.spacing;
    Vector3 origin = grid.origin;
    float &row = component(origin, grid.row_axis);
    float &column = component(origin, grid.column_axis);

    // 8. Walk the grid.
    row = grid.low_row;
    for (int32_t r = 0; r <= grid.rows; ++r) {
        column = grid.low_column;
        for (int32_t c = 0; c <= grid.columns; ++c) {
            column = store(double(column) + s);
            Vector3 hit;
            if (cast_triangle_ray(rays, origin, hit) != ray_hit) continue;
            if (settings.remove_duplicates &&
                state.duplicates.find(vertex1, vertex2, vertex3, hit) != nullptr)
                continue;

            ++state.strand_count;
            if (state.limit_passed()) break;

            Strand *strand = settings.strand_list.make(static_cast<uint16_t>(settings.segments));
            if (strand == nullptr) {
                state.out_of_memory = true;
                return;
            }
            strand->source_surface = surface;
            strand->root = hit;

            // Placement jitter: move the origin, cast again, and take the meeting point with
            // the triangle's plane whatever the result; root keeps the grid hit.
            if (settings.random_placement > near_zero) {
                const float saved_row = row;
                const float saved_column = column;
                int jitter = state.random.next() % 100 - 50;
                row = store(double(jitter) * settings.random_placement * s * double(0.01f) + row);
                jitter = state.random.next() % 100 - 50;
                column =
                    store(double(jitter) * settings.random_placement * s * double(0.01f) + column);
                cast_triangle_ray(rays, origin, hit);
                row = saved_row;
                column = saved_column;
            }

            // Growth from the surface normal at the placed point.
            Vector3 surface_normal = normal;
            if (smooth) {
                interpolate_normal(hit, corners.position[0], vec(corners.corner[0]->normal),
                                   corners.position[1], vec(corners.corner[1]->normal),
                                   corners.position[2], vec(corners.corner[2]->normal),
                                   surface_normal);
            }
            grow_strand(settings, *strand, hit, surface_normal, state.random);
            settings.strand_list.append(strand);
            state.duplicates.added(strand);
        }
        row = store(double(row) + s);
        if (state.limit_passed()) break;
    }
}

}  // namespace

ScanOutcome scan_surfaces(HairSettings &settings, HostList *surfaces, Random &random,
                          DuplicateSearch &duplicates, ScanPath path) {
    ScanState state{settings, random, duplicates, path};
    int surface_number = 0;
    for (HostList *cell = surfaces; cell != nullptr; cell = cell->next) {
        HostSurface *surface = static_cast<HostSurface *>(cell->data);
        const bool smooth = surface_get_shading(surface) != 0;
        HostList *triangles = surface_get_triangulations(surface);
        if (settings.verbosity > 0)
            std::printf("zel : surface %d, %d triangles\n", ++surface_number,
                        list_count(triangles));
        for (HostList *t = triangles; t != nullptr; t = t->next) {
            scatter_triangle(state, surface, smooth, *static_cast<HostTriangle *>(t->data));
            if (state.limit_passed() || state.out_of_memory) break;
        }
        list_free(&triangles);
        if (state.out_of_memory) return ScanOutcome::out_of_memory;
        if (state.limit_passed()) return ScanOutcome::limit_exceeded;
    }
    return ScanOutcome::complete;
}

}  // namespace zel
