// A surface's cached triangles, as the scene keeps them (Scene::triangles_of): the scene owns
// the cache and drops it whenever the surface changes; the triangulation (topology/triangulate.h)
// fills it.
#pragma once

#include "scene/scene.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zel::host {

// One triangle: `rec` first, so that HostTriangle * is the record's address. Its corner list
// runs through `cells`, whose items point at `corners`.
struct TriangleRecord {
    HostTriangle rec{};
    HostList cells[3]{};
    HostCorner corners[3]{};
};

// `triangles` points into `storage`: an array of the surface's own, or one that the caches made
// together share (the last of them to go frees it).
struct TriangleCache {
    size_t count = 0;
    TriangleRecord *triangles = nullptr;
    std::shared_ptr<TriangleRecord[]> storage;
    uint64_t normals_stamp = 0;  // the owner's Object::normals_stamp when these were made
};

}  // namespace zel::host
