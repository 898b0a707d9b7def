#include "render/selection_outline.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zel::render {

namespace {

// An edge by its two vertices, lower address first.
struct Edge {
    uintptr_t a, b;
};

// Past this many selected polygons in one object (hair, a scanned mesh) the tint alone shows the
// selection: the border of millions of polygons says little and would cost 16 bytes an edge
// and a sort at every change of the selection.
constexpr size_t most_outlined = 500000;

}  // namespace

void add_selection_outline(const host::Object &object, Colour colour, DrawData &out) {
    if (object.selected_count == 0 || object.selected_count > most_outlined) return;
    // Every edge of the selected polygons, sorted so that alike edges meet: an edge met once is
    // on the border.
    std::vector<Edge> edges;
    for (const host::Surface *s : object.surfaces) {
        if (!s->selected || !s->is_polygon() || s->corner_total < 3) continue;
        const HostList *first = s->rec.corners;
        for (const HostList *cell = first; cell; cell = cell->next) {
            const HostList *next = cell->next ? cell->next : first;
            const auto a = reinterpret_cast<uintptr_t>(static_cast<const HostCorner *>(cell->data)->vertex);
            const auto b = reinterpret_cast<uintptr_t>(static_cast<const HostCorner *>(next->data)->vertex);
            if (a == b) continue;
            edges.push_back({std::min(a, b), std::max(a, b)});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge &x, const Edge &y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
    // The strips come in the order of the vertices' addresses; they are all of one colour, so
    // the picture does not depend on it.
    for (size_t i = 0; i < edges.size();) {
        size_t j = i + 1;
        while (j < edges.size() && edges[j].a == edges[i].a && edges[j].b == edges[i].b) ++j;
        if (j == i + 1) {
            const HostPoint3 &p = reinterpret_cast<const HostVertex *>(edges[i].a)->position;
            const HostPoint3 &q = reinterpret_cast<const HostVertex *>(edges[i].b)->position;
            out.begin_strip(colour);
            out.add_point({p.x, p.y, p.z});
            out.add_point({q.x, q.y, q.z});
        }
        i = j;
    }
}

}  // namespace zel::render
