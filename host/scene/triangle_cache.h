// A surface's cached triangles, as the scene keeps them: the scene owns the cache and drops it
// whenever the surface changes; the triangulation (topology/triangulate.h) fills it.
#pragma once

#include "scene/scene.h"

#include <cstddef>
#include <memory>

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

// Frees the surface's cached triangles, if any.
inline void drop_triangles(Surface &surface) {
    delete surface.triangles;
    surface.triangles = nullptr;
}

}  // namespace zel::host
