// Filling a new object with many items at once, for the readers: the vertices, surfaces,
// corners and vertex users that add_vertex_tail, add_surface_tail and surface_add_corner called
// in turn would make, in the same pool slots, with the items filled on several threads (the
// users linked when first asked for).
#pragma once

#include "zel_host.h"

#include <cstddef>
#include <cstdint>

namespace zel::host {

struct FillSurface {
    uint32_t flags = 0;
    uint32_t material = 0;  // the scene's index
    size_t first_ref = 0;   // its refs are ref(first_ref) ... ref(first_ref + ref_count - 1)
    uint32_t ref_count = 0;
};

struct FillRef {
    uint32_t vertex = 0;  // index among the object's new vertices
    float u = 0, v = 0;
};

// Where the items come from: functions of the caller's data, called from several threads at
// once (they must only read it).
struct ObjectFill {
    size_t vertices = 0, surfaces = 0;
    const void *source = nullptr;
    HostPoint3 (*position)(const void *source, size_t vertex) = nullptr;
    FillSurface (*surface)(const void *source, size_t surface) = nullptr;
    FillRef (*ref)(const void *source, size_t ref) = nullptr;
};

}  // namespace zel::host
