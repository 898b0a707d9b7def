// Filling a new object at once: the slots taken in the order the one-by-one calls take them,
// the items written in place on several threads. The vertex users are linked, in surface
// order, only when something first asks for them (Scene::link_users): reading, drawing and
// writing a model never do.
#include "scene/scene.h"

#include "scene/item_range.h"
#include "scene/scene_pools.h"
#include "scene/slot_runs.h"
#include "threads/parallel_for.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zel::host {

namespace {

constexpr size_t vertices_per_chunk = 16384;
// The counting pass and the filling pass must both use this size, since begin / surfaces_per_chunk
// picks a block's entry in corners_before.
constexpr size_t surfaces_per_chunk = 4096;

}  // namespace

bool Scene::fill_object(Object *o, const ObjectFill &fill, int threads) {
    if (o == nullptr || !o->vertices.empty() || !o->surfaces.empty() || !graveyard_.empty()) return false;
    if (pools_->vertices.has_freed() || pools_->surfaces.has_freed() || pools_->corners.has_freed()) return false;

    // The corners before each chunk of surfaces.
    const size_t chunks = chunk_count(fill.surfaces, surfaces_per_chunk);
    std::vector<size_t> corners_before(chunks + 1, 0);
    parallel_for(fill.surfaces, surfaces_per_chunk, threads, [&](size_t begin, size_t end) {
        size_t n = 0;
        for (size_t i = begin; i < end; ++i) n += fill.surface(fill.source, i).ref_count;
        corners_before[begin / surfaces_per_chunk + 1] = n;
    });
    for (size_t k = 0; k < chunks; ++k) corners_before[k + 1] += corners_before[k];
    const size_t corner_count = corners_before[chunks];

    // Every slot first, so that running out of memory leaves nothing half made.
    Runs<Vertex> vertex_runs;
    Runs<Surface> surface_runs;
    Runs<CornerCell> corner_runs;
    auto give_back = [&] {
        pools_->vertices.give_back(vertex_runs);
        pools_->surfaces.give_back(surface_runs);
        pools_->corners.give_back(corner_runs);
        o->vertices.clear();
        o->surfaces.clear();
        o->unlinked_blocks.clear();
    };
    try {
        pools_->vertices.take_runs(fill.vertices, vertex_runs);
        pools_->surfaces.take_runs(fill.surfaces, surface_runs);
        pools_->corners.take_runs(corner_count, corner_runs);
        o->vertices.resize(fill.vertices);
        o->surfaces.resize(fill.surfaces);
        if (fill.vertices + fill.surfaces != 0) o->unlinked_blocks.push_back({fill.vertices, fill.surfaces, true});
    } catch (...) {
        give_back();
        throw;
    }

    // Vertices, then surfaces with their corners, each written by one thread.
    const std::vector<size_t> vertex_starts = run_starts(vertex_runs), surface_starts = run_starts(surface_runs),
                              corner_starts = run_starts(corner_runs);
    parallel_for(fill.vertices, vertices_per_chunk, threads, [&](size_t begin, size_t end) {
        RunCursor<Vertex> slots(vertex_runs, vertex_starts, begin);
        auto it = std::next(o->vertices.begin(), std::ptrdiff_t(begin));
        for (size_t i = begin; i < end; ++i, ++it) {
            Vertex *v = new (slots.next()) Vertex{};
            v->rec.position = fill.position(fill.source, i);
            v->owner_id = o->id;
            v->users.mark_not_linked();
            *it = v;
        }
    });
    parallel_for(fill.surfaces, surfaces_per_chunk, threads, [&](size_t begin, size_t end) {
        RunCursor<Surface> slots(surface_runs, surface_starts, begin);
        const size_t first_corner = corners_before[begin / surfaces_per_chunk];
        RunCursor<CornerCell> cells(corner_runs, corner_starts, first_corner);
        auto it = std::next(o->surfaces.begin(), std::ptrdiff_t(begin));
        for (size_t i = begin; i < end; ++i, ++it) {
            const FillSurface f = fill.surface(fill.source, i);
            Surface *s = new (slots.next()) Surface{};
            s->flags = f.flags;
            s->material = f.material;
            s->owner_id = o->id;
            HostList *tail = nullptr;
            for (uint32_t k = 0; k < f.ref_count; ++k) {
                const FillRef r = fill.ref(fill.source, f.first_ref + k);
                tail = append_corner(*s, tail, *new (cells.next()) CornerCell{}, &o->vertices[r.vertex]->rec, r.u, r.v);
            }
            s->corner_total = f.ref_count;
            s->rec.corner_count = uint16_t(std::min<uint32_t>(f.ref_count, 0xFFFF));
            *it = s;
        }
    });
    return true;
}

}  // namespace zel::host
