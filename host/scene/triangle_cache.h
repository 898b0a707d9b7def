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

// Room for the records of one or more caches (raw memory, since every record is written before
// it is read), freed with the last of them. Its count is plain: caches are made and dropped on
// the main thread, or made on workers while the main thread waits and counts them after.
struct TriangleStorage {
    explicit TriangleStorage(size_t records);
    ~TriangleStorage();
    TriangleStorage(const TriangleStorage &) = delete;
    TriangleStorage &operator=(const TriangleStorage &) = delete;
    TriangleRecord *records;
    size_t users = 0;
};

// `triangles` points into `storage`, which the cache shares in.
struct TriangleCache {
    TriangleCache() = default;
    ~TriangleCache() {
        if (storage != nullptr && --storage->users == 0) delete storage;
    }
    TriangleCache(const TriangleCache &) = delete;
    TriangleCache &operator=(const TriangleCache &) = delete;
    size_t count = 0;
    TriangleRecord *triangles = nullptr;
    TriangleStorage *storage = nullptr;
    uint64_t normals_stamp = 0;  // the owner's Object::normals_stamp when these were made
};

}  // namespace zel::host
