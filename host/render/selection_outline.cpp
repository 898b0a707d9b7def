#include "render/selection_outline.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace zel::render {

namespace {

struct EdgeHash {
    size_t operator()(const std::pair<const HostVertex *, const HostVertex *> &e) const {
        const auto a = reinterpret_cast<uintptr_t>(e.first), b = reinterpret_cast<uintptr_t>(e.second);
        return std::hash<uintptr_t>()(a * 31 + b);
    }
};

}  // namespace

void add_selection_outline(const host::Object &object, Colour colour, DrawData &out) {
    if (object.selected_count == 0) return;
    // Each edge by its two vertices, lower address first: how many selected polygons use it,
    // and its place in the order they were met, so that the outline draws the same every time.
    using Edge = std::pair<const HostVertex *, const HostVertex *>;
    std::unordered_map<Edge, std::pair<uint32_t, uint32_t>, EdgeHash> uses;
    std::vector<Edge> order;
    for (const host::Surface *s : object.surfaces) {
        if (!s->selected || !s->is_polygon() || s->corner_total < 3) continue;
        const HostList *first = s->rec.corners;
        for (const HostList *cell = first; cell; cell = cell->next) {
            const HostList *next = cell->next ? cell->next : first;
            const HostVertex *a = static_cast<const HostCorner *>(cell->data)->vertex;
            const HostVertex *b = static_cast<const HostCorner *>(next->data)->vertex;
            if (a == b) continue;
            const Edge e = std::minmax(a, b);
            auto [it, added] = uses.try_emplace(e, 0u, uint32_t(order.size()));
            if (added) order.push_back(e);
            ++it->second.first;
        }
    }
    for (const Edge &e : order) {
        if (uses[e].first != 1) continue;
        out.begin_strip(colour);
        out.add_point({e.first->position.x, e.first->position.y, e.first->position.z});
        out.add_point({e.second->position.x, e.second->position.y, e.second->position.z});
    }
}

}  // namespace zel::render
