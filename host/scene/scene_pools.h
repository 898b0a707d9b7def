// The scene's pools, for the files that implement Scene (scene.cpp, vertex_users.cpp,
// reclaim.cpp); nothing else sees them.
#pragma once

#include "scene/pool.h"
#include "scene/scene.h"

#include <cstddef>

namespace zel::host {

// A corner and the cell that links it into its surface's corner list, in one pool item.
struct CornerCell {
    HostList cell;
    Corner corner;
};
static_assert(offsetof(CornerCell, cell) == 0, "a corner's cell is the item's address");

inline CornerCell *corner_cell_of(HostList *cell) { return reinterpret_cast<CornerCell *>(cell); }

// Writes a corner and links its cell after `tail`, the surface's last corner cell (null when it
// has none); returns the new last cell. The counts are the caller's.
inline HostList *append_corner(Surface &s, HostList *tail, CornerCell &item, HostVertex *vertex, float u, float v) {
    item.corner.rec.vertex = vertex;
    item.corner.rec.u = u;
    item.corner.rec.v = v;
    item.cell.data = &item.corner.rec;
    item.cell.next = nullptr;
    (tail != nullptr ? tail->next : s.rec.corners) = &item.cell;
    return &item.cell;
}

struct Scene::Pools {
    Pool<Vertex> vertices;
    Pool<Surface> surfaces;
    Pool<CornerCell> corners;
    Pool<HostList> index_cells;             // the vertex-to-surfaces index
    Pool<HostList, true> handed_out_cells;  // lists for callers, who free them with list_free
};

}  // namespace zel::host
