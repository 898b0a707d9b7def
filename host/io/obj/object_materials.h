// The materials an object's drawn surfaces name, in the order the OBJ writer meets them: the
// order in which their library entries are made and first used.
#pragma once

#include "scene/scene.h"

#include <cstdint>
#include <vector>

namespace zel::host::io {

// The material index of every polygon and line of `o` as the surface holds it (one past the
// scene's materials included), each once, in the order of the first surface that names it.
// Found in blocks of `per_block` surfaces on up to `threads` threads.
std::vector<uint32_t> materials_in_use(const Object &o, int threads, size_t per_block = 65536);

}  // namespace zel::host::io
