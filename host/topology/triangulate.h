// Triangles of a surface, as the plug-in reads them through surface_get_triangulations.
//
// A triangle gives itself; a convex planar polygon gives a fan from its first corner; a concave
// or non-planar polygon is ear-clipped in the plane of its Newell normal. Lines and surfaces with
// fewer than three corners give no triangles, and so does a polygon of four or more corners
// whose Newell normal is zero (its corners enclose no area in any plane). Every triangle keeps
// the polygon's winding, copies its corners (vertex, u, v, corner normal) and takes the
// surface's face normal as it stands, so normals should be computed first.
//
// The triangles are cached in Surface::triangles until the surface changes: a corner added,
// the type changed or the normals recomputed drop the cache.
#pragma once

#include "scene/scene.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace zel::host {

// One triangle: `rec` first, so that HostTriangle * is the record's address. Its corner list
// runs through `cells`, whose items point at `corners`.
struct TriangleRecord {
    HostTriangle rec{};
    HostList cells[3]{};
    HostCorner corners[3]{};
};

struct TriangleCache {
    size_t count = 0;
    std::unique_ptr<TriangleRecord[]> triangles;
};

// The surface's triangles, built on first use and cached.
const TriangleCache &triangulate(Surface &surface);

// The same triangles, as indices into the surface's corner list (three a triangle) appended to
// `out`, with the corners in list order in `corners`; nothing is cached. For drawing, which
// needs every surface once and would only fill memory with copies of their corners.
void surface_triangle_corners(const Surface &surface, std::vector<const HostCorner *> &corners,
                              std::vector<uint32_t> &out);

// Frees the surface's cached triangles, if any.
void drop_triangles(Surface &surface);

}  // namespace zel::host
