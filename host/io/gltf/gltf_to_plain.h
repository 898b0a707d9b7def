// A validated glTF model turned into a plain model: the chosen scene's node tree as the object
// tree, meshes as surfaces, materials as materials.
#pragma once

#include "io/text/diagnostics.h"
#include "io/gltf/gltf_library.h"
#include "io/gltf/gltf_validate.h"
#include "io/model/model_folder.h"
#include "io/model/plain_model.h"

namespace zel::host::io {

// - A node with a mesh becomes a poly object, one with a punctual light a light, any other a
//   group; the node's name names it (else its mesh's), and a string "data" in its extras is
//   its data field (Zel's writer puts it there). PlainObject::line holds the node's index, for
//   messages.
// - The node's matrix, or its translation, rotation and scale, becomes the object's placement
//   (rot and loc), which the scene builder composes down the tree.
// - The primitives of the mesh give the object's vertices (a POSITION accessor that several
//   primitives share gives its vertices once) and surfaces: triangles, strips and fans as
//   triangles (a strip's degenerate joining triangles left out), lines as open lines (pairs
//   that continue one another joined into one line, a line that comes back to its start
//   closed), line strips as open lines and loops as closed lines. Points are skipped with a
//   warning. TEXCOORD_0 gives u and v (the format's v runs down the image: v = 1 - t); a
//   primitive with normals is smooth, one with a double-sided material two-sided.
// - Materials keep their base colour (alpha as transparency unless opaque), emission and
//   roughness (as shininess); a material's base colour texture names the object's texture. An
//   image that the file carries is kept in PlainModel::images under a name of its own; one that
//   it names by URI keeps the name when `folder` admits it, else it is left out with a warning
//   and its surfaces have no texture. A mesh with several textures gives its node's object the
//   first, and one child object (named after the node and the texture) per further texture.
// - Skins, morph targets, animations, cameras and required extensions that Zel cannot honour
//   add a warning; the geometry is read without them.
void build_plain_model(const tinygltf::Model &model, const GltfScenePlan &plan, ModelFolder &folder, PlainModel &plain,
                       Diagnostics &diag);

}  // namespace zel::host::io
