// The windowed scan, and the grid hits taken from the hit cache.
#include "generate_fast/surface_scan_windowed.h"

#include "generate_fast/grid_snap_closed_form.h"
#include "generate_fast/grid_walk_windowed.h"
#include "generate_fast/hit_cache.h"
#include "settings/hair_settings.h"

namespace zel {

namespace {

class SurfaceScanWindowed final : public SurfaceScan {
public:
    SurfaceScanWindowed(HairSettings &settings, Random &random, DuplicateSearch &duplicates,
                        HitCache *hits)
        : SurfaceScan(settings, random, duplicates), hits_(hits),
          spacing_(grid_spacing(settings.strands_per_unit)) {}

private:
    void scatter_triangle(const ScanTriangle &triangle) override;
    void replay_hits(const ScanTriangle &triangle, const CachedTriangle &cached);

    HitCache *hits_;  // nullptr when the run does not use the cache
    float spacing_;   // the same for every triangle
    GridWindows windows_;
};

void SurfaceScanWindowed::scatter_triangle(const ScanTriangle &triangle) {
    // The hits of the same triangle in the run before, or a record of this walk for the next.
    HitCache *recording = nullptr;
    if (hits_ != nullptr) {
        const HitKey key = make_hit_key(triangle.position, triangle.normal, spacing_);
        if (const CachedTriangle *cached = hits_->find(key)) {
            hits_->keep(*cached);
            replay_hits(triangle, *cached);
            return;
        }
        recording = hits_;
        recording->begin(key);
    }

    TriangleGrid grid;
    TriangleRays rays;
    if (!plan_triangle_grid_closed_form(triangle.position, triangle.normal,
                                        settings_.strands_per_unit, grid)) {
        if (recording != nullptr) recording->commit(false, grid, rays);
        return;
    }
    print_grid(grid);

    const Vector3 *p = triangle.position;
    const float positions[9] = {p[0].x, p[0].y, p[0].z, p[1].x, p[1].y,
                                p[1].z, p[2].x, p[2].y, p[2].z};
    prepare_triangle_rays(positions, grid.direction, rays);
    const auto cast = [&rays](const Vector3 &origin, Vector3 &hit) {
        return intersect_ray_triangle_prepared(rays, origin, hit);
    };
    cast_triangle_rays_windowed(grid, rays, windows_, cast,
                                [&](const Vector3 &origin, const Vector3 &hit) {
                                    if (recording != nullptr)
                                        recording->add(hit, grid_coordinate(origin, grid.row_axis),
                                                       grid_coordinate(origin, grid.column_axis));
                                    return take_hit(triangle, grid, cast, origin, hit);
                                });
    // A walk that ended early has not seen all its hits.
    if (recording == nullptr) return;
    if (stopped())
        recording->drop();
    else
        recording->commit(true, grid, rays);
}

// The walk of a triangle met in the run before: its hits in their order, each from the origin
// that cast it.
void SurfaceScanWindowed::replay_hits(const ScanTriangle &triangle, const CachedTriangle &cached) {
    if (!cached.planned) return;
    print_grid(cached.grid);
    const auto cast = [&cached](const Vector3 &origin, Vector3 &hit) {
        return intersect_ray_triangle_prepared(cached.rays, origin, hit);
    };
    Vector3 origin = cached.grid.origin;
    const CachedHit *hits = hits_->hits_of(cached);
    for (uint32_t i = 0; i < cached.hit_count; ++i) {
        grid_coordinate(origin, cached.grid.row_axis) = hits[i].row;
        grid_coordinate(origin, cached.grid.column_axis) = hits[i].column;
        if (!take_hit(triangle, cached.grid, cast, origin, hits[i].hit)) return;
    }
}

}  // namespace

ScanOutcome scan_surfaces_windowed(HairSettings &settings, HostList *surfaces, Random &random,
                                   DuplicateSearch &duplicates, HitCache *hits) {
    if (hits != nullptr) hits->start_run();
    return SurfaceScanWindowed(settings, random, duplicates, hits).run(surfaces);
}

}  // namespace zel
