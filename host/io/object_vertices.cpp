/*
 * Numbers an object's own vertices in list order, then goes on through those its surfaces use from
 * outside the list, each once, and returns these extras in the order of their numbers.
 */
#include "io/object_vertices.h"

#include <unordered_set>

namespace zel::host::io {

std::vector<Vertex *> number_vertices(Object &o, uint32_t first_index) {
    uint32_t next = first_index;
    for (Vertex *v : o.vertices) v->index = next++;
    std::vector<Vertex *> extras;
    std::unordered_set<Vertex *> seen;
    for (Surface *s : o.surfaces)
        for (HostList *cell = s->rec.corners; cell != nullptr; cell = cell->next) {
            Vertex *v = vertex_of(static_cast<HostCorner *>(cell->data)->vertex);
            if (owned_by(*v, o) || !seen.insert(v).second) continue;
            v->index = next++;
            extras.push_back(v);
        }
    return extras;
}

}  // namespace zel::host::io
