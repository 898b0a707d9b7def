// The scene written as glTF 2.0, as .glb or as .gltf with its buffer embedded.
#pragma once

#include "io/gltf/gltf_form.h"
#include "io/model/output_textures.h"
#include "io/text/output_buffer.h"
#include "io/text/parallel_plan.h"
#include "scene/scene.h"

#include <string>
#include <vector>

namespace zel::host::io {

// One node per object, in the object tree's order and shape, named as ExportNames says, with
// the object's data field as a string "data" in its extras; an object with surfaces has a mesh
// of its own:
// - line surfaces as a LINES primitive per material, an index pair per segment (a closed line
//   closes back to its first vertex), over the object's vertices as they stand;
// - polygon surfaces as a TRIANGLES primitive per material, through the host's triangulation,
//   with the corners' normals and texture coordinates (a corner's (vertex, normal, u, v) is one
//   glTF vertex; v is written as 1 - v, the format's t running down the image).
// Positions are world positions, as the scene holds them, and nodes carry no transform. One
// material per used material (and texture, and sidedness; ribbon hair is two-sided), each
// with a name of its own (a later variant is named after how it differs): base colour from the colour,
// transparency as alpha, emission, roughness from the shininess, no metal; the object's
// texture as an image that the file carries in a buffer view when `carried` has it by the
// texture's name, else named by its path. The binary data is written straight from the scene,
// never held as JSON. Sets Vertex::index.
//
// The polygons' triangles are found in blocks of surfaces on the run's threads (or as `plan`
// says): every thread count writes the same bytes.
void write_gltf(Scene &scene, OutputBuffer &out, GltfForm form, std::vector<std::string> &warnings,
                const CarriedImages *carried = nullptr);
void write_gltf(Scene &scene, OutputBuffer &out, GltfForm form, std::vector<std::string> &warnings,
                const CarriedImages *carried, const ParallelPlan &plan);

}  // namespace zel::host::io
