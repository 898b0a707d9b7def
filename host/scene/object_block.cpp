// A block of new items prepended to an object: the slots taken in the order the one-by-one calls
// take them and the items written in place on several threads, each thread faulting in the pages
// it writes, then the lists on the calling thread. The vertex users are linked only when
// something first asks for them (Scene::link_users): a grown object that is only saved never
// needs them, and their rings would be a tenth of its memory.
//
// The pages are not made resident ahead (memory/prefault.h, make_resident): on 200k six-sided
// tubes that made the whole generation about 12% slower, on one thread and on 15 alike, than
// the writers' own faults.
#include "scene/scene.h"

#include "scene/scene_pools.h"
#include "scene/slot_runs.h"
#include "threads/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace zel::host {

namespace {

constexpr size_t vertices_per_chunk = 16384;
constexpr size_t surfaces_per_chunk = 4096;

}  // namespace

bool block_corners_valid(const HostBlockCorner *corners, uint64_t count, uint32_t vertices, int threads) {
    std::atomic<bool> valid{true};
    parallel_for(size_t(count), 65536, threads, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            if (corners[i].vertex >= vertices) {
                valid.store(false, std::memory_order_relaxed);
                return;
            }
        }
    });
    return valid.load();
}

void Scene::add_block_head(Object *o, const ItemBlock &block, int threads) {
    if (o == nullptr) return;
    const uint32_t per_surface = block.corners_per_surface;
    const size_t corner_count = block.surfaces * per_surface;

    // What new_vertex, new_surface and surface_add_corner give back of deleted objects, a few
    // items at each call.
    for (size_t n = block.vertices + block.surfaces + corner_count; n > 0 && !graveyard_.empty(); --n)
        reclaim_some();

    // Every slot first, so that running out of memory leaves nothing half made.
    Runs<Vertex> vertex_runs;
    Runs<Surface> surface_runs;
    Runs<CornerCell> corner_runs;
    // The new items in the order they are made, for the lists; left unset here, so that their
    // pages are first touched by the threads that write them.
    std::unique_ptr<Vertex *[]> vertices;
    std::unique_ptr<Surface *[]> surfaces;
    try {
        vertices = std::make_unique_for_overwrite<Vertex *[]>(block.vertices);
        surfaces = std::make_unique_for_overwrite<Surface *[]>(block.surfaces);
        pools_->vertices.take_slots(block.vertices, vertex_runs);
        pools_->surfaces.take_slots(block.surfaces, surface_runs);
        pools_->corners.take_slots(corner_count, corner_runs);
    } catch (...) {
        pools_->vertices.give_back(vertex_runs);
        pools_->surfaces.give_back(surface_runs);
        pools_->corners.give_back(corner_runs);
        throw;
    }

    // Vertices, then surfaces with their corners, each written by one thread.
    const std::vector<size_t> vertex_starts = run_starts(vertex_runs),
                              surface_starts = run_starts(surface_runs),
                              corner_starts = run_starts(corner_runs);
    parallel_for(block.vertices, vertices_per_chunk, threads, [&](size_t begin, size_t end) {
        RunCursor<Vertex> slots(vertex_runs, vertex_starts, begin);
        for (size_t i = begin; i < end; ++i) {
            Vertex *v = new (slots.next()) Vertex{};
            v->rec.position = block.positions[i];
            v->owner_id = o->id;
            v->users.mark_not_linked();
            vertices[i] = v;
        }
    });
    parallel_for(block.surfaces, surfaces_per_chunk, threads, [&](size_t begin, size_t end) {
        RunCursor<Surface> slots(surface_runs, surface_starts, begin);
        RunCursor<CornerCell> cells(corner_runs, corner_starts, begin * per_surface);
        for (size_t i = begin; i < end; ++i) {
            Surface *s = new (slots.next()) Surface{};
            s->rec.line_mark = block.line_mark;
            s->flags = block.flags;
            s->material = block.material;
            s->owner_id = o->id;
            const HostBlockCorner *corner = block.corners + i * per_surface;
            HostList *tail = nullptr;
            for (uint32_t k = 0; k < per_surface; ++k) {
                tail = append_corner(*s, tail, *new (cells.next()) CornerCell{}, &vertices[corner[k].vertex]->rec,
                                     corner[k].u, corner[k].v);
            }
            s->corner_total = per_surface;
            s->rec.corner_count = uint16_t(std::min<uint32_t>(per_surface, 0xFFFF));
            surfaces[i] = s;
        }
    });

    // The lists, newest first as the head calls leave them, headed by the block's record.
    // A deque takes a range at its front whole or not at all.
    const bool recorded = block.vertices + block.surfaces != 0;
    try {
        if (recorded) o->unlinked_blocks.push_back({block.vertices, block.surfaces});
        try {
            o->vertices.insert(o->vertices.begin(), std::make_reverse_iterator(vertices.get() + block.vertices),
                               std::make_reverse_iterator(vertices.get()));
        } catch (...) {
            if (recorded) o->unlinked_blocks.pop_back();
            throw;
        }
        try {
            o->surfaces.insert(o->surfaces.begin(), std::make_reverse_iterator(surfaces.get() + block.surfaces),
                               std::make_reverse_iterator(surfaces.get()));
        } catch (...) {
            o->vertices.erase(o->vertices.begin(), o->vertices.begin() + std::ptrdiff_t(block.vertices));
            if (recorded) o->unlinked_blocks.pop_back();
            throw;
        }
    } catch (...) {
        pools_->vertices.give_back(vertex_runs);
        pools_->surfaces.give_back(surface_runs);
        pools_->corners.give_back(corner_runs);
        throw;
    }
}

}  // namespace zel::host
