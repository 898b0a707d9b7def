// Checks of a glTF model as tinygltf parsed it, before anything of it is built: every index
// that the reader follows must point at something, every accessor it reads must lie inside its
// buffer, and the node tree must be a tree. tinygltf itself checks little of this.
#pragma once

#include "io/text/diagnostics.h"
#include "io/gltf/gltf_library.h"

#include <cstdint>
#include <vector>

namespace zel::host::io {

// What the reader reads: the root nodes of the chosen scene, in its order.
struct GltfScenePlan {
    std::vector<int> roots;
};

// Chooses the scene (the default one, else the first, else every root node, with a warning)
// and checks the nodes, meshes, accessors and materials it uses. False with a message that
// names the place ("meshes[0].primitives[1].indices: ...") in `diag`. `input_bytes` is the size
// of the file and its buffers: the meshes that the nodes place may not make a model more than
// a fixed multiple of that (a small file that places one mesh a million times is refused).
bool validate_gltf(const tinygltf::Model &model, uint64_t input_bytes, GltfScenePlan &plan, Diagnostics &diag);

// A primitive the reader reads (some are skipped with a warning when built): one with
// positions, not compressed by an extension that Zel cannot decode.
bool primitive_is_read(const tinygltf::Primitive &primitive);

}  // namespace zel::host::io
