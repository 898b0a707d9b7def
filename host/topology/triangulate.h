// Triangles of a surface, as the plug-in reads them through surface_get_triangulations.
//
// A triangle gives itself; a convex planar polygon gives a fan from its first corner; a concave
// or non-planar polygon is ear-clipped in the plane of its Newell normal. Lines and surfaces with
// fewer than three corners give no triangles, and so does a polygon of four or more corners
// whose Newell normal is zero (its corners enclose no area in any plane). Every triangle keeps
// the polygon's winding, copies its corners (vertex, u, v, corner normal) and takes the
// surface's face normal as it stands, so normals should be computed first.
//
// The triangles are cached in the scene (Scene::triangles_of) until the surface changes: a corner
// added or the type changed drop them, and once the owner's normals were recomputed they are
// made again on the next call.
#pragma once

#include "scene/scene.h"
#include "scene/triangle_cache.h"

#include <cstdint>
#include <vector>

namespace zel::host {

// The surface's triangles, built on first use and cached in `scene`, the surface's scene.
const TriangleCache &triangulate(Scene &scene, Surface &surface);

// Makes the triangles of every surface in `surfaces` that has none cached, on `threads`
// threads, and caches them in `scene`: what triangulate would make for each, so that the calls
// after it only find them. Surfaces with triangles cached, even ones older than their owner's
// normals, are left to triangulate: that needs no look into the cache for each, so a list whose
// triangles are all there (a realtime preview after the first) costs nothing more. Main thread.
// When memory runs out it stops early; triangulate then makes the rest when asked.
void triangulate_ahead(Scene &scene, const std::vector<Surface *> &surfaces, int threads);

// The same triangles, as indices into the surface's corner list (three a triangle) appended to
// `out`, with the corners in list order in `corners`; nothing is cached. For drawing, which
// needs every surface once and would only fill memory with copies of their corners.
void surface_triangle_corners(const Surface &surface, std::vector<const HostCorner *> &corners,
                              std::vector<uint32_t> &out);

}  // namespace zel::host
