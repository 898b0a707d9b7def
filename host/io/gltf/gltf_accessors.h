// A glTF accessor's elements, checked against the bytes that are there before any is read.
#pragma once

#include "io/text/diagnostics.h"
#include "io/gltf/gltf_library.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zel::host::io {

// Components per element of an accessor type (SCALAR 1 ... MAT4 16); 0 for an unknown type.
int components_of(int type);
// Bytes per component; 0 for an unknown component type (glTF 2.0 has no 32-bit signed one).
size_t component_bytes(int component_type);

// Checks accessor `index` as a primitive uses it at `where` ("meshes[0].primitives[1].indices"):
// that it exists, has a known type and component type, that every element lies inside its
// buffer view and every view inside its buffer, and that a sparse part's indices and values do
// too, with indices below the accessor's count. False with a message at `where` in `diag`.
bool check_accessor(const tinygltf::Model &model, int index, const std::string &where, Diagnostics &diag);

// The elements as floats, `components` per element: normalised integers scaled as the format
// says (a signed one clamped at -1), others converted; sparse values put in place; an accessor
// without a buffer view starts as zeros. The accessor must have passed check_accessor.
std::vector<float> accessor_floats(const tinygltf::Model &model, const tinygltf::Accessor &accessor);

// The elements of a SCALAR accessor of unsigned integers (vertex indices).
std::vector<uint32_t> accessor_indices(const tinygltf::Model &model, const tinygltf::Accessor &accessor);

}  // namespace zel::host::io
