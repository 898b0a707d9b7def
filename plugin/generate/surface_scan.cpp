// The surface scan and strand scattering.
#include "generate/surface_scan.h"

#include "generate/growth.h"
#include "generate/hit_cache.h"
#include "generate/hit_window.h"
#include "generate/triangle_rays.h"
#include "settings/hair_settings.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

namespace zel {

namespace {

float &component(Vector3 &v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Grids with more rows or columns than this are walked the plain way rather than listing their
// coordinates.
constexpr int32_t largest_listed_grid = 1 << 20;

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
    HitCache *hits;  // nullptr when the run does not use the cache
    float spacing = grid_spacing(settings.strands_per_unit);  // the same for every triangle
    uint32_t strand_count = 0;
    bool out_of_memory = false;
    // The grid coordinates and hit window of the current triangle, kept from triangle to
    // triangle.
    std::vector<float> row_coordinates, column_coordinates;
    HitWindow window;

    bool limit_passed() const { return strand_count > settings.maximum_strands; }
};

// One triangle's walk: what every ray and every hit of it needs.
struct TriangleWalk {
    ScanState &state;
    HostSurface *surface;
    bool smooth;
    const TriangleCorners &corners;
    Vector3 normal;
    const TriangleGrid &grid;
    const TriangleRays &rays;
    Vector3 origin;  // the ray's origin; the walk sets its row and column coordinates
    HitCache *recording;  // where the walk's grid hits are kept, or nullptr

    float &row() { return component(origin, grid.row_axis); }
    float &column() { return component(origin, grid.column_axis); }
};

// Makes the strand for a grid hit that the ray from walk.origin gave, unless it is a duplicate.
// False when the walk must end: the strand limit is passed or memory ran out.
bool take_hit(TriangleWalk &walk, Vector3 hit) {
    if (walk.recording != nullptr) walk.recording->add(hit, walk.row(), walk.column());
    ScanState &state = walk.state;
    HairSettings &settings = state.settings;
    const TriangleCorners &corners = walk.corners;
    if (settings.remove_duplicates &&
        state.duplicates.find(corners.corner[0]->vertex, corners.corner[1]->vertex,
                              corners.corner[2]->vertex, hit) != nullptr)
        return true;

    ++state.strand_count;
    if (state.limit_passed()) return false;

    Strand *strand = settings.strand_list.make(static_cast<uint16_t>(settings.segments));
    if (strand == nullptr) {
        state.out_of_memory = true;
        return false;
    }
    strand->source_surface = walk.surface;
    strand->root = hit;

    // Placement jitter: move the origin, cast again, and take the meeting point with the
    // triangle's plane whatever the result; root keeps the grid hit.
    if (settings.random_placement > near_zero) {
        float &row = walk.row();
        float &column = walk.column();
        const float s = walk.grid.spacing;
        const float saved_row = row;
        const float saved_column = column;
        int jitter = state.random.next() % 100 - 50;
        row = store(double(jitter) * settings.random_placement * s * double(0.01f) + row);
        jitter = state.random.next() % 100 - 50;
        column = store(double(jitter) * settings.random_placement * s * double(0.01f) + column);
        cast_triangle_ray(walk.rays, walk.origin, hit);
        row = saved_row;
        column = saved_column;
    }

    // Growth from the surface normal at the placed point.
    Vector3 surface_normal = walk.normal;
    if (walk.smooth) {
        interpolate_normal(hit, corners.position[0], vec(corners.corner[0]->normal),
                           corners.position[1], vec(corners.corner[1]->normal),
                           corners.position[2], vec(corners.corner[2]->normal), surface_normal);
    }
    grow_strand(settings, *strand, hit, surface_normal, state.random);
    settings.strand_list.append(strand);
    state.duplicates.added(strand);
    return true;
}

// The plain walk: every ray of the grid, each coordinate reached by repeated addition.
void walk_every_ray(TriangleWalk &walk) {
    const TriangleGrid &grid = walk.grid;
    const float s = grid.spacing;
    float &row = walk.row();
    float &column = walk.column();
    row = grid.low_row;
    for (int32_t r = 0; r <= grid.rows; ++r) {
        column = grid.low_column;
        for (int32_t c = 0; c <= grid.columns; ++c) {
            column = store(double(column) + s);
            Vector3 hit;
            if (cast_triangle_ray(walk.rays, walk.origin, hit) != ray_hit) continue;
            if (!take_hit(walk, hit)) return;
        }
        row = store(double(row) + s);
    }
}

// The coordinates the plain walk reaches: `count` values from `start`, each the one before plus
// the spacing, stored single; with `step_first` the first is already one step beyond `start`.
// They go to the front of `values`, which only grows. False when they cannot be listed.
bool list_coordinates(std::vector<float> &values, float start, float s, int64_t count,
                      bool step_first) {
    if (count > largest_listed_grid) return false;
    if (values.size() < size_t(count)) {
        try {
            values.resize(size_t(count));
        } catch (const std::bad_alloc &) {
            return false;
        }
    }
    float value = step_first ? store(double(start) + s) : start;
    for (int64_t i = 0; i < count; ++i) {
        values[size_t(i)] = value;
        value = store(double(value) + s);
    }
    return true;
}

// The fast walk: the same rays in the same order, less those outside each row's hit window,
// which cannot hit. Only hits make strands, draw numbers, count or search duplicates, so the
// strands are the plain walk's.
void walk_hit_windows(TriangleWalk &walk) {
    const TriangleGrid &grid = walk.grid;
    if (grid.rows < 0 || grid.columns < 0) return;  // no ray at all
    ScanState &state = walk.state;
    std::vector<float> &rows = state.row_coordinates;
    std::vector<float> &columns = state.column_coordinates;
    HitWindow &window = state.window;
    if (!list_coordinates(rows, grid.low_row, grid.spacing, int64_t(grid.rows) + 1, false) ||
        !list_coordinates(columns, grid.low_column, grid.spacing, int64_t(grid.columns) + 1, true) ||
        !prepare_hit_window(walk.rays, grid, rows[0], rows[size_t(grid.rows)], columns[0],
                            columns[size_t(grid.columns)], window)) {
        walk_every_ray(walk);
        return;
    }
    float &row = walk.row();
    float &column = walk.column();
    for (int32_t r = 0; r <= grid.rows; ++r) {
        row = rows[size_t(r)];
        int32_t first = 0, last = grid.columns;
        hit_columns(window, row, columns.data(), first, last);
        for (int32_t c = first; c <= last; ++c) {
            column = columns[size_t(c)];
            Vector3 hit;
            if (cast_triangle_ray(walk.rays, walk.origin, hit) != ray_hit) continue;
            if (!take_hit(walk, hit)) return;
        }
    }
}

void print_grid(const ScanState &state, const TriangleGrid &grid) {
    if (state.settings.verbosity > 12)
        std::printf("zel : triangle axis %d, %d rows, %d columns\n", int(grid.axis), grid.rows,
                    grid.columns);
}

// The walk of a triangle met in the run before: its hits in their order, each from the origin
// that cast it.
void replay_hits(ScanState &state, HostSurface *surface, bool smooth,
                 const TriangleCorners &corners, const Vector3 &normal,
                 const CachedTriangle &cached) {
    if (!cached.planned) return;
    print_grid(state, cached.grid);
    TriangleWalk walk{state,        surface,           smooth,    corners, normal, cached.grid,
                      cached.rays, cached.grid.origin, nullptr};
    const CachedHit *hits = state.hits->hits_of(cached);
    for (uint32_t i = 0; i < cached.hit_count; ++i) {
        walk.row() = hits[i].row;
        walk.column() = hits[i].column;
        if (!take_hit(walk, hits[i].hit)) return;
    }
}

// Casts the grid of rays over one triangle and makes a strand for every accepted hit.
void scatter_triangle(ScanState &state, HostSurface *surface, bool smooth,
                      const HostTriangle &triangle) {
    // 1. Corners and normal.
    TriangleCorners corners;
    if (!read_corners(triangle, corners)) return;
    const Vector3 normal = vec(triangle.normal);

    // The hits of the same triangle in the run before, or a record of this walk for the next.
    HitCache *recording = nullptr;
    if (state.hits != nullptr) {
        const HitKey key = make_hit_key(corners.position, normal, state.spacing);
        if (const CachedTriangle *cached = state.hits->find(key)) {
            state.hits->keep(*cached);
            replay_hits(state, surface, smooth, corners, normal, *cached);
            return;
        }
        recording = state.hits;
        recording->begin(key);
    }
    const float positions[9] = {corners.position[0].x, corners.position[0].y, corners.position[0].z,
                                corners.position[1].x, corners.position[1].y, corners.position[1].z,
                                corners.position[2].x, corners.position[2].y, corners.position[2].z};

    // 2.-7. Ray axis, origin, bounds, spacing, snapping and counts.
    TriangleGrid grid;
    TriangleRays rays;
    if (!plan_triangle_grid(corners.position, normal, state.settings.strands_per_unit, grid,
                            state.path)) {
        if (recording != nullptr) recording->commit(false, grid, rays);
        return;
    }
    print_grid(state, grid);

    // 8. Walk the grid.
    prepare_triangle_rays(positions, grid.direction, rays);
    TriangleWalk walk{state, surface, smooth, corners, normal, grid, rays, grid.origin, recording};
    if (state.path == ScanPath::plain)
        walk_every_ray(walk);
    else
        walk_hit_windows(walk);
    // A walk that ended early has not seen all its hits.
    if (recording == nullptr) return;
    if (state.limit_passed() || state.out_of_memory)
        recording->drop();
    else
        recording->commit(true, grid, rays);
}

}  // namespace

ScanOutcome scan_surfaces(HairSettings &settings, HostList *surfaces, Random &random,
                          DuplicateSearch &duplicates, ScanPath path, HitCache *hits) {
    // The plain path is the reference and takes nothing from the cache.
    if (path == ScanPath::plain) hits = nullptr;
    if (hits != nullptr) hits->start_run();
    ScanState state{settings, random, duplicates, path, hits};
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
