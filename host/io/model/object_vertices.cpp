/*
 * Gives an object's vertices consecutive indices and counts a scene's items. The object's own
 * vertices are numbered in parallel; corners naming other vertices are then searched for in
 * parallel, but numbered on one thread, so the result does not depend on the thread count.
 */
#include "io/model/object_vertices.h"

#include "scene/item_range.h"
#include "threads/parallel_for.h"

#include <unordered_set>

namespace zel::host::io {

std::vector<Vertex *> number_vertices(Object &o, uint32_t first_index, int threads) {
    constexpr size_t per_chunk = 65536;
    parallel_for(o.vertices.size(), per_chunk, threads, [&](size_t begin, size_t end) {
        // The start comes from the chunk's offset, so threads share no counter: with first_index
        // 1, the chunk beginning at 65536 starts at 65537.
        uint32_t next = first_index + uint32_t(begin);
        for_each_in(o.vertices, begin, end, [&](Vertex *v) { v->index = next++; });
    });
    std::vector<Vertex *> extras;
    if (!o.foreign_corners) return extras;
    // The corners that name other vertices, found block by block and taken in order.
    constexpr size_t surfaces_per_chunk = 16384;
    std::vector<std::vector<Vertex *>> found(chunk_count(o.surfaces.size(), surfaces_per_chunk));
    parallel_for(o.surfaces.size(), surfaces_per_chunk, threads, [&](size_t begin, size_t end) {
        // Each chunk appends to its own slot, so no lock is needed; begin 32768 gives slot 2.
        std::vector<Vertex *> &mine = found[begin / surfaces_per_chunk];
        for_each_in(o.surfaces, begin, end, [&](Surface *s) {
            for (HostList *cell = s->rec.corners; cell != nullptr; cell = cell->next) {
                Vertex *v = vertex_of(static_cast<HostCorner *>(cell->data)->vertex);
                if (!owned_by(*v, o)) mine.push_back(v);
            }
        });
    });
    uint32_t next = first_index + uint32_t(o.vertices.size());
    std::unordered_set<Vertex *> seen;
    for (const std::vector<Vertex *> &chunk : found)
        for (Vertex *v : chunk) {
            // Several corners may name one vertex, and its first find fixes the number: after own
            // indices 1 to 3, finds A, B, A give A 4 and B 5.
            if (!seen.insert(v).second) continue;
            v->index = next++;
            extras.push_back(v);
        }
    return extras;
}

uint64_t items_in(Scene &scene) {
    uint64_t n = scene.world()->vertices.size() + scene.world()->surfaces.size();
    scene.for_each_object([&](Object *o) { n += o->vertices.size() + o->surfaces.size(); });
    return n;
}

}  // namespace zel::host::io
