// The plain duplicate walk.
#include "generate/duplicates.h"

#include "settings/hair_settings.h"

#include <cmath>

namespace zel {

HostList *neighbour_surfaces(HostVertex *vertex1, HostVertex *vertex2, HostVertex *vertex3) {
    // The lists the host returns are linked in, not freed separately.
    HostList *neighbours = nullptr;
    list_append_list(&neighbours, surfaces_of_object_vertex(object_of_vertex(vertex1), vertex1));
    list_append_list_unique(&neighbours,
                            surfaces_of_object_vertex(object_of_vertex(vertex2), vertex2));
    list_append_list_unique(&neighbours,
                            surfaces_of_object_vertex(object_of_vertex(vertex3), vertex3));
    return neighbours;
}

bool lists_surface(const HostList *neighbours, const HostSurface *surface) {
    for (const HostList *cell = neighbours; cell != nullptr; cell = cell->next)
        if (cell->data == surface) return true;
    return false;
}

Strand *find_duplicate_strand(const HairSettings &settings, HostVertex *vertex1,
                              HostVertex *vertex2, HostVertex *vertex3, const Vector3 &point) {
    // 1. The surfaces that use any of the triangle's corner vertices; the scanned surface is
    //    among them.
    HostList *neighbours = neighbour_surfaces(vertex1, vertex2, vertex3);

    // 2. Every strand so far, in creation order, against every neighbour.
    Strand *duplicate = nullptr;
    for (Strand *strand = settings.strand_list.head; strand != nullptr && duplicate == nullptr;
         strand = strand->next) {
        for (HostList *cell = neighbours; cell != nullptr; cell = cell->next) {
            if (cell->data == strand->source_surface && roots_match(strand->root, point)) {
                duplicate = strand;
                break;
            }
        }
    }

    // 3. Only the neighbour list is freed.
    list_free(&neighbours);
    return duplicate;
}

}  // namespace zel
