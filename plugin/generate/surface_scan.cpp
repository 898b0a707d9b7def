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
float component(const Vector3 &v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// At most about 1 / spacing steps separate a whole number from the bound; far more means the
// additions are stuck at the limits of precision.
double snap_step_limit(float spacing) { return 4.0 / spacing + 16.0; }

// A grid count as a 32-bit integer toward zero; false when it does not fit.
bool grid_count(float low, float high, float spacing, int32_t &count) {
    const double value = (double(high) - low) * (1.0 / spacing) + 1.0;
    if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
    count = static_cast<int32_t>(value);
    return true;
}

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
    if (!plan_triangle_grid(corners.position, normal, settings.strands_per_unit, grid)) return;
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

RayAxis ray_axis_for(const Vector3 &normal) {
    const float ax = std::fabs(normal.x);
    const float ay = std::fabs(normal.y);
    const float az = std::fabs(normal.z);
    if (!(ay > ax)) return az > ax ? RayAxis::z : RayAxis::x;
    return az > ay ? RayAxis::z : RayAxis::y;
}

float grid_spacing(float strands_per_unit) {
    const float s = store(1.0 / double(strands_per_unit));
    return s < near_zero ? near_zero : s;
}

bool snap_low_bound(float low, float spacing, float &snapped) {
    if (!std::isfinite(low)) return false;
    const double limit = snap_step_limit(spacing);
    double value = std::ceil(double(low));
    for (double steps = 0; value >= low; ++steps) {
        const double next = value - spacing;
        if (next == value || steps > limit) return false;
        value = next;
    }
    snapped = store(value);
    return true;
}

bool snap_high_bound(float high, float spacing, float &snapped) {
    if (!std::isfinite(high)) return false;
    const double limit = snap_step_limit(spacing);
    double value = std::floor(double(high));
    for (double steps = 0; value <= high; ++steps) {
        const double next = value + spacing;
        if (next == value || steps > limit) return false;
        value = next;
    }
    snapped = store(value);
    return true;
}

bool plan_triangle_grid(const Vector3 corners[3], const Vector3 &normal, float strands_per_unit,
                        TriangleGrid &grid) {
    // Ray axis and the two grid axes.
    grid.axis = ray_axis_for(normal);
    const int ray_axis = int(grid.axis);
    switch (grid.axis) {
        case RayAxis::x: grid.row_axis = 2; grid.column_axis = 1; break;
        case RayAxis::y: grid.row_axis = 0; grid.column_axis = 2; break;
        case RayAxis::z: grid.row_axis = 0; grid.column_axis = 1; break;
    }
    grid.direction = {};
    component(grid.direction, ray_axis) = 1.0f;

    // The origin starts one unit before the smallest corner coordinate on the ray axis.
    float smallest = component(corners[0], ray_axis);
    for (int i = 1; i < 3; ++i) smallest = std::fmin(smallest, component(corners[i], ray_axis));
    grid.origin = {};
    component(grid.origin, ray_axis) = store(double(smallest) - 1.0);

    // Bounds on the row and column axes.
    auto bounds = [&](int axis, float &lo, float &hi) {
        lo = hi = component(corners[0], axis);
        for (int i = 1; i < 3; ++i) {
            const float value = component(corners[i], axis);
            if (value < lo) lo = value;
            if (value > hi) hi = value;
        }
    };
    float row_lo, row_hi, column_lo, column_hi;
    bounds(grid.row_axis, row_lo, row_hi);
    bounds(grid.column_axis, column_lo, column_hi);

    // Spacing, snapping on whole numbers, counts.
    grid.spacing = grid_spacing(strands_per_unit);
    const float s = grid.spacing;
    return snap_low_bound(row_lo, s, grid.low_row) && snap_high_bound(row_hi, s, grid.high_row) &&
           snap_low_bound(column_lo, s, grid.low_column) &&
           snap_high_bound(column_hi, s, grid.high_column) &&
           grid_count(grid.low_row, grid.high_row, s, grid.rows) &&
           grid_count(grid.low_column, grid.high_column, s, grid.columns);
}

ScanOutcome scan_surfaces(HairSettings &settings, HostList *surfaces, Random &random,
                          DuplicateSearch &duplicates) {
    ScanState state{settings, random, duplicates};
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
