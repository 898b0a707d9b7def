// The windowed scan, and the grid hits taken from the hit cache.
#include "generate_fast/surface_scan_windowed.h"

#include "generate_fast/grid_walk_windowed.h"
#include "generate_fast/hit_cache.h"
#include "settings/hair_settings.h"

namespace zel {

namespace {

// The scan's stages for one triangle at a time, as scan_surfaces runs them, with the grid
// planned and walked fast and the hits of a triangle met in the run before replayed.
class WindowedTriangles {
public:
    WindowedTriangles(const HairSettings &settings, HitTaking &taking, HitCache *hits)
        : settings_(settings), taking_(taking), hits_(hits),
          spacing_(grid_spacing(settings.strands_per_unit)) {}

    void scatter(const ScanTriangle &triangle);

private:
    void replay(const ScanTriangle &triangle, const CachedTriangle &cached);

    const HairSettings &settings_;
    HitTaking &taking_;
    HitCache *hits_;  // nullptr when the run does not use the cache
    float spacing_;   // the same for every triangle
    GridWindows windows_;
};

void WindowedTriangles::scatter(const ScanTriangle &triangle) {
    // The hits of the same triangle in the run before, or a record of this walk for the next.
    HitCache *recording = nullptr;
    if (hits_ != nullptr) {
        const HitKey key = make_hit_key(triangle.position, triangle.normal, spacing_);
        if (const CachedTriangle *cached = hits_->find(key)) {
            hits_->keep(*cached);
            replay(triangle, *cached);
            return;
        }
        recording = hits_;
        recording->begin(key);
    }

    TriangleGrid grid;
    TriangleRays rays;
    if (!plan_triangle_rays(triangle, settings_.strands_per_unit, grid, rays)) {
        if (recording != nullptr) recording->commit(false, grid, rays);
        return;
    }
    print_grid(settings_, grid);

    const PreparedCast cast{rays};
    cast_triangle_rays_windowed(grid, rays, windows_, cast,
                                [&](const Vector3 &origin, const Vector3 &hit) {
                                    if (recording != nullptr)
                                        recording->add(hit, axis_component(origin, grid.row_axis),
                                                       axis_component(origin, grid.column_axis));
                                    return taking_.take(triangle, grid, cast, origin, hit);
                                });
    // A walk that ended early has not seen all its hits.
    if (recording == nullptr) return;
    if (taking_.stopped())
        recording->drop();
    else
        recording->commit(true, grid, rays);
}

// The walk of a triangle met in the run before: its hits in their order, each from the origin
// that cast it.
void WindowedTriangles::replay(const ScanTriangle &triangle, const CachedTriangle &cached) {
    if (!cached.planned) return;
    print_grid(settings_, cached.grid);
    const PreparedCast cast{cached.rays};
    const CachedHit *hits = hits_->hits_of(cached);
    for (uint32_t i = 0; i < cached.hit_count; ++i) {
        const Vector3 origin = ray_origin(cached.grid, hits[i].row, hits[i].column);
        if (!taking_.take(triangle, cached.grid, cast, origin, hits[i].hit)) return;
    }
}

}  // namespace

ScanOutcome scan_surfaces_windowed(HairSettings &settings, HostList *surfaces, Random &random,
                                   DuplicateSearch &duplicates, HitCache *hits) {
    if (hits != nullptr) hits->start_run();
    HitTaking taking(settings, random, duplicates);
    WindowedTriangles triangles(settings, taking, hits);
    scan_surface_list(settings, surfaces, taking,
                      [&](const ScanTriangle &triangle) { triangles.scatter(triangle); });
    return taking.outcome();
}

}  // namespace zel
